#!/usr/bin/env bash
# Checks scripts/loopback-routes.sh with holders that overlap, as a run
# command beside the test command does: the routes come with the first
# holder, stay until the last one lets go (whichever order they go in, and
# when the first one is stopped early), and none remain after all; a route
# that was there before is left alone; a holder killed without letting go
# no longer counts; many holders at once count right, and a run starting
# while the last one lets go keeps its routes (the lock; a copy of the
# script without it must lose that race).
#
# Runs in a network namespace of its own (unshare), with a dummy default
# route, so the machine's own routes are never touched. Needs root (through
# sudo when not root) and iproute2; fails loudly without them.
set -u
here=$(cd "$(dirname "$0")" && pwd)
script=$(cd "$here/../../scripts" && pwd)/loopback-routes.sh

if [ "${1:-}" != --inside ]; then
  command -v ip >/dev/null 2>&1 || { echo "FAIL: the 'ip' command (iproute2) is missing"; exit 1; }
  as_root=()
  [ "$(id -u)" = 0 ] || as_root=(sudo)
  exec "${as_root[@]}" unshare --net bash "$0" --inside
fi

fail=0
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: got [$2], want [$3]"; fail=1; fi; }

# A state folder of this test's own: the machine's holders are not ours.
export PONDRA_ROUTES_STATE
PONDRA_ROUTES_STATE=$(mktemp -d /tmp/pondra-routes-test.XXXXXX)
holders=()
cleanup() {
  local pid
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$PONDRA_ROUTES_STATE"
}
trap cleanup EXIT

ip link set lo up
if ! ip link add lan0 type dummy 2>/dev/null; then
  ip link add lan0 type bridge || { echo "FAIL: no dummy or bridge link can be made here"; exit 1; }
fi
ip addr add 10.99.0.2/24 dev lan0 && ip link set lan0 up && ip route add default via 10.99.0.1 dev lan0 onlink ||
  { echo "FAIL: the test namespace's default route could not be made"; exit 1; }

# The loopback routes through lan0, as "prefix" lines, sorted.
routes() {
  ip route show table local type local dev lan0 | awk '{for (i = 1; i <= NF; i++) if ($i ~ /^127\./) print $i}' | sort | tr '\n' ' '
}
both="127.0.0.0/9 127.128.0.0/9 "

# A holder is a process of its own, as a run command is; its pid in $h.
holder() { sleep 300 >/dev/null 2>&1 & h=$!; holders+=("$h"); }
acquire() { bash "$script" acquire "$1"; }
release() { bash "$script" release "$1"; }

check "no routes before" "$(routes)" ""

# Two overlapping runs: the first one stops (Ctrl-C) while the second runs.
holder; a=$h; holder; b=$h
acquire "$a"; check "first run: acquire succeeds" "$?" 0
check "first run adds the routes" "$(routes)" "$both"
acquire "$b"; check "second run: acquire succeeds" "$?" 0
release "$a"
check "the routes stay while the second run holds them" "$(routes)" "$both"
release "$b"
check "none remain after both" "$(routes)" ""

# The other order of letting go.
acquire "$a"; acquire "$b"; release "$b"
check "second ends first: the routes stay" "$(routes)" "$both"
release "$a"
check "first ends last: none remain" "$(routes)" ""

# A holder killed without letting go no longer counts.
holder; c=$h
acquire "$a"; acquire "$c"
kill "$c"; wait "$c" 2>/dev/null
release "$a"
check "a killed holder does not keep the routes" "$(routes)" ""
check "nor is it listed" "$(bash "$script" holders | tr '\n' ' ')" ""

# A route that was there before any holder is left alone.
ip route add local 127.0.0.0/9 dev lan0 table local
acquire "$a"
check "with a route of someone else's: both routes there" "$(routes)" "$both"
release "$a"
check "the route that was there before stays" "$(routes)" "127.0.0.0/9 "
ip route del local 127.0.0.0/9 dev lan0 table local

# Many holders at once: the lock keeps the count right.
many=()
for _ in 1 2 3 4 5 6 7 8; do holder; many+=("$h"); done
changes=()
for pid in "${many[@]}"; do acquire "$pid" & changes+=($!); done
for pid in "${changes[@]}"; do wait "$pid"; done
check "eight holders at once: all counted" "$(bash "$script" holders | wc -l)" 8
check "eight holders at once: the routes are there" "$(routes)" "$both"
changes=()
for pid in "${many[@]:1}"; do release "$pid" & changes+=($!); done
for pid in "${changes[@]}"; do wait "$pid"; done
check "seven let go at once: the last holder keeps the routes" "$(routes)" "$both"
release "${many[0]}"
check "the last one lets go: none remain" "$(routes)" ""

# A run that starts while the last one lets go. The removal is held up
# (an `ip` in front of the real one waits before "route del" until told to
# go on), and the second run acquires while it waits: with the lock it
# waits its turn and adds the routes again; without, it finds them still
# there, counts on them, and the removal then takes them away under it.
# <script> prints "kept" or "lost".
race() { # <script>
  local under=$1 slow ip_real go rel
  slow=$(mktemp -d /tmp/pondra-routes-slow.XXXXXX)
  ip_real=$(command -v ip)
  cat >"$slow/ip" <<EOF_IP
#!/usr/bin/env bash
if [ "\$1 \$2" = "route del" ]; then
  touch "$slow/deleting"
  for _ in \$(seq 300); do [ -e "$slow/go" ] && break; sleep 0.1; done
fi
exec "$ip_real" "\$@"
EOF_IP
  chmod +x "$slow/ip"
  holder; local first=$h; holder; local second=$h
  bash "$under" acquire "$first"
  PATH="$slow:$PATH" bash "$under" release "$first" & rel=$!
  for _ in $(seq 300); do [ -e "$slow/deleting" ] && break; sleep 0.1; done
  # The second run acquires while the removal waits. The removal goes on
  # once that run is either done (it took no turn) or waiting in flock for
  # its turn.
  bash "$under" acquire "$second" & go=$!
  for _ in $(seq 300); do
    kill -0 "$go" 2>/dev/null || break
    pgrep -P "$go" -x flock >/dev/null && break
    sleep 0.1
  done
  touch "$slow/go"
  wait "$rel"; wait "$go"
  if [ "$(routes)" = "$both" ]; then echo kept; else echo lost; fi
  bash "$under" release "$second"
  rm -rf "$slow"
}
check "a run starting while the last one lets go keeps the routes" "$(race "$script")" kept
check "no routes after it" "$(routes)" ""
# The check above can tell: a copy of the script without its lock loses them.
unlocked=$(mktemp /tmp/pondra-routes-unlocked.XXXXXX)
sed 's/^\( *\)flock 9$/\1: no lock/' "$script" >"$unlocked"
check "the copy has no lock" "$(grep -c 'flock 9' "$unlocked")" 0
check "without the lock the race is lost" "$(race "$unlocked")" lost
rm -f "$unlocked"
ip route del local 127.0.0.0/9 dev lan0 table local 2>/dev/null
ip route del local 127.128.0.0/9 dev lan0 table local 2>/dev/null

# A holder that is not a running process is refused.
bash "$script" acquire 999999999 2>/dev/null
check "acquire for no process fails" "$?" 1

if [ $fail = 0 ]; then echo "loopback-routes-test: all passed"; fi
# The runner takes this as the sign that the script ran to its end.
echo "test script: ran to its end"
exit $fail
