# Sourced by the scripts that run the program against the stand-ins.
#
# Wine ties a UDP socket bound to a LAN address to that address's interface,
# so the program's pointer datagrams to the loopback stand-in boxes would
# leave by the default route. While the program runs, loopback addresses
# reached through that interface are delivered locally; the routes go again
# with drop_loopback_local. Without the right to change routes nothing is changed.
loopback_routes=()
keep_loopback_local() {
  local dev prefix
  command -v ip >/dev/null 2>&1 || return 0
  dev=$(ip route show default 2>/dev/null | awk '{for (i = 1; i < NF; i++) if ($i == "dev") { print $(i + 1); exit }}')
  [ -n "$dev" ] && [ "$dev" != lo ] || return 0
  for prefix in 127.0.0.0/9 127.128.0.0/9; do
    if ip route add local "$prefix" dev "$dev" table local 2>/dev/null; then
      loopback_routes+=("$prefix dev $dev")
    fi
  done
}
drop_loopback_local() {
  local route
  for route in "${loopback_routes[@]}"; do ip route del local $route table local 2>/dev/null || true; done
  loopback_routes=()
}
