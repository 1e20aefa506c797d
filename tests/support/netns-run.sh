#!/usr/bin/env bash
# Runs a command inside a Linux network namespace of its own that holds
# only the network interfaces you describe, with a Wine environment (Xvfb,
# wineserver, prefix) started inside that namespace. Wine works out the
# adapter list in its own service processes (winedevice.exe holds the nsi
# proxy), so they must run in the namespace too: a Windows program started
# in a namespace but served by a wineserver outside it still sees the
# host's interfaces.
#
#   netns-run.sh [IFACE ...] -- COMMAND [ARG ...]
#
#   IFACE    NAME[,mac=MAC][,ip=ADDR/LEN ...][,gw=ADDR][,local=PREFIX ...][,down]
#            One Ethernet-like interface (a dummy link, or a bridge without
#            ports where the kernel has no dummy links). Addresses are added
#            in the order given; gw adds a default route through ADDR;
#            local=PREFIX adds a local route for PREFIX through the link, so
#            that datagrams of a socket tied to this link (Wine ties a UDP
#            socket bound to an interface address to that interface) still
#            reach servers on those loopback addresses; "down" leaves the
#            link down. An IFACE of "" adds nothing.
#   COMMAND  A Windows program (a name ending in .exe runs under wine64)
#            or any Linux command (it sees WINEPREFIX, DISPLAY, ...).
#
# The loopback interface is up, so test servers on 127.0.0.1 work. Nothing
# inside the namespace is connected to anything outside it: no traffic
# leaves it. The command gets PONDRA_NETNS set to the IFACE list (joined by
# " ; ") and PONDRA_NETNS_NAME to the namespace's name, so a test can
# check that it runs where it expects to.
#
# Exit status: the command's; 2 when the namespace, an interface or the Wine
# environment could not be made (needs root or CAP_NET_ADMIN + CAP_SYS_ADMIN, and iproute2) - a
# loud failure, never a silent pass. Run by a user other than root, the
# namespace and its interfaces are made through sudo, and the command runs
# inside it as that user, with that user's environment. The namespace, the Wine environment and
# every process left in the namespace are removed on exit, also on failure.
#
# What a Windows program then sees through GetAdaptersInfo (Wine 8): one
# adapter per interface except loopback, in creation order; the Description
# is the interface name, Type is 6 (Ethernet) for every Ethernet-like link, the
# MAC is the link's, the IPv4 addresses come in the order added ("0.0.0.0"
# when there is none), the gateway is the default route's ("0.0.0.0" when
# none goes through the interface). Links that are down are listed too.
# With loopback only, GetAdaptersInfo answers ERROR_NO_DATA. The SetupAPI
# device walk finds no devices of class "Net" under Wine at all.
#
# In CMake (tests/support/PondraNetnsTest.cmake):
#   pondra_netns_test(<ctest name> TARGET <test program> IFACES "<iface>" ... ARGS --gtest_filter=<group>.*)
#
# Example (as ctest runs it):
#   tests/support/netns-run.sh "eth5,mac=00:1a:2b:3c:4d:5e,ip=192.168.50.20/24,gw=192.168.50.1" \
#       "virtual0,ip=10.77.0.5/24" -- build/win64/bin/NetCardsNetnsTest.exe --gtest_filter='NetnsAdapters.*'
set -uo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
prog=$(basename "$0")

die() { echo "$prog: $*" >&2; exit 2; }

