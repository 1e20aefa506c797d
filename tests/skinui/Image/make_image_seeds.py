#!/usr/bin/env python3
"""Seeds for the image fuzz target, small files of each format skins use:
PNG (RGBA, 16-bit, interlaced), baseline and progressive JPEG, BMP, TGA
(plain and run-length), PSD (raw and run-length, with alpha), PIC, and
animated GIFs with every disposal, interlaced frames and frames off the
screen's corner.

    make_image_seeds.py <folder>
    make_image_seeds.py --hostile <folder>

With --hostile: the small files whose cost lay elsewhere than their
headers said (frames larger than their screen, data inflating past the
pixels, JPEG scans and coefficients, sums the decoder overflowed), as the
fuzz target's regression inputs.

    make_image_seeds.py --work <folder>

With --work: the large ones (1 to 32 MiB, so made here rather than
stored) whose cost is the decoder's work per byte, one structure after
another that each makes it set up again: empty deflate blocks, Huffman
table segments, GIF clear codes.

    make_image_seeds.py --units <folder>

With --units: a file for each unit of the cost model in
skinui/Image/WorkCost.h, nothing but that unit (a structure the
decoder sets up for, a code, a buffer's byte, a pixel made safe: those
that come per code, tree and buffer are work_images.py's), and beside them
units.tsv: each file's count of it (its cost is the time a file takes,
through scripts/image-times.sh or the fuzz target, over that count; for a
GIF, what both of the fuzz target's decodes do).

    make_image_seeds.py --dear [--regressions] <folder>

With --dear: the large inputs whose work lay in those units (buffers one
after another, 16-bit JPEG codes, one-index GIF codes, a PSD made safe,
deflate code trees), beside the plain images of their formats and sizes
(work_images.py). With --regressions only the former: the fuzz target's
regression inputs.
"""
import struct
import sys
import zlib
from pathlib import Path


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_of_stream(width, height, stream, depth=8, colour=6, interlace=0):
    # A PNG whose image data is the zlib stream given, as it stands.
    return (b"\x89PNG\r\n\x1a\n" +
            png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)) +
            png_chunk(b"IDAT", stream) + png_chunk(b"IEND", b""))


