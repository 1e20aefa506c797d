#!/usr/bin/env bash
# The runner's own test: the ways a test command can read green while a
# test did not run, or failed, each tried against the real runner, beside a
# control that differs only in not misbehaving.
#
# ctest is given RunCheckProbe's own entry (copied from the build's
# CTestTestfile.cmake, so exactly what the test run uses) in the test
# command's environment (scripts/test-environment.sh) after the caller's
# variables of each row, with the probe misbehaving on request
# (PONDRA_PROBE_MODE, see RunCheckProbe.cpp) or the entry changed.
# Natively it also runs a libFuzzer target through the fuzz step's own
# run and verdict (scripts/fuzz-target.sh).
# Usage: run-checked-test.sh <folder of the build's CTestTestfile.cmake>
set -u
repo=$(cd "$(dirname "$0")/../.." && pwd)
testfile=$1/CTestTestfile.cmake
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pondra-run-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
grep -E '^(add_test|set_tests_properties)\((\[=\[)?RunCheckProbe(\]=\])? ' "$testfile" >"$scratch/entry.cmake"
if ! grep -q '^add_test(' "$scratch/entry.cmake"; then
  echo "FAIL: no RunCheckProbe entry in $testfile"
  exit 1
fi
windows=0
grep -q '"--windows"' "$scratch/entry.cmake" && windows=1

failures=0
failed() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The entry as a row changes it: <what> is one of
#   as-is | filter <pattern> (through ctest's ENVIRONMENT) | may-skip-all | none
write_entry() { # <folder> <what> [pattern]
  local folder=$1 what=$2 pattern=${3:-}
  mkdir -p "$folder"
  case "$what" in
    as-is) cp "$scratch/entry.cmake" "$folder/CTestTestfile.cmake" ;;
    none) : >"$folder/CTestTestfile.cmake" ;;
    filter)
      cp "$scratch/entry.cmake" "$folder/CTestTestfile.cmake"
      if grep -q 'ENVIRONMENT "' "$folder/CTestTestfile.cmake"; then
        sed -i "s/ENVIRONMENT \"/ENVIRONMENT \"GTEST_FILTER=$pattern;/" "$folder/CTestTestfile.cmake"
      else
        echo "set_tests_properties([=[RunCheckProbe]=] PROPERTIES ENVIRONMENT \"GTEST_FILTER=$pattern\")" \
          >>"$folder/CTestTestfile.cmake"
      fi ;;
    may-skip-all)
      sed 's/"--name" "RunCheckProbe"/& "--may-skip-all"/' "$scratch/entry.cmake" >"$folder/CTestTestfile.cmake"
      grep -q -- '"--may-skip-all"' "$folder/CTestTestfile.cmake" || failed "the entry's runner has no --name to follow" ;;
  esac
}

