# Sourced by scripts/test.sh, and by the tests of the runner itself: what
# every test program of the test command runs in, and how ctest is called.
#
#   pondra_test_environment   clears every variable the caller set that
#                             chooses GoogleTest's tests (GTEST_*,
#                             TESTBRIDGE_*, in any case),
#                             and pins the sanitizer options the tests rely
#                             on, in this shell (and so in everything it
#                             starts, Wine's programs included)
#   pondra_ctest_args         the array of arguments every ctest run of the
#                             command gets
#
# A caller's GTEST_FILTER or GTEST_TOTAL_SHARDS would choose which tests run
# (a failing test left out reads as a pass), and ASAN_OPTIONS=detect_leaks=0
# would hide a leak. An entry that needs a filter of its own sets it through
# ctest's ENVIRONMENT property, which comes after this.
pondra_test_environment() {
  local name
  # GoogleTest also reads TESTBRIDGE_ variables (a test runner's filter and
  # fail-fast), and under Wine a name in any case reaches the Windows
  # programs as theirs (Windows reads names without regard to case).
  while read -r name; do
    case "${name^^}" in GTEST_* | TESTBRIDGE_*) unset "$name" ;; esac
  done < <(compgen -e)
  # Leaks found at exit fail the program; an error of either sanitizer
  # ends it at once, with the stack that led there.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  # Suppressions or a leak check of the caller's own are not ours.
  unset LSAN_OPTIONS
}

# A folder whose entries all went (a build without tests) must not read as
# a run with nothing failed.
pondra_ctest_args=(--output-on-failure --no-tests=error)
