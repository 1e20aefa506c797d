#pragma once
// What stb_image would hold and do for an image, known before it decodes a
// pixel: a skin file of a few bytes can announce gigabytes of pixels, or
// inflate to them, or make the decoder work over its pixels again and again.
// The header's size, each format's own working memory, a PNG's inflated
// data and a JPEG's scans are checked here, and the inputs the decoder
// would mishandle are refused (or, for a PSD, handed over made safe).
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "Utils/StbImageDecode.h"

namespace SkinUI {

class CImageScreen {
public:
    CImageScreen() : m_width(0), m_height(0) {}

    // DECODE_OK when stb_image may decode the image: then the bytes to hand
    // it are Bytes(), the data as given unless a copy had to be made safe.
    // DECODE_TOO_LARGE with Refusal() saying what the image would take;
    // DECODE_FAILED for data the decoder would refuse or mishandle.
    TDecodeResult Screen(const unsigned char* data, size_t size);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::string& Refusal() const { return m_refusal; }
    const unsigned char* Bytes() const { return m_bytes; }
    size_t Size() const { return m_size; }

private:
    TDecodeResult Refuse(const std::string& why);
    TDecodeResult ScreenPng();
    TDecodeResult ScreenJpeg();
    TDecodeResult ScreenPsd();

    const unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
    int m_width;
    int m_height;
    std::string m_refusal;
    std::string m_safeCopy;
};

} // namespace SkinUI
