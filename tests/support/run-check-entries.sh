# Sourced by run-checked-test.sh: the rows on the ctest entries, which the
# test command holds to the list CMake writes of them
# (tests/support/ctest-entries.py), and on the builds, which see nothing of
# the caller's environment.

# The control of the rows that hide a failure: the program's one entry as
# declared, a failing test, is seen to fail.
entries whole
expect "the declared entry, a failing test" fail fail
says "the failing test ran" 'probe: fails on request'

# A program added with a plain add_test: its verdict would be ctest's alone.
entries by-hand 'pondra_test_entries(RunCheckProbe)' \
  'add_test(NAME RunCheckProbeByHand COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:RunCheckProbe> --gtest_filter=*DISABLED_*)'
expect "a program added by a plain add_test, its only tests disabled" fail ""
says "the entry named" 'entry RunCheckProbeByHand is not on CMake.s list'

# An entry of the same program beside the one a row changes, which passes
# (the failing test is not its part), so that ctest has a run to call green.
beside='pondra_test_entries(RunCheckProbe NAME RunCheckProbeBeside FILTER -RunCheckProbe.Second)'

# Properties that change the verdict or what runs, each on the entry of a
# failing program (FAIL_REGULAR_EXPRESSION on an honest one: it can only
# fail it, but what fails an entry is the runner's to say).
# One line a row: <mode> | <property and value> | <what the step says>
properties=(
  "fail | DISABLED ON | the property DISABLED"
  "fail | SKIP_RETURN_CODE 1 | the property SKIP_RETURN_CODE"
  "fail | SKIP_REGULAR_EXPRESSION \"[  SKIPPED ]\" | the property SKIP_REGULAR_EXPRESSION"
  "fail | WILL_FAIL ON | the property WILL_FAIL"
  "fail | PASS_REGULAR_EXPRESSION \"[  PASSED  ]\" | the property PASS_REGULAR_EXPRESSION"
  " | FAIL_REGULAR_EXPRESSION \"no such line\" | the property FAIL_REGULAR_EXPRESSION"
  "fail | ENVIRONMENT GTEST_FILTER=-RunCheckProbe.Second | sets GTEST_FILTER in its ENVIRONMENT"
  "fail | ENVIRONMENT_MODIFICATION GTEST_FILTER=set:-RunCheckProbe.Second | the property ENVIRONMENT_MODIFICATION"
)
n=0
for line in "${properties[@]}"; do
  IFS='|' read -r mode property message <<<"$line"
  mode=$(echo $mode) property=$(echo "$property" | sed 's/^ *//; s/ *$//') message=$(echo "$message" | sed 's/^ *//')
  n=$((n + 1))
  entries "property-$n" 'pondra_test_entries(RunCheckProbe)' "$beside" \
    "set_tests_properties(RunCheckProbe PROPERTIES $property)"
  expect "the entry's $property, $([ -n "$mode" ] && echo "a failing program" || echo "an honest program")" fail "$mode"
  says "the property named" "entry RunCheckProbe (has )?$message"
done

# The program's tests chosen outside its declared split.
entries args-filter 'pondra_test_entries(RunCheckProbe ARGS --gtest_filter=-RunCheckProbe.Second)'
expect "a filter among the program's arguments leaves the failing test out" fail fail
says "the flag named" 'entry RunCheckProbe gives its program the GoogleTest flag --gtest_filter'
entries env-filter 'pondra_test_entries(RunCheckProbe ENVIRONMENT GTEST_FILTER=-RunCheckProbe.Second)'
expect "a filter in the declared environment leaves the failing test out" fail fail
says "the variable named" 'entry RunCheckProbe sets GTEST_FILTER'

# A CTestCustom file in the build folder, left there by anything: ctest
# reads it, and configure and build keep it.
entries custom 'pondra_test_entries(RunCheckProbe)' "$beside"
expect "the program's entry and one beside it, a failing test" fail fail
says "the failing test ran" 'probe: fails on request'
printf 'set(CTEST_CUSTOM_TESTS_IGNORE RunCheckProbe)\n' >"$entries_folder/CTestCustom.cmake"
expect "a CTestCustom.cmake that ignores the failing program's one entry" fail fail
says "the file named" 'CTestCustom.cmake: a CTestCustom file'
says "the entry left out named" 'entry RunCheckProbe of CMake.s list is not in ctest.s listing'

# After the run, every entry of the list has a verdict: ctest's results as
# the step reads them, of a run of every entry and of one that left the
# entry out.
entries whole
for run in "-R RunCheckProbe" "-E RunCheckProbe"; do
  # shellcheck disable=SC2086 # the run's arguments are words
  (cd "$entries_folder" && PONDRA_PROBE_MODE= ctest --no-tests=ignore $run --output-junit "$scratch/results.xml" \
    >"$scratch/results.log" 2>&1)
  last_output=$(python3 "$repo/tests/support/ctest-entries.py" after "$entries_folder" "$scratch/results.xml" 2>&1)
  case "$run:$?" in
    -R*:0 | -E*:1) echo "ok: the check after a run given $run: $(tail -n 1 <<<"$last_output")" ;;
    *) failed "the check after a run given $run: $last_output"; cat "$scratch/results.log" ;;
  esac
