#!/usr/bin/env python3
"""Writes the application icon (16x16 and 32x32, 32-bit with alpha): a teal
rounded square holding a white screen with a stand. Usage: make_app_icon.py OUT.ico"""
import struct
import sys

TEAL = (0xB0, 0xC7, 0x00, 0xFF)   # BGRA of #00C7B0, the program's accent colour
WHITE = (0xFF, 0xFF, 0xFF, 0xFF)
CLEAR = (0, 0, 0, 0)


def inside_rounded_square(px, py, size, radius):
    cx = min(max(px, radius), size - radius)
    cy = min(max(py, radius), size - radius)
    return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius


def pixel(x, y, size):
    s = size / 16.0
    if not inside_rounded_square(x + 0.5, y + 0.5, size, 3 * s):
        return CLEAR
    if 3 * s <= x < 13 * s and 4 * s <= y < 10 * s:        # screen
        return WHITE
    if 7 * s <= x < 9 * s and 10 * s <= y < 12 * s:        # stand
        return WHITE
    if 5 * s <= x < 11 * s and 12 * s <= y < 13 * s:       # foot
        return WHITE
    return TEAL


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):                         # bottom-up
        rows.append(b"".join(bytes(pixel(x, y, size)) for x in range(size)))
    mask_stride = ((size + 31) // 32) * 4
    mask = []
    for y in reversed(range(size)):
        row = bytearray(mask_stride)
        for x in range(size):
            if pixel(x, y, size)[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask.append(bytes(row))
    return header + b"".join(rows) + b"".join(mask)


def main():
    sizes = (16, 32)
    images = [image(s) for s in sizes]
    offset = 6 + 16 * len(sizes)
    out = struct.pack("<HHH", 0, 1, len(sizes))
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
