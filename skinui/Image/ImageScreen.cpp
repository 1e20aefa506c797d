// CImageScreen: the checks made before stb_image sees an image's bytes. The
// buffer sizes below are stb_image's own (the version the build uses), in
// the order it holds them, with the 4 channels the render engine asks for.
#include "Image/ImageScreen.h"

#include "Image/ByteOrder.h"

#include <limits.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <zlib.h>

#include <stb_image.h>

namespace SkinUI {

namespace {

// The decoder's small blocks besides the image's buffers (its JPEG state,
// tables, the resampling rows of a narrow image).
const uint64_t kSmallBlocks = 64 * 1024;

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const unsigned char* data, size_t size) { return size >= 8 && memcmp(data, kPngSignature, 8) == 0; }
bool IsPsd(const unsigned char* data, size_t size) { return size >= 4 && memcmp(data, "8BPS", 4) == 0; }
bool IsGif(const unsigned char* data, size_t size) { return size >= 4 && memcmp(data, "GIF8", 4) == 0; }
// Data starting so is read by stb_image's BMP reader if by any: the PNG,
// JPEG and GIF signatures start otherwise, and the formats tried after BMP
// have no signed height to announce.
bool IsBmp(const unsigned char* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }
bool IsPic(const unsigned char* data, size_t size)
{
    return size >= 92 && memcmp(data, "\x53\x80\xF6\x34", 4) == 0 && memcmp(data + 88, "PICT", 4) == 0;
}

// Where a JPEG's markers start (the decoder takes fill bytes before the
// start marker as well); 0 when the data is no JPEG.
size_t JpegStart(const unsigned char* data, size_t size)
{
    size_t at = 0;
    while (at < size && data[at] == 0xFF) ++at;
    if (at == 0 || at >= size || data[at] != 0xD8) return 0;
    return at + 1;
}

// A PNG's chunks must each fit in the bytes there are: stb_image grows its
// buffer for the image data by the length a chunk declares before reading
// it, so a chunk of a few bytes that declares 300 MB would be allocated.
bool PngChunksFit(const unsigned char* data, size_t size)
{
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = Be32(data + at);
        // Length, type, data and CRC.
        if (length > size - at - 12) return false;
        if (memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

// Whether a whole chunk (length, type, data and CRC) lies at `at`, before
// the end chunk: the chunks past it are never read, and may be anything.
bool WholeChunkAt(const unsigned char* data, size_t size, size_t at)
{
    return at <= size && size - at >= 12 && Be32(data + at) <= size - at - 12 && memcmp(data + at + 4, "IEND", 4) != 0;
}

// Adam7: each pass's first column and row, and its steps; and after them
// the image uninterlaced, as one pass.
const uint32_t kPass[8][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}, {0, 0, 1, 1}};
const uint32_t kUninterlaced = 7;

// The columns and rows of pass `p` of a width x height image (none where
// the image is too small for it).
struct TPassSize {
    uint64_t columns = 0, rows = 0;
};
TPassSize PassSize(uint32_t p, uint32_t width, uint32_t height)
{
    TPassSize size;
    const uint32_t* pass = kPass[p];
    if (width <= pass[0] || height <= pass[1]) return size;
    size.columns = (width - pass[0] + pass[2] - 1) / pass[2];
    size.rows = (height - pass[1] + pass[3] - 1) / pass[3];
    return size;
}

// The bytes a PNG's image data must inflate to for the pixels its header
// announces: one filter byte a row, rows of whole bytes, and seven smaller
// images of their own when interlaced. The decoder refuses less, and the
// screen refuses more.
uint64_t PngRawBytes(uint32_t width, uint32_t height, uint32_t channels, uint32_t depth, bool interlaced)
{
    uint64_t total = 0;
    for (uint32_t p = interlaced ? 0 : kUninterlaced; p < (interlaced ? kUninterlaced : kUninterlaced + 1); ++p) {
        const TPassSize pass = PassSize(p, width, height);
        total += pass.rows * (1 + (pass.columns * channels * depth + 7) / 8);
    }
    return total;
}

// What a PNG's header and chunks say about its decoding.
struct TPngHeader {
    uint32_t width = 0, height = 0, depth = 0, colour = 0;
    bool interlaced = false;
    bool transparency = false; // a tRNS chunk
    bool apple = false;        // a CgBI chunk: raw deflate data
    // The sizes the decoder's buffer for the image data grows to, in turn.
    std::vector<uint64_t> idataSizes;
    uint64_t chunks = 0;       // before the end chunk
    // The chunks the decoder's header reader walks as well: for a palette
    // image it reads on to the transparency chunk or the image data (it
    // needs to know whether an alpha comes), otherwise it stops at the
    // header chunk, which costs nothing worth counting.
    uint64_t walkedTwice = 0;
};

TPngHeader ReadPngHeader(const unsigned char* data, size_t size)
{
    TPngHeader h;
    const unsigned char* ihdr = data + 16;
    h.width = Be32(ihdr);
    h.height = Be32(ihdr + 4);
    h.depth = ihdr[8];
    h.colour = ihdr[9];
    h.interlaced = ihdr[12] != 0;
    // The decoder gathers the image data in one buffer: the first chunk's
    // length (at least 4096), doubled whenever the next does not fit.
    uint64_t offset = 0, buffer = 0;
    bool headerRead = h.colour != 3;
    for (size_t at = 8; WholeChunkAt(data, size, at); at += 12 + Be32(data + at)) {
        const unsigned char* type = data + at + 4;
        ++h.chunks;
        if (!headerRead) {
            ++h.walkedTwice;
            headerRead = memcmp(type, "tRNS", 4) == 0 || memcmp(type, "IDAT", 4) == 0;
        }
        if (memcmp(type, "CgBI", 4) == 0) h.apple = true;
        if (memcmp(type, "tRNS", 4) == 0) h.transparency = true;
        if (memcmp(type, "IDAT", 4) != 0) continue;
        const uint64_t length = Be32(data + at);
        if (offset + length > buffer) {
            if (buffer == 0) buffer = std::max<uint64_t>(length, 4096);
            while (offset + length > buffer) buffer *= 2;
            h.idataSizes.push_back(buffer);
        }
        offset += length;
    }
    return h;
}

// A PNG's decode played on a budget of the build's kind, without a byte
// allocated: stb_image's blocks for a PNG whose data inflates to
// `inflated` bytes, with the 4 channels asked for, allocated and freed in
// its order, each of it fresh memory that it then fills; then, the decoder
// returned and the file freed, the bitmap beside the pixels.
struct TPngDecode {
    // The most it holds beyond what was held before (the file with it): in
    // the release build the largest set of blocks held at once, in the
    // fuzz target every block one after another.
    uint64_t peak = 0;
    // Every byte allocated, the bitmap's too.
    uint64_t allocated = 0;
};
TPngDecode PlayPngDecode(const TPngHeader& h, uint64_t inflated, uint64_t file, TFreedMemory freed)
{
    static const uint32_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const bool palette = h.colour == 3;
    const uint64_t bytes = h.depth == 16 ? 2 : 1;
    const uint64_t pixels = static_cast<uint64_t>(h.width) * h.height;
    const uint32_t stored = palette ? 1 : kChannels[h.colour];
    // The channels of its first output: one more for an alpha it adds.
    const uint32_t out = palette ? 1 : (stored == 3 || h.transparency) && stored % 2 == 1 ? stored + 1 : stored;
    TPngDecode decode;
    CDecodeBudget blocks(UINT64_MAX, UINT64_MAX, freed);
    auto allocate = [&](uint64_t size) {
        blocks.Allocate(size);
        decode.allocated += size;
    };
    // A block replaced by one it grows or is converted into: the new one
    // is allocated before the old is freed.
    auto move = [&](uint64_t& block, uint64_t to) {
        allocate(to);
        blocks.Free(block);
        block = to;
    };
    blocks.Charge(file + kSmallBlocks);
    // The image data gathered, its buffer moved at each size it grows to.
    uint64_t idata = 0;
    for (const uint64_t size : h.idataSizes) move(idata, size);
    // The inflated data: its guess, doubled until the data fits.
    uint64_t expanded = 0;
    move(expanded, (static_cast<uint64_t>(h.width) * h.depth + 7) / 8 * h.height * stored + h.height);
    while (expanded < inflated) move(expanded, expanded * 2);
    blocks.Free(idata);
    // The image unfiltered; interlaced, each pass beside it, in turn.
    uint64_t image = 0;
    move(image, pixels * out * bytes);
    for (uint32_t p = 0; h.interlaced && p < kUninterlaced; ++p) {
        const TPassSize pass = PassSize(p, h.width, h.height);
        allocate(pass.columns * pass.rows * out * bytes);
        blocks.Free(pass.columns * pass.rows * out * bytes);
    }
    // A palette expanded to 4 channels, before the inflated data goes;
    // other images converted to 4 channels after, and 16-bit samples to 8.
    if (palette) move(image, pixels * 4);
    blocks.Free(expanded);
    if (!palette && out != 4) move(image, pixels * 4 * bytes);
    if (bytes == 2) move(image, pixels * 4);
    blocks.ForgetFreed();
    blocks.Release(file);
    allocate(DecodedBytes(h.width, h.height));
    decode.peak = blocks.Peak() - file;
    return decode;
}

// How a PNG's image data inflates, read with zlib.
struct TPngStream {
    enum TState { ENDED, BROKEN, CUT, TOO_LONG, TOO_MUCH_WORK } state = CUT;
    uint64_t inflated = 0;
    // Deflate blocks met.
    uint64_t blocks = 0;
    std::string error;
};

// Up to 24 bits of a PNG's image data (its IDAT chunks' data, one after
// another) from byte `from` of the chunk at `chunk` on, the first `skip`
// bits of that byte left out, least significant first as deflate packs
// them. Past the data they read as 0.
uint32_t IdatBits(const unsigned char* data, size_t size, size_t chunk, size_t from, unsigned skip)
{
    uint32_t bits = 0;
    size_t end = chunk + 8 + Be32(data + chunk);
    for (unsigned taken = 0; taken < 4;) {
        if (from < end) {
            bits |= static_cast<uint32_t>(data[from++]) << (8 * taken++);
            continue;
        }
        chunk += 12 + Be32(data + chunk);
        if (!WholeChunkAt(data, size, chunk)) break;
        if (memcmp(data + chunk + 4, "IDAT", 4) != 0) continue;
        from = chunk + 8;
        end = from + Be32(data + chunk);
    }
    return bits >> skip;
}

// The set-up work of the deflate block whose header begins with `header`
// (its first 13 bits): the decoder builds both fixed code tables for a
// block of fixed codes, and for one of dynamic codes reads every code
// length of its trees and builds them.
uint64_t DeflateBlockWork(uint32_t header)
{
    switch ((header >> 1) & 3) {
    case 0: return WorkCost::kDeflateStoredBlock;
    case 1: return WorkCost::kDeflateFixedBlock;
    default: return (257 + ((header >> 3) & 31) + 1 + ((header >> 8) & 31)) * WorkCost::kDeflateDynamicCode;
    }
}

// Inflates a PNG's image data without keeping it, only to count it and to
// find an error anywhere before its end: more than `allowed` bytes ends
// the count. Each deflate block is charged to `budget` as it begins (zlib
// stops before each with Z_BLOCK, and its header is read here): the
// decoder sets up its codes for every block, however little it holds. An
// Apple PNG holds raw deflate data (zlib does not stop before its first
// block).
TPngStream InflatePng(const unsigned char* data, size_t size, bool raw, uint64_t allowed, CDecodeBudget& budget)
{
    TPngStream stream;
    z_stream z = {};
    if (inflateInit2(&z, raw ? -15 : 15) != Z_OK) {
        stream.state = TPngStream::BROKEN;
        stream.error = "out of memory";
        return stream;
    }
    static const size_t kScratch = 64 * 1024;
    std::string scratch(kScratch, '\0');
    bool first = raw;
    // The IDAT chunk before this one: the last byte zlib took may be its.
    size_t previous = 0;
    for (size_t at = 8; WholeChunkAt(data, size, at) && stream.state == TPngStream::CUT; at += 12 + Be32(data + at)) {
        if (memcmp(data + at + 4, "IDAT", 4) != 0) continue;
        z.next_in = const_cast<unsigned char*>(data + at + 8);
        z.avail_in = Be32(data + at);
        while (z.avail_in > 0 && stream.state == TPngStream::CUT) {
            // Before a block: it begins with the bits of the last byte
            // taken that zlib has not used (the high ones).
            auto charge = [&](unsigned unused) {
                const size_t next = static_cast<size_t>(z.next_in - data);
                ++stream.blocks;
                uint32_t header = IdatBits(data, size, at, next, 0);
                if (unused && next > at + 8)
                    header = IdatBits(data, size, at, next - 1, 8 - unused);
                else if (unused && previous)
                    header = IdatBits(data, size, previous, previous + 7 + Be32(data + previous), 8 - unused);
                return budget.ChargeWork(1, DeflateBlockWork(header));
            };
            if (first) {
                first = false;
                if (!charge(0)) stream.state = TPngStream::TOO_MUCH_WORK;
                continue;
            }
            z.next_out = reinterpret_cast<unsigned char*>(&scratch[0]);
            z.avail_out = static_cast<uInt>(kScratch);
            const int r = inflate(&z, Z_BLOCK);
            stream.inflated += kScratch - z.avail_out;
            // Stopped before a block begins (after the stream's header or
            // a block's end), unless the one that ended was the last.
            const bool boundary = (z.data_type & (128 | 64)) == 128 && r == Z_OK;
            if (stream.inflated > allowed) {
                stream.state = TPngStream::TOO_LONG;
            } else if (boundary && !charge(z.data_type & 7)) {
                stream.state = TPngStream::TOO_MUCH_WORK;
            } else if (r == Z_STREAM_END) {
                stream.state = TPngStream::ENDED;
            } else if (r != Z_OK && r != Z_BUF_ERROR) {
                stream.state = TPngStream::BROKEN;
                stream.error = z.msg ? z.msg : "error " + std::to_string(r);
            } else if (r == Z_BUF_ERROR) {
                break; // needs the next chunk
            }
        }
        if (Be32(data + at) != 0) previous = at;
    }
    inflateEnd(&z);
    return stream;
}

// A BMP's rows are stored uncompressed (the decoder refuses RLE), so the
// bytes they need are known from the header: a file that holds fewer is
// truncated, and stb_image would still decode every row it announces,
// reading zeros past the end (78 bytes announcing 1795x8446 decode 45 MB
// of nothing). Such a file is refused before a row is decoded.
bool BmpRowsFit(const unsigned char* data, size_t size, uint32_t width, uint32_t height)
{
    if (size < 18) return true; // the decoder refuses it by itself
    const uint32_t offset = Le32(data + 10);
    const uint32_t headerSize = Le32(data + 14);
    const size_t bppAt = headerSize == 12 ? 24 : 28;
    if (size < bppAt + 2) return false;
    const uint32_t bpp = Le16(data + bppAt);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return true; // refused by stb
    // Rows are padded to 4 bytes; the last row's padding may be missing.
    const uint64_t rowBits = static_cast<uint64_t>(width) * bpp;
    const uint64_t stride = (rowBits + 31) / 32 * 4;
    const uint64_t needed = static_cast<uint64_t>(offset) + stride * (height - 1) + (rowBits + 7) / 8;
    return needed <= size;
}

// A TGA's pixels are stored raw or in run-length packets of at most 128
// pixels, each with a byte of its own, and the decoder reads zeros past the
// end of the data, its header's too: a file holding fewer bytes than its
// pixels need at the least is truncated, and is refused before it is
// decoded (17 bytes announced 1473x10242).
bool TgaPixelsFit(const unsigned char* data, size_t size, uint32_t width, uint32_t height)
{
    auto at = [&](size_t i) -> uint32_t { return i < size ? data[i] : 0u; };
    const uint32_t type = at(2);
    const bool indexed = at(1) == 1 && (type == 1 || type == 9);
    // The decoder passes over the id field and, for an indexed image, the
    // palette's first entries, then reads the palette: the pixels follow.
    uint64_t start = 18 + static_cast<uint64_t>(at(0));
    if (indexed) start += (at(3) | (at(4) << 8)) + static_cast<uint64_t>(at(5) | (at(6) << 8)) * ((at(7) + 7u) / 8u);
    const uint64_t pixelBytes = (at(16) + 7u) / 8u;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    const uint64_t needed = type >= 8 ? start + (pixels + 127) / 128 * (1 + pixelBytes) : start + pixels * pixelBytes;
    return needed <= size;
}

// What a JPEG's markers say about the work of decoding it, for the frame
// header the decoder uses: the first.
struct TJpegSurvey {
    bool tablesFit = true;
    bool frame = false;
    // A second frame header before the end: the decoder allocates by the
    // first and fails at the second, after decoding the scans between.
    bool secondFrame = false;
    bool progressive = false;
    uint32_t width = 0, height = 0;
    uint32_t components = 0;
    uint32_t h[4] = {}, v[4] = {};
    // The frame rounded up to whole units of the largest sampling: the
    // decoder walks each component of a scan at this size.
    uint64_t paddedPixels = 0;
    uint64_t scans = 0;
    // Each scan's components times the padded pixels, summed: how often
    // the decoder walks the image.
    uint64_t scanWork = 0;
    // The largest successive-approximation bit position of any scan.
    uint32_t pointTransform = 0;
    // The bytes between markers: the scans' entropy-coded data, which the
    // decoder reads code by code.
    uint64_t entropyBytes = 0;
    // The set-up work met, charged to the budget as the walk goes: the
    // tables the decoder builds, its scans, and every other segment.
    // `workRefused` when the budget refused a charge, and the walk stopped
    // there.
    uint64_t tables = 0, segments = 0;
    bool workRefused = false;
};

// A JPEG's Huffman tables must each hold at most 256 codes: this stb_image
// builds a table's code sizes into an array of 257 without checking the
// counts' sum. As the decoder reads them: a table starts wherever the
// segment has bytes left, its counts may run on past the segment, and past
// the end of the data they read as 0. Counts the tables of each class the
// segment holds (the decoder builds an AC table's fast table besides).
bool HuffmanTablesFit(const unsigned char* data, size_t size, size_t from, size_t end, uint64_t& dc, uint64_t& ac)
{
    size_t p = from;
    while (p < end) {
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i)
            if (i < size - p) codes += data[p + i];
        if (codes > 256) return false;
        ++((data[p] >> 4) == 1 ? ac : dc);
        p += 17 + codes;
    }
    return true;
}

// The quantisation tables of a segment, as the decoder reads them: 64
// values of one byte or two each after a byte of precision and number.
uint64_t QuantTables(const unsigned char* data, size_t from, size_t end)
{
    uint64_t tables = 0;
    for (size_t p = from; p < end; p += (data[p] >> 4) ? 129 : 65) ++tables;
    return tables;
}

// The markers are walked by their lengths, so payload bytes are never read
// as markers; entropy-coded data is skipped byte by byte (and counted, for
// the caller to charge), and a marker in it ends it, as for the decoder.
// Each structure's set-up work is charged to `budget` as it is met, those
// before the frame header twice (the decoder's header reader builds them
// as well).
TJpegSurvey SurveyJpeg(const unsigned char* data, size_t size, size_t at, CDecodeBudget& budget)
{
    TJpegSurvey survey;
    auto charge = [&](uint64_t count, uint64_t cost, uint64_t& counted) {
        counted += count;
        if (!survey.frame) count *= 2;
        if (!budget.ChargeWork(count, cost)) survey.workRefused = true;
        return !survey.workRefused;
    };
    while (size - at >= 2) {
        if (data[at] != 0xFF) {
            ++at;
            ++survey.entropyBytes;
            continue;
        }
        const unsigned char marker = data[at + 1];
        // Fill bytes, stuffed zeros, restarts and markers without a length.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            survey.entropyBytes += 2;
            continue;
        }
        if (marker == 0xD9 || size - at < 4) break;
        const size_t length = Be16(data + at + 2);
        const size_t end = length > size - at - 2 ? size : at + 2 + length;
        const unsigned char* body = data + at + 4;
        // A length below 2 does not even cover itself: no body.
        const size_t bodySize = end > at + 4 ? end - (at + 4) : 0;
        if (marker == 0xC4) {
            uint64_t dc = 0, ac = 0;
            if (!HuffmanTablesFit(data, size, at + 4, end, dc, ac)) {
                survey.tablesFit = false;
                break;
            }
            if (!charge(dc, WorkCost::kJpegDcTable, survey.tables) || !charge(ac, WorkCost::kJpegAcTable, survey.tables))
                break;
        } else if (marker == 0xDB) {
            if (!charge(QuantTables(data, at + 4, end), WorkCost::kJpegQuantTable, survey.tables)) break;
        } else if (marker == 0xDA) {
            if (!charge(1, WorkCost::kJpegScan, survey.scans)) break;
        } else if (!charge(1, WorkCost::kJpegSegment, survey.segments)) {
            break;
        }
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (survey.frame) {
                survey.secondFrame = true;
                break;
            }
            survey.frame = true;
            if (bodySize >= 6) {
                survey.progressive = marker == 0xC2;
                survey.height = Be16(body + 1);
                survey.width = Be16(body + 3);
                survey.components = body[5];
                uint32_t maxH = 1, maxV = 1;
                for (uint32_t i = 0; i < survey.components && i < 4 && 6 + i * 3 + 1 < bodySize; ++i) {
                    survey.h[i] = body[6 + i * 3 + 1] >> 4;
                    survey.v[i] = body[6 + i * 3 + 1] & 15;
                    maxH = std::max(maxH, survey.h[i]);
                    maxV = std::max(maxV, survey.v[i]);
                }
                const uint64_t unitX = 8ull * maxH, unitY = 8ull * maxV;
                survey.paddedPixels =
                    (survey.width + unitX - 1) / unitX * unitX * ((survey.height + unitY - 1) / unitY * unitY);
            }
        }
        if (marker == 0xDA && bodySize >= 1) {
            const uint32_t count = body[0];
            survey.scanWork += count * survey.paddedPixels;
            const size_t approximation = 1 + count * 2 + 2;
            if (approximation < bodySize) {
                const uint32_t high = body[approximation] >> 4, low = body[approximation] & 15;
                survey.pointTransform = std::max({survey.pointTransform, high, low});
            }
        }
        at = end;
    }
    return survey;
}

