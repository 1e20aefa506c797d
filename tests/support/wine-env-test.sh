#!/usr/bin/env bash
# Checks the Wine environment the Windows tests run in: the wineserver that
# serves WINEPREFIX is the persistent one scripts/wine-env.sh started (a
# server of Wine's own quits whenever no Windows program runs, and programs
# starting in that gap die) and the display is up, and the check itself
# refuses a dead server, a process that is not a wineserver, a server of
# another prefix and a display that has gone. The persistent server listens
# before any program starts, so a program never starts a second one. A test
# program's output is done when the program ends, whatever it left running.
set -u
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/scripts/wine-env.sh"
fail=0
expect() { # <what> <0|1 wanted status> <command...>
  local what=$1 want=$2; shift 2
  "$@" 2>/dev/null
  local got=$?; [ $got = 0 ] || got=1
  if [ $got = "$want" ]; then echo "ok: $what"; else echo "FAIL: $what (status $got, wanted $want)"; fail=1; fi
}

if [ -z "${WINEPREFIX:-}" ] || [ -z "${PONDRA_WINESERVER_PID:-}" ]; then
  echo "FAIL: not run inside the test run's Wine environment (WINEPREFIX, PONDRA_WINESERVER_PID unset)"
  exit 1
fi
wine_env_check || { echo "FAIL: the run's wineserver is not the persistent one it started"; exit 1; }
echo "ok: the persistent wineserver (pid $PONDRA_WINESERVER_PID) serves $WINEPREFIX"

# A Windows program started now finds the same server, which is still there after it ends.
timeout 60 "$WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1
expect "the server outlives a program" 0 wine_env_check

# Every display of the run: its environment up, and a program given that
# display by ctest runs in it.
if [ -n "${PONDRA_WINE_SLOTS:-}" ]; then
  expect "every display's environment is up" 0 wine_env_check_displays
  for slot in "$PONDRA_WINE_SLOTS"/[0-9]*.env; do
    id=$(basename "$slot" .env)
    want=$( . "$slot"; echo "$DISPLAY $WINEPREFIX")
    got=$(CTEST_RESOURCE_GROUP_0_DISPLAY="id:$id,slots:1" timeout 60 "$repo/tests/support/wine-run.sh" \
          cmd /c echo %DISPLAY% %WINEPREFIX% </dev/null 2>/dev/null | tr -d '\r')
    if [ "$got" = "$want" ]; then echo "ok: display $id runs its programs in its environment"
    else echo "FAIL: display $id: a program ran with [$got], wanted [$want]"; fail=1; fi
  done
fi

# A server started right after the persistent one for the same prefix (as a
# Windows program does when it finds none) must find it and step aside with
# status 2; run as root, it used to set up a socket of its own beside it.
both=0
for i in 1 2 3 4 5 6 7 8 9 10; do
  scratch=$(mktemp -d /tmp/pondra-wineserver.XXXXXX)
  (
    export WINEPREFIX=$scratch/prefix; mkdir -p "$WINEPREFIX"
    wine_env_start_server "$scratch/server.log" || exit 3
    timeout 20 "$WINESERVER" -f -p </dev/null >/dev/null 2>&1
    status=$?
    kill "$PONDRA_WINESERVER_PID" 2>/dev/null; wait "$PONDRA_WINESERVER_PID" 2>/dev/null
    [ $status != 124 ] || "$WINESERVER" -k 2>/dev/null
    wine_env_remove_server_dir
    exit $status
  )
  status=$?
  rm -rf "$scratch"
  [ $status = 2 ] || { both=$((both + 1)); echo "start $i: the second server ended with status $status"; }
done
if [ $both = 0 ]; then echo "ok: a second server for the prefix steps aside"
else echo "FAIL: a second server did not step aside in $both of 10 starts"; fail=1; fi

# A test program that leaves a process of its own running (as one that
# starts the desktop's explorer does: it lives until the desktop's last
# user leaves) is done for ctest when it ends: ctest waits for its output
# pipe, and the leftover process must not hold it.
leftovers() { # the pids of this prefix's ping.exe processes
  local p
  for p in $(pgrep -f 'ping\.exe' 2>/dev/null); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
}
timeout 90 "$repo/tests/support/wine-run.sh" cmd /c start /b ping -n 60 127.0.0.1 </dev/null 2>&1 | cat >/dev/null
left=$(leftovers)
if [ -n "$left" ]; then echo "ok: a program's output is done when it ends, while the process it left runs on"
else echo "FAIL: the output of a program that left a process running stayed open until that process ended"; fail=1; fi
[ -z "$left" ] || kill $left 2>/dev/null

# The caller's own jobs stay its own: stopping an environment neither waits
# for them nor collects their exit status (the test command builds the i686
# programs beside the Windows tests and reads that build's status after).
scratch=$(mktemp -d /tmp/pondra-wineenv.XXXXXX)
got=$(timeout 90 bash -c '
  . "$1/scripts/wine-env.sh"
  export WINEPREFIX=$2/prefix; mkdir -p "$WINEPREFIX"
  PONDRA_WINE_DIR=$2/env; mkdir -p "$PONDRA_WINE_DIR"
  # No display here: the one in the environment is the run'"'"'s.
  unset PONDRA_XVFB_PID PONDRA_DISPLAY_LOCK
  ( for _ in $(seq 1200); do [ -e "$2/go" ] && exit 7; sleep 0.1; done; exit 9 ) & job=$!
  wine_env_start_server "$2/server.log" || { echo "no server"; exit 0; }
  wine_env_stop
  kill -0 "$job" 2>/dev/null || { echo "the job had ended"; exit 0; }
  touch "$2/go"
  wait "$job"; echo "job status $?"' _ "$repo" "$scratch" 2>&1)
rm -rf "$scratch"
if [ "$got" = "job status 7" ]; then echo "ok: stopping the environment leaves the caller's jobs to it"
else echo "FAIL: stopping the environment with a job of the caller running: [${got:-no answer in 90 s}]"; fail=1; fi

sleep 300 & other=$!
expect "a process that is not a wineserver is refused" 1 env PONDRA_WINESERVER_PID=$other bash -c ". '$repo/scripts/wine-env.sh'; wine_env_check"
kill $other; wait $other 2>/dev/null
expect "a pid that has ended is refused" 1 env PONDRA_WINESERVER_PID=$other bash -c ". '$repo/scripts/wine-env.sh'; wine_env_check"
expect "a server of another prefix is refused" 1 env WINEPREFIX=/nonexistent/prefix bash -c ". '$repo/scripts/wine-env.sh'; wine_env_check"
expect "a display whose socket is gone is refused" 1 env DISPLAY=:99999 bash -c ". '$repo/scripts/wine-env.sh'; wine_env_check"
# Nothing above may have stopped the run's own server or display: the
# Windows tests beside this one still need them.
expect "the run's environment is still up" 0 wine_env_check
# The runner takes this as the sign that the script ran to its end.
echo "test script: ran to its end"
exit $fail
