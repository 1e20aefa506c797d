#!/usr/bin/env bash
# Fuzzes every libFuzzer target CMake declares (pondra_fuzz_target, each
# with its seeder and options; the list build/fuzz/pondra-fuzz-targets.list)
# within one bounded budget of wall time for all of them together (default
# 90 s): builds the targets with clang (-fsanitize=fuzzer,address,undefined)
# in build/fuzz, seeds a corpus for each in a temp folder, and runs them
# side by side, one a processor at most (PONDRA_JOBS), sharing the budget
# out among the turns (scripts/fuzz-target.sh).
#
#   scripts/fuzz.sh [seconds] [target...]     (no targets: all of them)
#
# A crash (sanitizer report, trap, out-of-memory, or a timeout where the
# target does not allow slow inputs) fails the run, and so does a target
# that did not finish its run or ran no input: the inputs are kept in
# build/fuzz/findings/<target>/ and printed, to be turned into regression
# tests. Every input that once failed is kept in
# tests/fuzz-regressions/<target>/ and replayed whole (whatever the
# target's -max_len) at the start of the target's turn; those too large to
# keep are made at each run by a generator (the replays table below) and
# replayed next. Targets that allow slow inputs (-ignore_timeouts=1, in fork
# mode) count and skip them. The last line is a summary, with the largest
# input each target found new coverage with (and, for the targets that
# print their final statistics, the slowest input and the peak size). With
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

# The regressions too large to keep or to fit a corpus's inputs (1 to 32
# MiB): a generator makes them at every run, and each is replayed once,
# in a process of its own, after the kept ones in the target's turn, its
# fuzzing getting what the replays left of the turn. The images' are the decoder's work, structure after structure
# (--work), or code, tree and buffer after another (--dear); they keep the
# goal an image has in the fuzz target, 3 s and 300 MiB.
# One line a generator: name | generator (given a folder) | libFuzzer
# options. A target's lines make one replay, with the options they share.
replays=(
  "ImageFuzz | python3 tests/skinui/Image/make_image_seeds.py --work | -timeout=3 -rss_limit_mb=300 -malloc_limit_mb=200"
  "ImageFuzz | python3 tests/skinui/Image/make_image_seeds.py --dear --regressions | -timeout=3 -rss_limit_mb=300 -malloc_limit_mb=200"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log="$work/build.log"
# The targets are those CMake declares (pondra_fuzz_target, with their
# seeders and options): a target that is built is a target that runs.
if ! cmake -S "$repo" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPONDRA_SANITIZE=ON -DPONDRA_FUZZ=ON -DPONDRA_WERROR=ON >"$log" 2>&1; then
  cat "$log"
  echo "fuzz: BUILD FAILED"
  exit 1
fi
rc=0
fuzz_read_targets "$build/pondra-fuzz-targets.list" "$@" || rc=$?
[ $rc = 0 ] || exit $rc
if ! cmake --build "$build" --target "${fuzz_names[@]}" -j"${PONDRA_JOBS:-$(nproc)}" >"$log" 2>&1; then
  cat "$log"
  echo "fuzz: BUILD FAILED"
  exit 1
fi
grep -E 'warning:' "$log" || true

status=0
fuzz_run_targets "$build/bin" "$work" "$seconds" "${PONDRA_JOBS:-$(nproc)}" "$repo/tests/fuzz-regressions" || status=$?
summary=$(printf '%s; ' "${fuzz_results[@]}")
if [ $status = 0 ]; then
  echo "fuzz: no crash, ${fuzz_each} s a target, ${PONDRA_JOBS:-$(nproc)} at a time (${summary%; })"
else
  echo "fuzz: FAILED: ${summary%; } (inputs kept in build/fuzz/findings/)"
fi
exit $status
