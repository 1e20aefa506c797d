/*
 * Decodes a PNG held in memory into 8-bit RGB rows, from which single pixels are then read as one
 * number.
 */
#include "PngImage.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

bool PngImage::Decode(const std::string& bytes)
{
    int components = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &width,
                                            &height, &components, 3);
    if (!pixels) return false;
    rgb.assign(pixels, pixels + size_t(width) * size_t(height) * 3);
    stbi_image_free(pixels);
    return true;
}

uint32_t PngImage::At(int x, int y) const
{
    // Outside the image the answer is 0xFFFFFFFF, which no pixel can give, as colours end at
    // 0xFFFFFF.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
