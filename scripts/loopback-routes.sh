#!/usr/bin/env bash
# Local routes for the loopback range through the LAN interface, shared by
# every run that needs them.
#
# Wine ties a UDP socket bound to a LAN address to that address's interface,
# so the program's pointer datagrams to the loopback stand-in boxes would
# leave by the default route. While the program runs, loopback addresses
# reached through that interface are delivered locally:
#   local 127.0.0.0/9 and 127.128.0.0/9 dev <default route's interface> table local
#
# The routes are machine-wide (one set per network namespace) and runs
# overlap (a run command beside the test command, two run commands), so
# they are counted: the first holder adds them, the last one to let go
# removes them, and a route that was there before any holder is never
# removed. A lock (flock) makes each change one step; a holder whose
# process has gone (killed without letting go) no longer counts.
#
# As a command (needs root; the functions below go through sudo):
#   loopback-routes.sh acquire <pid>   <pid> holds the routes; exit 0 when
#                                      they are in place or not needed, 1
#                                      when they could not be added
#   loopback-routes.sh release <pid>   <pid> lets go; the last one removes
#                                      the routes its holders added
#   loopback-routes.sh holders         the live holders' pids, one a line
# State: $PONDRA_ROUTES_STATE (default /run/pondra-loopback-routes), one
# folder per network namespace.
#
# Sourced: keep_loopback_local and drop_loopback_local, with this shell's
# pid as the holder.

loopback_routes_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/loopback-routes.sh

# ---- Sourced side.
loopback_routes_held=0
# Holds the routes for this shell. Prints why on stderr and returns 1 when
# they are needed but could not be added (no right to change routes).
keep_loopback_local() {
  command -v ip >/dev/null 2>&1 || return 0
  [ $loopback_routes_held = 0 ] || return 0
  if [ "$(id -u)" = 0 ]; then
    loopback_routes_held=1
    bash "$loopback_routes_script" acquire $$
  elif ! loopback_routes_needed; then
    return 0
  elif command -v sudo >/dev/null 2>&1; then
    # Asked once: a refused password holds nothing, so nothing is let go
    # (and nothing asked again) at the end.
    if ! sudo -v; then
      echo "loopback routes: sudo was refused" >&2
      return 1
    fi
    loopback_routes_held=1
    sudo bash "$loopback_routes_script" acquire $$
  else
    echo "loopback routes: not root, and sudo is not installed" >&2
    return 1
  fi
}
drop_loopback_local() {
  [ $loopback_routes_held = 1 ] || return 0
  loopback_routes_held=0
  if [ "$(id -u)" = 0 ]; then
    bash "$loopback_routes_script" release $$
  else
    sudo bash "$loopback_routes_script" release $$
  fi
}

# The interface of the default route, when it is not loopback.
loopback_routes_dev() {
  ip route show default 2>/dev/null |
    awk '{for (i = 1; i < NF; i++) if ($i == "dev") { print $(i + 1); exit }}' | grep -vx lo
}
loopback_routes_needed() { [ -n "$(loopback_routes_dev)" ]; }

# ---- Command side.
loopback_routes_prefixes=(127.0.0.0/9 127.128.0.0/9)

# The start time of a process, so that a pid used again is not taken for
# the holder that had it.
loopback_routes_started() { # <pid>
  awk '{sub(/^.*\) /, ""); print $20}' "/proc/$1/stat" 2>/dev/null
}

loopback_routes_prune() { # drops holders whose process has gone
  local file pid
  for file in "$state/holders"/*; do
    [ -e "$file" ] || continue
    pid=${file##*/}
    [ "$(loopback_routes_started "$pid")" = "$(cat "$file" 2>/dev/null)" ] || rm -f "$file"
  done
}

loopback_routes_present() { # <prefix> <dev>
  [ -n "$(ip route show table local type local "$1" dev "$2" 2>/dev/null)" ]
}

loopback_routes_acquire() { # <pid>
  local pid=$1 dev prefix started failed=0
  started=$(loopback_routes_started "$pid")
  [ -n "$started" ] || { echo "loopback-routes: no process $pid" >&2; return 1; }
  loopback_routes_prune
  echo "$started" >"$state/holders/$pid"
  dev=$(loopback_routes_dev) || return 0
  for prefix in "${loopback_routes_prefixes[@]}"; do
    # Already there: ours from an earlier holder, or someone else's.
    loopback_routes_present "$prefix" "$dev" && continue
    if ip route add local "$prefix" dev "$dev" table local 2>/dev/null; then
      echo "$prefix $dev" >>"$state/added"
    else
      failed=1
    fi
  done
  return $failed
}

loopback_routes_release() { # <pid>
  local prefix dev
  rm -f "$state/holders/$1"
  loopback_routes_prune
  [ -z "$(ls -A "$state/holders")" ] || return 0
  if [ -f "$state/added" ]; then
    while read -r prefix dev; do
      [ -n "$prefix" ] && ip route del local "$prefix" dev "$dev" table local 2>/dev/null
    done <"$state/added"
  fi
  rm -f "$state/added"
}

loopback_routes_main() { # <command> [pid]
  local root=${PONDRA_ROUTES_STATE:-/run/pondra-loopback-routes} net
  net=$(stat -L -c %i /proc/self/ns/net 2>/dev/null) || net=host
  state=$root/net-$net
  mkdir -p "$root" && exec 9>>"$root/lock" || { echo "loopback-routes: cannot use $root" >&2; return 1; }
  flock 9
  mkdir -p "$state/holders"
  case "$1" in
    acquire) loopback_routes_acquire "$2" ;;
    release) loopback_routes_release "$2" ;;
    holders) loopback_routes_prune; ls "$state/holders" ;;
    *) echo "usage: loopback-routes.sh acquire|release <pid> | holders" >&2; return 2 ;;
  esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  case "${1:-}" in
    acquire|release) [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "usage: $0 $1 <pid>" >&2; exit 2; } ;;
  esac
  loopback_routes_main "${1:-}" "${2:-}"
  exit $?
fi
