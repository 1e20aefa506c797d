#!/usr/bin/env bash
# Builds the program for Windows and runs it under Wine against the local
# stand-ins (cloud service, version service, boxes), all on 127.0.0.1.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
"$repo/scripts/setup.sh"

cmake -S "$repo" -B "$repo/build/win64" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$repo/build/win64" -j"${PONDRA_JOBS:-$(nproc)}"

exe="$repo/build/win64/bin/VarkonSelvoTray.exe"
if [ ! -f "$exe" ]; then
  echo "The tray program is not built yet; this command will start it under Wine"
  echo "with the local stand-in services once it exists. Built so far:"
  ls "$repo/build/win64/bin"
  exit 0
fi
echo "run.sh: $exe exists, but starting it with the stand-ins is not written yet" >&2
exit 1
