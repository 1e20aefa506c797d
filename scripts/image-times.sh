#!/usr/bin/env bash
# Times skin images through the image fuzz target's body in a release build
# (g++ -O2, no sanitizers, no coverage) of the decoding sources, as shipped:
# the figure beside the fuzz target's for an input that is slow there.
#
#   scripts/image-times.sh <file>...            each file once
#   scripts/image-times.sh --work [<folder>]    the generated work inputs
#                                               (make_image_seeds.py --work)
#   scripts/image-times.sh --dear [<folder>]    the generated inputs dear per
#                                               code, tree and buffer
#                                               (make_image_seeds.py --dear)
#   scripts/image-times.sh --units [<folder>]   the cost of each unit of the
#                                               cost model (WorkCost.h)
#
# Prints each file's wall and processor time and the peak resident memory
# after it (one process a file, so each peak is its own).
#
# With --units each unit's file (make_image_seeds.py --units: nothing but
# that unit) is timed with the budget of work lifted, in the release build
# and in the fuzz target (ImageFuzz under ASan, UBSan and coverage, built
# here with clang in build/image-times/fuzz), over the count of the unit it
# holds; a GIF's count is what both of the fuzz target's decodes do. Each
# figure is the median of PONDRA_UNIT_RUNS rounds (default 5), the files
# taking turns; a file quicker than 100 ms is run again and again within a
# round, and its time divided. Printed in ns, beside the charge the model
# makes of them: the larger of the release cost and two thirds of the fuzz
# target's (its 3 s an input, for up to two decodes).
# Builds into build/image-times (PONDRA_JOBS for the fuzz target's build).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/build/image-times"
mkdir -p "$out"
sources=(skinui/Image/DecodeBudget.cpp skinui/Image/StbImageDecode.cpp skinui/Image/ImageScreen.cpp
         skinui/Image/ImageScreenPng.cpp skinui/Image/ImageScreenJpeg.cpp skinui/Image/ImageScreenOther.cpp
         skinui/Image/GifLzw.cpp skinui/Image/GifComposer.cpp
         tests/skinui/Image/ImageFuzz.cpp tests/skinui/Image/ImageTime.cpp)
lifted=-DPONDRA_IMAGE_WORK_BUDGET=-1ull
flags=()
[ "${1:-}" != --units ] || flags=("$lifted")
(cd "$repo" && g++ -O2 -std=c++17 -fwrapv "${flags[@]}" -I skinui -I /usr/include/stb -o "$out/ImageTime" \
   "${sources[@]}" -lz)

files=("$@")
case "${1:-}" in
  --work|--dear|--units)
    folder=${2:-"$out/${1#--}"}
    mkdir -p "$folder"
    python3 "$repo/tests/skinui/Image/make_image_seeds.py" "$1" "$folder"
    files=("$folder"/*) ;;
esac
if [ "${1:-}" != --units ]; then
  for f in "${files[@]}"; do
    [ "${f##*.}" != tsv ] || continue
    "$out/ImageTime" "$f"
  done
  exit 0
fi

fuzz="$out/fuzz"
if ! { cmake -S "$repo" -B "$fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPONDRA_SANITIZE=ON -DPONDRA_FUZZ=ON -DCMAKE_CXX_FLAGS="$lifted" &&
       cmake --build "$fuzz" --target ImageFuzz -j"${PONDRA_JOBS:-$(nproc)}"; } >"$out/fuzz-build.log" 2>&1; then
  cat "$out/fuzz-build.log"
  exit 1
fi

# One round's time of one file in ms: the release build's (processor
# time) or the fuzz target's, repeated until 100 ms have passed.
release_ms() { # <file>
  local repeat=1 ms
  while :; do
    ms=$("$out/ImageTime" $(for _ in $(seq "$repeat"); do echo "$1"; done) | awk '{ s += $4 } END { print s }')
    if awk -v ms="$ms" 'BEGIN { exit !(ms >= 100) }' || [ "$repeat" -ge 1000 ]; then break; fi
    repeat=$((repeat * 10))
  done
  awk -v ms="$ms" -v n="$repeat" 'BEGIN { print ms / n }'
}
fuzz_ms() { # <file>
  local repeat=1 ms
  while :; do
    ms=$("$fuzz/bin/ImageFuzz" -runs="$repeat" -rss_limit_mb=4096 -malloc_limit_mb=4096 -timeout=600 "$1" 2>&1 |
           sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p')
    if [ "$ms" -ge 100 ] || [ "$repeat" -ge 1000 ]; then break; fi
    repeat=$((repeat * 10))
  done
  awk -v ms="$ms" -v n="$repeat" 'BEGIN { print ms / n }'
}

rounds=${PONDRA_UNIT_RUNS:-5}
times="$out/unit-times"
: >"$times"
for round in $(seq "$rounds"); do
  while IFS=$'\t' read -r name count; do
    printf '%s\t%s\t%s\t%s\n' "$name" "$count" "$(release_ms "$folder/$name")" "$(fuzz_ms "$folder/$name")" >>"$times"
  done <"$folder/units.tsv"
done
printf '%12s %12s %12s   %s (rounds: %s; load average now: %s)\n' release fuzz charged "unit's file (count)" \
  "$rounds" "$(cut -d' ' -f1-3 /proc/loadavg)"
while IFS=$'\t' read -r name count; do
  awk -F'\t' -v name="$name" -v count="$count" '
    $1 == name { r[++n] = $3 * 1e6 / count; f[n] = $4 * 1e6 / count }
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      rel = median(r, n); fz = median(f, n); charged = rel > fz * 2 / 3 ? rel : fz * 2 / 3
      printf "%9.1f ns %9.1f ns %9.1f ns   %s (%d)\n", rel, fz, charged, name, count
    }' "$times"
done <"$folder/units.tsv"
