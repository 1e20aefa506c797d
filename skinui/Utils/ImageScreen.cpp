// CImageScreen: the checks made before stb_image sees an image's bytes.
#include "Utils/ImageScreen.h"

#include <limits.h>
#include <string.h>

#include <zlib.h>

#include <stb_image.h>

namespace SkinUI {

namespace {

uint32_t Be16(const unsigned char* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }
uint32_t Be32(const unsigned char* p) { return (Be16(p) << 16) | Be16(p + 2); }
uint32_t Le16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t Le32(const unsigned char* p) { return Le16(p) | (Le16(p + 2) << 16); }

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const unsigned char* data, size_t size) { return size >= 8 && memcmp(data, kPngSignature, 8) == 0; }
bool IsGif(const unsigned char* data, size_t size) { return size >= 4 && memcmp(data, "GIF8", 4) == 0; }
bool IsPsd(const unsigned char* data, size_t size) { return size >= 4 && memcmp(data, "8BPS", 4) == 0; }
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

// The bytes a PNG's image data inflates to when it holds exactly the
// pixels its header announces: one filter byte a row, rows of whole bytes,
// and seven smaller images of their own when interlaced.
uint64_t PngRawBytes(uint32_t width, uint32_t height, uint32_t channels, uint32_t depth, bool interlaced)
{
    static const uint32_t kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const uint32_t passes = interlaced ? 7 : 1;
    uint64_t total = 0;
    for (uint32_t p = 0; p < passes; ++p) {
        const uint32_t x0 = interlaced ? kPass[p][0] : 0, y0 = interlaced ? kPass[p][1] : 0;
        const uint32_t dx = interlaced ? kPass[p][2] : 1, dy = interlaced ? kPass[p][3] : 1;
        if (width <= x0 || height <= y0) continue;
        const uint64_t columns = (width - x0 + dx - 1) / dx, rows = (height - y0 + dy - 1) / dy;
        total += rows * (1 + (columns * channels * depth + 7) / 8);
    }
    return total;
}

// Inflates a PNG's image data without keeping it, only to count it: more
// than `allowed` bytes ends the count. An Apple PNG (a CgBI chunk) holds raw
// deflate data. Broken data is left for the decoder to refuse.
uint64_t PngInflatedBytes(const unsigned char* data, size_t size, uint64_t allowed)
{
    bool raw = false;
    for (size_t at = 8; WholeChunkAt(data, size, at); at += 12 + Be32(data + at))
        if (memcmp(data + at + 4, "CgBI", 4) == 0) raw = true;
    z_stream z = {};
    if (inflateInit2(&z, raw ? -15 : 15) != Z_OK) return 0;
    static const size_t kScratch = 64 * 1024;
    std::string scratch(kScratch, '\0');
    uint64_t total = 0;
    bool ended = false;
    for (size_t at = 8; !ended && WholeChunkAt(data, size, at) && total <= allowed; at += 12 + Be32(data + at)) {
        if (memcmp(data + at + 4, "IDAT", 4) != 0) continue;
        z.next_in = const_cast<unsigned char*>(data + at + 8);
        z.avail_in = Be32(data + at);
        while (z.avail_in > 0 && total <= allowed) {
            z.next_out = reinterpret_cast<unsigned char*>(&scratch[0]);
            z.avail_out = static_cast<uInt>(kScratch);
            const int r = inflate(&z, Z_NO_FLUSH);
            total += kScratch - z.avail_out;
            if (r == Z_STREAM_END) ended = true;
            if (r != Z_OK) break;
        }
    }
    inflateEnd(&z);
    return total;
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
// end of the data: a file holding fewer bytes than its pixels need at the
// least is truncated, and is refused before it is decoded.
bool TgaPixelsFit(const unsigned char* data, size_t size, uint32_t width, uint32_t height)
{
    if (size < 18) return true; // the decoder refuses it by itself
    const uint32_t type = data[2];
    const bool indexed = data[1] == 1 && (type == 1 || type == 9);
    // The decoder passes over the id field and, for an indexed image, the
    // palette's first entries, then reads the palette: the pixels follow.
    uint64_t start = 18 + static_cast<uint64_t>(data[0]);
    if (indexed) start += Le16(data + 3) + static_cast<uint64_t>(Le16(data + 5)) * ((data[7] + 7u) / 8u);
    const uint64_t pixelBytes = (data[16] + 7u) / 8u;
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    const uint64_t needed = type >= 8 ? start + (pixels + 127) / 128 * (1 + pixelBytes) : start + pixels * pixelBytes;
    return needed <= size;
}

// A PIC's rows come packet by packet; each packet's part of a row takes at
// least a count byte and a value (run-length) or every pixel's channels
// (raw). The decoder fills the whole image before it reads a row, so a file
// too short for its rows is refused first.
bool PicRowsFit(const unsigned char* data, size_t size, uint32_t width, uint32_t height)
{
    size_t at = 104; // the header, the size, the ratio, the fields and the pad
    uint64_t rowBytes = 0;
    for (int packet = 0; packet < 10; ++packet) {
        if (at + 4 > size) return true; // the decoder refuses it by itself
        const bool chained = data[at] != 0;
        const uint32_t type = data[at + 2];
        uint32_t channels = 0;
        for (uint32_t mask = 0x80; mask >= 0x10; mask >>= 1) channels += (data[at + 3] & mask) ? 1 : 0;
        at += 4;
        if (type == 0) rowBytes += static_cast<uint64_t>(width) * channels;
        else if (type == 1) rowBytes += (width + 254) / 255 * (1 + static_cast<uint64_t>(channels));
        else if (type == 2) rowBytes += 1 + channels;
        if (!chained) return at + rowBytes * height <= size;
    }
    return true; // too many packets: the decoder refuses it
}

// What a JPEG's markers say about the work of decoding it.
struct TJpegSurvey {
    bool tablesFit = true;
    bool progressive = false;
    uint32_t components = 0;
    // The frame rounded up to whole units of the largest sampling: the
    // decoder holds each component at this size.
    uint64_t paddedPixels = 0;
    uint32_t scans = 0;
    // Each scan's components times the padded pixels, summed: how often
    // the decoder walks the image.
    uint64_t scanWork = 0;
    // The largest successive-approximation bit position of any scan.
    uint32_t pointTransform = 0;
};

// A JPEG's Huffman tables must each hold at most 256 codes: this stb_image
// builds a table's code sizes into an array of 257 without checking the
// counts' sum. As the decoder reads them: a table starts wherever the
// segment has bytes left, its counts may run on past the segment, and past
// the end of the data they read as 0.
bool HuffmanTablesFit(const unsigned char* data, size_t size, size_t from, size_t end)
{
    size_t p = from;
    while (p < end) {
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i)
            if (i < size - p) codes += data[p + i];
        if (codes > 256) return false;
        p += 17 + codes;
    }
    return true;
}

// The markers are walked by their lengths, so payload bytes are never read
// as markers; entropy-coded data is skipped byte by byte.
TJpegSurvey SurveyJpeg(const unsigned char* data, size_t size, size_t at)
{
    TJpegSurvey survey;
    while (size - at >= 2) {
        if (data[at] != 0xFF) {
            ++at;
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
            continue;
        }
        if (marker == 0xD9 || size - at < 4) break;
        const size_t length = Be16(data + at + 2);
        const size_t end = length > size - at - 2 ? size : at + 2 + length;
        const unsigned char* body = data + at + 4;
        // A length below 2 does not even cover itself: no body.
        const size_t bodySize = end > at + 4 ? end - (at + 4) : 0;
        if (marker == 0xC4 && !HuffmanTablesFit(data, size, at + 4, end)) {
            survey.tablesFit = false;
            break;
        }
        if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && bodySize >= 6) {
            survey.progressive = marker == 0xC2;
            const uint32_t height = Be16(body + 1), width = Be16(body + 3);
            survey.components = body[5];
            uint32_t maxH = 1, maxV = 1;
            for (uint32_t i = 0; i < survey.components && 6 + i * 3 + 1 < bodySize; ++i) {
                const uint32_t h = body[6 + i * 3 + 1] >> 4, v = body[6 + i * 3 + 1] & 15;
                if (h > maxH) maxH = h;
                if (v > maxV) maxV = v;
            }
            const uint64_t unitX = 8ull * maxH, unitY = 8ull * maxV;
            survey.paddedPixels = (width + unitX - 1) / unitX * unitX * ((height + unitY - 1) / unitY * unitY);
        }
        if (marker == 0xDA && bodySize >= 1) {
            const uint32_t count = body[0];
            ++survey.scans;
            survey.scanWork += count * survey.paddedPixels;
            const size_t approximation = 1 + count * 2 + 2;
            if (approximation < bodySize) {
                const uint32_t high = body[approximation] >> 4, low = body[approximation] & 15;
                if (high > survey.pointTransform) survey.pointTransform = high;
                if (low > survey.pointTransform) survey.pointTransform = low;
            }
        }
        at = end;
    }
    return survey;
}