// The most stb_image holds at once for a JPEG: each component at its
// padded size (and a progressive one's coefficients, 2 bytes each), a row
// of each for resampling and the output.
uint64_t JpegHeld(const TJpegSurvey& s)
{
    const uint64_t pixels = static_cast<uint64_t>(s.width) * s.height;
    uint32_t maxH = 1, maxV = 1;
    for (uint32_t i = 0; i < s.components && i < 4; ++i) {
        maxH = std::max(maxH, s.h[i]);
        maxV = std::max(maxV, s.v[i]);
    }
    const uint64_t unitsX = (s.width + 8ull * maxH - 1) / (8ull * maxH);
    const uint64_t unitsY = (s.height + 8ull * maxV - 1) / (8ull * maxV);
    uint64_t held = 0;
    for (uint32_t i = 0; i < s.components && i < 4; ++i) {
        const uint64_t samples = unitsX * std::max(1u, s.h[i]) * 8 * unitsY * std::max(1u, s.v[i]) * 8;
        held += samples + 15 + (s.progressive ? samples * 2 + 15 : 0) + s.width + 3;
    }
    return kSmallBlocks + held + pixels * 4 + 1;
}

} // namespace

CImageScreen::~CImageScreen() { DropSafeCopy(); }

void CImageScreen::DropSafeCopy()
{
    m_safeCopy.clear();
    m_safeCopy.shrink_to_fit();
    m_budget.Release(m_safeCopyCharged);
    m_safeCopyCharged = 0;
}

