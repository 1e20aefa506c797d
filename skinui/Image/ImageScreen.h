#pragma once
// What stb_image would hold and do for an image, known before it decodes a
// pixel, read from the file as stb_image reads it: a skin file of a few
// bytes can announce gigabytes of pixels, inflate to them, or make the
// decoder work over its pixels again and again. The memory the decoder
// holds is bounded where it allocates (CDecodeBudget); the screen refuses
// early what would pass that budget by the decoder's own buffers, and
// refuses what memory cannot see: work out of proportion to the bytes (a
// PNG's inflated data and deflate blocks, a JPEG's codes and scans, a
// PIC's packets; charged to the budget's work unit by unit), files the
// decoder reads otherwise than their format says (a zlib stream with an
// error, a JPEG with a second frame header, a PSD without channels) and
// inputs it would mishandle (or, for a PSD, hands them over made safe).
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "Image/DecodeBudget.h"
#include "Image/StbImageDecode.h"

namespace SkinUI {

class CImageScreen {
public:
    // The budget the decoding will hold its memory in, the file's bytes
    // already held in it (the caller frees them before it makes the
    // bitmap): what is left of it is what the decoder's buffers may take,
    // as the build's heap holds them, and a copy made safe counts in it
    // while the screen lives.
    explicit CImageScreen(CDecodeBudget& budget) : m_budget(budget), m_width(0), m_height(0) {}
    ~CImageScreen();
    CImageScreen(const CImageScreen&) = delete;
    CImageScreen& operator=(const CImageScreen&) = delete;

    // DECODE_OK when stb_image may decode the image: then the bytes to hand
    // it are Bytes(), the data as given unless a copy had to be made safe.
    // DECODE_TOO_LARGE with Refusal() saying what the image would take;
    // DECODE_REFUSED with Refusal() saying which rule the file breaks;
    // DECODE_FAILED for data the decoder would refuse anyway.
    TDecodeResult Screen(const unsigned char* data, size_t size);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::string& Refusal() const { return m_refusal; }
    const unsigned char* Bytes() const { return m_bytes; }
    size_t Size() const { return m_size; }

    // The decoder's small blocks besides the image's buffers (its JPEG
    // state, tables, the resampling rows of a narrow image), in every
    // format's count of what it holds.
    static constexpr uint64_t kSmallBlocks = 64 * 1024;

private:
    TDecodeResult Refuse(TDecodeResult result, const std::string& why);
    // What the decoder's header reader says of the size, checked against
    // the decoded-size limit; the size is kept for the refusals.
    TDecodeResult ScreenHeader();
    // The most the decoder's buffers hold at once, checked against what is
    // left of the budget.
    TDecodeResult CheckHeld(uint64_t held);
    void DropSafeCopy();

    // Each format's screen, the header read by it where the decoder's header
    // reader must not see the file first: ImageScreenPng.cpp,
    // ImageScreenJpeg.cpp (its markers start at `start`), and the rest in
    // ImageScreenOther.cpp.
    TDecodeResult ScreenPng();
    // What a PNG's decoder allocates one after another and fills (its
    // bitmap after them), checked against the work left; then the
    // allocator charges each buffer's bytes as they come (refused here,
    // the work before the last buffer is not done in vain).
    TDecodeResult CheckPngBuffers(uint64_t allocated);
    TDecodeResult ScreenJpeg(size_t start);
    TDecodeResult ScreenBmp();
    TDecodeResult ScreenTga();
    TDecodeResult ScreenPsd();
    TDecodeResult ScreenPic();

    CDecodeBudget& m_budget;
    const unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
    int m_width;
    int m_height;
    std::string m_refusal;
    std::string m_safeCopy;
    uint64_t m_safeCopyCharged = 0;
};

} // namespace SkinUI
