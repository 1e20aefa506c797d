#!/usr/bin/env bash
# Fuzzes every libFuzzer target of the project within one bounded budget
# of wall time for all of them together (default 90 s): builds the targets
# with clang (-fsanitize=fuzzer,address,undefined) in build/fuzz, seeds a
# corpus for each in a temp folder, and runs them side by side, one a
# processor at most (PONDRA_JOBS), sharing the budget out among the turns.
#
#   scripts/fuzz.sh [seconds] [target...]     (no targets: all of them)
#
# A crash (sanitizer report, trap, out-of-memory, or a timeout where the
# target does not allow slow inputs) fails the run, and so does a target
# that did not finish its run or ran no input (scripts/fuzz-target.sh): the inputs are kept in
# build/fuzz/findings/<target>/ and printed, to be turned into regression
# tests. Every input that once failed is kept in
# tests/fuzz-regressions/<target>/ and joins that target's corpus, so each
# run replays it first; those too large to keep are made at each run by a
# generator (the replays table below) and replayed within the target's
# turn. Targets that allow slow inputs (-ignore_timeouts=1,
# in fork mode) count and skip them. The last line is a summary, with the
# largest input each target found new coverage with (and, for the targets
# that print their final statistics, the slowest input and the peak
# size). With
# PONDRA_FUZZ_CORPUS=<folder> the corpora are kept there (one folder a
# target) and a later run goes on from them.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
. "$repo/scripts/fuzz-target.sh"
seconds=${1:-90}
shift || true
build="$repo/build/fuzz"

# The regex engine's seeds: pattern, a 0 byte, text.
seed_regex() { # <corpus>
  local n=0
  seed() { printf '%s\0%s' "$1" "$2" >"$corpus/seed$n"; n=$((n + 1)); }
  local corpus=$1
  seed '^([A-Z]|[a-z]|[0-9])([A-Z]|[a-z]|[0-9]|[-_.])*@([A-Z]|[a-z]|[0-9]|[-_.])+\.([A-Z]|[a-z]|[0-9]){2,4}' 'a.b@c.cc'
  seed '(a)|b' 'b'
  seed '(?=(a))a' 'a'
  seed '(?<n>a)(?<N>b)\k<n>\g'"'"'1'"'" 'abbb'
  seed '\((?:[^()]|(?R))*\)' '(a(b)c)'
  seed '(a|b(?1))(?2)' 'bba'
  seed '(a)?(?(1)b|c)(?(?=x)x|y)' 'abx'
  seed '(?i)[a-c\d\w-]+[[:alpha:]][[:^digit:]]' 'AbC-dx'
  seed 'a(?<=a)b(?<!c)' 'ab'
  seed 'x*+x?+(?>a|ab)c' 'xabc'
  seed '\Qa.b\E\Uxy\E\Lz\x41\u0042\x{43}' 'a.bXYzABC'
  seed 'a{2,3}?b{,2}c{x}d{1}+' 'aabd'
  seed '(?m)^a$\n\bb\B(?s).(?g)\G\A\Z\z' 'a
b.'
  seed '(?#comment)a(?i:b)(?-i)c|d' 'aBc'
  seed '[]a][^]b][a-][:alpha:]' ']x-a'
}

# The image-description parser's seeds: description, a 0 byte, modify text.
seed_imagedesc() { # <corpus>
  local corpus=$1 n=0
  seed() { printf '%s\0%s' "$1" "$2" >"$corpus/seed$n"; n=$((n + 1)); }
  seed "res\\bk.png" ''
  seed "file='a.png' source='0,0,10,10' corner='2,2,2,2' file='b.png'" "dest='1,2,3,4' fade='128'"
  seed "res='101' restype='PNG' mask='#FFFF00FF' hole='true' xtiled='true' ytiled='true'" ''
  seed "file='a.png' dest='1,2,3,' source='x,7' fade='999'" "file='c.png'"
}