ifaces=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do ifaces+=("$1"); shift; done
[ "${1:-}" = "--" ] || die "usage: $prog [IFACE ...] -- COMMAND [ARG ...]"
shift
[ $# -gt 0 ] || die "no command given"

command -v ip >/dev/null 2>&1 || die "the 'ip' command (iproute2) is missing"

# The namespace's steps need root: a user with sudo gets them through it.
if [ "$(id -u)" = 0 ]; then
  as_root() { "$@"; }
else
  command -v sudo >/dev/null 2>&1 || die "not root, and sudo is not installed"
  as_root() { sudo "$@"; }
fi

# Namespaces of earlier runs whose script was killed (a ctest time-out ends
# it without running its traps): their owner pid is part of the name.
for stale in $(as_root ip netns list 2>/dev/null | awk '{print $1}' | grep -E '^pondra-[0-9]+-[0-9]+$'); do
  owner=${stale#pondra-}; owner=${owner%-*}
  if [ ! -d "/proc/$owner" ]; then
    for pid in $(as_root ip netns pids "$stale" 2>/dev/null); do as_root kill -9 "$pid" 2>/dev/null; done
    as_root ip netns del "$stale" 2>/dev/null
  fi
done

ns="pondra-$$-$RANDOM"

cleanup() {
  local pid left
  # The Wine environment was stopped inside; whatever still runs in the
  # namespace was started by this run.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    left=$(as_root ip netns pids "$ns" 2>/dev/null)
    [ -z "$left" ] && break
    for pid in $left; do as_root kill "$pid" 2>/dev/null; done
    sleep 0.2
  done
  for pid in $(as_root ip netns pids "$ns" 2>/dev/null); do as_root kill -9 "$pid" 2>/dev/null; done
  as_root ip netns del "$ns" 2>/dev/null
  [ -z "${envfile:-}" ] || rm -f "$envfile"
}

envfile=
err=$(as_root ip netns add "$ns" 2>&1) || die "cannot create a network namespace ($err); run as root (or with sudo) with iproute2"
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

run_ip() { # ip command inside the namespace; any failure ends the run
  local out
  out=$(as_root ip -n "$ns" "$@" 2>&1) || die "ip $*: $out"
}

run_ip link set lo up

# Dummy links where the kernel has them, else bridges without ports: both
# are Ethernet to Wine, carry no traffic and reach nothing.
link_kind=dummy
if ! as_root ip -n "$ns" link add pondra-probe type dummy >/dev/null 2>&1; then
  link_kind=bridge
else
  as_root ip -n "$ns" link del pondra-probe >/dev/null 2>&1
fi

metric=0
for spec in "${ifaces[@]}"; do
  [ -n "$spec" ] || continue
  IFS=',' read -r -a fields <<<"$spec"
  name=${fields[0]}
  [ -n "$name" ] || die "interface without a name: '$spec'"
  run_ip link add "$name" type "$link_kind"
  up=1 gateways=() locals=()
  for field in "${fields[@]:1}"; do
    case "$field" in
      mac=*) run_ip link set "$name" address "${field#mac=}" ;;
      ip=*) run_ip addr add "${field#ip=}" dev "$name" ;;
      gw=*) gateways+=("${field#gw=}") ;;
      local=*) locals+=("${field#local=}") ;;
      down) up=0 ;;
      *) die "unknown field '$field' in '$spec'" ;;
    esac
  done
  [ $up = 1 ] && run_ip link set "$name" up
  for prefix in "${locals[@]}"; do
    run_ip route add local "$prefix" dev "$name" table local
  done
  for gw in "${gateways[@]}"; do
    metric=$((metric + 1))
    run_ip route add default via "$gw" dev "$name" metric "$metric" onlink
  done
done

joined=""
for spec in "${ifaces[@]}"; do joined+="${joined:+ ; }$spec"; done

# As root the command runs as root; otherwise as the user, with the user's
# environment (sudo keeps little of it), saved here and read back inside.
as_user=()
if [ "$(id -u)" != 0 ]; then
  envfile=$(mktemp /tmp/pondra-netns-env.XXXXXX)
  export -p | grep -Ev '^declare -[a-zA-Z]*x[a-zA-Z]* (BASHOPTS|SHELLOPTS|BASH_[A-Z_]*|UID|EUID|PPID)=' >"$envfile"
  as_user=(setpriv --reuid="$(id -u)" --regid="$(id -g)" --init-groups env PONDRA_NETNS_ENV="$envfile")
fi
as_root ip netns exec "$ns" "${as_user[@]}" env PONDRA_NETNS="$joined" PONDRA_NETNS_NAME="$ns" PONDRA_REPO="$repo" bash -c '
  if [ -n "${PONDRA_NETNS_ENV:-}" ]; then
    keep=("$PONDRA_NETNS" "$PONDRA_NETNS_NAME" "$PONDRA_REPO")
    . "$PONDRA_NETNS_ENV"
    PONDRA_NETNS=${keep[0]} PONDRA_NETNS_NAME=${keep[1]} PONDRA_REPO=${keep[2]}
  fi
  . "$PONDRA_REPO/scripts/wine-env.sh"
  wine_env_start || { echo "netns-run: the Wine environment did not start" >&2; exit 2; }
  trap wine_env_stop EXIT
  case "$1" in
    *.exe|*.EXE) "$WINE64" "$@" ;;
    *) "$@" ;;
  esac
' netns-run "$@"
