#!/usr/bin/env bash
# Times skin images through the image fuzz target's body in a release build
# (g++ -O2, no sanitizers, no coverage) of the decoding sources, as shipped:
# the figure beside the fuzz target's for an input that is slow there.
#
#   scripts/image-times.sh <file>...            each file once
#   scripts/image-times.sh --work [<folder>]    the generated work inputs
#                                               (make_image_seeds.py --work)
#   scripts/image-times.sh --units [<folder>]   the cost of each structure of
#                                               the cost model (DecodeBudget.h):
#                                               its file (make_image_seeds.py
#                                               --units) timed with the budget
#                                               of set-up work lifted, over the
#                                               structures it holds, in ns (a
#                                               GIF twice: decoded as a still
#                                               image and as an animation)
#
# (The fuzz target's costs: configure a fuzz build with
# -DCMAKE_CXX_FLAGS=-DPONDRA_IMAGE_WORK_BUDGET=-1ull and run its ImageFuzz
# on the same files; it prints each one's time.)
# Prints each file's wall and processor time and the peak resident memory
# after it (one process a file, so each peak is its own). Builds into
# build/image-times.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/build/image-times"
mkdir -p "$out"
sources=(skinui/Utils/DecodeBudget.cpp skinui/Utils/StbImageDecode.cpp skinui/Utils/ImageScreen.cpp
         skinui/Render/GifLzw.cpp skinui/Render/GifComposer.cpp
         tests/skinui/Image/ImageFuzz.cpp tests/skinui/Image/ImageTime.cpp)
flags=()
[ "${1:-}" != --units ] || flags=(-DPONDRA_IMAGE_WORK_BUDGET=-1ull)
(cd "$repo" && g++ -O2 -std=c++17 -fwrapv "${flags[@]}" -I skinui -I /usr/include/stb -o "$out/ImageTime" \
   "${sources[@]}" -lz)

files=("$@")
if [ "${1:-}" = --work ] || [ "${1:-}" = --units ]; then
  folder=${2:-"$out/${1#--}"}
  mkdir -p "$folder"
  python3 "$repo/tests/skinui/Image/make_image_seeds.py" "$1" "$folder"
  files=("$folder"/*)
fi
if [ "${1:-}" = --units ]; then
  while IFS=$'\t' read -r name count; do
    "$out/ImageTime" "$folder/$name" |
      awk -v count="$count" -v name="$name" '{ printf "%10.1f ns  %s (%d)\n", $4 * 1e6 / count, name, count }'
  done <"$folder/units.tsv"
  exit 0
fi
for f in "${files[@]}"; do
  "$out/ImageTime" "$f"
done
