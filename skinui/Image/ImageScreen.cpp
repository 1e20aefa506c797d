// CImageScreen: the checks made before stb_image sees an image's bytes,
// each format's in a file of its own (ImageScreenPng.cpp,
// ImageScreenJpeg.cpp, ImageScreenOther.cpp); here what they share, and
// which of them a file meets. The buffer sizes they model are stb_image's
// own (the version the build uses), in the order it holds them, with the 4
// channels the render engine asks for.
#include "Image/ImageScreen.h"

#include <limits.h>
#include <string.h>

#include <stb_image.h>

namespace SkinUI {

namespace {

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


TDecodeResult CImageScreen::ScreenHeader()
{
    int width = 0, height = 0, channels = 0;
    // The header alone: what decoding would allocate is known before it does.
    if (!stbi_info_from_memory(m_bytes, static_cast<int>(m_size), &width, &height, &channels)) return DECODE_FAILED;
    // A BMP stored top-down announces its height negative. The decoder
    // takes the magnitude when it decodes, but its header reader hands the
    // field over as stored.
    if (height < 0 && height != INT_MIN && IsBmp(m_bytes, m_size)) height = -height;
    if (width <= 0 || height <= 0) return DECODE_FAILED;
    m_width = width;
    m_height = height;
    const uint64_t decoded = DecodedBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (decoded > kMaxDecodedImageBytes)
        return Refuse(DECODE_TOO_LARGE,
                      RefusalText("its header announces %d x %d pixels (%s decoded), more than the %s an image may "
                                  "take",
                                  width, height, Mib(decoded).c_str(), Mib(kMaxDecodedImageBytes).c_str()));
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
    // Checked before stb_image reads anything: its header reader grows a
    // PNG's buffer by what chunks declare and builds a JPEG's Huffman
    // tables.
    if (IsPng(data, size)) return ScreenPng();
    if (const size_t jpeg = JpegStart(data, size)) return ScreenJpeg(jpeg);
    const TDecodeResult header = ScreenHeader();
    if (header != DECODE_OK) return header;
    if (IsPsd(data, size)) return ScreenPsd();
    if (IsPic(data, size)) return ScreenPic();
    if (IsBmp(data, size)) return ScreenBmp();
    // A TGA has no signature: the decoder tries it after every format that has one.
    return ScreenTga();
}

} // namespace SkinUI
