#!/usr/bin/env bash
# The runner's own test: the ways a test command can read green while a
# test did not run, or failed, or a step did less than it says, each tried
# against the real command's parts beside a control that differs only in
# not misbehaving.
#
# Each row runs one ctest step as the test command runs it, from its start
# (tests/support/run-check-step.sh): the caller's variables of the row, the
# command's own environment (scripts/test-environment.sh), its ctest step
# with the check of the entries against CMake's list. The entries are
# declared for the row by the project's own CMake functions
# (cmake/PondraTests.cmake) around the built RunCheckProbe, which
# misbehaves on request (PONDRA_PROBE_MODE, see RunCheckProbe.cpp), and
# each row's step runs them with the run's own Wine environment.
# The rows on the entries and the builds are in run-check-entries.sh;
# natively the fuzz step's rows (clang, libFuzzer) are in run-check-fuzz.sh.
# Usage: run-checked-test.sh <native|windows> <RunCheckProbe program> [emulator...]
set -u
repo=$(cd "$(dirname "$0")/../.." && pwd)
kind=$1 probe=$2
shift 2
emulator=("$@")
windows=0
[ "$kind" = windows ] && windows=1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pondra-run-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
failed() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What the command sets itself once its environment is its own: the Wine
# environment and displays the run started (nothing natively).
compgen -e | grep -E '^(WINE[A-Z_]*|DISPLAY|PONDRA_WINE_[A-Z_]*|PONDRA_WINESERVER_PID|PONDRA_XVFB_PID)$' |
  while read -r name; do declare -p "$name"; done >"$scratch/command.env"

# A small CMake project of the test's, made (configured, and built with
# --build) once a key: its CMakeLists.txt holds the lines given after the
# configure arguments and "--". Sets project_folder to its build folder.
small_project() { # <key> [--build] [configure arg...] -- [cmake line...]
  local key=$1 folder=$scratch/project-$1 build=0 args=()
  shift
  [ "$1" != --build ] || { build=1; shift; }
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  shift
  project_folder=$folder/build
  [ -d "$project_folder" ] && return 0
  mkdir -p "$folder/src"
  { echo "cmake_minimum_required(VERSION 3.20)"; printf '%s\n' "$@"; } >"$folder/src/CMakeLists.txt"
  if ! { cmake -S "$folder/src" -B "$project_folder" "${args[@]}" &&
         { [ $build = 0 ] || cmake --build "$project_folder"; }; } >"$folder/log" 2>&1; then
    failed "the project $key could not be made:"; cat "$folder/log"
  fi
}

# A build folder of entries, declared by the project's own functions in a
# small project around the probe: <key> names it, the rest are its CMake
# lines.
entries() { # <key> [cmake line...]
  local key=$1 cross=()
  shift
  # The entries as the cross build declares them.
  [ $windows = 0 ] || cross=("set(WIN32 ON)" "set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator[*]})")
  small_project "entries-$key" -- "project(RunCheckRows NONE)" "${cross[@]}" \
    "include($repo/cmake/PondraTests.cmake)" "enable_testing()" "add_executable(RunCheckProbe IMPORTED)" \
    "set_target_properties(RunCheckProbe PROPERTIES IMPORTED_LOCATION $probe)" "$@"
  entries_folder=$project_folder
}
entries whole "pondra_test_entries(RunCheckProbe)"