def png_raw_size(width, height, depth):
    # The bytes an interlaced RGBA image inflates to: each pass's rows,
    # each after a filter byte.
    size = 0
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
                           (0, 1, 1, 2)):
        cols, rows = len(range(x0, width, dx)), len(range(y0, height, dy))
        if cols and rows:
            size += rows * (1 + cols * 4 * depth // 8)
    return size


class Bits:
    """Bits packed as deflate and GIF's LZW pack them: least significant first."""

    def __init__(self):
        self.acc = self.count = 0
        self.out = bytearray()

    def put(self, value, width):
        self.acc |= value << self.count
        self.count += width
        while self.count >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.count -= 8

    def put_code(self, code, width):
        # A Huffman code goes most significant bit first.
        for i in range(width - 1, -1, -1):
            self.put((code >> i) & 1, 1)

    def done(self):
        return bytes(self.out) + (bytes([self.acc & 0xFF]) if self.count else b"")


def deflate_zeros(size, distance_codes=30):
    """A zlib stream of one dynamic block inflating to `size` zero bytes:
    a literal 0, then matches of 258 at distance 1, two bits each. It
    declares `distance_codes` distance codes (deflate allows 30; past that
    zlib refuses the block, stb_image does not)."""
    bits = Bits()
    bits.put(1, 1)  # last block
    bits.put(2, 2)  # dynamic codes
    bits.put(286 - 257, 5)
    bits.put(distance_codes - 1, 5)
    bits.put(19 - 4, 4)
    # Code-length code: 0, 1 and 2 in two bits, 17 and 18 in three.
    lengths = {0: 2, 1: 2, 2: 2, 17: 3, 18: 3}
    codes = {0: 0b00, 1: 0b01, 2: 0b10, 17: 0b110, 18: 0b111}
    for symbol in (16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15):
        bits.put(lengths.get(symbol, 0), 3)
    # Literal 0: 2 bits, end of block: 2 bits, length 258 (285): 1 bit;
    # distance 1 (code 0) and code 1: 1 bit each.
    sequence = [2] + [0] * 255 + [2] + [0] * 28 + [1] + [1, 1] + [0] * (distance_codes - 2)
    i = 0
    while i < len(sequence):
        run = 1
        while i + run < len(sequence) and sequence[i + run] == 0 and sequence[i] == 0:
            run += 1
        if sequence[i] == 0 and run >= 11:
            run = min(run, 138)
            bits.put_code(codes[18], 3)
            bits.put(run - 11, 7)
        elif sequence[i] == 0 and run >= 3:
            run = min(run, 10)
            bits.put_code(codes[17], 3)
            bits.put(run - 3, 3)
        else:
            run = 1
            bits.put_code(codes[sequence[i]], 2)
        i += run
    # Literal/length codes: 285 "0", literal 0 "10", end "11"; distance 0 "0".
    bits.put_code(0b10, 2)
    left = size - 1
    while left >= 258:
        bits.put_code(0, 1)
        bits.put_code(0, 1)
        left -= 258
    for _ in range(left):
        bits.put_code(0b10, 2)
    bits.put_code(0b11, 2)
    adler = zlib.adler32(bytes(size))
    return b"\x78\xda" + bits.done() + struct.pack(">I", adler)


def png(width, height, rgba, depth=8, interlace=0, raw=None):
    row = width * 4 * depth // 8
    if raw is None:
        if interlace:
            # Each pass of Adam7 as its own small image of whole rows.
            raw = b""
            for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4),
                                   (1, 0, 2, 2), (0, 1, 1, 2)):
                cols, rows = len(range(x0, width, dx)), len(range(y0, height, dy))
                if cols and rows:
                    raw += (b"\0" + rgba[:cols * 4 * depth // 8].ljust(cols * 4 * depth // 8, b"\x40")) * rows
        else:
            raw = b"".join(b"\0" + rgba[y * row:(y + 1) * row] for y in range(height))
    return png_of_stream(width, height, zlib.compress(raw, 9), depth=depth, interlace=interlace)


def segment(marker, body):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body


def jpeg_flat(width, height, components=1, progressive=False, scans=1, transform=0, data=b"\0"):
    # Flat blocks: quantisation all 1, a DC table coding category 0 as "0"
    # and 15 as "1", an AC table coding only the end of block; every scan
    # holds all components.
    out = b"\xff\xd8" + segment(0xDB, b"\x00" + b"\x01" * 64)
    frame = struct.pack(">BHHB", 8, height, width, components) + b"".join(bytes([c + 1, 0x11, 0])
                                                                         for c in range(components))
    out += segment(0xC2 if progressive else 0xC0, frame)
    out += segment(0xC4, b"\x00\x02" + b"\x00" * 15 + b"\x00\x0f")
    out += segment(0xC4, b"\x10\x01" + b"\x00" * 15 + b"\x00")
    for _ in range(scans):
        head = bytes([components]) + b"".join(bytes([c + 1, 0]) for c in range(components))
        head += bytes([0, 0, transform]) if progressive else b"\x00\x3f\x00"
        out += segment(0xDA, head) + data
    return out + b"\xff\xd9"


def tga(width, height, rle):
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    pixel = b"\x10\x20\x30\x80"
    if rle:
        # One run of the whole row, then a raw packet of one pixel a row.
        body = (bytes([0x80 | (width - 2)]) + pixel + b"\x00" + b"\x40\x50\x60\xff") * height
    else:
        body = pixel * (width * height)
    return head + body


def psd(width, height, planes, rle=False):
    head = b"8BPS" + struct.pack(">H6xHIIHH", 1, len(planes), height, width, 8, 3) + b"\0" * 12
    if not rle:
        return head + b"\0\0" + b"".join(planes)
    rows = []
    for plane in planes:
        for y in range(height):
            line = plane[y * width:(y + 1) * width]
            rows.append(bytes([257 - width, line[0]]) if line == line[:1] * width else bytes([width - 1]) + line)
    return head + b"\0\1" + b"".join(struct.pack(">H", len(r)) for r in rows) + b"".join(rows)


def pic(width, height):
    head = b"\x53\x80\xf6\x34" + b"\0" * 84 + b"PICT" + struct.pack(">HHIHH", width, height, 0, 3, 0)
    # An uncompressed RGB packet, then a run-length alpha one.
    packets = b"\x01\x08\x00\xe0" + b"\x00\x08\x01\x10"
    rows = (b"\x10\x20\x30" * width + bytes([width]) + b"\x80") * height
    return head + packets + rows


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


def gif(width, height, frames, flags=0):
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x91, 0, 0)
    out += bytes([0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0])
    for disposal, left, top, w, h, indexes in frames:
        out += b"\x21\xf9\x04" + bytes([(disposal << 2) | 1]) + struct.pack("<H", 3) + b"\x00\x00"
        out += b"\x2c" + struct.pack("<HHHHB", left, top, w, h, flags) + lzw(indexes)
    return out + b"\x3b"


def lzw_long_strings(size):
    """GIF image data (2-bit colours) of about `size` bytes whose codes build
    strings as long as the table allows: after a clear code each code is
    the one being defined (its string one longer than the one before), up
    to the table's last; that one is then sent again and again, until the
    next clear code."""
    bits = Bits()
    blocks = bytearray()
    while len(bits.out) < size:
        width, avail = 3, 6
        bits.put(4, width)  # clear
        bits.put(0, width)  # a first pixel, no new code
        while avail < 4096:
            bits.put(avail, width)
            avail += 1
            if avail == 1 << width and avail <= 0xFFF:
                width += 1
        for _ in range(4000):
            if len(bits.out) >= size:
                break
            bits.put(4095, 12)
    bits.put(5, 12)  # end
    data = bits.done()
    for at in range(0, len(data), 255):
        blocks += bytes([len(data[at:at + 255])]) + data[at:at + 255]
    return b"\x02" + bytes(blocks) + b"\x00"


def gif_raw(width, height, left, top, w, h, data, disposal=1):
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x91, 0, 0)
    out += bytes([0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0])
    out += b"\x21\xf9\x04" + bytes([disposal << 2]) + struct.pack("<H", 3) + b"\x00\x00"
    return out + b"\x2c" + struct.pack("<HHHHB", left, top, w, h, 0) + data + b"\x3b"


