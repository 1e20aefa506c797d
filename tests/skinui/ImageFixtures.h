#pragma once
// Image files made by the tests themselves: PNG with an alpha channel and
// animated GIF, encoded here so every pixel is known.
#include <cstdint>
#include <string>
#include <vector>

struct TRgba {
    uint8_t r, g, b, a;
};

// A PNG (8-bit RGBA, no interlace) of width x height pixels, rows top-down.
std::string MakePng(int width, int height, const std::vector<TRgba>& pixels);

// One frame of an animated GIF: palette indexes (0..3) top-down, a delay in
// hundredths of a second, and whether index 0 is transparent.
struct TGifFrame {
    std::vector<uint8_t> indexes;
    int delayCs;
    bool transparentZero;
};
// A GIF89a with a 4-colour global palette.
std::string MakeGif(int width, int height, const TRgba (&palette)[4], const std::vector<TGifFrame>& frames);

// One entry of a zip made by MakeZip, stored without compression. The
// declared size and CRC can be made to lie, for the reader's failure cases.
struct TZipEntry {
    std::string name;
    std::string bytes;
    int64_t declaredSize = -1; // -1: the real size
    bool badCrc = false;
};
std::string MakeZip(const std::vector<TZipEntry>& entries);
