#!/usr/bin/env bash
# The runner's own test: ctest, given RunCheckProbe's own entry (copied from
# the build's CTestTestfile.cmake, so exactly what the test run uses), must
# pass the honest program and fail the one that ends early with code 0 and
# the one that crashes after gtest's summary.
# Usage: run-checked-test.sh <folder of the build's CTestTestfile.cmake>
set -u
testfile=$1/CTestTestfile.cmake
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pondra-run-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
grep -E '^(add_test|set_tests_properties)\((\[=\[)?RunCheckProbe(\]=\])? ' "$testfile" >"$scratch/CTestTestfile.cmake"
if ! grep -q '^add_test(' "$scratch/CTestTestfile.cmake"; then
  echo "FAIL: no RunCheckProbe entry in $testfile"
  exit 1
fi

failures=0
expect() { # <mode> <pass|fail>
  local mode=$1 want=$2 got out
  out=$(cd "$scratch" && PONDRA_PROBE_MODE=$mode ctest --output-on-failure 2>&1)
  if [ $? = 0 ]; then got=pass; else got=fail; fi
  if [ "$got" = "$want" ]; then
    echo "ok: mode '${mode:-honest}': ctest reports $got"
  else
    echo "FAIL: mode '${mode:-honest}': ctest reports $got, expected $want; its output:"
    printf '%s\n' "$out"
    failures=$((failures + 1))
  fi
  # The failures must be the runner's doing, not something else going wrong:
  # the early end is named as such, and the crash comes after the summary.
  case "$mode" in
    exit-early)
      printf '%s\n' "$out" | grep -q 'before gtest finished its run' ||
        { echo "FAIL: the early end is not named in the output"; failures=$((failures + 1)); } ;;
    crash-after-summary)
      printf '%s\n' "$out" | grep -Eq '\[  PASSED  \] 3 tests' ||
        { echo "FAIL: gtest's summary of 3 passed tests is missing"; failures=$((failures + 1)); } ;;
  esac
}
expect "" pass
expect exit-early fail
expect crash-after-summary fail
exit $((failures > 0))
