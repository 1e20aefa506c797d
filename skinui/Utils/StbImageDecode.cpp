// stb_image is compiled here, once, with only the formats skins use and
// without its file access (the loaders read the bytes themselves). What it
// is handed has passed CImageScreen. This file is built with signed
// arithmetic wrapping: a corrupt JPEG's coefficients can overflow the
// decoder's int sums, which then make wrong pixels, not undefined code.
#include "Utils/StbImageDecode.h"

#include "Utils/ImageScreen.h"

#include <stdarg.h>
#include <stdio.h>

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

std::string RefusalText(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

std::string Mib(uint64_t bytes)
{
    char text[32];
    snprintf(text, sizeof(text), "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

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
    m_refusal.clear();
    CImageScreen screen;
    const TDecodeResult screened = screen.Screen(data, size);
    if (screened == DECODE_TOO_LARGE) {
        m_width = screen.Width();
        m_height = screen.Height();
        m_refusal = screen.Refusal();
    }
    if (screened != DECODE_OK) return screened;
    int channels = 0;
    m_pixels = stbi_load_from_memory(screen.Bytes(), static_cast<int>(screen.Size()), &m_width, &m_height,
                                     &channels, 4);
    // A decoder that disagrees with its own header is not trusted either.
    if (!m_pixels || m_width != screen.Width() || m_height != screen.Height()) {
        Clear();
        return DECODE_FAILED;
    }
    return DECODE_OK;
}

} // namespace SkinUI
