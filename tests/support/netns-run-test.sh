#!/usr/bin/env bash
# Checks netns-run.sh itself: the namespace holds exactly the interfaces
# asked for (names, MAC addresses, IPv4 addresses, default route, link
# state) and nothing else, the Wine environment runs inside it, the command's
# exit status comes back, a bad interface list fails with status 2, and no
# namespace is left behind.
set -u
here=$(cd "$(dirname "$0")" && pwd)
run="$here/netns-run.sh"
fail=0
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: got [$2], want [$3]"; fail=1; fi; }

# The namespace a run made is named after the run's pid.
left_behind() { ip netns list 2>/dev/null | awk '{print $1}' | grep -c "^pondra-$1-"; }

inside='
  set -u
  links=$(ip -br link | awk "{print \$1\" \"\$2\" \"\$3}" | sort | tr "\n" ";")
  addrs=$(ip -4 -br addr | awk "{print \$1\" \"\$3\" \"\$4}" | sort | tr "\n" ";")
  route=$(ip -4 route show default | awk "{print \$1\" \"\$2\" \"\$3\" \"\$4\" \"\$5}")
  # A bridge without ports reports UP links as DOWN (no carrier) and a dummy
  # link as UNKNOWN: compare the names and addresses only for the state.
  want_links_re="^eth5 (UP|UNKNOWN|DOWN) 00:1a:2b:3c:4d:5e;lan2 DOWN 0a:0b:0c:0d:0e:0f;lo UNKNOWN 00:00:00:00:00:00;$"
  [[ "$links" =~ $want_links_re ]] || { echo "links: $links"; exit 1; }
  [ "$addrs" = "eth5 192.168.50.20/24 192.168.60.20/24;lo 127.0.0.1/8 ;" ] || { echo "addresses: $addrs"; exit 1; }
  [ "$route" = "default via 192.168.50.1 dev eth5" ] || { echo "route: $route"; exit 1; }
  [ "$PONDRA_NETNS" = "eth5,mac=00:1a:2b:3c:4d:5e,ip=192.168.50.20/24,ip=192.168.60.20/24,gw=192.168.50.1 ; lan2,mac=0a:0b:0c:0d:0e:0f,down" ] || { echo "PONDRA_NETNS: $PONDRA_NETNS"; exit 1; }
  [ "$(ip netns identify $$)" = "$PONDRA_NETNS_NAME" ] || { echo "not in $PONDRA_NETNS_NAME"; exit 1; }
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] || { echo "no Wine prefix"; exit 1; }
  server=0
  for pid in $(ip netns pids "$PONDRA_NETNS_NAME"); do
    case "$(cat /proc/$pid/comm 2>/dev/null)" in wineserver*) server=1 ;; esac
  done
  [ $server = 1 ] || { echo "no wineserver in the namespace"; exit 1; }
  exit 7
'
out=$(mktemp)
"$run" "eth5,mac=00:1a:2b:3c:4d:5e,ip=192.168.50.20/24,ip=192.168.60.20/24,gw=192.168.50.1" \
  "lan2,mac=0a:0b:0c:0d:0e:0f,down" -- bash -c "$inside" >"$out" 2>&1 &
pid=$!
wait $pid
status=$?
[ $status = 7 ] || cat "$out"
rm -f "$out"
check "interfaces, Wine inside, exit status passed on" "$status" 7
check "namespace removed" "$(left_behind $pid)" 0

expect_refused() { # <what> <args...>
  local what=$1; shift
  "$run" "$@" >/dev/null 2>&1 &
  local pid=$!
  wait $pid
  check "$what fails with 2" "$?" 2
  check "$what leaves no namespace" "$(left_behind $pid)" 0
}
expect_refused "unknown field" "eth5,colour=blue" -- true
expect_refused "bad address" "eth5,ip=300.1.2.3/24" -- true
expect_refused "missing command" "eth5"
# The runner takes this as the sign that the script ran to its end.
echo "test script: ran to its end"
exit $fail
