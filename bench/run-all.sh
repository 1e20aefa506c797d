#!/bin/bash
# Runs the benchmarks under Wine, each several times, with the load average
# printed beside every run (the machine may be shared):
#   bench/run-all.sh [runs] [benchmark...]   (default 3 runs of every benchmark)
# Configures and builds what the benchmarks need in build/win64 (the x86_64
# build, with the arguments of scripts/build-kinds.sh; PONDRA_JOBS sets the
# build's jobs, default every core) and the native WineProcHarness, so it
# also starts from a clean build folder. Every run of every benchmark gets a
# Wine environment of its own (scripts/wine-env.sh: a new prefix, so new
# settings and data folder, and its own virtual display), started before the
# run and removed after it, and runs under WineProcHarness, so the
# benchmarks that report CPU time and memory read them from the Linux side.
# The loopback routes of scripts/loopback-routes.sh (root, or sudo) are
# taken only when the first benchmark that needs them comes. A run that
# fails or times out is printed, in its place and again at the end, and
# makes the exit status 1.
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/win64
bin=$build/bin
all=(RenderBench LogBench HttpBench XmlParseBench ListBench SkinBuildBench MouseCadenceBench MqttBench
  TrayStartBench CastBench RegexBench QRBench SkinUIBench SkinUIHoverBench EffectBench)
# They send the program's mouse datagrams from the LAN address to stand-in
# boxes on 127.x.y.z, which only the routes keep on this machine.
needs_routes=" MouseCadenceBench CastBench MqttBench "

runs=${1:-3}
shift || true
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=("${all[@]}")
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [runs] [benchmark...]" >&2; exit 2; }
for bench in "${benches[@]}"; do
  [[ " ${all[*]} " == *" $bench "* ]] || { echo "no benchmark $bench (there are: ${all[*]})" >&2; exit 2; }
done

. "$repo/scripts/build-kinds.sh"
. "$repo/scripts/wine-env.sh"
. "$repo/scripts/loopback-routes.sh"
# The stand-ins are Python programs started many times.
pondra_debian_python

echo "=== building ${benches[*]} in $build"
pondra_build_args win64 || exit 1
log=$(mktemp)
if ! { cmake -S "$repo" -B "$build" "${build_args[@]}" &&
       cmake --build "$build" -j "${PONDRA_JOBS:-$(nproc)}" --target "${benches[@]}"; } >"$log" 2>&1; then
  cat "$log"; rm -f "$log"
  echo "=== the build failed" >&2
  exit 1
fi
rm -f "$log"
harness=$repo/build/bench-native/WineProcHarness
mkdir -p "$(dirname "$harness")"
c++ -O2 -std=c++17 -o "$harness" "$repo/bench/WineProcHarness.cpp" || exit 1

trap 'wine_env_stop; drop_loopback_local' EXIT

load() { cut -d' ' -f1-3 /proc/loadavg; }

# One run in a Wine environment of its own; sets `why` to what went wrong.
run_one() { # <benchmark>
  local rc
  why=
  wine_env_start || { why="no Wine environment"; return; }
  # No sound driver: nothing here plays sound, and ALSA would fill the
  # output with "cannot find card" for every program started.
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv=d"
  (cd "$bin" && timeout 1200 "$harness" "$WINE64" "./$1.exe")
  rc=$?
  wine_env_stop
  case $rc in
    0) ;;
    124) why="timed out after 1200 s" ;;
    *) why="exit status $rc" ;;
  esac
}

status=0
failed=()
for bench in "${benches[@]}"; do
  if [[ "$needs_routes" == *" $bench "* ]] && ! keep_loopback_local; then
    echo "=== $bench: skipped, it needs the loopback routes"
    failed+=("$bench: skipped (no loopback routes)")
    status=1
    continue
  fi
  for run in $(seq 1 "$runs"); do
    echo "=== $bench run $run of $runs; load average at start: $(load)"
    run_one "$bench"
    if [ -n "$why" ]; then
      echo "=== $bench run $run FAILED: $why; its figures, if any, are not a full run"
      failed+=("$bench run $run: $why")
      status=1
    fi
    echo "=== $bench run $run done; load average at end: $(load)"
  done
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "=== runs that failed:"
  printf '  %s\n' "${failed[@]}"
fi
exit $status
