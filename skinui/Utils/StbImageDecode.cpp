// stb_image is compiled here, once, with only the formats skins use and
// without its file access (the loaders read the bytes themselves).
#include "Utils/StbImageDecode.h"

#include <limits.h>
#include <string.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_ONLY_PSD
#define STBI_ONLY_PIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace SkinUI {

namespace {

// A PNG's chunks must each fit in the bytes there are: stb_image grows its
// buffer for the image data by the length a chunk declares before reading
// it, so a chunk of a few bytes that declares 300 MB would be allocated.
bool PngChunksFit(const unsigned char* data, size_t size)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || memcmp(data, kSignature, 8) != 0) return true; // not a PNG
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = (static_cast<uint32_t>(data[at]) << 24) | (static_cast<uint32_t>(data[at + 1]) << 16) |
                                (static_cast<uint32_t>(data[at + 2]) << 8) | data[at + 3];
        // Length, type, data and CRC.
        if (length > size - at - 12) return false;
        if (memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

// A JPEG's Huffman tables must each hold at most 256 codes: this stb_image
// builds a table's code sizes into an array of 257 without checking the
// counts' sum. The markers are walked by their lengths, so payload bytes
// are never read as markers; entropy-coded data is skipped byte by byte.
bool JpegTablesFit(const unsigned char* data, size_t size)
{
    // The decoder takes fill bytes (0xFF) before the start marker as well.
    size_t at = 0;
    while (at < size && data[at] == 0xFF) ++at;
    if (at == 0 || at >= size || data[at] != 0xD8) return true; // not a JPEG
    ++at;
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
        if (marker == 0xD9 || size - at < 4) return true;
        const size_t length = (static_cast<size_t>(data[at + 2]) << 8) | data[at + 3];
        const size_t end = length > size - at - 2 ? size : at + 2 + length;
        if (marker == 0xC4) {
            // As the decoder reads them: a table starts wherever the
            // segment has bytes left, its counts may run on past the
            // segment, and past the end of the data they read as 0.
            size_t p = at + 4;
            while (p < end) {
                size_t codes = 0;
                for (size_t i = 1; i <= 16; ++i)
                    if (i < size - p) codes += data[p + i];
                if (codes > 256) return false;
                p += 17 + codes;
            }
        }
        at = end;
    }
    return true;
}

// Data starting so is read by stb_image's BMP reader if by any: the PNG,
// JPEG and GIF signatures start otherwise, and the formats tried after BMP
// have no signed height to announce.
bool IsBmp(const unsigned char* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

uint32_t Le16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t Le32(const unsigned char* p) { return Le16(p) | (Le16(p + 2) << 16); }

// A BMP's rows are stored uncompressed (the decoder refuses RLE), so the
// bytes they need are known from the header: a file that holds fewer is
// truncated, and stb_image would still decode every row it announces,
// reading zeros past the end (78 bytes announcing 1795x8446 decode 45 MB
// of nothing). Such a file is refused before a row is decoded.
bool BmpRowsFit(const unsigned char* data, size_t size, uint32_t width, uint32_t height)
{
    if (!IsBmp(data, size)) return true;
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

} // namespace

CDecodedImage::~CDecodedImage() { Clear(); }

void CDecodedImage::Clear()
{
    if (m_pixels) stbi_image_free(m_pixels);
    m_pixels = nullptr;
    m_width = m_height = 0;
}

TDecodeResult CDecodedImage::Decode(const unsigned char* data, size_t size)
{
    Clear();
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return DECODE_FAILED;
    // Before stb_image reads anything: its header reader builds a JPEG's
    // Huffman tables too.
    if (!PngChunksFit(data, size) || !JpegTablesFit(data, size)) return DECODE_FAILED;
    int width = 0, height = 0, channels = 0;
    // The header alone: what decoding would allocate is known before it does.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) return DECODE_FAILED;
    // A BMP stored top-down announces its height negative. The decoder
    // takes the magnitude when it decodes, but its header reader hands the
    // field over as stored.
    if (height < 0 && height != INT_MIN && IsBmp(data, size)) height = -height;
    if (width <= 0 || height <= 0) return DECODE_FAILED;
    if (DecodedBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height)) > kMaxDecodedImageBytes) {
        m_width = width;
        m_height = height;
        return DECODE_TOO_LARGE;
    }
    if (!BmpRowsFit(data, size, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) return DECODE_FAILED;
    m_pixels = stbi_load_from_memory(data, static_cast<int>(size), &m_width, &m_height, &channels, 4);
    // A decoder that disagrees with its own header is not trusted either.
    if (!m_pixels || m_width != width || m_height != height) {
        Clear();
        return DECODE_FAILED;
    }
    return DECODE_OK;
}

} // namespace SkinUI
