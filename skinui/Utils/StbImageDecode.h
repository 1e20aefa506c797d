#pragma once
// The glue to stb_image: decodes skin images held in memory (PNG, JPEG, BMP,
// GIF, TGA, PSD, PIC) to 8-bit RGBA through its public API. The size an
// image announces in its header is checked against a limit before a single
// pixel is decoded: a skin file of a few bytes can announce gigabytes.
// Nothing here knows about bitmaps; the render engine converts the pixels.
#include <stddef.h>
#include <stdint.h>

#include <string>

namespace SkinUI {

// The most one decoded image may take (4 bytes a pixel), and the most all
// the composed frames of one animated GIF may take together.
const uint64_t kMaxDecodedImageBytes = 64ull * 1024 * 1024;
const uint64_t kMaxDecodedGifBytes = 64ull * 1024 * 1024;
// The most the decoder may hold at once for one image, its output
// included: 16-bit samples, a JPEG's components and a progressive JPEG's
// coefficients take more than the pixels they make.
const uint64_t kMaxDecodingBytes = 160ull * 1024 * 1024;
// The most component pixels all of a JPEG's scans may walk together: each
// scan decodes its components over the whole image again. Sixteen passes
// over an image at the decoded-size limit.
const uint64_t kMaxJpegScanWork = 16 * (kMaxDecodedImageBytes / 4);

enum TDecodeResult {
    DECODE_OK,
    // Not an image the decoder knows, or broken.
    DECODE_FAILED,
    // Decoding would pass a limit (pixels, the decoder's memory or its
    // work): nothing was decoded.
    DECODE_TOO_LARGE,
};

// The bytes `count` images of width x height take decoded, 4 a pixel; no
// product of 32-bit sizes can overflow it.
inline uint64_t DecodedBytes(uint32_t width, uint32_t height, uint32_t count = 1)
{
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    // Past this the product is over every limit anyway; saturate rather
    // than wrap.
    if (count != 0 && pixels > (UINT64_MAX / 4) / count) return UINT64_MAX;
    return pixels * 4 * count;
}

// A refusal's text, printf-style; and bytes as "12.5 MiB" for such texts.
std::string RefusalText(const char* format, ...);
std::string Mib(uint64_t bytes);

// RGBA pixels, 4 bytes each, rows top-down without padding.
class CDecodedImage {
public:
    CDecodedImage() : m_pixels(nullptr), m_width(0), m_height(0) {}
    ~CDecodedImage();
    CDecodedImage(const CDecodedImage&) = delete;
    CDecodedImage& operator=(const CDecodedImage&) = delete;

    // DECODE_OK with the pixels held; otherwise nothing is held. With
    // DECODE_TOO_LARGE, Width() and Height() say what the header announced
    // and Refusal() which limit it would pass.
    TDecodeResult Decode(const unsigned char* data, size_t size);
    const std::string& Refusal() const { return m_refusal; }
    const unsigned char* Pixels() const { return m_pixels; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void Clear();

    unsigned char* m_pixels;
    int m_width;
    int m_height;
    std::string m_refusal;
};

} // namespace SkinUI