# The tag scanner's seeds: tagged texts.
seed_markup() { # <corpus>
  local corpus=$1 n=0
  seed() { printf '%s' "$1" >"$corpus/seed$n"; n=$((n + 1)); }
  seed '{b}bold{/b} {c #FF0000}red{/c} <a link>go</a>{n}{p 4}para{/p}'
  seed "{f Microsoft YaHei 12 bold italic}x{/f}{f 3}{i icon.png 4 2}{i file='a b.png' restype='PNG' 2 1}{i}it{/i}"
  seed '{r}{b}raw<{>{/r}<{><}>{<}{>}{s}sel{/s}{x 10}{y 20}{u}u{/u}{z}{/q}'
  seed '{b never closed<{{/'
}

# The skin build's seeds: skin documents separated by 0 bytes; an Include's
# source or a style file "N" names the N-th, an image "N" every byte from
# the N-th on (so the images come last: they hold 0 bytes).
seed_skinbuild() { # <corpus>
  local corpus=$1 n=0
  seed() { printf "$1" >"$corpus/seed$n"; n=$((n + 1)); }
  seed '<Window><VerticalLayout><Control/><Leaf><Control/></Leaf><Skip><Control/></Skip></VerticalLayout></Window>'
  seed '<Window><Control/><Include source="0" count="3"/></Window>'
  seed '<Window><Font/><Include source="1"/><End/><Control/></Window>\0<Window><A><B><C/></B></A></Window>'
  seed '<Window><Include source="&lt;Window&gt;&lt;X/&gt;&lt;/Window&gt;" count="2"/><Y><Z/></Y></Window>'
  seed '<Window><A><A><A><A><A><A><A><A><Include source="0" count="2"/></A></A></A></A></A></A></A></A></Window>'
  seed '<Window><Styles name="a" stylefile="1"/><EffectsStyles stylefile="1"/><Include source="2"/></Window>\0<Styles><Style stylename="s" width="4"/></Styles>\0<Window><Styles stylefile="1"/><Control/></Window>'
  seed '<Window><Font name="A" size="12"/><Font name="A" size="12" index="3"/><Font name="B" index="3"/><Control/></Window>'
  # Images of each kind after a skin that names them, twice.
  python3 - "$corpus" <<'PY'
import sys
sys.path.insert(0, "tests/skinui/Image")
import make_image_seeds as m
seeds = {"png": m.png(3, 2, bytes(range(24))), "jpeg": m.jpeg_grey_8x8(),
         "gif": m.gif(4, 2, [(1, 0, 0, 4, 2, [1] * 8), (3, 1, 0, 2, 2, [2] * 4)]), "bmp": m.bmp(3, 2)}
for name, image in seeds.items():
    skin = b'<Window><Image name="1"/><Image name="01"/><Include source="&lt;Window&gt;&lt;Image name=&quot;1&quot;/&gt;&lt;/Window&gt;"/><Control/></Window>'
    open(f"{sys.argv[1]}/seed-{name}", "wb").write(skin + b"\0" + image)
PY
}

# The targets that decode skin images run within limits that follow from
# the budget a user's machine meets: any one image decodes within 1 s and
# 200 MiB above the process's own size in the release build. Under ASan a
# process holds about 2.5 times what it allocates (redzones, and freed
# blocks kept in quarantine), and the fuzzer idles at 44 MiB: 2.5 x 200 +
# 44 = 544 MiB. No single block may pass the budget. The budget's second
# is about three under the sanitizers; libFuzzer's timeout counts wall
# time, and the test command may run on two cores shared with other work,
# where an input gets half of one: 10 s, as the other targets have, is a
# finding at about three times the budget and no false one on such a
# machine. (Inputs take a second at the most: on a virtual machine memory
# first touched is slow to map, half a second for 64 MiB.) Their final
# statistics give the slowest input and the peak size, which the summary
# reports.
image_limits="-timeout=10 -rss_limit_mb=544 -malloc_limit_mb=200 -print_final_stats=1"

