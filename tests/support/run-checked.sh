#!/bin/sh
# How ctest runs a test program: run-checked.sh [--windows] <command...>
# The program passes only when it exits with code 0 AND its run record
# (tests/support/RunRecord.h) says that every selected test ran and passed.
# An exit code of 0 alone is not enough: a process that ends itself before
# its last test (ExitProcess(0), a forced end) would read as a pass, with
# the tests after it never run. --windows: the program is a Windows program
# run through Wine, which reads the record's path as a Windows path.
windows=0
if [ "${1:-}" = --windows ]; then
  windows=1
  shift
fi
record=$(mktemp "${TMPDIR:-/tmp}/pondra-test-record.XXXXXX") || exit 1
if [ $windows = 1 ]; then
  # Wine's drive Z: is the root of the file system.
  PONDRA_TEST_RECORD="Z:$(printf '%s' "$record" | tr / '\\')"
else
  PONDRA_TEST_RECORD=$record
fi
export PONDRA_TEST_RECORD
"$@" &
program=$!
trap 'kill $program 2>/dev/null; rm -f "$record"; exit 143' TERM INT
status=0
wait $program || status=$?
# A Windows program writes its line ending as CR LF.
line=$(tr -d '\r' <"$record" 2>/dev/null)
rm -f "$record"
if [ $status != 0 ]; then
  exit $status
fi
selected=$(printf '%s\n' "$line" | sed -n 's/^selected=\([0-9]*\) .*/\1/p')
ran=$(printf '%s\n' "$line" | sed -n 's/.* ran=\([0-9]*\) .*/\1/p')
passed=$(printf '%s\n' "$line" | sed -n 's/.* passed=\([01]\)$/\1/p')
if [ -z "$selected" ] || [ -z "$ran" ] || [ -z "$passed" ]; then
  echo "run-checked: the test program exited with code 0 before gtest finished its run: not every selected test ran" >&2
  exit 1
fi
if [ "$ran" != "$selected" ]; then
  echo "run-checked: $ran of $selected selected tests ran" >&2
  exit 1
fi
if [ "$passed" != 1 ]; then
  echo "run-checked: the test program exited with code 0 but gtest reports a failure" >&2
  exit 1
fi
exit 0
