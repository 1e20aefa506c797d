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

CDecodedImage::~CDecodedImage()
{
    if (m_pixels) stbi_image_free(m_pixels);
}

bool CDecodedImage::Decode(const unsigned char* data, size_t size)
{
    if (m_pixels) stbi_image_free(m_pixels);
    m_pixels = nullptr;
    m_width = m_height = 0;
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
    int channels = 0;
    m_pixels = stbi_load_from_memory(data, static_cast<int>(size), &m_width, &m_height, &channels, 4);
    if (!m_pixels) {
        m_width = m_height = 0;
        return false;
    }
    return true;
}

CDecodedGif::~CDecodedGif()
{
    if (m_pixels) stbi_image_free(m_pixels);
    if (m_delays) STBI_FREE(m_delays);
}

bool CDecodedGif::IsGif(const unsigned char* data, size_t size)
{
    return data && size >= 6 && (memcmp(data, "GIF87a", 6) == 0 || memcmp(data, "GIF89a", 6) == 0);
}

bool CDecodedGif::Decode(const unsigned char* data, size_t size)
{
    if (!IsGif(data, size) || size > static_cast<size_t>(INT_MAX)) return false;
    int channels = 0;
    m_pixels = stbi_load_gif_from_memory(data, static_cast<int>(size), &m_delays, &m_width, &m_height, &m_count,
                                         &channels, 4);
    if (!m_pixels) {
        m_width = m_height = m_count = 0;
        return false;
    }
    return true;
}

unsigned char* CDecodedGif::Frame(int index) const
{
    return m_pixels + static_cast<size_t>(index) * static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4;
}

} // namespace SkinUI