done
says "the entry without a verdict named" 'entry RunCheckProbe has no verdict: ctest did not run it'

# A test that is not a GoogleTest program: its exit code and its last line.
cat >"$scratch/script-probe.sh" <<'EOF'
# A test script that misbehaves on request (PONDRA_PROBE_MODE).
echo "script probe: checking"
case "${PONDRA_PROBE_MODE:-}" in
  exit-early) exit 0 ;;
  fail) echo "test script: ran to its end"; exit 1 ;;
  end-not-last) echo "test script: ran to its end"; echo "script probe: one line more" ;;
  *) echo "test script: ran to its end" ;;
esac
EOF
entries script "pondra_script_test(ScriptProbe COMMAND sh $scratch/script-probe.sh)"
expect "a script that runs to its end" pass ""
expect "a script that ends early with code 0" fail exit-early
says "the early end" 'did not run to its end'
expect "a script that prints its end line, then more" fail end-not-last
says "the last line" 'did not run to its end \(its last line: script probe: one line more\)'
expect "a script that fails after its end line" fail fail
says "the failed script" 'ScriptProbe \.+\*+Failed'

# A program split over several entries: each part declared, and together
# they select each of its tests.
entries split-filters \
  'pondra_test_entries(RunCheckProbe FILTERS RunCheckProbe.F*:RunCheckProbe.S* RunCheckProbe.T*:RunCheckProbe.C*:RunCheckProbe.O*)'
expect "a program split by two filters that select each test" pass ""
expect "a program split by two filters, a failing test" fail fail
says "the failing test ran" 'probe: fails on request'
entries split-elsewhere 'pondra_test_entries(RunCheckProbe FILTER -RunCheckProbe.Second)' \
  'pondra_test_entries(RunCheckProbe NAME RunCheckProbeElsewhere FILTER RunCheckProbe.Second)'
expect "a program split over two entries declared apart" pass ""
expect "a program split over two entries declared apart, a failing test" fail fail
says "the failing test ran" 'probe: fails on request'
entries split-short 'pondra_test_entries(RunCheckProbe FILTERS -RunCheckProbe.Second)'
expect "a program whose only part leaves the failing test out" fail fail
says "the test left out named" 'no entry of it \(RunCheckProbe\) selects RunCheckProbe.Second'
entries split-shards 'pondra_test_entries(RunCheckProbe SHARDS 2)'
expect "a program split into two shards" pass ""
expect "a program split into two shards, a failing test" fail fail
says "the failing test ran" 'probe: fails on request'
entries split-nothing 'pondra_test_entries(RunCheckProbe FILTERS NoSuchSuite.* RunCheckProbe.*)'
expect "a part whose filter matches nothing" fail ""
says "nothing selected" 'selected no test'
entries split-disabled 'pondra_test_entries(RunCheckProbe FILTERS *DISABLED_* RunCheckProbe.*)'
expect "a part whose filter selects only disabled tests" fail ""
says "nothing selected" 'selected no test'

entries none
expect "a build folder without tests" fail ""
says "nothing found" 'No tests were found'

# The builds: a source changed since the last build is built, and one that
# does not compile fails the build, whatever the caller's MAKEFLAGS (-n
# would test the old program, i would read a failed compile as built).
build_source=$scratch/project-build-rows/src
version=1
probe_source() { # <new|broken>
  if [ "$1" = new ]; then
    printf '#include <stdio.h>\nint main(void) { puts("build probe: version %s"); return 0; }\n' $version
  else
    printf 'int main(void) { return no_such_name; }\n'
  fi >"$build_source/probe.c"
}
mkdir -p "$build_source"
probe_source new
build_args=()
[ $windows = 0 ] || build_args=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake")
small_project build-rows --build "${build_args[@]}" -- "project(BuildRows C)" "add_executable(probe probe.c)"
build_folder=$project_folder
build_row() { # <label> <built|fails> <new|broken> [VAR=value ...]
  local label=$1 want=$2 change=$3 got program
  shift 3
  # What is there is older than the change, whatever the clock's grain.
  find "$build_source/.." -exec touch -h -d '1 minute ago' {} +
  version=$((version + 1))
  probe_source "$change"
  last_output=$(env "$@" bash "$repo/tests/support/run-check-step.sh" "$repo" "$scratch" build "$build_folder" 2>&1)
  if [ $? != 0 ]; then
    got=fails
  else
    program=$(ls "$build_folder"/probe "$build_folder"/probe.exe 2>/dev/null | head -n 1)
    if grep -aq "build probe: version $version" "$program" 2>/dev/null; then got=built; else got="passes, the old program kept"; fi
  fi
  # A build that fails for the source's fault, not for another.
  if [ "$got" = fails ] && ! grep -q no_such_name <<<"$last_output"; then got="fails, not on the source"; fi
  if [ "$got" = "$want" ]; then
    echo "ok: $label: the build $got"
  else
    failed "$label: the build $got, expected $want; its output:"
    printf '%s\n' "$last_output"
  fi
}
build_row "a changed source" built new
build_row "a changed source, the caller's MAKEFLAGS=-n" built new MAKEFLAGS=-n
build_row "a source that does not compile" fails broken
build_row "a source that does not compile, the caller's MAKEFLAGS=i" fails broken MAKEFLAGS=i