# One row: <label> <pass|fail> <mode> [VAR=value ...] [-- ctest args...]
# The VAR=value words are the caller's environment; the step runs the
# entries of the last `entries` call.
row=0
expect() {
  local label=$1 want=$2 mode=$3 got callers=() ctest_args=()
  shift 3
  while [ $# -gt 0 ] && [ "$1" != -- ]; do callers+=("$1"); shift; done
  [ "${1:-}" != -- ] || { shift; ctest_args=("$@"); }
  row=$((row + 1))
  : >"$scratch/skips"
  last_output=$(env "${callers[@]}" bash "$repo/tests/support/run-check-step.sh" "$repo" "$scratch" \
    ctest "$entries_folder" "$mode" "${ctest_args[@]}" 2>&1)
  if [ $? = 0 ]; then got=pass; else got=fail; fi
  if [ "$got" = "$want" ]; then
    echo "ok: $label: the step reports $got"
  else
    failed "$label: the step reports $got, expected $want; its output:"
    printf '%s\n' "$last_output"
  fi
}
says() { # <label> <extended regex>: the last row's output says it
  printf '%s\n' "$last_output" | grep -Eq "$2" || failed "$1: the output does not say /$2/"
}
reports() { # <label> <line>: the skip report holds this line
  grep -qxF "$2" "$scratch/skips" || { failed "$1: the skip report lacks '$2'; it holds:"; cat "$scratch/skips"; }
}

entries whole
expect "an honest program" pass ""
expect "a test ends the process with code 0" fail exit-early
says "the early end" 'before gtest finished its run'
expect "a crash after gtest's summary" fail crash-after-summary
says "the crash" '\[  PASSED  \] 5 tests'
expect "a failed test, then code 0 after gtest's summary" fail fail-then-exit-zero
says "the failure" 'exited with code 0 but gtest reports a failure'
expect "code 0 after gtest's summary, nothing failing" pass exit-zero-after-end

# The caller's variables.
expect "a caller's filter, nothing failing" pass "" GTEST_FILTER=-RunCheckProbe.Second
expect "a caller's filter leaves the failing test out" fail fail GTEST_FILTER=-RunCheckProbe.Second
says "the failing test ran" 'probe: fails on request'
expect "a caller's shard, nothing failing" pass "" GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=0
expect "a caller's shard leaves the failing test out" fail fail GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=0
says "the failing test ran" 'probe: fails on request'
expect "a caller's test-runner filter, nothing failing" pass "" TESTBRIDGE_TEST_ONLY=-RunCheckProbe.Second
expect "a caller's test-runner filter leaves the failing test out" fail fail TESTBRIDGE_TEST_ONLY=-RunCheckProbe.Second
says "the failing test ran" 'probe: fails on request'
# A ctest of the caller's own, first in the PATH, that reads everything green.
mkdir -p "$scratch/callers-bin"
printf '#!/bin/sh\necho "100%% tests passed, 0 tests failed out of 1"\n' >"$scratch/callers-bin/ctest"
chmod +x "$scratch/callers-bin/ctest"
expect "a caller's PATH, nothing failing" pass "" PATH="$scratch/callers-bin:$PATH"
expect "a caller's PATH puts a ctest that passes everything first" fail fail PATH="$scratch/callers-bin:$PATH"
says "the failing test ran" 'probe: fails on request'
if [ $windows = 1 ]; then
  # Windows reads variable names without regard to case.
  expect "a caller's lower-case filter, nothing failing" pass "" gtest_filter=-RunCheckProbe.Second
  expect "a caller's lower-case filter leaves the failing test out" fail fail gtest_filter=-RunCheckProbe.Second
  says "the failing test ran" 'probe: fails on request'
fi
if [ $windows = 0 ]; then
  expect "a caller's leak detection off, nothing leaking" pass "" ASAN_OPTIONS=detect_leaks=0
  expect "a caller's leak detection off, a leak" fail leak ASAN_OPTIONS=detect_leaks=0
  says "the leak" 'LeakSanitizer: detected memory leaks'
  # The leak check runs before the record is written, so an exit handler
  # that ends the process with code 0 cannot skip it.
  expect "a leak, then code 0 from an exit handler after gtest's end" fail leak-then-exit-zero
  says "the leak" 'LeakSanitizer: detected memory leaks'
  says "the sanitizers' code" "ended with code 86, the sanitizers' code"
fi

# Skipped tests, the program's own and its child's.
expect "one test skips itself" pass skip-one
reports "the skipped test" "RunCheckProbe: RunCheckProbe.Second: probe: skips on request"
expect "every test skips itself" fail skip-all
says "all skipped" 'every test it ran \(5\) was skipped'
entries may-skip-all "pondra_test_entries(RunCheckProbe MAY_SKIP_ALL)"
expect "every test skips itself where the entry allows it" pass skip-all
reports "the skipped test" "RunCheckProbe: RunCheckProbe.Third: probe: every test skips on request"
reports "the allowed entry" "RunCheckProbe: every test skipped (allowed)"
entries whole
expect "one of a child's tests skips itself" pass child-skip-one
reports "the child's skipped test" \
  "RunCheckProbe: RunCheckProbe.DISABLED_ChildSide (in the child of RunCheckProbe.Child): probe: the child skips on request"

# Children.
expect "a child ends with code 0 before its check" fail child-exit-early
says "the child's early end" 'the child exited with code 0, but the test program ended before gtest finished'
expect "a child's filter names no test" fail child-filter-none
says "the child selected nothing" 'the child exited with code 0, but the test program selected no test'
expect "every test of a child skips itself" fail child-skip-all
says "the child's skip" 'skipped RunCheckProbe.DISABLED_ChildSide: probe: the child skips on request'
if [ $windows = 0 ]; then
  # A child that is to end itself with code 1 ended by a sanitizer instead
  # (the control is the honest row above, whose child ends itself).
  for error in asan:AddressSanitizer ubsan:UndefinedBehaviorSanitizer leak:LeakSanitizer; do
    expect "a child that ends itself with the expected code after a report of ${error#*:}" fail "own-end-${error%%:*}"
    says "the child's report" 'a sanitizer reported an error in the child \(exit code 86\)'
  done
fi

. "$repo/tests/support/run-check-entries.sh"
if [ $windows = 0 ]; then
  . "$repo/tests/support/run-check-fuzz.sh"
fi

if [ $failures = 0 ]; then echo "run-checked-test: every row passed"; fi
# The runner takes this as the sign that the script ran to its end.
echo "test script: ran to its end"
exit $((failures > 0))