def pic_runs(width, height, packets):
    """A PIC of `packets` chained packets (one channel each, mixed run
    length), every row of each one run over the whole row."""
    head = b"\x53\x80\xf6\x34" + b"\0" * 84 + b"PICT" + struct.pack(">HHIHH", width, height, 0, 3, 0)
    channels = [0x80, 0x40, 0x20, 0x10]
    head += b"".join(bytes([1 if i + 1 < packets else 0, 8, 2, channels[i % 4]]) for i in range(packets))
    row = b"".join(b"\x80" + struct.pack(">H", width) + b"\x7f" for _ in range(packets))
    return head + row * height


def hostile_round_two():
    """The inputs that once cost seconds or hundreds of MiB although the
    screen in front of the decoder let them pass."""
    window15 = bytearray(zlib.compress(bytes(32 << 20), 9))
    window15[0] = 0xF8  # a window of 2^23 bytes, which zlib refuses
    window15[1] = next(f for f in range(256) if (0xF8 * 256 + f) % 31 == 0 and not f & 0x20)
    cmyk = jpeg_flat(4096, 4096, components=4, progressive=True)
    shifted = jpeg_flat(72, 8, progressive=True, transform=13, data=b"\xff\x00\xff\x00" * 9)
    tiny_frame = segment(0xC0, struct.pack(">BHHB", 8, 1, 1, 1) + b"\x01\x11\x00")
    psd_empty = b"8BPS" + struct.pack(">H6xHIIHH", 1, 0, 4096, 4096, 8, 3) + b"\0" * 12 + b"\0\0"
    return {
        "png-1x1-zlib-window-15-inflating-32mib.png": png_of_stream(1, 1, bytes(window15)),
        "png-1x1-32-distance-codes-inflating-30mib.png": png_of_stream(1, 1, deflate_zeros(30 << 20, 32)),
        "png-interlaced-4096-rgba8.png": png_of_stream(4096, 4096, deflate_zeros(png_raw_size(4096, 4096, 8)),
                                                       interlace=1),
        "png-interlaced-3236-rgba16.png": png_of_stream(3236, 3236, deflate_zeros(png_raw_size(3236, 3236, 16)),
                                                        depth=16, interlace=1),
        "jpeg-progressive-cmyk-4096-then-a-1x1-frame.jpg": cmyk[:-2] + tiny_frame + b"\xff\xd9",
        "jpeg-point-transform-13-then-a-baseline-frame.jpg": shifted[:-2] + tiny_frame + b"\xff\xd9",
        "gif-1x1-lzw-strings-4090-long.gif": gif_raw(1, 1, 0, 0, 1, 1, lzw_long_strings(32000)),
        "gif-4096-screen-restore-to-previous.gif": gif(4096, 4096, [(3, 0, 0, 4096, 4096, [1])]),
        "gif-frame-65535-wide-on-1x200.gif": gif(1, 200, [(1, 0, 0, 65535, 200, [1])]),
        "pic-10-packets-of-whole-row-runs.pic": pic_runs(65535, 256, 10),
        "psd-0-channels-4096.psd": psd_empty,
        "jpeg-4096-grey-in-16-scans.jpg": jpeg_flat(4096, 4096, scans=16),
    }