TDecodeResult CImageScreen::Refuse(TDecodeResult result, const std::string& why)
{
    m_refusal = why;
    return result;
}

TDecodeResult CImageScreen::CheckHeld(uint64_t held)
{
    if (held <= m_budget.Left()) return DECODE_OK;
    return Refuse(DECODE_TOO_LARGE,
                  RefusalText("decoding its %d x %d pixels takes %s, more than the %s left of the %s an image may "
                              "hold",
                              m_width, m_height, Mib(held).c_str(), Mib(m_budget.Left()).c_str(),
                              Mib(m_budget.Limit()).c_str()));
}

TDecodeResult CImageScreen::CheckPngBuffers(uint64_t allocated)
{
    if (allocated > m_budget.WorkLeft(WorkCost::kPngBufferByte))
        return Refuse(DECODE_TOO_LARGE,
                      WorkRefusal(RefusalText("buffers for the %d x %d pixels and their bitmap (%s allocated one "
                                              "after another)",
                                              m_width, m_height, Mib(allocated).c_str()),
                                  m_budget));
    m_budget.SetAllocationWork(WorkCost::kPngBufferByte);
    return DECODE_OK;
}

TDecodeResult CImageScreen::Screen(const unsigned char* data, size_t size)
{
    m_bytes = data;
    m_size = size;
    m_width = m_height = 0;
    m_refusal.clear();
    DropSafeCopy();
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return DECODE_FAILED;
    // GIFs are decoded by our own code (CGifComposer), never by stb_image.
    if (IsGif(data, size)) return DECODE_FAILED;
    // Before stb_image reads anything: its header reader grows a PNG's
    // buffer by what chunks declare and builds a JPEG's Huffman tables.
    if (IsPng(data, size) && !PngChunksFit(data, size)) return DECODE_FAILED;
    const size_t jpeg = JpegStart(data, size);
    TJpegSurvey survey;
    if (jpeg) {
        survey = SurveyJpeg(data, size, jpeg, m_budget);
        if (!survey.tablesFit) return DECODE_FAILED;
        if (survey.workRefused)
            return Refuse(DECODE_TOO_LARGE,
                          WorkRefusal("tables, scans and other segments (" + std::to_string(survey.tables) + ", " +
                                          std::to_string(survey.scans) + " and " + std::to_string(survey.segments) +
                                          " counted)",
                                      m_budget));
        if (survey.secondFrame)
            return Refuse(DECODE_REFUSED, "it has a second frame header before its end, and the decoder sizes the "
                                          "image by the first");
    }
    int width = 0, height = 0, channels = 0;
    // The header alone: what decoding would allocate is known before it does.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) return DECODE_FAILED;
    // A BMP stored top-down announces its height negative. The decoder
    // takes the magnitude when it decodes, but its header reader hands the
    // field over as stored.
    if (height < 0 && height != INT_MIN && IsBmp(data, size)) height = -height;
    if (width <= 0 || height <= 0) return DECODE_FAILED;
    m_width = width;
    m_height = height;
    const uint64_t decoded = DecodedBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (decoded > kMaxDecodedImageBytes)
        return Refuse(DECODE_TOO_LARGE,
                      RefusalText("its header announces %d x %d pixels (%s decoded), more than the %s an image may "
                                  "take",
                                  width, height, Mib(decoded).c_str(), Mib(kMaxDecodedImageBytes).c_str()));
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    const uint64_t pixels = static_cast<uint64_t>(w) * h;
    if (IsPng(data, size)) return ScreenPng();
    if (jpeg) {
        if (survey.scanWork > kMaxJpegScanWork)
            return Refuse(DECODE_TOO_LARGE,
                          RefusalText("its %s scans walk %s component pixels, more than the %s an image may take",
                                      std::to_string(survey.scans).c_str(), std::to_string(survey.scanWork).c_str(),
                                      std::to_string(kMaxJpegScanWork).c_str()));
        // Past this a point transform shifts every bit of an 8-bit
        // sample's coefficients away; the decoder's arithmetic overflows.
        if (survey.progressive && survey.pointTransform > 10) return DECODE_FAILED;
        // Every code is charged as one of the longest, which the decoder
        // reads the slow way, bit length by bit length.
        if (!m_budget.ChargeWork(survey.entropyBytes, WorkCost::kJpegEntropyByte) ||
            !m_budget.ChargeWork(survey.scanWork, WorkCost::kJpegScanPixel))
            return Refuse(DECODE_TOO_LARGE,
                          WorkRefusal(RefusalText("%s bytes of entropy-coded data in %s scans over %s component "
                                                  "pixels",
                                                  std::to_string(survey.entropyBytes).c_str(),
                                                  std::to_string(survey.scans).c_str(),
                                                  std::to_string(survey.scanWork).c_str()),
                                      m_budget));
        return CheckHeld(JpegHeld(survey));
    }
    if (IsPsd(data, size)) return ScreenPsd();
    if (IsPic(data, size)) return ScreenPic();
    if (IsBmp(data, size)) {
        if (!BmpRowsFit(data, size, w, h)) return DECODE_FAILED;
        // Its pixels at 4 channels.
        return CheckHeld(kSmallBlocks + pixels * 4);
    }
    // A TGA has no signature: the decoder tries it after every format that has one.
    if (!TgaPixelsFit(data, size, w, h)) return DECODE_FAILED;
    // Its pixels as stored beside the same at 4 channels.
    return CheckHeld(kSmallBlocks + pixels * 8);
}

