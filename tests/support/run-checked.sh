#!/bin/sh
# How ctest runs a test program:
#   run-checked.sh [--windows] [--name <entry>] [--may-skip-all] <command...>
# The program passes only when it exits with code 0 AND its run record
# (tests/support/RunRecord.h) says that it selected at least one test, that
# every selected test ran, that all passed, and that not every one of them
# skipped itself. An exit code of 0 alone is not enough: a process that ends
# itself before its last test (ExitProcess(0), a forced end) would read as a
# pass with the tests after it never run, and so would a filter that selects
# nothing or a program whose every test found the machine lacking.
#   --windows       the program is a Windows program run through Wine, which
#                   reads the record's path as a Windows path
#   --name          the ctest entry's name, for the lines below
#   --may-skip-all  the entry declares that every test may skip itself here
# Every skipped test is printed with its reason, and appended as
# "<entry>: <Suite.Name>: <reason>" to the file named by PONDRA_SKIP_REPORT
# when it is set (the test command's summary lists them); an entry whose
# every test skipped where it may adds "<entry>: every test skipped (allowed)".
windows=0 name= may_skip_all=0
while :; do
  case "${1:-}" in
    --windows) windows=1; shift ;;
    --name) name=$2; shift 2 ;;
    --may-skip-all) may_skip_all=1; shift ;;
    *) break ;;
  esac
done
[ -n "$name" ] || name=$(basename "$1")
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
lines=$(tr -d '\r' <"$record" 2>/dev/null)
rm -f "$record"
if [ $status != 0 ]; then
  exit $status
fi
# The first line, whole, or nothing: a line cut short counts as no record.
first=$(printf '%s\n' "$lines" | sed -n '1{/^selected=[0-9][0-9]* ran=[0-9][0-9]* skipped=[0-9][0-9]* passed=[01]$/p}')
field() { printf '%s\n' "$first" | sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }
selected=$(field selected) ran=$(field ran) skipped=$(field skipped) passed=$(field passed)
fail() { echo "run-checked: $name: $*" >&2; exit 1; }
if [ -z "$first" ]; then
  fail "the test program exited with code 0 before gtest finished its run: not every selected test ran"
fi
[ "$selected" != 0 ] || fail "the test program selected no test (a filter that matches nothing, or only disabled tests)"
[ "$ran" = "$selected" ] || fail "$ran of $selected selected tests ran"
[ "$passed" = 1 ] || fail "the test program exited with code 0 but gtest reports a failure"
printf '%s\n' "$lines" | sed -n 's/^skip //p' | while IFS= read -r skip; do
  echo "run-checked: $name: skipped $skip" >&2
  if [ -n "${PONDRA_SKIP_REPORT:-}" ]; then printf '%s: %s\n' "$name" "$skip" >>"$PONDRA_SKIP_REPORT"; fi
done
if [ "$skipped" = "$ran" ]; then
  [ $may_skip_all = 1 ] || fail "every test it ran ($ran) was skipped"
  if [ -n "${PONDRA_SKIP_REPORT:-}" ]; then printf '%s: every test skipped (allowed)\n' "$name" >>"$PONDRA_SKIP_REPORT"; fi
fi
exit 0
