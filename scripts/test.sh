#!/usr/bin/env bash
# Builds everything and runs every test:
#   1. native Linux build (AddressSanitizer + UndefinedBehaviorSanitizer) and its tests,
#      then 90 s of fuzzing for all libFuzzer targets together (scripts/fuzz.sh)
#   2. x86_64 Windows build, its tests under Wine on a virtual display
#   3. i686 Windows build (the shipping target), its programs compiled and linked only;
#      it runs beside steps 1 and 2 from the start, at the lowest priority, and
#      what is left of it when its step comes is built in the foreground
# and checks that every Windows program imports system DLLs only (it is
# linked statically: no MinGW runtime DLL has to sit beside it).
# Installs what it needs first (scripts/setup.sh). Build folders: build/<kind>.
# PONDRA_JOBS sets the parallel build and test jobs (default: every core);
# PONDRA_DISPLAYS the virtual displays of the Windows tests (default: the
# job count, 2 to 4).
# It runs in an environment of its own making (scripts/test-environment.sh):
# at its start it runs itself again under env -i, with the few variables of
# the caller's that README lists and the system's PATH.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/scripts/test-environment.sh"
pondra_own_environment "$repo/scripts/test.sh" "$@"
cd "$repo"
"$repo/scripts/setup.sh"
pondra_setup_done
. "$repo/scripts/build-kinds.sh"
pondra_debian_python
pondra_test_environment

jobs=${PONDRA_JOBS:-$(nproc)}
# Displays for the Windows tests that need a screen of their own: one per
# job, at least 2 (they mostly wait on Wine, not on the processor), at most 4.
displays=${PONDRA_DISPLAYS:-$jobs}
[ "$displays" -ge 2 ] || displays=2
[ "$displays" -le 4 ] || displays=4
status=0
summary=()
run_start=$SECONDS
step_start=$SECONDS

# Each step's summary lines carry the time the step took.
current_step=
step() { # <title>
  step_start=$SECONDS
  current_step=$1
  echo "== $1"
}
took() { echo "($((SECONDS - step_start)) s)"; }

configure_and_build() { # <kind>: build/<kind> with the arguments of scripts/build-kinds.sh
  local dir=$1
  local log rc=0 build_args
  pondra_build_args "$dir" || return 1
  log=$(mktemp)
  if ! cmake -S "$repo" -B "$repo/build/$dir" "${build_args[@]}" >"$log" 2>&1; then
    cat "$log"; rm -f "$log"
    return 1
  fi
  cmake --build "$repo/build/$dir" -j"$jobs" >"$log" 2>&1 || rc=$?
  # Warnings and errors only; the whole log when the build failed.
  if [ $rc = 0 ]; then grep -E 'warning:' "$log" || true; else cat "$log"; fi
  rm -f "$log"
  return $rc
}

