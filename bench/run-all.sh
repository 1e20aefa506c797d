#!/bin/bash
# Runs the benchmarks under Wine, each several times, with the load average
# printed beside every run (the machine may be shared):
#   bench/run-all.sh [runs] [benchmark...]   (default 3 runs of every benchmark)
# Needs the x86_64 build (scripts/test.sh, or cmake --build build/win64). It
# starts a throw-away Wine environment with its own virtual display
# (scripts/wine-env.sh), adds the local routes of scripts/loopback-routes.sh
# where it may (root), builds the native WineProcHarness and runs every
# benchmark under it, so the ones that report CPU time and memory read them
# from the Linux side.
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
bin=$repo/build/win64/bin
runs=${1:-3}
shift || true
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(RenderBench LogBench HttpBench XmlParseBench ListBench SkinBuildBench
  MouseCadenceBench MqttBench TrayStartBench CastBench RegexBench QRBench SkinUIBench SkinUIHoverBench EffectBench)
[ -d "$bin" ] || { echo "no $bin: build the x86_64 programs first" >&2; exit 1; }

harness=$repo/build/bench-native/WineProcHarness
mkdir -p "$(dirname "$harness")"
c++ -O2 -std=c++17 -o "$harness" "$repo/bench/WineProcHarness.cpp" || exit 1

. "$repo/scripts/wine-env.sh"
. "$repo/scripts/loopback-routes.sh"
wine_env_start || { echo "no Wine environment" >&2; exit 1; }
# No sound driver: nothing here plays sound, and ALSA would fill the output
# with "cannot find card" for every program started.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv=d"
trap 'wine_env_stop; drop_loopback_local' EXIT
keep_loopback_local

load() { cut -d' ' -f1-3 /proc/loadavg; }
status=0
for bench in "${benches[@]}"; do
  for run in $(seq 1 "$runs"); do
    echo "=== $bench run $run of $runs; load average at start: $(load)"
    (cd "$bin" && timeout 1200 "$harness" /usr/lib/wine/wine64 "./$bench.exe") || { echo "=== $bench FAILED ($?)"; status=1; }
    echo "=== $bench run $run done; load average at end: $(load)"
  done
done
exit $status