// The most bytes stb_image holds at once while decoding an image of
// `pixels`, its output included, for the formats whose cost needs no survey:
// a PNG's inflated data beside its pixels at their stored depth; a GIF's
// canvas, background and history; a PSD's 16-bit samples beside the 8-bit
// ones it converts them to; for the rest, pixels read beside pixels made.
uint64_t WorkingBytes(const unsigned char* data, size_t size, uint64_t pixels)
{
    const bool deep = stbi_is_16_bit_from_memory(data, static_cast<int>(size)) != 0;
    if (IsPng(data, size)) return pixels * (deep ? 16 : 8);
    if (IsGif(data, size)) return pixels * 9;
    if (IsPsd(data, size)) return pixels * (deep ? 12 : 8);
    return pixels * 8;
}

} // namespace

TDecodeResult CImageScreen::Refuse(const std::string& why)
{
    m_refusal = why;
    return DECODE_TOO_LARGE;
}

TDecodeResult CImageScreen::Screen(const unsigned char* data, size_t size)
{
    m_bytes = data;
    m_size = size;
    m_width = m_height = 0;
    m_refusal.clear();
    m_safeCopy.clear();
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return DECODE_FAILED;
    // Before stb_image reads anything: its header reader grows a PNG's
    // buffer by what chunks declare and builds a JPEG's Huffman tables.
    if (IsPng(data, size) && !PngChunksFit(data, size)) return DECODE_FAILED;
    const size_t jpeg = JpegStart(data, size);
    TJpegSurvey survey;
    if (jpeg) {
        survey = SurveyJpeg(data, size, jpeg);
        if (!survey.tablesFit) return DECODE_FAILED;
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
        return Refuse(RefusalText("its header announces %d x %d pixels (%s decoded), more than the %s an image may "
                                  "take",
                                  width, height, Mib(decoded).c_str(), Mib(kMaxDecodedImageBytes).c_str()));
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    uint64_t working = WorkingBytes(data, size, pixels);
    if (jpeg) {
        // Each component at its padded size, and a progressive JPEG's
        // coefficients (2 bytes each) until its last scan, beside the output.
        working = survey.paddedPixels * survey.components * (survey.progressive ? 3 : 1) + decoded;
        if (survey.scanWork > kMaxJpegScanWork)
            return Refuse(RefusalText("its %u scans walk %s component pixels, more than the %s an image may take",
                                      survey.scans, std::to_string(survey.scanWork).c_str(),
                                      std::to_string(kMaxJpegScanWork).c_str()));
        // Past this a point transform shifts every bit of an 8-bit
        // sample's coefficients away; the decoder's arithmetic overflows.
        if (survey.progressive && survey.pointTransform > 10) return DECODE_FAILED;
    }
    if (working > kMaxDecodingBytes)
        return Refuse(RefusalText("decoding its %d x %d pixels takes %s, more than the %s the decoder may hold",
                                  width, height, Mib(working).c_str(), Mib(kMaxDecodingBytes).c_str()));
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    if (IsBmp(data, size) && !BmpRowsFit(data, size, w, h)) return DECODE_FAILED;
    if (IsPic(data, size) && !PicRowsFit(data, size, w, h)) return DECODE_FAILED;
    // A TGA has no signature: the decoder tries it after every format that has one.
    const bool tga = !IsPng(data, size) && !jpeg && !IsGif(data, size) && !IsBmp(data, size) && !IsPsd(data, size) &&
                     !IsPic(data, size);
    if (tga && !TgaPixelsFit(data, size, w, h)) return DECODE_FAILED;
    if (IsPng(data, size)) return ScreenPng();
    if (IsPsd(data, size)) return ScreenPsd();
    return DECODE_OK;
}

TDecodeResult CImageScreen::ScreenPng()
{
    // The header chunk is first (the decoder refuses it elsewhere).
    if (m_size < 8 + 8 + 13 || memcmp(m_bytes + 12, "IHDR", 4) != 0) return DECODE_FAILED;
    const unsigned char* header = m_bytes + 16;
    const uint32_t depth = header[8], colour = header[9];
    static const uint32_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint32_t channels = colour < 7 ? kChannels[colour] : 0;
    if (channels == 0 || depth == 0 || depth > 16) return DECODE_FAILED;
    // The decoder grows its buffer for as much as the data inflates to,
    // and only then compares it with what the header announced.
    const uint64_t allowed = PngRawBytes(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height), channels,
                                         depth, header[12] != 0);
    if (PngInflatedBytes(m_bytes, m_size, allowed) > allowed) {
        return Refuse(RefusalText("its data inflates past the %s its %d x %d pixels need", Mib(allowed).c_str(),
                                  m_width, m_height));
    }
    return DECODE_OK;
}

