#!/usr/bin/env bash
# Builds the tray program for Windows and runs it under Wine against the
# local stand-ins, all on loopback addresses:
#   - the cloud and version service on 127.0.0.1:50180 (the program's default
#     version service; its cloud half answers from standins/rooms.json), with
#     a box for every room of the table where the stand-in offers boxes; the
#     version service offers the program's own version, so no update notice
#     opens, unless --offer-update;
#   - the MQTT broker of the phone remote control on a free port of
#     127.0.0.1 (a system mosquitto may hold 1883), named in the cloud's
#     pairing answer, and the stand-in presentation programs;
#   - the program itself, with the stand-in mirroring SDK beside it and a
#     stand-in PCCastDriver.bat that says no virtual monitor driver can be
#     installed here.
# It uses your X display when there is one it can open, else a virtual one
# with a window manager (Openbox), as a desktop has (and says how to take a
# screenshot). Ctrl-C stops everything it started.
#
#   scripts/run.sh [--fresh] [--offer-update]
#     --fresh          start with a new Wine prefix (the program's settings
#                      and logs are lost)
#     --offer-update   the version service offers version 1.0.1 (with an
#                      installer), so the program's update notice opens
#
# The build is the test command's build/win64 (scripts/build-kinds.sh): after
# scripts/test.sh nothing is compiled again, and nothing is written there.
# Everything else lives under build/run/: the program's folder (a copy of
# the program and what it finds beside it, with the stand-in driver script),
# the Wine prefix (kept between runs, so the program keeps its settings),
# the stand-ins' logs, the room table served and the boxes' frames.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
fresh=0
offer_update=0
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=1 ;;
    --offer-update) offer_update=1 ;;
    *) echo "usage: $0 [--fresh] [--offer-update]" >&2; exit 2 ;;
  esac
done

"$repo/scripts/setup.sh"
. "$repo/scripts/build-kinds.sh"
pondra_debian_python
pondra_build_args win64
cmake -S "$repo" -B "$repo/build/win64" "${build_args[@]}" >/dev/null
bin=$repo/build/win64/bin
exe=$bin/VarkonSelvoTray.exe
# The program, what it finds beside it, and the stand-ins it runs.
targets=(VarkonSelvoTray pondra_skin pondra_default_config mirrorsdk PresentationStandin)
cmake --build "$repo/build/win64" -j"${PONDRA_JOBS:-$(nproc)}" --target "${targets[@]}"

run=$repo/build/run
logs=$run/logs
frames=$run/frames
if [ $fresh = 1 ]; then rm -rf "$run/prefix"; fi
mkdir -p "$run" "$logs" "$frames"

. "$repo/scripts/wine-env.sh"
. "$repo/scripts/loopback-routes.sh"
export WINEPREFIX=$run/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialogs, no winedbg; no sound driver: nothing
# here plays sound, and ALSA would fill the log with "cannot find card".
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winealsa.drv,winepulse.drv=d"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY no_proxy NO_PROXY