def png_of_empty_blocks(size):
    """A 1x1 PNG of about `size` bytes whose zlib data is empty fixed-Huffman
    blocks (ten bits each: not the last, fixed codes, the end of the
    block), four in five bytes, then a stored block of its one row."""
    return png_of_blocks(b"\x02\x08\x20\x80\x00" * ((size - 80) // 5))


def jpeg_of_tables(size):
    """An 8x8 grey JPEG of about `size` bytes whose frame comes after one
    Huffman table segment after another, each an AC table of two one-bit
    codes (19 bytes)."""
    table = segment(0xC4, b"\x10\x02" + b"\x00" * 15 + b"\x01\x02")
    image = jpeg_grey_8x8()
    return image[:2] + table * ((size - len(image)) // len(table)) + image[2:]


def gif_of_clear_codes(size):
    """A 1x1 GIF of about `size` bytes whose one frame's data is clear
    codes only (the smallest codes a GIF may have: a minimum code size of
    1 makes them two bits, four to a byte), then the end code."""
    head = gif_raw(1, 1, 0, 0, 1, 1, b"")[:-1]
    data_size = size - len(head) - 2
    blocks = data_size // 256
    codes = (b"\xff" + b"\xaa" * 255) * blocks + b"\x01\x03"  # then the end code: 3
    return head + b"\x01" + codes + b"\x00\x3b"


def empty_dynamic_block(bits):
    # 257 literal/length codes of which only the end of the block has a
    # length (1), one distance code; the code-length code gives 18 (a run
    # of zeros) one bit, 0 and 1 two bits each.
    bits.put(0, 1)
    bits.put(2, 2)
    bits.put(0, 5)
    bits.put(0, 5)
    bits.put(18 - 4, 4)
    order = (16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1)
    for symbol in order:
        bits.put({18: 1, 0: 2, 1: 2}.get(symbol, 0), 3)
    bits.put_code(0, 1)
    bits.put(138 - 11, 7)
    bits.put_code(0, 1)
    bits.put(118 - 11, 7)
    bits.put_code(3, 2)
    bits.put_code(2, 2)
    bits.put_code(0, 1)


def png_of_blocks(body):
    # A 1x1 PNG whose zlib data is `body` (empty blocks, in whole bytes),
    # then a stored block of its one row.
    row = b"\0\x10\x20\x30\xff"
    tail = b"\x01" + struct.pack("<HH", len(row), len(row) ^ 0xFFFF) + row + struct.pack(">I", zlib.adler32(row))
    return png_of_stream(1, 1, b"\x78\x01" + body + tail)


def units():
    """Files of one structure each, and how many of it they hold."""
    mib = 1 << 20
    bits = Bits()
    dynamic = 0
    while len(bits.out) < mib - 100:
        empty_dynamic_block(bits)
        dynamic += 1
    bits.put(0, 8 - bits.count if bits.count else 0)
    grey = jpeg_grey_8x8()

    def before_frame(segment_bytes, size):
        count = (size - len(grey)) // len(segment_bytes)
        return grey[:2] + segment_bytes * count + grey[2:], count

    two_codes = b"\x02" + b"\x00" * 15 + b"\x01\x02"
    ac, ac_count = before_frame(segment(0xC4, b"\x10" + two_codes), 4 * mib)
    dc, dc_count = before_frame(segment(0xC4, b"\x00" + two_codes), 4 * mib)
    quant, quant_count = before_frame(segment(0xDB, b"\x00" + b"\x01" * 64), 4 * mib)
    comments, comment_count = before_frame(segment(0xFE, b""), 4 * mib)
    scan = b"\xff\xda" + struct.pack(">HB", 8, 1) + b"\x01\x00\x00\x3f\x00" + b"\x3f"
    scans = 4 * mib // len(scan)
    clear = gif_of_clear_codes(4 * mib)
    dot = gif_raw(1, 1, 0, 0, 1, 1, lzw([1]))
    extensions = 4 * mib // 3
    cut = dot.find(b"\x2c")
    psd_head = b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, 1, 1, 8, 3) + b"\0" * 12 + b"\0\1" + b"\0" * 6
    noops = (32 * mib - len(psd_head)) // 3 - 2
    one = png(1, 1, b"\x10\x20\x30\xff")
    chunks = 4 * mib // 12
    return {
        "png-empty-chunks.png": (one[:33] + png_chunk(b"tEXt", b"") * chunks + one[33:], chunks + 3),
        "png-fixed-blocks.png": (png_of_blocks(b"\x02\x08\x20\x80\x00" * (mib // 5)), mib // 5 * 4),
        "png-dynamic-blocks.png": (png_of_blocks(bits.done()), dynamic * 258),
        "png-stored-blocks.png": (png_of_blocks(b"\x00\x00\x00\xff\xff" * (mib // 5)), mib // 5),
        "jpeg-ac-tables-before-the-frame.jpg": (ac, ac_count),
        "jpeg-dc-tables-before-the-frame.jpg": (dc, dc_count),
        "jpeg-quantisation-tables-before-the-frame.jpg": (quant, quant_count),
        "jpeg-comments-before-the-frame.jpg": (comments, comment_count),
        "jpeg-8x8-scans.jpg": (grey[:grey.find(b"\xff\xda")] + scan * scans + b"\xff\xd9", scans),
        # A GIF is decoded twice (a still image: its first frame, and an
        # animation): its count is what both decodes do.
        "gif-clear-codes.gif": (clear, (len(clear) - 40) * 255 // 256 * 4 * 2),
        "gif-extensions.gif": (dot[:cut] + b"\x21\xfe\x00" * extensions + dot[cut:], extensions * 2),
        "gif-1000-frames.gif": (gif(1, 1, [(1, 0, 0, 1, 1, [1])] * 1000), 1 + 1000),
        "psd-no-op-run-bytes.psd": (psd_head + (b"\x80" * noops + b"\x00\x55") * 3, 3 * noops + 6),
    }


def work():
    mib = 1 << 20
    return {
        "png-1x1-of-1mib-of-empty-fixed-blocks.png": png_of_empty_blocks(mib),
        "png-1x1-of-32mib-of-empty-fixed-blocks.png": png_of_empty_blocks(32 * mib),
        "jpeg-8x8-after-4mib-of-huffman-tables.jpg": jpeg_of_tables(4 * mib),
        "jpeg-8x8-after-32mib-of-huffman-tables.jpg": jpeg_of_tables(32 * mib),
        "gif-1x1-of-32mib-of-clear-codes.gif": gif_of_clear_codes(32 * mib),
    }


def hostile():
    claim = (1, 0, 0, 4096, 4096, [1])
    blocks = b"\xff\x00\xff\x00"  # "1" and fifteen 1s: +32767 each
    return {
        # A 1x1 screen whose frames each claim 4096x4096.
        "gif-20-frames-of-4096-on-1x1.gif": gif(1, 1, [claim] * 20),
        "gif-1000-frames-of-4096-on-1x1.gif": gif(1, 1, [claim] * 1000),
        "gif-20-interlaced-frames-of-4096-on-1x1.gif": gif(1, 1, [claim] * 20, flags=0x40),
        # A 1x1 PNG whose data inflates to 16 MiB.
        "png-1x1-inflating-16mib.png": png(1, 1, b"", raw=bytes(16 << 20)),
        # Progressive DC scans: nine blocks of +32767 shifted by 13.
        "jpeg-progressive-point-transform-13.jpg": jpeg_flat(72, 8, progressive=True, transform=13, data=blocks * 9),
        "jpeg-4096-in-200-scans.jpg": jpeg_flat(4096, 4096, scans=200),
        "jpeg-progressive-cmyk-4096.jpg": jpeg_flat(4096, 4096, components=4, progressive=True),
        # Black at partial alpha: the white matte taken out turns negative.
        "psd-4-channels-partial-alpha.psd": psd(2, 1, [b"\x00\x10", b"\x00\x20", b"\x00\x30", b"\x80\x01"]),
        **hostile_round_two(),
    }


def main():
    folder = Path(sys.argv[-1])
    folder.mkdir(parents=True, exist_ok=True)
    if sys.argv[1] in ("--hostile", "--work"):
        for name, data in (hostile() if sys.argv[1] == "--hostile" else work()).items():
            (folder / name).write_bytes(data)
        return
    if sys.argv[1] == "--dear":
        import work_images
        inputs = work_images.dear()
        if "--regressions" not in sys.argv[2:-1]:
            inputs.update(work_images.dear_controls())
        for name, data in inputs.items():
            (folder / name).write_bytes(data)
        return
    if sys.argv[1] == "--units":
        import work_images
        counts = []
        for name, (data, count) in {**units(), **work_images.units()}.items():
            (folder / name).write_bytes(data)
            counts.append(f"{name}\t{count}\n")
        (folder / "units.tsv").write_text("".join(counts))
        return
    grey = bytes(range(0, 256, 4))
    seeds = {
        "rgba.png": png(3, 2, bytes(range(24))),
        "grey.jpg": jpeg_grey_8x8(),
        "red.bmp": bmp(3, 2),
        "dispose3.gif": gif(4, 2, [(1, 0, 0, 4, 2, [1] * 8), (3, 1, 0, 2, 2, [2] * 4), (3, 3, 0, 1, 1, [3])]),
        "dispose2.gif": gif(4, 2, [(2, 0, 0, 4, 2, [1] * 8), (0, 1, 1, 2, 1, [0, 2]), (1, 3, 1, 2, 2, [3] * 4)]),
        "interlaced.gif": gif(4, 4, [(1, 0, 0, 4, 4, [1, 2] * 8)], flags=0x40),
        "deep.png": png(2, 2, bytes(range(32)), depth=16),
        "interlaced.png": png(9, 9, bytes(range(36)), interlace=1),
        "progressive.jpg": jpeg_flat(16, 16, components=3, progressive=True, scans=2, transform=1),
        "scans.jpg": jpeg_flat(16, 8, components=3, scans=2, data=b"\x00\x00"),
        "plain.tga": tga(3, 2, False),
        "rle.tga": tga(3, 2, True),
        "alpha.psd": psd(4, 2, [grey[:8], grey[8:16], grey[16:24], grey[24:32]]),
        "rle.psd": psd(4, 2, [b"\x80" * 8, grey[:8], b"\x10" * 8, b"\xff" * 8], rle=True),
        "rgba.pic": pic(3, 2),
    }
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
