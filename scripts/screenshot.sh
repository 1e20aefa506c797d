#!/usr/bin/env bash
# Takes a screenshot of an X display as a PNG: the root window, which is
# what the screen shows (every window as composed on it), e.g. of the
# virtual display that scripts/run.sh starts when there is no display of
# your own:
#   scripts/screenshot.sh :101 shot.png
# Needs xwd (x11-apps); the conversion is plain Python.
#
# A window that closes while xwd reads the screen makes xwd fail
# (BadDrawable, BadWindow) or stop early; such a capture is thrown away and
# taken again (up to 5 times). The PNG is written whole or not at all: on
# failure the script exits non-zero and leaves no file.
set -euo pipefail
if [ $# -ne 2 ]; then echo "usage: $0 <display> <out.png>" >&2; exit 2; fi
out=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/screenshot.XXXXXX")
# The PNG is made beside its destination, so the last step is a rename.
part=$(dirname "$out")/.$(basename "$out").part.$$
trap 'rm -rf "$work" "$part"' EXIT

convert_xwd() { # <xwd file> <png file>: fails on a short or unknown dump
  python3 -c '
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
if len(data) < 100:
    sys.exit("screenshot: short dump")
(header_size, _, pixmap_format, _, width, height, _, byte_order, _, _, _, bits_per_pixel,
 bytes_per_line, _, red_mask, green_mask, blue_mask, _, _, ncolors) = struct.unpack(">20I", data[:80])
if pixmap_format != 2 or bits_per_pixel not in (24, 32):
    sys.exit("screenshot: only 24- and 32-bit ZPixmap displays are supported")
step = bits_per_pixel // 8
order = "little" if byte_order == 0 else "big"
def shift(mask):
    s = 0
    while mask and not (mask >> s) & 1:
        s += 1
    return s
shifts = [(m, shift(m)) for m in (red_mask, green_mask, blue_mask)]
pixels = data[header_size + 12 * ncolors:]
if len(pixels) < height * bytes_per_line:
    sys.exit("screenshot: short dump (%d of %d bytes)" % (len(pixels), height * bytes_per_line))
rows = bytearray()
for y in range(height):
    line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
    rows.append(0)
    if step == 4 and order == "little" and (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF):
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows += rgb
        continue
    for x in range(0, width * step, step):
        value = int.from_bytes(line[x:x + step], order)
        rows += bytes(((value & m) >> s) & 0xFF for m, s in shifts)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
' "$1" "$2"
}

for try in 1 2 3 4 5; do
  if xwd -root -silent -display "$1" -out "$work/shot.xwd" 2>"$work/xwd.err" &&
     convert_xwd "$work/shot.xwd" "$part" 2>>"$work/xwd.err"; then
    mv -f "$part" "$out"
    echo "screenshot: $out"
    exit 0
  fi
  sleep 0.2
done
echo "screenshot: no capture of display $1 after 5 tries; the last error:" >&2
tail -n 5 "$work/xwd.err" >&2
exit 1
