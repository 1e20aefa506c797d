// CImageScreen: the screens of the formats without a structure to walk
// for their work: a BMP's and a TGA's pixels must be in the file, a PIC's
// packets are passes over the image, and a PSD's planes are made safe for
// the decoder when it has an alpha.
#include "Image/ImageScreen.h"

#include "Image/ByteOrder.h"

#include <string.h>

#include <string>

namespace SkinUI {

namespace {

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

} // namespace

TDecodeResult CImageScreen::ScreenBmp()
{
    const uint32_t width = static_cast<uint32_t>(m_width), height = static_cast<uint32_t>(m_height);
    if (!BmpRowsFit(m_bytes, m_size, width, height)) return DECODE_FAILED;
    // Its pixels at 4 channels.
    return CheckHeld(kSmallBlocks + static_cast<uint64_t>(width) * height * 4);
}

TDecodeResult CImageScreen::ScreenTga()
{
    const uint32_t width = static_cast<uint32_t>(m_width), height = static_cast<uint32_t>(m_height);
    if (!TgaPixelsFit(m_bytes, m_size, width, height)) return DECODE_FAILED;
    // Its pixels as stored beside the same at 4 channels.
    return CheckHeld(kSmallBlocks + static_cast<uint64_t>(width) * height * 8);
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