# The regressions too large to keep or to fit a corpus's inputs (1 to 32
# MiB): a generator makes them at every run, and each is replayed once
# first, in the target's turn, its fuzzing getting what the replay left of
# the turn. The images' are the decoder's work, structure after structure
# (--work), or code, tree and buffer after another (--dear); they keep the
# goal an image has in the fuzz target, 3 s and 300 MiB.
# One line a generator: name | generator (given a folder) | libFuzzer
# options. A target's lines make one replay, with the options they share.
replays=(
  "ImageFuzz | python3 tests/skinui/Image/make_image_seeds.py --work | -timeout=3 -rss_limit_mb=300 -malloc_limit_mb=200"
  "ImageFuzz | python3 tests/skinui/Image/make_image_seeds.py --dear | -timeout=3 -rss_limit_mb=300 -malloc_limit_mb=200"
)

# One line a target: name | seeder (given the corpus folder) | libFuzzer options.
targets=(
  "RegexFuzz | seed_regex | -fork=1 -ignore_timeouts=1 -timeout=10 -max_len=96 -rss_limit_mb=2048 -dict=tests/base/Regex/RegexFuzz.dict"
  "XmlFuzz | python3 tests/skinui/Doc/make_test_zips.py --corpus xml | -timeout=10 -max_len=4096 -rss_limit_mb=2048"
  "ZipFuzz | python3 tests/skinui/Doc/make_test_zips.py --corpus zip | -timeout=10 -max_len=8192 -rss_limit_mb=2048"
  "ImageDescFuzz | seed_imagedesc | -timeout=10 -max_len=512 -rss_limit_mb=2048"
  "MarkupFuzz | seed_markup | -timeout=10 -max_len=1024 -rss_limit_mb=2048"
  "ImageFuzz | python3 tests/skinui/Image/make_image_seeds.py | ${image_limits} -max_len=81920 -len_control=0"
  "SkinBuildFuzz | seed_skinbuild | ${image_limits} -max_len=8192 -len_control=0"
)

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; printf '%s' "${s%"${s##*[![:space:]]}"}"; }
names=() seeders=() options=() generators=() replay_options=()
for line in "${targets[@]}"; do
  IFS='|' read -r name seeder opts <<<"$line"
  name=$(trim "$name")
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  names+=("$name"); seeders+=("$(trim "$seeder")"); options+=("$(trim "$opts")")
  generator="" replay_opts=""
  for replay in "${replays[@]}"; do
    IFS='|' read -r replay_name replay_generator replay_given <<<"$replay"
    [ "$(trim "$replay_name")" = "$name" ] || continue
    if [ -n "$generator" ] && [ "$replay_opts" != "$(trim "$replay_given")" ]; then
      echo "fuzz: FAILED: the replays of $name differ in their options"
      exit 1
    fi
    generator="$generator${generator:+;}$(trim "$replay_generator")" replay_opts=$(trim "$replay_given")
  done
  generators+=("$generator"); replay_options+=("$replay_opts")
done
if [ ${#names[@]} = 0 ]; then
  echo "fuzz: no such target: $*"
  exit 2
fi
# A replay for a target that is not there (a renamed target) would never run.
for replay in "${replays[@]}"; do
  IFS='|' read -r replay_name _ <<<"$replay"
  replay_name=$(trim "$replay_name")
  if [[ " $(printf '%s ' "${targets[@]%%|*}") " != *" $replay_name "* ]]; then
    echo "fuzz: FAILED: replays are given for $replay_name, which is no target"
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log="$work/build.log"
if ! { cmake -S "$repo" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPONDRA_SANITIZE=ON -DPONDRA_FUZZ=ON -DPONDRA_WERROR=ON &&
       cmake --build "$build" --target "${names[@]}" -j"${PONDRA_JOBS:-$(nproc)}"; } >"$log" 2>&1; then
  cat "$log"
  echo "fuzz: BUILD FAILED"
  exit 1
fi
grep -E 'warning:' "$log" || true

# At most one target a processor (PONDRA_JOBS, default every core) runs at
# a time, and the budget is shared out among the turns this takes: on two
# cores seven targets side by side gave each a seventh of a core, and an
# input that takes a second alone passed the 10 s timeout. Each target gets
# about the same processor time either way.
slots=${PONDRA_JOBS:-$(nproc)}
[ "$slots" -ge 1 ] || slots=1
turns=$(( (${#names[@]} + slots - 1) / slots ))
each=$(( seconds / turns ))
[ "$each" -ge 10 ] || each=10

running=0
for i in "${!names[@]}"; do
  dir="$work/${names[$i]}"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  if [ -n "${PONDRA_FUZZ_CORPUS:-}" ]; then
    mkdir -p "$PONDRA_FUZZ_CORPUS/${names[$i]}"
    rmdir "$dir/corpus"
    ln -s "$(cd "$PONDRA_FUZZ_CORPUS/${names[$i]}" && pwd)" "$dir/corpus"
  fi
  ${seeders[$i]} "$dir/corpus"
  if [ -d "$repo/tests/fuzz-regressions/${names[$i]}" ]; then
    cp "$repo/tests/fuzz-regressions/${names[$i]}/"* "$dir/corpus/"
  fi
  if [ "$running" -ge "$slots" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  # The exit code goes to a file: wait -n above may collect any target's.
  (
    left=$each
    if [ -n "${generators[$i]}" ]; then
      mkdir -p "$dir/replay" "$dir/replay-artifacts"
      IFS=';' read -r -a target_generators <<<"${generators[$i]}"
      for generator in "${target_generators[@]}"; do
        if ! $generator "$dir/replay" >>"$dir/replay.log" 2>&1; then
          # The replay's verdict reads this log: nothing was run.
          echo "fuzz: the generator of the replays failed: $generator" >>"$dir/replay.log"
          echo 1 >"$dir/replay.rc"
          exit 0
        fi
      done
      started=$SECONDS
      # shellcheck disable=SC2086 # options are words
      fuzz_target_replay "$build/bin/${names[$i]}" "$dir" "$each" ${replay_options[$i]}
      left=$((each - (SECONDS - started)))
      [ "$left" -ge 1 ] || left=1
    fi
    # A failed replay is the finding: the fuzzing would only bury it.
    if [ "$(cat "$dir/replay.rc" 2>/dev/null || echo 0)" = 0 ]; then
      # shellcheck disable=SC2086 # options are words
      fuzz_target_run "$build/bin/${names[$i]}" "$dir" "$left" ${options[$i]}
    fi
  ) &
  running=$((running + 1))
done
wait

status=0
results=()
for i in "${!names[@]}"; do
  name=${names[$i]} dir="$work/${names[$i]}"
  # shellcheck disable=SC2086 # options are words
  if [ -f "$dir/replay.rc" ] && ! fuzz_replay_verdict "$name" "$dir" ${replay_options[$i]}; then
    # The input the replay stopped on: the one it ran last.
    stopped=$(sed -n 's/^Running: //p' "$dir/replay.log" | tail -n 1)
    echo "== $name: a generated regression failed ($(basename "${stopped:-?}")); the end of the replay's log:"
    tail -n 30 "$dir/replay.log"
    echo "== $name: made again by: ${generators[$i]//;/ <folder>; } <folder>"
    mkdir -p "$build/findings/$name"
    cp "$dir/replay-artifacts/"* "$build/findings/$name/" 2>/dev/null || true
    results+=("$fuzz_result")
    status=1
    continue
  fi
  # shellcheck disable=SC2086 # options are words
  if fuzz_target_verdict "$name" "$dir" ${options[$i]}; then
    [ ! -f "$dir/replay.rc" ] || fuzz_result="$fuzz_result, $fuzz_replayed generated regressions replayed first"
    results+=("$fuzz_result")
    continue
  fi
  echo "== $name: exit $(cat "$dir/rc" 2>/dev/null); the end of its log:"
  tail -n 60 "$dir/log" 2>/dev/null || echo "(no log)"
  mkdir -p "$build/findings/$name"
  for f in $fuzz_found; do
    cp "$f" "$build/findings/$name/"
    echo "== $name: $(basename "$f") ($(stat -c %s "$f") bytes):"
    od -An -c "$f" | head -n 20 || true
  done
  results+=("$fuzz_result")
  status=1
done

summary=$(printf '%s; ' "${results[@]}")
if [ $status = 0 ]; then
  echo "fuzz: no crash, ${each} s a target, ${slots} at a time (${summary%; })"
else
  echo "fuzz: FAILED: ${summary%; } (inputs kept in build/fuzz/findings/)"
fi
exit $status