TDecodeResult CImageScreen::ScreenPng()
{
    // The header chunk is first (the decoder refuses it elsewhere).
    if (m_size < 8 + 8 + 13 || memcmp(m_bytes + 12, "IHDR", 4) != 0) return DECODE_FAILED;
    const TPngHeader header = ReadPngHeader(m_bytes, m_size);
    static const uint32_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint32_t channels = header.colour < 7 ? kChannels[header.colour] : 0;
    if (channels == 0 || header.depth == 0 || header.depth > 16) return DECODE_FAILED;
    // Exactly these bytes are needed: the decoder grows its buffer for as
    // much as the data inflates to, and only then compares.
    const uint64_t needed = PngRawBytes(header.width, header.height, channels, header.depth, header.interlaced);
    const TPngDecode decode = PlayPngDecode(header, needed, m_size, m_budget.Freed());
    const TDecodeResult held = CheckHeld(decode.peak);
    if (held != DECODE_OK) return held;
    if (!m_budget.ChargeWork(header.chunks + header.walkedTwice, WorkCost::kPngChunk))
        return Refuse(DECODE_TOO_LARGE, WorkRefusal(std::to_string(header.chunks) + " chunks", m_budget));
    const TPngStream stream = InflatePng(m_bytes, m_size, header.apple, needed, m_budget);
    switch (stream.state) {
    case TPngStream::TOO_MUCH_WORK:
        return Refuse(DECODE_TOO_LARGE,
                      WorkRefusal("image data's deflate blocks (" + std::to_string(stream.blocks) + " counted)",
                                  m_budget));
    case TPngStream::TOO_LONG:
        return Refuse(DECODE_TOO_LARGE, RefusalText("its data inflates past the %s its %d x %d pixels need",
                                                    Mib(needed).c_str(), m_width, m_height));
    case TPngStream::BROKEN:
        // The decoder would go on where zlib stops, and inflate whatever
        // follows.
        return Refuse(DECODE_REFUSED, RefusalText("its image data is broken after %s inflated bytes (zlib: %s)",
                                                  std::to_string(stream.inflated).c_str(), stream.error.c_str()));
    case TPngStream::CUT:
        return Refuse(DECODE_REFUSED, RefusalText("its image data ends before its zlib stream does (after %s "
                                                  "inflated bytes)",
                                                  std::to_string(stream.inflated).c_str()));
    case TPngStream::ENDED:
        break;
    }
    // Short of its pixels: the decoder refuses it after allocating for them.
    if (stream.inflated < needed) return DECODE_FAILED;
    return CheckPngBuffers(decode.allocated);
}

