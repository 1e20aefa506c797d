#!/usr/bin/env bash
# Takes a screenshot of an X display as a PNG: the root window, which is
# what the screen shows (every window as composed on it), e.g. of the
# virtual display that scripts/run.sh starts when there is no display of
# your own:
#   scripts/screenshot.sh :101 shot.png
# Needs python3 and libX11 (both come with Xvfb's packages).
#
# The picture is one XGetImage of the root window: the screen's own pixels.
# xwd -root is not used: for windows with a colormap of their own (Wine
# gives every window one) it builds the picture from each window's image,
# and a window lying wholly inside another (the update notice over the
# main window) comes out black.
#
# A capture that fails (a display going away, a short read) is taken again
# (up to 5 times). The PNG is written whole or not at all: on failure the
# script exits non-zero and leaves no file.
set -euo pipefail
if [ $# -ne 2 ]; then echo "usage: $0 <display> <out.png>" >&2; exit 2; fi
out=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/screenshot.XXXXXX")
# The PNG is made beside its destination, so the last step is a rename.
part=$(dirname "$out")/.$(basename "$out").part.$$
trap 'rm -rf "$work" "$part"' EXIT

capture() { # <display> <png file>
  python3 -c '
import ctypes, struct, sys, zlib
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]
display = x.XOpenDisplay(sys.argv[1].encode())
if not display:
    sys.exit("screenshot: cannot open display %s" % sys.argv[1])
root = x.XDefaultRootWindow(display)
unused, at, size = ctypes.c_ulong(), ctypes.c_int(), [ctypes.c_uint() for _ in range(4)]
x.XGetGeometry(display, root, ctypes.byref(unused), ctypes.byref(at), ctypes.byref(at),
               *[ctypes.byref(v) for v in size])
width, height = size[0].value, size[1].value
ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF
pointer = x.XGetImage(display, root, 0, 0, width, height, ALL_PLANES, ZPIXMAP)
if not pointer:
    sys.exit("screenshot: the display refused to give its picture")
image = ctypes.cast(pointer, ctypes.POINTER(XImage)).contents
if image.bits_per_pixel not in (24, 32):
    sys.exit("screenshot: only 24- and 32-bit displays are supported")
step, stride = image.bits_per_pixel // 8, image.bytes_per_line
pixels = ctypes.string_at(image.data, stride * height)
order = "little" if image.byte_order == 0 else "big"
masks = (image.red_mask, image.green_mask, image.blue_mask)
x.XCloseDisplay(display)
def shift(mask):
    s = 0
    while mask and not (mask >> s) & 1:
        s += 1
    return s
shifts = [(m, shift(m)) for m in masks]
rows = bytearray()
for y in range(height):
    line = pixels[y * stride:y * stride + width * step]
    rows.append(0)
    if step == 4 and order == "little" and masks == (0xFF0000, 0xFF00, 0xFF):
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows += rgb
        continue
    for i in range(0, width * step, step):
        value = int.from_bytes(line[i:i + step], order)
        rows += bytes(((value & m) >> s) & 0xFF for m, s in shifts)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
' "$1" "$2"
}

for try in 1 2 3 4 5; do
  if capture "$1" "$part" 2>"$work/capture.err"; then
    mv -f "$part" "$out"
    echo "screenshot: $out"
    exit 0
  fi
  sleep 0.2
done
echo "screenshot: no capture of display $1 after 5 tries; the last error:" >&2
tail -n 5 "$work/capture.err" >&2
exit 1
