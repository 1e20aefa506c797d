#!/bin/sh
# How ctest runs every entry (cmake/PondraTests.cmake declares them):
#   run-checked.sh [--windows] --name <entry> [--may-skip-all]
#                  [--filter <gtest filter> | --shard <index>/<count>] <command...>
#   run-checked.sh --name <entry> --script <command...>
# A test program passes only when it exits with code 0 AND its run record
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
#   --filter        the entry's part of its program's tests: the program is
#                   given this --gtest_filter as its last argument
#   --shard         the entry's part of its program's tests: GoogleTest's
#                   shard <index> of <count>
#   --script        the command is not a GoogleTest program: it passes when
#                   it exits with code 0 and the last line it printed is
#                   "test script: ran to its end"
# Every skipped test is printed with its reason, and appended as
# "<entry>: <Suite.Name>: <reason>" to the file named by PONDRA_SKIP_REPORT
# when it is set (the test command's summary lists them); an entry whose
# every test skipped where it may adds "<entry>: every test skipped (allowed)".
windows=0 name= may_skip_all=0 script=0 filter= shard=
while :; do
  case "${1:-}" in
    --windows) windows=1; shift ;;
    --name) name=$2; shift 2 ;;
    --may-skip-all) may_skip_all=1; shift ;;
    --filter) filter=$2; shift 2 ;;
    --shard) shard=$2; shift 2 ;;
    --script) script=1; shift ;;
    *) break ;;
  esac
done
[ -n "$name" ] || name=$(basename "$1")
fail() { echo "run-checked: $name: $*" >&2; exit 1; }
# The sanitizers' exit code (scripts/test-environment.sh), which no test expects.
sanitizer_exit=86
ended_with() { # <status>: why a program that ended with this status failed
  if [ "$1" = $sanitizer_exit ]; then
    echo "run-checked: $name: ended with code $1, the sanitizers' code: a sanitizer reported an error (see above)" >&2
  fi
  exit "$1"
}

if [ $script = 1 ]; then
  # The output goes through a file, from which the last line is read.
  . "$(dirname "$0")/output-file.sh"
  out=$(mktemp "${TMPDIR:-/tmp}/pondra-script-out.XXXXXX") || exit 1
  run_through_file "$out" "$@"
  last=$(grep -v '^[[:space:]]*$' "$out" | tail -n 1 | tr -d '\r')
  rm -f "$out"
  [ $through_status = 0 ] || ended_with $through_status
  [ "$last" = "test script: ran to its end" ] ||
    fail "the script exited with code 0 without printing its end line last: it did not run to its end (its last line: ${last:-none})"
  exit 0
fi

case "$shard" in
  '') ;;
  */*)
    GTEST_SHARD_INDEX=${shard%/*} GTEST_TOTAL_SHARDS=${shard#*/}
    export GTEST_SHARD_INDEX GTEST_TOTAL_SHARDS ;;
  *) fail "--shard takes <index>/<count>, not $shard" ;;
esac
record=$(mktemp "${TMPDIR:-/tmp}/pondra-test-record.XXXXXX") || exit 1
if [ $windows = 1 ]; then
  # Wine's drive Z: is the root of the file system.
  PONDRA_TEST_RECORD="Z:$(printf '%s' "$record" | tr / '\\')"
else
  PONDRA_TEST_RECORD=$record
fi
export PONDRA_TEST_RECORD
if [ -n "$filter" ]; then
  "$@" "--gtest_filter=$filter" &
else
  "$@" &
fi
program=$!
trap 'kill $program 2>/dev/null; rm -f "$record"; exit 143' TERM INT
status=0
wait $program || status=$?
# A Windows program writes its line ending as CR LF.
lines=$(tr -d '\r' <"$record" 2>/dev/null)
rm -f "$record"
if [ $status != 0 ]; then
  ended_with $status
fi
# The first line, whole, or nothing: a line cut short counts as no record.
first=$(printf '%s\n' "$lines" | sed -n '1{/^selected=[0-9][0-9]* ran=[0-9][0-9]* skipped=[0-9][0-9]* passed=[01]$/p}')
field() { printf '%s\n' "$first" | sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }
selected=$(field selected) ran=$(field ran) skipped=$(field skipped) passed=$(field passed)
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
