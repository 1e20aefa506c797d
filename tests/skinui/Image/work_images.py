"""Images whose decoding is one unit of the cost model's work over and over
(skinui/Image/WorkCost.h), for make_image_seeds.py: the files that time
the units the decoder does per code, per tree and per buffer (--units), and
the regression inputs whose cost lay in such units (--dear): 16-bit grey
PNGs whose buffers follow one another, JPEG codes of 16 bits, GIF codes of
one index each, a 4-channel PSD made safe, deflate blocks of the largest
code trees. Each made fast enough for every run of the fuzz step: a
pattern of whole bytes repeated.
"""
import struct
import zlib

import make_image_seeds as m

ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def png_of_rows(width, height, channels, colour, depth, interlace, extra=b"", filter_type=4):
    """A PNG of zero samples whose every row (every pass's, interlaced) is
    filtered with `filter_type` (Paeth: the dearest to undo); `extra`
    chunks go before its data."""
    row = lambda columns: bytes([filter_type]) + bytes((columns * channels * depth + 7) // 8)
    if interlace:
        raw = b"".join(row(len(range(x0, width, dx))) * len(range(y0, height, dy))
                       for x0, y0, dx, dy in ADAM7 if x0 < width and y0 < height)
    else:
        raw = row(width) * height
    head = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + m.png_chunk(b"IHDR", head) + extra +
            m.png_chunk(b"IDAT", zlib.compress(raw, 6)) + m.png_chunk(b"IEND", b""))


def grey16_buffers(width, height, channels_stored, interlace):
    """What stb_image allocates for a 16-bit grey PNG of png_of_rows (with
    an alpha, or a transparency chunk that adds one), and the bitmap after
    it, one after another: the inflated data, the unfiltered image (and
    each pass's), the 4 channels of 16 bits, then of 8."""
    pixels = width * height
    raw = 2 * width * height * channels_stored + height
    passes = sum(len(range(x0, width, dx)) * len(range(y0, height, dy))
                 for x0, y0, dx, dy in ADAM7) if interlace else 0
    guess, inflated = raw, raw
    if interlace:
        inflated = sum((1 + 2 * channels_stored * len(range(x0, width, dx))) * len(range(y0, height, dy))
                       for x0, y0, dx, dy in ADAM7 if x0 < width and y0 < height)
    expanded = guess
    total = guess
    while expanded < inflated:
        expanded *= 2
        total += expanded
    return total + pixels * 4 + passes * 4 + pixels * 8 + pixels * 4 + pixels * 4


class MsbBits:
    """Bits as a JPEG's entropy-coded data packs them: most significant
    first, a zero stuffed after every 0xFF byte."""

    def __init__(self):
        self.acc = self.count = 0
        self.out = bytearray()

    def put(self, value, width):
        for i in range(width - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = self.count = 0

    def whole(self):
        assert self.count == 0
        return bytes(self.out)


def jpeg_of_codes(width, height, scans, coefficients, bits):
    """A grey baseline JPEG whose every Huffman code is `bits` long: each
    block a DC code (category 0), `coefficients` AC codes of size 1 (each
    with its bit), then the end of the block unless the block is full. The
    scans' data is eight blocks' bits (whole bytes) over and over."""
    out = b"\xff\xd8" + m.segment(0xDB, b"\x00" + b"\x01" * 64)
    out += m.segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    dc, ac = bytearray(16), bytearray(16)
    dc[bits - 1], ac[bits - 1] = 1, 2
    out += m.segment(0xC4, b"\x00" + bytes(dc) + b"\x00")
    out += m.segment(0xC4, b"\x10" + bytes(ac) + b"\x00\x01")  # end of block "0", size 1 "1"
    eight = MsbBits()
    for _ in range(8):
        eight.put(0, bits)
        for _ in range(coefficients):
            eight.put(1, bits)
            eight.put(1, 1)
        if coefficients < 63:
            eight.put(0, bits)
    blocks = (width + 7) // 8 * ((height + 7) // 8)
    assert blocks % 8 == 0
    data = eight.whole() * (blocks // 8)
    scan = m.segment(0xDA, b"\x01\x01\x00\x00\x3f\x00") + data
    return out + scan * scans + b"\xff\xd9", len(data) * scans


def lzw_literals(count, min_size=8):
    """GIF image data of `count` literal codes, each yielding one index (1),
    a clear code before the table would widen them: every code of
    min_size + 1 bits. Eight rounds of a clear and 2^min_size - 2 literals
    are whole bytes, repeated."""
    clear, width = 1 << min_size, min_size + 1
    per_round = clear - 2

    def rounds(n, literals, last):
        bits = m.Bits()
        for _ in range(n):
            bits.put(clear, width)
            for _ in range(literals):
                bits.put(1, width)
        if last:
            bits.put(clear + 1, width)
        return bits

    eight = rounds(8, per_round, False)
    assert eight.count == 0
    whole, left = divmod(count, 8 * per_round)
    full, rest = divmod(left, per_round)
    tail = rounds(full, per_round, False)
    tail.put(clear, width)
    for _ in range(rest):
        tail.put(1, width)
    tail.put(clear + 1, width)
    data = bytes(eight.out) * whole + tail.done()
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    codes = whole * 8 * (per_round + 1) + full * (per_round + 1) + 1 + rest + 1
    return bytes([min_size]) + blocks + b"\x00", codes


def gif_of_literals(width, height, frames, interlaced=False, local_tables=False):
    """A GIF of `frames` frames covering its screen, each of literal codes
    only, with a colour table of its own when asked; and its codes."""
    data, codes = lzw_literals(width * height)
    table = bytes(range(256)) * 3
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x87, 0, 0) + table
    flags = (0x87 if local_tables else 0) | (0x40 if interlaced else 0)
    frame = (b"\x21\xf9\x04\x04" + struct.pack("<H", 3) + b"\x00\x00" +
             b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, flags) + (table if local_tables else b"") + data)
    return out + frame * frames + b"\x3b", codes * frames