pids=()
xvfb_pid=
cleanup() {
  trap - EXIT INT TERM
  echo "run.sh: stopping"
  WINEPREFIX=$run/prefix "$WINESERVER" -k >/dev/null 2>&1 || true
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  if [ -n "${PONDRA_DISPLAY_LOCK:-}" ]; then rm -rf "$PONDRA_DISPLAY_LOCK"; fi
  drop_loopback_local
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if ! keep_loopback_local; then
  cat >&2 <<EOF
run.sh: the loopback routes could not be added (that needs root, or sudo).
  Casting works, but the pointer datagrams to the stand-in boxes leave by the
  default route instead of reaching them: the boxes get no pointer positions.
EOF
fi

# ---- The display: yours when it opens, else a virtual one.
virtual=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  PONDRA_WINE_DIR=$run
  wine_env_start_xvfb || { echo "run.sh: no virtual display could be started" >&2; exit 1; }
  xvfb_pid=$PONDRA_XVFB_PID
  virtual=1
  # A desktop has a window manager. Without one, Wine waits 2 s for it
  # whenever a window it handed over is hidden (a menu that closes, the
  # window closed to the tray), and the shell's tray with it. The tests'
  # displays go without one on purpose; this one is for a person.
  openbox --sm-disable >"$logs/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

# ---- The Wine prefix, made on the first run.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run.sh: making the Wine prefix $WINEPREFIX (once)"
  timeout 300 "$WINE64" wineboot </dev/null >/dev/null 2>&1 || true
  wine_env_fonts
fi

# Waits until a stand-in's log holds its READY line; the line.
wait_ready() { # <log> <pid> <name>
  local i
  for i in $(seq 600); do
    if grep -m1 '^READY' "$1" 2>/dev/null; then return 0; fi
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  echo "run.sh: $3 did not start; its log:" >&2
  cat "$1" >&2
  exit 1
}

# ---- The MQTT broker of the phone remote control (user and password of the
# room table's pairing answer), on a free port: Debian's mosquitto service
# may already listen on 127.0.0.1:1883.
broker=0
mqtt_port=
if [ -f "$repo/standins/mqtt_broker.py" ]; then
  read -r mqtt_user mqtt_password < <(python3 -c '
import json, sys
p = json.load(open(sys.argv[1]))["pairing"]["pptserver"]
print(p["username"], p["password"])' "$repo/standins/rooms.json")
  python3 "$repo/standins/mqtt_broker.py" --port 0 --user "$mqtt_user:$mqtt_password" --max-seconds 86400 \
    >"$logs/mqtt.log" 2>&1 &
  pids+=($!)
  ready=$(wait_ready "$logs/mqtt.log" "${pids[-1]}" "the MQTT broker")
  mqtt_port=${ready#*port=}
  broker=1
fi

# ---- The room table served: standins/rooms.json with the broker's port in
# its pairing answer, and, unless --offer-update, the program's own version
# in the version answer (with an installer of that version, as a version
# service answers when there is nothing newer).
table=$run/rooms.json
program_version=$(sed -n 's/.*VALUE "ProductVersion", "\([0-9.]*\)".*/\1/p' \
  "$repo/src/VarkonSelvoTray/App/Version.rc" | head -n 1)
python3 - "$repo/standins/rooms.json" "$table" "$mqtt_port" "$offer_update" "$program_version" <<'PY'
import json, sys
source, target, port, offer, own = sys.argv[1:6]
table = json.load(open(source, encoding="utf-8"))
if port:
    table["pairing"]["mqtt"]["port"] = int(port)
if offer != "1":
    table["version"] = dict(table["version"], versioncode=own, remark="")
with open(target, "w", encoding="utf-8") as out:
    json.dump(table, out, ensure_ascii=False, indent=1)
PY

# ---- The cloud and version service (and the boxes, where offered).
service_args=(--rooms "$table" --port 50180 --max-seconds 86400)
boxes=0
if python3 "$repo/standins/recording_http_server.py" --help 2>/dev/null | grep -q -- '--boxes'; then
  service_args+=(--boxes --frames-dir "$frames")
  boxes=1
fi
python3 "$repo/standins/recording_http_server.py" "${service_args[@]}" >"$logs/cloud.log" 2>&1 &
pids+=($!)
wait_ready "$logs/cloud.log" "${pids[-1]}" "the cloud and version service" >/dev/null

# ---- The presentation programs the remote control drives.
presentations=0
if [ -x "$repo/standins/presentation/register.sh" ] && [ -f "$bin/PresentationStandin.exe" ]; then
  "$repo/standins/presentation/register.sh" --exe "$bin/PresentationStandin.exe" >"$logs/presentation.log" 2>&1 &&
    presentations=1
fi

# ---- The program. It starts PCCastDriver.bat beside it to install the
# virtual monitor driver of the Extend choice; no such driver can be
# installed under Wine, and this stand-in says so (in its own console
# window, which closes at once, and in logs/driver.log) and fails.
# The program runs from a folder of the run's own, so the stand-in script
# never lands beside the build's program, which the tests start.
program_dir=$run/program
rm -rf "$program_dir"
mkdir -p "$program_dir"
cp -a "$exe" "$bin/mirrorsdk.dll" "$bin/skin" "$bin/config" "$program_dir/"
# Earlier run commands put the stand-in into the build's folder.
rm -f "$bin/PCCastDriver.bat"
driver_log=$(WINEPREFIX=$WINEPREFIX "$WINE64" winepath -w "$logs/driver.log" 2>/dev/null || true)
{
  printf '@echo off\r\n'
  printf 'rem Stand-in of scripts/run.sh: the virtual monitor driver cannot be installed under Wine.\r\n'
  printf 'echo PCCastDriver.bat (stand-in): no virtual monitor driver can be installed here.\r\n'
  [ -z "$driver_log" ] || printf 'echo %%DATE%% %%TIME%% no virtual monitor driver can be installed here>>"%s"\r\n' "$driver_log"
  printf 'exit /b 1\r\n'
} >"$program_dir/PCCastDriver.bat"

(cd "$program_dir" && exec "$WINE64" "$program_dir/$(basename "$exe")") >"$logs/program.log" 2>&1 &
program=$!
pids+=($program)

user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local 2>/dev/null | grep -v '/Public/' | head -1 || true)
[ -n "$user_dir" ] || user_dir="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"
cat <<EOF

The tray program runs on display $DISPLAY (Wine prefix $WINEPREFIX).
  Program log:      $user_dir/pondra/log/Pondra.log
  Its settings:     $user_dir/pondra/config/Pondra.ini
  Stand-in logs:    $logs/ (cloud.log$([ $broker = 1 ] && echo ", mqtt.log"), program.log)
EOF
if [ $boxes = 1 ]; then
  echo "  Boxes' frames:    $frames/box-<address>.png, the latest frame each box received"
else
  echo "  Boxes:            this tree's stand-in service offers no boxes yet"
fi
cat <<EOF

To cast to a stand-in room: on the register page type any e-mail address
(you@example.com) and the server 127.0.0.1:50180, press Registration, then
type a PIN code of standins/rooms.json, 123456 (room "会议室 A101" at
127.0.0.21), and press Start. Codes 234567 and 345678 are further rooms
(Add remote screen); 456789 and 567890 are busy boxes.
EOF
if [ $broker = 1 ]; then
  echo "The remote control's MQTT broker listens on 127.0.0.1:$mqtt_port (the cloud's pairing answer names it)."
fi
if [ $offer_update = 1 ]; then
  echo "The version service offers version 1.0.1: the update notice (Check for update) opens at start."
fi
if [ $presentations = 1 ]; then
  echo "The stand-in PowerPoint and WPS Presentation are registered in the prefix."
fi
if [ $virtual = 1 ]; then
  cat <<EOF

No display of yours could be opened, so this runs on the virtual display
$DISPLAY. To see the program, take a screenshot from another terminal:
  scripts/screenshot.sh $DISPLAY shot.png
EOF
fi
echo
echo "Ctrl-C stops the program and every stand-in."
wait "$program" || true
echo "run.sh: the program ended"
