#!/usr/bin/env bash
# Takes a screenshot of an X display as a PNG, e.g. of the virtual display
# that scripts/run.sh starts when there is no display of your own:
#   scripts/screenshot.sh :101 shot.png
# Needs xwd (x11-apps); the conversion is plain Python.
set -euo pipefail
if [ $# -ne 2 ]; then echo "usage: $0 <display> <out.png>" >&2; exit 2; fi
xwd -root -silent -display "$1" | python3 -c '
import struct, sys, zlib
data = sys.stdin.buffer.read()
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
sys.stdout.buffer.write(png)
' >"$2"
echo "screenshot: $2"