TDecodeResult CImageScreen::ScreenPsd()
{
    // Signature, version, reserved, channels, height, width, depth, mode.
    if (m_size < 26) return DECODE_FAILED;
    const uint32_t channels = Be16(m_bytes + 12), depth = Be16(m_bytes + 22);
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
    }
    if (channels < 4 || compression > 1 || (depth != 8 && depth != 16)) return DECODE_OK;

    // With an alpha channel the decoder takes the colours as blended with
    // white and takes the white out again: a colour darker than its alpha
    // allows turns negative, which it converts to a byte regardless. So the
    // planes are read here as it reads them (8 bits a sample) and handed to
    // it uncompressed, each colour no darker than its alpha allows.
    std::string& copy = m_safeCopy;
    copy.assign(reinterpret_cast<const char*>(m_bytes), 26);
    copy[12] = 0;
    copy[13] = 4;
    copy[22] = 0;
    copy[23] = 8;
    copy.append(14, '\0'); // three empty sections, no compression
    const size_t planeAt = copy.size();
    copy.resize(planeAt + pixels * 4);
    unsigned char* out = reinterpret_cast<unsigned char*>(&copy[planeAt]);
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
    m_bytes = reinterpret_cast<const unsigned char*>(copy.data());
    m_size = copy.size();
    return DECODE_OK;
}

} // namespace SkinUI
