#!/usr/bin/env python3
"""Writes the PNG that the image tests load from the test program's own
resources: 2 x 1 pixels, opaque green and half-transparent white."""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = b"\x00" + bytes([0, 255, 0, 255, 255, 255, 255, 128])
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
with open(sys.argv[1], "wb") as f:
    f.write(png)