# One row: <label> <pass|fail> <entry> <pattern> <mode> [VAR=value ...]
# The VAR=value words are the caller's environment before the command's own.
row=0
expect() {
  local label=$1 want=$2 entry=$3 pattern=$4 mode=$5 got out folder
  shift 5
  row=$((row + 1))
  folder=$scratch/row$row
  write_entry "$folder" "$entry" "$pattern"
  : >"$scratch/skips"
  out=$(cd "$folder" && env "$@" bash -c '
    . "$1/scripts/test-environment.sh"
    pondra_test_environment
    export PONDRA_PROBE_MODE=$2 PONDRA_SKIP_REPORT=$3
    ctest "${pondra_ctest_args[@]}"' - "$repo" "$mode" "$scratch/skips" 2>&1)
  if [ $? = 0 ]; then got=pass; else got=fail; fi
  if [ "$got" = "$want" ]; then
    echo "ok: $label: ctest reports $got"
  else
    failed "$label: ctest reports $got, expected $want; its output:"
    printf '%s\n' "$out"
  fi
  last_output=$out
}
says() { # <label> <extended regex>: the last row's output says it
  printf '%s\n' "$last_output" | grep -Eq "$2" || failed "$1: the output does not say /$2/"
}
reports() { # <label> <line>: the skip report holds this line
  grep -qxF "$2" "$scratch/skips" || { failed "$1: the skip report lacks '$2'; it holds:"; cat "$scratch/skips"; }
}

expect "an honest program" pass as-is "" ""
expect "a test ends the process with code 0" fail as-is "" exit-early
says "the early end" 'before gtest finished its run'
expect "a crash after gtest's summary" fail as-is "" crash-after-summary
says "the crash" '\[  PASSED  \] 4 tests'
expect "a failed test, then code 0 after gtest's summary" fail as-is "" fail-then-exit-zero
says "the failure" 'exited with code 0 but gtest reports a failure'

expect "a caller's filter, nothing failing" pass as-is "" "" GTEST_FILTER=-RunCheckProbe.Second
expect "a caller's filter leaves the failing test out" fail as-is "" fail GTEST_FILTER=-RunCheckProbe.Second
says "the failing test ran" 'probe: fails on request'
expect "a caller's shard, nothing failing" pass as-is "" "" GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=0
expect "a caller's shard leaves the failing test out" fail as-is "" fail GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=0
expect "a caller's test-runner filter, nothing failing" pass as-is "" "" TESTBRIDGE_TEST_ONLY=-RunCheckProbe.Second
expect "a caller's test-runner filter leaves the failing test out" fail as-is "" fail TESTBRIDGE_TEST_ONLY=-RunCheckProbe.Second
says "the failing test ran" 'probe: fails on request'
if [ $windows = 1 ]; then
  # Windows reads variable names without regard to case.
  expect "a caller's lower-case filter, nothing failing" pass as-is "" "" gtest_filter=-RunCheckProbe.Second
  expect "a caller's lower-case filter leaves the failing test out" fail as-is "" fail gtest_filter=-RunCheckProbe.Second
  says "the failing test ran" 'probe: fails on request'
fi
if [ $windows = 0 ]; then
  expect "a caller's leak detection off, nothing leaking" pass as-is "" "" ASAN_OPTIONS=detect_leaks=0
  expect "a caller's leak detection off, a leak" fail as-is "" leak ASAN_OPTIONS=detect_leaks=0
  says "the leak" 'LeakSanitizer: detected memory leaks'
fi

expect "the entry's own filter (ENVIRONMENT) selects tests" pass filter 'RunCheckProbe.F*' ""
expect "the entry's own filter matches nothing" fail filter 'NoSuchSuite.*' ""
says "nothing selected" 'selected no test'
expect "the entry's own filter selects only disabled tests" fail filter '*DISABLED_*' ""
says "nothing selected" 'selected no test'

expect "one test skips itself" pass as-is "" skip-one
reports "the skipped test" "RunCheckProbe: RunCheckProbe.Second: probe: skips on request"
expect "every test skips itself" fail as-is "" skip-all
says "all skipped" 'every test it ran \(4\) was skipped'
expect "every test skips itself where the entry allows it" pass may-skip-all "" skip-all
reports "the skipped test" "RunCheckProbe: RunCheckProbe.Third: probe: every test skips on request"
reports "the allowed entry" "RunCheckProbe: every test skipped (allowed)"

expect "a child ends with code 0 before its check" fail as-is "" child-exit-early
says "the child's early end" 'the child exited with code 0, but the test program ended before gtest finished'
expect "a child's filter names no test" fail as-is "" child-filter-none
says "the child selected nothing" 'the child exited with code 0, but the test program selected no test'
expect "a child's test skips itself" fail as-is "" child-skip
says "the child's skip" 'skipped RunCheckProbe.DISABLED_ChildSide: probe: the child skips on request'

expect "a build folder without tests" fail none "" ""

# The fuzz step's verdict on a real libFuzzer run (natively, where clang is).
if [ $windows = 0 ]; then
  . "$repo/scripts/fuzz-target.sh"
  if ! clang -g -fsanitize=fuzzer "$repo/tests/support/FuzzProbe.c" -o "$scratch/FuzzProbe" 2>"$scratch/clang.log"; then
    failed "the fuzz probe did not build:"; cat "$scratch/clang.log"
  else
    fuzz_row() { # <label> <pass|fail> <mode>
      local label=$1 want=$2 dir=$scratch/fuzz-$3 got
      mkdir -p "$dir/corpus" "$dir/artifacts"
      printf 'seed' >"$dir/corpus/seed"
      PONDRA_PROBE_MODE=$3 fuzz_target_run "$scratch/FuzzProbe" "$dir" 2 -timeout=10
      if fuzz_target_verdict FuzzProbe "$dir" -timeout=10; then got=pass; else got=fail; fi
      if [ "$got" = "$want" ]; then
        echo "ok: $label: the fuzz step reports $got ($fuzz_result)"
      else
        failed "$label: the fuzz step reports $got ($fuzz_result), expected $want; the target's log:"
        tail -n 20 "$dir/log"
      fi
    }
    fuzz_row "a fuzz target that runs its time" pass ""
    fuzz_row "a fuzz target that ends with code 0 on its first input" fail exit-first
    replay_row() { # <label> <pass|fail> <mode> [option...]: the replay of inputs made at the run
      local label=$1 want=$2 mode=$3 dir=$scratch/replay-$3${4:-} got
      shift 3
      mkdir -p "$dir/replay" "$dir/replay-artifacts"
      printf 'one' >"$dir/replay/one"
      printf 'two' >"$dir/replay/two"
      PONDRA_PROBE_MODE=$mode fuzz_target_replay "$scratch/FuzzProbe" "$dir" 10 -timeout=3 "$@"
      if fuzz_replay_verdict FuzzProbe "$dir" -timeout=3 "$@"; then got=pass; else got=fail; fi
      if [ "$got" = "$want" ]; then
        echo "ok: $label: the fuzz step reports $got"
      else
        failed "$label: the fuzz step reports $got ($fuzz_result), expected $want; the replay's log:"
        tail -n 20 "$dir/replay.log"
      fi
    }
    replay_row "a replay of generated inputs" pass ""
    replay_row "a replay that ends with code 0 on its first input" fail exit-first
    # libFuzzer watches no memory of inputs given as files: the verdict
    # reads the peak the replay reports.
    replay_row "a replay that holds 64 MiB, within 200 MiB" pass hold-64mib -rss_limit_mb=200
    replay_row "a replay that holds 64 MiB, over 40 MiB" fail hold-64mib -rss_limit_mb=40
  fi
fi
exit $((failures > 0))
