#pragma once
// Animated GIFs, frame by frame, composed by our own code: the GIF's blocks
// are walked here for each frame's rectangle, disposal, delay and
// transparent colour; stb_image only decodes each frame's pixels, handed
// to it as a GIF of that one frame (it never composes, so its handling of
// "restore to previous" is never reached). Then each frame is drawn over
// the canvas left by the one before it, after that one's disposal:
//   0, 1  leave it in place
//   2     clear its rectangle to transparent (the background)
//   3     restore its rectangle to what it was before it was drawn
// Sizes come from the file, so they are checked against the limits of
// StbImageDecode.h before anything is decoded; only the rows of a frame
// that lie on the screen are decoded, and the budget counts them. Portable (no Win32), so it
// is tested and fuzzed natively.
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "Utils/StbImageDecode.h"

namespace SkinUI {

class CGifComposer {
public:
    // Called with each composed frame: width x height RGBA pixels (valid
    // during the call only) and its delay in milliseconds. False stops.
    typedef bool (*FrameSink)(void* context, const unsigned char* rgba, int delayMs);

    CGifComposer();
    ~CGifComposer();
    CGifComposer(const CGifComposer&) = delete;
    CGifComposer& operator=(const CGifComposer&) = delete;

    // True when the bytes carry a GIF signature.
    static bool IsGif(const unsigned char* data, size_t size);

    // Reads the blocks of `data` (kept, not copied: it must outlive
    // Compose) without decoding pixels. DECODE_TOO_LARGE when the screen,
    // the composed frames, the pixels the frames decode or their count
    // would pass the limits (Refusal() says which); DECODE_FAILED when it is no GIF or
    // has no frame.
    TDecodeResult Open(const unsigned char* data, size_t size);
    const std::string& Refusal() const { return m_refusal; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return static_cast<int>(m_frames.size()); }

    // Decodes and composes the frames in order, handing each to `sink`.
    // A frame that does not decode ends the animation there; the count of
    // frames handed over is returned.
    int Compose(FrameSink sink, void* context);

private:
    struct TFrame {
        uint32_t left, top, width, height;
        uint32_t rows; // decoded: those on the screen, or all when interlaced
        int disposal;
        int delayMs;
        int transparent; // palette index, or -1
        size_t descriptor; // offset of the image descriptor (0x2C)
        size_t end;        // offset just past its last data sub-block
    };

    TDecodeResult Refuse(const std::string& why);
    bool DecodeFrame(const TFrame& frame, CDecodedImage& pixels) const;
    void Draw(const TFrame& frame, const unsigned char* pixels);
    void ClearRect(const TFrame& frame, const unsigned char* from);

    const unsigned char* m_data;
    size_t m_size;
    int m_width;
    int m_height;
    // The global colour table, as bytes of m_data (0 when there is none).
    size_t m_globalTable;
    size_t m_globalTableBytes;
    std::vector<TFrame> m_frames;
    std::string m_refusal;
    std::unique_ptr<unsigned char[]> m_canvas;
    std::unique_ptr<unsigned char[]> m_saved;
};

} // namespace SkinUI
