#!/usr/bin/env bash
# Fuzzes pattern compilation and matching of the regex engine for a bounded
# time (default 60 s): builds tests/Regex/RegexFuzz.cpp with clang
# (-fsanitize=fuzzer,address,undefined) in build/fuzz and runs libFuzzer on a
# corpus in a temp folder, seeded with a few patterns.
#
#   scripts/fuzz-regex.sh [seconds]
#
# Exits non-zero when the fuzzer finds a crash (sanitizer report, trap,
# out-of-memory); the crashing inputs are kept in build/fuzz/findings/ and
# printed, to be turned into regression tests. Inputs that only run long
# (exponential backtracking, which the engine does not bound) are counted and
# skipped. The last line is a summary.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$repo/build/fuzz"

log=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$work" "$log"' EXIT

if ! { cmake -S "$repo" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPONDRA_SANITIZE=ON -DPONDRA_FUZZ=ON &&
       cmake --build "$build" --target RegexFuzz -j"${PONDRA_JOBS:-$(nproc)}"; } >"$log" 2>&1; then
  cat "$log"
  echo "fuzz: BUILD FAILED"
  exit 1
fi

# Seeds: pattern, a 0 byte, text.
mkdir "$work/corpus" "$work/artifacts"
n=0
seed() { printf '%s\0%s' "$1" "$2" >"$work/corpus/seed$n"; n=$((n + 1)); }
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

rc=0
"$build/bin/RegexFuzz" -fork=2 -ignore_timeouts=1 -timeout_exitcode=70 -max_total_time="$seconds" -timeout=10 -max_len=96 \
  -rss_limit_mb=2048 -dict="$repo/tests/Regex/RegexFuzz.dict" -artifact_prefix="$work/artifacts/" \
  "$work/corpus" >"$log" 2>&1 || rc=$?

slow=$(find "$work/artifacts" -name 'timeout-*' | wc -l)
found=$(find "$work/artifacts" -type f ! -name 'timeout-*' ! -name 'slow-unit-*' | sort)
runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#' || true)
# Fork mode ends with the timeout exit code when slow inputs were skipped.
if [ "$rc" = 70 ] && [ "$slow" -gt 0 ]; then
  rc=0
fi
if [ "$rc" != 0 ] || [ -n "$found" ]; then
  tail -n 80 "$log"
  mkdir -p "$build/findings"
  for f in $found; do
    cp "$f" "$build/findings/"
    echo "== $(basename "$f") (pattern, 00, text):"
    od -An -c "$f"
  done
  echo "fuzz: FAILED: crash found after ${runs:-0} inputs (kept in build/fuzz/findings/)"
  exit 1
fi
echo "fuzz: no crash in ${seconds} s, ${runs:-0} inputs, ${slow} slow inputs skipped"
