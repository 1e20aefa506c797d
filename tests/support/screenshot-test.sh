#!/usr/bin/env bash
# Checks scripts/screenshot.sh on a virtual display of its own: the PNG is
# the root window as the screen shows it (a window's pixels where the window
# is); captures taken while windows open and close either give a whole PNG
# or fail and leave no file; a display that cannot be read leaves no file
# (never an empty one) and an exit status that says so.
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
shot="$repo/scripts/screenshot.sh"
fail=0
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: got [$2], want [$3]"; fail=1; fi; }

. "$repo/scripts/wine-env.sh"
PONDRA_WINE_DIR=$(mktemp -d /tmp/pondra-shot-test.XXXXXX)
churn=
cleanup() {
  [ -z "$churn" ] || { kill "$churn" 2>/dev/null; wait "$churn" 2>/dev/null; }
  [ -z "${PONDRA_XVFB_PID:-}" ] || { kill "$PONDRA_XVFB_PID" 2>/dev/null; wait "$PONDRA_XVFB_PID" 2>/dev/null; }
  [ -z "${PONDRA_DISPLAY_LOCK:-}" ] || rm -rf "$PONDRA_DISPLAY_LOCK"
  rm -rf "$PONDRA_WINE_DIR"
}
trap cleanup EXIT
wine_env_start_xvfb || { echo "FAIL: no virtual display"; exit 1; }
out=$PONDRA_WINE_DIR/out

# "<width> <height> <r,g,b at x,y>" of a PNG as screenshot.sh writes it
# (8-bit RGB, filter 0 on every row), or "not a PNG".
png_info() { # <file> <x> <y>
  python3 - "$@" <<'PY'
import struct, sys, zlib
try:
    data = open(sys.argv[1], "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    width, height = struct.unpack(">II", data[16:24])
    pos, idat = 8, b""
    while pos < len(data):
        size, = struct.unpack(">I", data[pos:pos + 4])
        if data[pos + 4:pos + 8] == b"IDAT":
            idat += data[pos + 8:pos + 8 + size]
        pos += 12 + size
    rows = zlib.decompress(idat)
    x, y = int(sys.argv[2]), int(sys.argv[3])
    at = y * (1 + 3 * width) + 1 + 3 * x
    print(width, height, "%d,%d,%d" % tuple(rows[at:at + 3]))
except Exception:
    print("not a PNG")
PY
}

# Captures the screen into <file> until png_info at <x>,<y> gives <want>
# (a window shows once the X server has drawn it, which a loaded machine
# may take a while to do), for at most 60 s; prints the last png_info.
capture_until() { # <file> <x> <y> <want>
  local info="no capture" deadline=$((SECONDS + 60))
  while :; do
    if "$shot" "$DISPLAY" "$1" >/dev/null 2>&1; then
      info=$(png_info "$1" "$2" "$3")
      [ "$info" = "$4" ] && break
    fi
    [ $SECONDS -lt $deadline ] || break
    sleep 0.2
  done
  echo "$info"
}
mkdir -p "$out"

# A red window at 100,100 (200x150): the root capture shows it there.
xlogo -display "$DISPLAY" -geometry 200x150+100+100 -bg red -fg red &
logo=$!
check "the root window, with the window's pixels where it is" "$(capture_until "$out/red.png" 200 175 "1280 1024 255,0,0")" "1280 1024 255,0,0"
check "and the screen's background outside it" "$(png_info "$out/red.png" 50 50 | cut -d' ' -f3)" "0,0,0"
kill "$logo"; wait "$logo" 2>/dev/null

# A window inside another, both with a colormap of their own (as Wine's
# update notice lies over the main window): the capture shows it as the
# screen does, not black.
python3 "$here/colormap-windows.py" "$DISPLAY" 90 >"$PONDRA_WINE_DIR/cmap.out" 2>&1 &
cmapwin=$!
check "the inner window's own colour" "$(capture_until "$out/inner.png" 200 180 "1280 1024 0,255,0")" "1280 1024 0,255,0"
check "the outer window's colour round it" "$(png_info "$out/inner.png" 120 120 | cut -d' ' -f3)" "255,0,0"
kill "$cmapwin" 2>/dev/null; wait "$cmapwin" 2>/dev/null

# Windows that open and close all the time while captures are taken.
(
  while :; do
    xlogo -display "$DISPLAY" -geometry 100x100+$((RANDOM % 1000))+$((RANDOM % 800)) >/dev/null 2>&1 &
    sleep 0.05
    kill $! 2>/dev/null; wait $! 2>/dev/null
  done
) &
churn=$!
whole=0 missing=0 broken=0
for i in $(seq 8); do
  if "$shot" "$DISPLAY" "$out/churn$i.png" >/dev/null 2>&1; then
    case "$(png_info "$out/churn$i.png" 0 0)" in "1280 1024 "*) whole=$((whole + 1)) ;; *) broken=$((broken + 1)) ;; esac
  else
    if [ -e "$out/churn$i.png" ]; then broken=$((broken + 1)); else missing=$((missing + 1)); fi
  fi
done
kill "$churn"; wait "$churn" 2>/dev/null; churn=
check "captures while windows come and go: none broken or empty" "$broken" 0
check "captures while windows come and go: most succeed" "$([ $whole -ge 6 ] && echo yes || echo "$whole of 8")" yes

# A display that cannot be read: no file, not an empty one.
"$shot" :9 "$out/none.png" >/dev/null 2>&1
check "an unreadable display fails" "$([ $? != 0 ] && echo failed || echo succeeded)" failed
check "and leaves no file" "$([ -e "$out/none.png" ] && echo "a file of $(stat -c %s "$out/none.png") bytes" || echo none)" none
check "nor a part file" "$(ls -A "$out" | grep -c part)" 0

if [ $fail = 0 ]; then echo "screenshot-test: all passed"; fi
# The runner takes this as the sign that the script ran to its end.
echo "test script: ran to its end"
exit $fail