def psd_of_runs(width, height, values):
    """A run-length PSD of one plane a value, every row whole runs of 128."""
    head = b"8BPS" + struct.pack(">H6xHIIHH", 1, len(values), height, width, 8, 3) + b"\0" * 12
    rows = []
    for value in values:
        runs, left = b"", width
        while left:
            n = min(128, left)
            runs += bytes([257 - n, value]) if n > 1 else bytes([0, value])
            left -= n
        rows += [runs] * height
    return head + b"\0\1" + b"".join(struct.pack(">H", len(r)) for r in rows) + b"".join(rows)


def png_of_largest_trees(blocks):
    """A 1x1 PNG whose image data is `blocks` empty deflate blocks of the
    largest code trees zlib takes (286 literal/length and 30 distance
    codes, every length its own code-length code), eight of them whole
    bytes; then its one row."""
    assert blocks % 8 == 0
    lengths = [8] * 226 + [9] * 60 + [4] * 2 + [5] * 28  # complete codes
    order = (16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15)
    code = {4: 0, 5: 1, 8: 2, 9: 3}  # two bits each
    eight = m.Bits()
    for _ in range(8):
        eight.put(0, 1)
        eight.put(2, 2)
        eight.put(286 - 257, 5)
        eight.put(30 - 1, 5)
        eight.put(19 - 4, 4)
        for symbol in order:
            eight.put(2 if symbol in code else 0, 3)
        for length in lengths:
            eight.put_code(code[length], 2)
        eight.put_code(452 + 256 - 226, 9)  # the end of the block: the 31st 9-bit code
    assert eight.count == 0
    empty_stored = b"\x00\x00\x00\xff\xff"  # not the last, then its lengths
    return m.png_of_blocks(bytes(eight.out) * (blocks // 8) + empty_stored)


def units():
    """The files of the units the decoder does per code, per tree and per
    buffer: name -> (bytes, count of the unit)."""
    trees = png_of_largest_trees(4096)
    grey = png_of_rows(2048, 2048, 2, 4, 16, 0)
    entropy, entropy_bytes = jpeg_of_codes(1024, 1024, 8, 63, 16)
    scans, _ = jpeg_of_codes(4096, 4096, 8, 0, 1)
    literals, codes = gif_of_literals(2048, 2048, 1)
    strings = m.gif_raw(4096, 4096, 0, 0, 4096, 4096, m.lzw_long_strings(12000))
    safe = psd_of_runs(2048, 2048, [0, 0, 0, 0x80])
    return {
        "png-dynamic-blocks-of-the-largest-trees.png": (trees, 4096 * 316),
        "png-2048-grey-alpha16-paeth-buffers.png": (grey, grey16_buffers(2048, 2048, 2, 0)),
        "jpeg-1024-8-scans-of-16-bit-codes.jpg": (entropy, entropy_bytes),
        "jpeg-4096-8-scans-of-1-bit-codes.jpg": (scans, 8 * 4096 * 4096),
        # Both decodes (a still image, an animation) decode the one frame.
        "gif-2048-literal-codes.gif": (literals, codes * 2),
        "gif-4096-long-strings.gif": (strings, 4096 * 4096 * 2),
        "psd-2048-4-channels-half-alpha.psd": (safe, 2048 * 2048),
    }


def dear():
    """The regression inputs whose work lay in these units."""
    trns = m.png_chunk(b"tRNS", b"\x00\x00")
    return {
        "png-3735-grey-alpha16-paeth.png": png_of_rows(3735, 3735, 2, 4, 16, 0),
        "png-3458-grey-alpha16-paeth-interlaced.png": png_of_rows(3458, 3458, 2, 4, 16, 1),
        "png-3735-grey16-transparency-paeth.png": png_of_rows(3735, 3735, 1, 0, 16, 0, trns),
        "png-3458-grey16-transparency-paeth-interlaced.png": png_of_rows(3458, 3458, 1, 0, 16, 1, trns),
        "jpeg-4096-8-scans-of-16-bit-codes.jpg": jpeg_of_codes(4096, 4096, 8, 5, 16)[0],
        "gif-4096x3600-literal-codes.gif": gif_of_literals(4096, 3600, 1)[0],
        "gif-1000-interlaced-128-local-tables.gif": gif_of_literals(128, 128, 1000, True, True)[0],
        "psd-4096-4-channels-half-alpha.psd": psd_of_runs(4096, 4096, [0, 0, 0, 0x80]),
        "png-46704-deflate-blocks-of-the-largest-trees.png": png_of_largest_trees(46704),
    }


def dear_controls():
    """The plain image of each regression input's format and size, that its
    times are compared with (scripts/image-times.sh --dear). They are no
    regressions: the fuzz step does not replay them, where a plain image
    that takes two of the fuzz target's three seconds on an idle machine
    would fail its replay on a busy one."""
    return {
        "png-4096-rgba8-paeth-plain.png": png_of_rows(4096, 4096, 4, 6, 8, 0),
        "jpeg-4096-8-scans-of-2-bit-codes-plain.jpg": jpeg_of_codes(4096, 4096, 8, 5, 2)[0],
        "gif-4096-long-strings-plain.gif": m.gif_raw(4096, 4096, 0, 0, 4096, 4096, m.lzw_long_strings(12000)),
        "psd-4096-3-channels-plain.psd": psd_of_runs(4096, 4096, [0, 0, 0]),
    }
