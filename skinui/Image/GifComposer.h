#pragma once
// Animated GIFs, frame by frame, decoded and composed by our own code: the
// GIF's blocks are walked here for each frame's rectangle, disposal, delay,
// colour table and transparent colour, and each frame's codes are decoded
// (CGifLzw) straight onto the canvas left by the frame before it, after
// that one's disposal:
//   0, 1  leave it in place
//   2     clear its rectangle to transparent (the background)
//   3     restore its rectangle to what it was before it was drawn
// A frame is clipped to the screen in both directions, and its codes are
// decoded only until the rows that meet the screen are drawn (interlaced
// rows come in passes, so all of them then). Sizes come from the file, so
// they are checked before anything is decoded: the screen, the frames and
// the pixels decoding walks against the limits of StbImageDecode.h, and
// what composing holds (the file, the canvas, the copy that "restore to
// previous" needs and a bitmap of the screen's size for each frame handed
// out) against the image's memory budget, which counts it all as it is
// allocated. The budget counts the work before a pixel is decoded: each
// extension and frame as the blocks are walked, and for each frame
// decoded the most codes its data can hold (whatever each yields) and the
// indexes it walks.
// Portable (no Win32), so it is tested and fuzzed natively.
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "Image/DecodeBudget.h"
#include "Image/StbImageDecode.h"

namespace SkinUI {

class CGifComposer {
public:
    // Called with each composed frame: width x height RGBA pixels (valid
    // during the call only) and its delay in milliseconds. What the sink
    // keeps of it, it charges to Budget(). False stops.
    typedef bool (*FrameSink)(void* context, const unsigned char* rgba, int delayMs);

    // Beyond this many frames a GIF is refused like one too large: each
    // frame becomes a bitmap of its own however small it is, and a process
    // may hold 10,000 GDI objects by default, all of its windows' included.
    static const size_t kMaxFrames = 1000;

    // With `budget` null the composer counts in a budget of its own.
    explicit CGifComposer(CDecodeBudget* budget = nullptr);
    ~CGifComposer();
    CGifComposer(const CGifComposer&) = delete;
    CGifComposer& operator=(const CGifComposer&) = delete;

    // True when the bytes carry a GIF signature.
    static bool IsGif(const unsigned char* data, size_t size);

    // Reads the blocks of `data` (kept, not copied: it must outlive
    // Compose, and counts in the budget until the composer goes) without
    // decoding pixels, up to `maxFrames` frames (a still image needs the
    // first only; by default all of them, at most kMaxFrames).
    // DECODE_TOO_LARGE when the screen, the frames, the
    // pixels they walk or what composing holds would pass the limits
    // (Refusal() says which); DECODE_FAILED when it is no GIF or has no
    // frame.
    TDecodeResult Open(const unsigned char* data, size_t size, size_t maxFrames = SIZE_MAX);
    const std::string& Refusal() const { return m_refusal; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return static_cast<int>(m_frames.size()); }
    CDecodeBudget& Budget() { return *m_budget; }

    // Decodes and composes the frames in order, handing each to `sink`.
    // A frame without a colour table, or whose codes a GIF cannot hold,
    // ends the animation there; the count of frames handed over is
    // returned. A buffer the budget refuses ends it too, refused
    // (Refused(), and Refusal() says why): what was handed over is then to
    // be dropped.
    int Compose(FrameSink sink, void* context);
    bool Refused() const { return m_composeRefused; }
    // The palette indexes decoded so far, over all frames: the work the
    // frames' codes took.
    uint64_t IndexesDecoded() const { return m_indexesDecoded; }

    // Buffers of the composer: zeroed when allocated (so pages nothing
    // draws on are never touched), freed with free().
    struct TFree {
        void operator()(unsigned char* p) const;
    };
    typedef std::unique_ptr<unsigned char, TFree> TBuffer;
    // After Compose: the canvas as the last frame handed over left it,
    // given up with its charge, which the caller releases from Budget()
    // once it frees the buffer (a still image keeps it as its pixels).
    TBuffer TakeCanvas(uint64_t& charged);

private:
    struct TFrame {
        uint32_t left, top, width, height;
        bool interlaced;
        uint32_t rows; // walked: those on the screen, or all when interlaced
        int disposal;
        int delayMs;
        int transparent;  // palette index, or -1
        size_t table;     // colour table (local or global), 0 when none
        size_t tableBytes;
        size_t data;      // offset of the LZW minimum code size
        size_t end;       // offset just past its last data sub-block
    };

    TDecodeResult Refuse(const std::string& why);
    // What composing holds at most, the file included.
    uint64_t HeldWhileComposing(size_t frames, bool restores, uint32_t widest) const;
    bool DrawFrame(const TFrame& frame, unsigned char* row);
    void ClearRect(const TFrame& frame, const unsigned char* from);
    // A zeroed buffer of `bytes` charged to the budget (null when it
    // refuses).
    unsigned char* Hold(size_t bytes);
    void ReleaseAll();

    CDecodeBudget m_ownBudget;
    CDecodeBudget* m_budget;
    // Everything charged by the composer itself (the file, the canvas, the
    // saved copy, the row buffer), released when it goes or opens again.
    uint64_t m_charged;
    const unsigned char* m_data;
    size_t m_size;
    int m_width;
    int m_height;
    bool m_restores; // a frame is restored to the canvas before it
    bool m_composeRefused;
    uint32_t m_widest;
    uint64_t m_indexesDecoded;
    std::vector<TFrame> m_frames;
    std::string m_refusal;
    TBuffer m_canvas;
    TBuffer m_saved;
    TBuffer m_row;
};

} // namespace SkinUI