TDecodeResult CImageScreen::ScreenPic()
{
    const uint32_t width = static_cast<uint32_t>(m_width), height = static_cast<uint32_t>(m_height);
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    // A PIC's rows come packet by packet; each packet's part of a row takes
    // at least a count byte and a value (run-length) or every pixel's
    // channels (raw). The decoder fills the whole image before it reads a
    // row, so a file too short for its rows is refused first. Each packet
    // is a pass over every pixel, however few bytes its runs take.
    size_t at = 104; // the header, the size, the ratio, the fields and the pad
    uint64_t rowBytes = 0;
    for (uint32_t packets = 1; packets <= 10; ++packets) {
        if (at + 4 > m_size) return DECODE_FAILED; // the decoder refuses it by itself
        const bool chained = m_bytes[at] != 0;
        const uint32_t type = m_bytes[at + 2];
        uint32_t channels = 0;
        for (uint32_t mask = 0x80; mask >= 0x10; mask >>= 1) channels += (m_bytes[at + 3] & mask) ? 1 : 0;
        at += 4;
        if (type == 0) rowBytes += static_cast<uint64_t>(width) * channels;
        else if (type == 1) rowBytes += (width + 254) / 255 * (1 + static_cast<uint64_t>(channels));
        else if (type == 2) rowBytes += 1 + channels;
        if (chained) continue;
        if (at + rowBytes * height > m_size) return DECODE_FAILED;
        if (packets * pixels > kMaxPicWork)
            return Refuse(DECODE_TOO_LARGE,
                          RefusalText("its %u packets pass over its %d x %d pixels %u times, %s pixels, more than "
                                      "the %s an image may take",
                                      packets, m_width, m_height, packets,
                                      std::to_string(packets * pixels).c_str(), std::to_string(kMaxPicWork).c_str()));
        // Its pixels at 4 channels.
        return CheckHeld(kSmallBlocks + pixels * 4);
    }
    return DECODE_FAILED; // too many packets: the decoder refuses it
}

