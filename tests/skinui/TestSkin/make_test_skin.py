#!/usr/bin/env python3
"""Makes the test skin in a build folder: the XML files of this folder, the
images they use (drawn here), and skin.zip holding all of them.

usage: make_test_skin.py <output folder>
"""
import os
import shutil
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = b"".join(
        b"\0" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(width))
        for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {}
    for name in sorted(os.listdir(HERE)):
        if name.endswith(".xml"):
            with open(os.path.join(HERE, name), "rb") as f:
                files[name] = f.read()
    # The title's background: orange squares of 8 pixels on dark blue.
    files["bk.png"] = png(32, 32, lambda x, y: (255, 140, 0, 255) if (x // 8 + y // 8) % 2 == 0
                          else (20, 30, 90, 255))
    # Magenta is the mask colour the skin names for it.
    files["icon.png"] = png(16, 16, lambda x, y: (255, 0, 255, 255) if x < 8 else (0, 200, 0, 255))
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    with zipfile.ZipFile(os.path.join(out, "skin.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in files.items():
            z.writestr(name, data)


if __name__ == "__main__":
    main()
