#pragma once
// A PNG decoded for the tests (Debian's stb_image): RGB pixels, top row first.
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    // False when the bytes are no PNG.
    bool Decode(const std::string& bytes);
    // 0xRRGGBB of a pixel.
    uint32_t At(int x, int y) const;
};
