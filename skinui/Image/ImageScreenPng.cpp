// CImageScreen: a PNG's screen. Its chunks are walked as the decoder walks
// them, its decode played on a budget of the build's kind to learn what its
// buffers hold, and its image data inflated once, block by block, to learn
// how much it inflates to, what each deflate block costs to set up and
// whether zlib meets an error the decoder would pass over.
#include "Image/ImageScreen.h"

#include "Image/ByteOrder.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <zlib.h>

namespace SkinUI {

namespace {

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
    blocks.Charge(file + CImageScreen::kSmallBlocks);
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


} // namespace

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

TDecodeResult CImageScreen::ScreenPng()
{
    // Before the decoder's header reader grows its buffer by what the
    // chunks declare.
    if (!PngChunksFit(m_bytes, m_size)) return DECODE_FAILED;
    const TDecodeResult size = ScreenHeader();
    if (size != DECODE_OK) return size;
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

} // namespace SkinUI
