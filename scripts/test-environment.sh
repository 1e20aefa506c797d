# Sourced by scripts/test.sh, and by the tests of the runner itself: the
# environment the test command runs in, and how it runs ctest.
#
#   pondra_own_environment <script> [args...]
#                             runs the script again, from its start, under
#                             env -i with only the caller's variables named
#                             below and the system's PATH; returns at once
#                             when this already is that environment
#   pondra_setup_done         drops what only the set-up needed (the proxy
#                             settings) once it is done
#   pondra_test_environment   pins the sanitizer options the tests rely on,
#                             in this shell (and so in everything it
#                             starts, Wine's programs included)
#   pondra_ctest_step <build folder> [ctest args...]
#                             runs the folder's ctest entries, held before
#                             and after to the list CMake wrote of them
#                             (tests/support/ctest-entries.py)
#
# Whatever else the caller set never reaches a build or a test, whatever its
# name: MAKEFLAGS=-n would test an old program, MAKEFLAGS=i would build
# nothing and say so with status 0, a CMAKE_ or CTEST_ variable changes the
# build or the run, LD_PRELOAD anything, GTEST_FILTER or a shard the tests,
# ASAN_OPTIONS=detect_leaks=0 the leaks, and a PATH of the caller's could put
# another cmake, ctest or wine first. What the steps need beyond the
# variables below (the Wine environment, the displays, the sanitizer
# options, the skip report) the command sets itself.

# The caller's variables that pass: the home folder, the locale, the temp
# folder, the terminal, CI's flag, and the command's own settings README
# documents. LC_* pass as the locale.
pondra_passed_variables=(HOME LANG LANGUAGE TERM TMPDIR CI PONDRA_JOBS PONDRA_DISPLAYS PONDRA_DEPS)
# Those only the set-up sees: reaching Debian's package archive may need a
# proxy. Wine's WinHTTP honours these even for 127.0.0.1, so no step after
# the set-up keeps them.
pondra_setup_variables=(http_proxy https_proxy ftp_proxy all_proxy no_proxy
  HTTP_PROXY HTTPS_PROXY FTP_PROXY ALL_PROXY NO_PROXY)
# Debian's own programs, which the set-up installs.
pondra_system_path=/usr/sbin:/usr/bin:/sbin:/bin

pondra_passes() { # <name>: whether a variable of that name passes
  local kept
  case "$1" in LC_*) return 0 ;; esac
  for kept in "${pondra_passed_variables[@]}" "${pondra_setup_variables[@]}"; do
    [ "$1" = "$kept" ] && return 0
  done
  return 1
}

pondra_own_environment() { # <script> [args...]
  local entry name stray=() kept=()
  # env lists what this shell hands on (exported functions among it), not
  # only the variables it knows as such.
  while IFS= read -r -d '' entry; do
    name=${entry%%=*}
    case "$name" in
      # Set by the shell itself, and the mark of the run below.
      PWD | OLDPWD | SHLVL | _ | PONDRA_OWN_ENVIRONMENT) continue ;;
      PATH) [ "${entry#PATH=}" = "$pondra_system_path" ] || stray+=(PATH); continue ;;
    esac
    pondra_passes "$name" || stray+=("$name")
  done < <(env -0)
  if [ "${PONDRA_OWN_ENVIRONMENT:-}" = 1 ]; then
    # The mark is this run's alone: a test command that the run's own
    # tests start makes an environment of its own again.
    export -n PONDRA_OWN_ENVIRONMENT
    [ ${#stray[@]} = 0 ] && return 0
    echo "test: the command's own environment holds ${stray[*]}: it cannot run in it" >&2
    exit 1
  fi
  for name in $(compgen -e); do
    if pondra_passes "$name"; then kept+=("$name=${!name}"); fi
  done
  # exec: the same process, so Ctrl-C reaches the run as before.
  exec env -i "${kept[@]}" PATH="$pondra_system_path" PONDRA_OWN_ENVIRONMENT=1 /bin/bash "$@"
}

pondra_setup_done() {
  unset "${pondra_setup_variables[@]}"
}

# The exit code the sanitizers end a program with: one no test expects
# (tests/support/TestSupport.h, kSanitizerExitCode, and run-checked.sh say
# the same), so a child that a test expects to end itself with code 1 is
# not taken for one when a sanitizer ended it.
pondra_sanitizer_exit=86

pondra_test_environment() {
  # Leaks found at exit fail the program; an error of either sanitizer
  # ends it at once, with the stack that led there.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=$pondra_sanitizer_exit"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=$pondra_sanitizer_exit"
}

# A folder whose entries all went (a build without tests) must not read as
# a run with nothing failed.
pondra_ctest_args=(--output-on-failure --no-tests=error)

pondra_ctest_step() { # <build folder> [ctest args...]
  local folder=$1 check work rc=0
  shift
  check="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/support/ctest-entries.py"
  work=$(mktemp -d)
  # The listing takes the same arguments as the run, so it shows what the
  # run will run.
  if ! (cd "$folder" && ctest --show-only=json-v1 "$@") >"$work/listing.json" 2>"$work/listing.err"; then
    cat "$work/listing.err"
    echo "ctest entries: FAILED: ctest could not list the entries of $folder"
    rm -rf "$work"
    return 1
  fi
  if ! python3 "$check" before "$folder" "$work/listing.json"; then
    rm -rf "$work"
    return 1
  fi
  (cd "$folder" && ctest "${pondra_ctest_args[@]}" --output-junit "$work/results.xml" "$@") || rc=$?
  python3 "$check" after "$folder" "$work/results.xml" || rc=1
  rm -rf "$work"
  return $rc
}
