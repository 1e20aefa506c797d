#!/usr/bin/env python3
"""Seeds for the image fuzz target, one small file of each format skins use:
PNG (RGBA, and a palette one), baseline JPEG, BMP, and animated GIFs with
every disposal and frames off the screen's corner.

    make_image_seeds.py <folder>
"""
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def jpeg_grey_8x8():
    # One component, quantisation all 1, one Huffman code each for DC
    # category 0 and for end of block: a flat grey block.
    out = b"\xff\xd8"
    out += b"\xff\xdb" + struct.pack(">H", 67) + b"\x00" + b"\x01" * 64
    out += b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 8, 8, 1) + b"\x01\x11\x00"
    counts = b"\x01" + b"\x00" * 15
    out += b"\xff\xc4" + struct.pack(">H", 20) + b"\x00" + counts + b"\x00"
    out += b"\xff\xc4" + struct.pack(">H", 20) + b"\x10" + counts + b"\x00"
    out += b"\xff\xda" + struct.pack(">HB", 8, 1) + b"\x01\x00\x00\x3f\x00"
    out += b"\x3f" + b"\xff\xd9"
    return out


def bmp(width, height):
    row = (b"\x00\x00\xff" * width).ljust((width * 3 + 3) // 4 * 4, b"\0")
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def lzw(indexes):
    # 2-bit colours: 3-bit codes, a clear code before every two pixels.
    codes = []
    for i, v in enumerate(indexes):
        if i % 2 == 0:
            codes.append(4)
        codes.append(v)
    codes.append(5)
    acc = bits = 0
    data = bytearray()
    for c in codes:
        acc |= c << bits
        bits += 3
        while bits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        data.append(acc & 0xFF)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + bytes(data[i:i + 255]) for i in range(0, len(data), 255))
    return b"\x02" + blocks + b"\x00"


def gif(width, height, frames):
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x91, 0, 0)
    out += bytes([0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0])
    for disposal, left, top, w, h, indexes in frames:
        out += b"\x21\xf9\x04" + bytes([(disposal << 2) | 1]) + struct.pack("<H", 3) + b"\x00\x00"
        out += b"\x2c" + struct.pack("<HHHHB", left, top, w, h, 0) + lzw(indexes)
    return out + b"\x3b"


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    seeds = {
        "rgba.png": png(3, 2, bytes(range(24))),
        "grey.jpg": jpeg_grey_8x8(),
        "red.bmp": bmp(3, 2),
        "dispose3.gif": gif(4, 2, [(1, 0, 0, 4, 2, [1] * 8), (3, 1, 0, 2, 2, [2] * 4), (3, 3, 0, 1, 1, [3])]),
        "dispose2.gif": gif(4, 2, [(2, 0, 0, 4, 2, [1] * 8), (0, 1, 1, 2, 1, [0, 2]), (1, 3, 1, 2, 2, [3] * 4)]),
    }
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
