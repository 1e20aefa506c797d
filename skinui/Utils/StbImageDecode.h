#pragma once
// The glue to stb_image: decodes skin images held in memory (PNG, JPEG, BMP,
// GIF, TGA, PSD, PIC) to 8-bit RGBA through its public API. Nothing here
// knows about bitmaps; the render engine converts the pixels.
#include <stddef.h>

namespace SkinUI {

// RGBA pixels, 4 bytes each, rows top-down without padding.
class CDecodedImage {
public:
    CDecodedImage() : m_pixels(nullptr), m_width(0), m_height(0) {}
    ~CDecodedImage();
    CDecodedImage(const CDecodedImage&) = delete;
    CDecodedImage& operator=(const CDecodedImage&) = delete;

    // False (and nothing held) when the bytes are not an image it knows.
    bool Decode(const unsigned char* data, size_t size);
    const unsigned char* Pixels() const { return m_pixels; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    unsigned char* m_pixels;
    int m_width;
    int m_height;
};

// Every frame of an animated GIF as the decoder composes it: `count`
// frames of width x height RGBA pixels, one after another, and their delays
// in milliseconds.
class CDecodedGif {
public:
    CDecodedGif() : m_pixels(nullptr), m_delays(nullptr), m_width(0), m_height(0), m_count(0) {}
    ~CDecodedGif();
    CDecodedGif(const CDecodedGif&) = delete;
    CDecodedGif& operator=(const CDecodedGif&) = delete;

    // True when the bytes carry a GIF signature.
    static bool IsGif(const unsigned char* data, size_t size);
    bool Decode(const unsigned char* data, size_t size);
    // Frame `index` (0 .. count-1); the decoder's buffer, so it may be
    // written to.
    unsigned char* Frame(int index) const;
    int Delay(int index) const { return m_delays ? m_delays[index] : 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return m_count; }

private:
    unsigned char* m_pixels;
    int* m_delays;
    int m_width;
    int m_height;
    int m_count;
};

} // namespace SkinUI