TDecodeResult CImageScreen::ScreenPsd()
{
    // Signature, version, reserved, channels, height, width, depth, mode.
    if (m_size < 26) return DECODE_FAILED;
    const uint32_t channels = Be16(m_bytes + 12), depth = Be16(m_bytes + 22);
    // The decoder makes up every plane that is missing.
    if (channels == 0)
        return Refuse(DECODE_REFUSED, "it has no channels, and the decoder would make up every pixel");
    size_t at = 26;
    // Colour mode data, image resources and layers, each after its length.
    for (int i = 0; i < 3; ++i) {
        if (m_size - at < 4) return DECODE_FAILED;
        const uint32_t length = Be32(m_bytes + at);
        at += 4;
        if (length > m_size - at) return DECODE_FAILED;
        at += length;
    }
    if (m_size - at < 2) return DECODE_FAILED;
    const uint32_t compression = Be16(m_bytes + at);
    at += 2;
    const uint64_t pixels = static_cast<uint64_t>(m_width) * static_cast<uint64_t>(m_height);
    const uint32_t planes = channels < 4 ? channels : 4;
    // Like a BMP's rows, the planes must be there: the decoder reads zeros
    // past the end for every pixel announced. A run holds at most 128.
    if (compression == 0) {
        if (pixels * planes * (depth / 8) > m_size - at) return DECODE_FAILED;
    } else if (compression == 1) {
        const uint64_t counts = static_cast<uint64_t>(m_height) * channels * 2;
        if (counts > m_size - at || (pixels * planes + 127) / 128 > m_size - at - counts) return DECODE_FAILED;
        // The decoder walks the runs byte by byte until each plane is
        // full, and a no-op byte fills nothing: every byte of them counts.
        const uint64_t runs = m_size - at - counts;
        if (!m_budget.ChargeWork(runs, WorkCost::kPsdRunLengthByte))
            return Refuse(DECODE_TOO_LARGE, WorkRefusal(std::to_string(runs) + " bytes of runs", m_budget));
    }
    const bool copy = channels >= 4 && compression <= 1 && (depth == 8 || depth == 16);
    // Its pixels at 4 channels, and a copy made safe (below).
    const uint64_t copyBytes = copy ? 40 + pixels * 4 : 0;
    const TDecodeResult held = CheckHeld(kSmallBlocks + copyBytes + pixels * 4);
    if (held != DECODE_OK || !copy) return held;

    // With an alpha channel the decoder takes the colours as blended with
    // white and takes the white out again: a colour darker than its alpha
    // allows turns negative, which it converts to a byte regardless. So the
    // planes are read here as it reads them (8 bits a sample) and handed to
    // it uncompressed, each colour no darker than its alpha allows. Each
    // pixel is then copied and un-matted twice, here and by the decoder.
    if (!m_budget.ChargeWork(pixels, WorkCost::kPsdSafePixel))
        return Refuse(DECODE_TOO_LARGE,
                      WorkRefusal(RefusalText("%d x %d pixels made safe and un-matted", m_width, m_height), m_budget));
    if (!m_budget.Charge(copyBytes))
        return Refuse(DECODE_TOO_LARGE, RefusalText("its planes made safe take %s, more than the %s left",
                                                    Mib(copyBytes).c_str(), Mib(m_budget.Left()).c_str()));
    m_safeCopyCharged = copyBytes;
    std::string& copied = m_safeCopy;
    copied.reserve(copyBytes);
    copied.assign(reinterpret_cast<const char*>(m_bytes), 26);
    copied[12] = 0;
    copied[13] = 4;
    copied[22] = 0;
    copied[23] = 8;
    copied.append(14, '\0'); // three empty sections, no compression
    const size_t planeAt = copied.size();
    copied.resize(planeAt + pixels * 4);
    unsigned char* out = reinterpret_cast<unsigned char*>(&copied[planeAt]);
    size_t in = at + (compression ? static_cast<size_t>(m_height) * channels * 2 : 0);
    auto next = [&]() -> unsigned char { return in < m_size ? m_bytes[in++] : (++in, 0); };
    for (uint32_t plane = 0; plane < 4; ++plane) {
        unsigned char* p = out + plane * pixels;
        uint64_t done = 0;
        while (done < pixels) {
            if (!compression) {
                p[done++] = next();
                if (depth == 16) next();
                continue;
            }
            const unsigned length = next();
            if (length == 128) continue;
            const uint64_t run = length < 128 ? length + 1 : 257 - length;
            if (run > pixels - done) return DECODE_FAILED;
            if (length < 128) {
                for (uint64_t i = 0; i < run; ++i) p[done++] = next();
            } else {
                memset(p + done, next(), run);
                done += run;
            }
        }
    }
    const unsigned char* alpha = out + 3 * pixels;
    for (uint32_t plane = 0; plane < 3; ++plane) {
        unsigned char* p = out + plane * pixels;
        for (uint64_t i = 0; i < pixels; ++i)
            if (alpha[i] != 0 && p[i] < 255 - alpha[i]) p[i] = static_cast<unsigned char>(255 - alpha[i]);
    }
    m_bytes = reinterpret_cast<const unsigned char*>(copied.data());
    m_size = copied.size();
    return DECODE_OK;
}

} // namespace SkinUI