# Runtime DLLs of the cross toolchain and of the libraries we build in:
# a program that imports one of them would not start on its own. The check
# fails when it cannot look: no program to read, or objdump failing on one.
check_static() { # <folder> <label> <objdump>
  local dir=$1 label=$2 objdump=$3 program dll imports checked=0 found=() unread=()
  for program in "$repo/build/$dir/bin/"*.exe "$repo/build/$dir/bin/"*.dll; do
    [ -e "$program" ] || continue
    if ! imports=$("$objdump" -p "$program" 2>&1); then
      unread+=("$(basename "$program")")
      continue
    fi
    checked=$((checked + 1))
    while read -r dll; do
      case "${dll,,}" in
        lib*.dll|zlib*.dll|*mingw*.dll|*pthread*.dll|cjson*.dll|qrencode*.dll|minizip*.dll|*paho*.dll)
          found+=("$(basename "$program"): $dll") ;;
      esac
    done < <(awk '/DLL Name:/ {print $3}' <<<"$imports")
  done
  if [ ${#unread[@]} != 0 ]; then
    printf '%s could not read: %s\n' "$objdump" "${unread[@]}"
    summary+=("$label: FAILED: ${#unread[@]} programs could not be read"); status=1
  elif [ $checked = 0 ]; then
    summary+=("$label: FAILED: no program found in build/$dir/bin"); status=1
  elif [ ${#found[@]} = 0 ]; then
    summary+=("$label: no toolchain runtime DLL imported ($checked programs)")
  else
    printf 'imports a runtime DLL: %s\n' "${found[@]}"
    summary+=("$label: FAILED: runtime DLLs imported"); status=1
  fi
}

# The last line of a file that matches, or a note that none did; never fails
# (under set -e a failing command substitution would end the script before
# its summary).
last_match() { # <regex> <file>
  local line
  line=$(grep -E "$1" "$2" 2>/dev/null | tail -n 1) || true
  printf '%s' "${line:-(no line matching \"$1\")}"
}

# Every skipped test of the run, with its reason (tests/support/run-checked.sh
# appends them), for the summary.
skip_report=$(mktemp)
export PONDRA_SKIP_REPORT=$skip_report

# The entries are held to CMake's list of them before and after the run
# (pondra_ctest_step): the summary says why when that fails.
run_ctest() { # <folder> <label> [ctest args...]
  local dir=$1 label=$2 log skips
  shift 2
  log=$(mktemp)
  : >"$skip_report"
  if pondra_ctest_step "$repo/build/$dir" -j"$jobs" "$@" 2>&1 | tee "$log"; then
    summary+=("$label: $(last_match 'tests passed' "$log")")
  else
    summary+=("$label: FAILED: $(last_match 'tests passed|No tests were found|ctest entries: FAILED' "$log")")
    # The entries the check named, and why.
    while IFS= read -r line; do summary+=("  $line"); done < <(grep -E '^ctest entries: ' "$log" | grep -vE ': FAILED: |entries as declared|has a verdict$')
    status=1
  fi
  skips=$(sort "$skip_report")
  if [ -n "$skips" ]; then
    summary+=("$label: skipped, with the reason each gave:")
    while IFS= read -r line; do summary+=("  $line"); done <<<"$skips"
  else
    summary+=("$label: no test skipped")
  fi
  rm -f "$log"
}

# The i686 build (the shipping programs only, scripts/build-kinds.sh: the
# tests cannot run on these kernels) needs nothing of the other steps, so it
# runs beside them from the start at the lowest priority: it takes the
# processor time the tests leave while they wait (on Wine, on the stand-ins),
# and little of what the builds and tests use.
i686_log=$(mktemp)
i686_took=$(mktemp)
i686_pid=
start_i686_build() {
  ( renice -n 19 -p "$BASHPID" >/dev/null
    set +e
    configure_and_build win32; rc=$?
    echo "$rc $((SECONDS - run_start))" >"$i686_took"
    exit $rc ) >"$i686_log" 2>&1 &
  i686_pid=$!
}

# A niced build gets almost no processor beside work at normal priority
# (another run, a busy neighbour): once the steps before it are done it must
# not creep on at that priority. Lowering a nice value back needs root, so
# the build is stopped instead and finished in the foreground; make deletes
# the targets it was writing, and the objects already built are kept.
children_of() { # <pid>: the pids whose parent it is
  local parent=$1 stat line fields
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    # The name in parentheses may hold spaces: the parent's pid is the
    # second field after it.
    read -r -a fields <<<"${line##*) }"
    [ "${fields[1]:-}" = "$parent" ] || continue
    line=${stat#/proc/}; echo "${line%/stat}"
  done
}
stop_tree() { # <pid>: ends the process and everything it started
  local pid=$1 child
  # Stopped first, so that it starts nothing new while its children are found.
  kill -STOP "$pid" 2>/dev/null || return 0
  for child in $(children_of "$pid"); do stop_tree "$child"; done
  kill -TERM "$pid" 2>/dev/null
  kill -CONT "$pid" 2>/dev/null
}

# Whatever way the script ends (a failed step, Ctrl-C), it leaves nothing
# running: not the background build, which would go on writing build/win32
# under the next run's build, nor a Wine environment or the loopback routes.
wine_started=0 routes_taken=0 summary_printed=0
print_summary() {
  echo
  echo "== summary"
  printf '%s\n' "${summary[@]}"
  echo "total $((SECONDS - run_start)) s"
  summary_printed=1
}
cleanup() {
  local rc=$?
  if [ $summary_printed = 0 ]; then
    summary+=("the run ended early (exit code $rc) in the step: ${current_step:-set-up}")
    print_summary
  fi
  if [ -n "$i686_pid" ] && kill -0 "$i686_pid" 2>/dev/null; then
    stop_tree "$i686_pid"
    wait "$i686_pid" 2>/dev/null || true
  fi
  if [ $wine_started = 1 ]; then wine_env_stop; fi
  if [ $routes_taken = 1 ]; then drop_loopback_local; fi
  rm -f "$i686_log" "$i686_took" "$skip_report"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_i686_build

step "native build (sanitizers)"
if configure_and_build native; then
  summary+=("native build $(took)")
  step "native tests"
  run_ctest native "native"
  summary+=("native tests $(took)")
else
  summary+=("native: BUILD FAILED $(took)"); status=1
fi

step "fuzzing (clang, libFuzzer, ASan, UBSan; all targets within 90 s)"
fuzzlog=$(mktemp)
if "$repo/scripts/fuzz.sh" 90 2>&1 | tee "$fuzzlog"; then
  summary+=("$(last_match "^fuzz: " "$fuzzlog") $(took)")
else
  summary+=("fuzzing: FAILED: $(last_match "^fuzz: " "$fuzzlog") $(took)"); status=1
fi
rm -f "$fuzzlog"

. "$repo/scripts/loopback-routes.sh"

step "Windows x86_64 build"
if configure_and_build win64; then
  summary+=("Windows x86_64 build $(took)")
  step "Windows x86_64 tests under Wine"
  . "$repo/scripts/wine-env.sh"
  routes_taken=1
  if ! keep_loopback_local; then
    echo "test: the loopback routes could not be added: the tests of the pointer datagrams to the stand-in boxes fail"
  fi
  if wine_env_start; then
    wine_started=1
    # Programs that need a screen of their own run side by side, each on
    # one of these displays.
    if ! wine_env_add_displays "$displays"; then
      summary+=("Windows x86_64 under Wine: FAILED: not every display started"); status=1
    fi
    run_ctest win64 "Windows x86_64 under Wine" --resource-spec-file "$PONDRA_WINE_SLOTS/resources.json"
    # The environments must have lasted the whole run, not only its start.
    if ! wine_env_check_displays; then
      summary+=("Windows x86_64 under Wine: FAILED: the Wine environment did not last the run"); status=1
    fi
    wine_env_stop
    wine_started=0
  else
    summary+=("Windows x86_64 under Wine: FAILED: no Wine environment"); status=1
  fi
  drop_loopback_local
  routes_taken=0
  summary+=("Windows x86_64 tests $(took)")
  check_static win64 "Windows x86_64 programs" x86_64-w64-mingw32-objdump
else
  summary+=("Windows x86_64: BUILD FAILED $(took)"); status=1
fi

step "Windows i686 build (compile and link only)"
# Its exit code and end (counted from the start of the run) come from its
# file: that is there whoever collected the job.
i686_rc=1 i686_end=
if [ -s "$i686_took" ]; then
  wait "$i686_pid" 2>/dev/null || true
  read -r i686_rc i686_end <"$i686_took" || true
  cat "$i686_log"
  i686_how="done ${i686_end} s into the run"
else
  stop_tree "$i686_pid"
  wait "$i686_pid" 2>/dev/null || true
  echo "(the build beside the other steps was stopped here, $((SECONDS - run_start)) s into the run, and goes on in the foreground)"
  i686_rc=0
  configure_and_build win32 || i686_rc=$?
  i686_how="finished in the foreground"
fi
i686_pid=
if [ "${i686_rc:-1}" = 0 ]; then
  summary+=("Windows i686: built ($i686_how; waited for $((SECONDS - step_start)) s)")
  check_static win32 "Windows i686 programs" i686-w64-mingw32-objdump
else
  summary+=("Windows i686: BUILD FAILED $(took)"); status=1
fi

print_summary
exit $status
