#pragma once
// The glue to stb_image: decodes skin images held in memory (PNG, JPEG, BMP,
// TGA, PSD, PIC) to 8-bit RGBA through its public API, and GIFs through our
// own frame decoding (CGifComposer), so stb_image never decodes one. Every
// block stb_image allocates is charged to the image's budget
// (CDecodeBudget), which refuses past its limit of memory (and, where the
// screen says a buffer's bytes are the decoder's work, of work); the size
// an image announces, and the work its decoding would take, are checked
// first (CImageScreen). Nothing here knows about bitmaps; the render engine
// converts the pixels.
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "Image/DecodeBudget.h"

namespace SkinUI {

// The most bytes one image file may hold: whatever its structures, the
// screen's walk over them (and the decoder's over what the budget of work
// does not count: a BMP's or TGA's rows) stays a fraction of the second an
// image may take.
const uint64_t kMaxImageFileBytes = 32ull * 1024 * 1024;
// The most one decoded image may take (4 bytes a pixel), and the most all
// the composed frames of one animated GIF may take together.
const uint64_t kMaxDecodedImageBytes = 64ull * 1024 * 1024;
const uint64_t kMaxDecodedGifBytes = 64ull * 1024 * 1024;
// The most component pixels all of a JPEG's scans may walk together: each
// scan decodes its components over the whole image again. Eight passes
// over an image at the decoded-size limit take about as long as decoding
// the largest PNG, a few hundred milliseconds.
const uint64_t kMaxJpegScanWork = 8 * (kMaxDecodedImageBytes / 4);
// The most pixels all of a PIC's packets may pass over together: each
// packet fills its channels of every pixel, a run of a whole row in four
// bytes. Four passes (one a channel) over an image at the limit.
const uint64_t kMaxPicWork = 4 * (kMaxDecodedImageBytes / 4);

enum TDecodeResult {
    DECODE_OK,
    // Not an image the decoder knows, or broken.
    DECODE_FAILED,
    // Decoding would pass a limit (pixels, memory or work): nothing was
    // decoded, or what was is dropped.
    DECODE_TOO_LARGE,
    // The file breaks a rule the decoder does not keep (it would read it
    // otherwise than its format says): nothing was decoded.
    DECODE_REFUSED,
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
// The refusal of an image whose units of work (`what`, the subject:
// "deflate blocks") would take more work than the budget allows.
std::string WorkRefusal(const std::string& what, const CDecodeBudget& budget);

// RGBA pixels, 4 bytes each, rows top-down without padding, decoded within
// a budget of their own. The budget counts the file's bytes while they are
// decoded (the caller frees them once Decode returns), the decoder's
// blocks as the build's heap holds them (TFreedMemory) and, once decoded,
// the pixels and the bitmap of their size the caller makes of them
// (reserved here, so a caller that keeps the pixels beside their bitmap
// stays within it: at the decoded-size limit both fit).
class CDecodedImage {
public:
    explicit CDecodedImage(uint64_t budget = kImageBudgetBytes, uint64_t workBudget = kImageWorkBudget,
                           TFreedMemory freed = kFreedMemory);
    ~CDecodedImage();
    CDecodedImage(const CDecodedImage&) = delete;
    CDecodedImage& operator=(const CDecodedImage&) = delete;

    // DECODE_OK with the pixels held; otherwise nothing is held. With
    // DECODE_TOO_LARGE and DECODE_REFUSED, Refusal() says why, and Width()
    // and Height() what the header announced.
    TDecodeResult Decode(const unsigned char* data, size_t size);
    const std::string& Refusal() const { return m_refusal; }
    const unsigned char* Pixels() const { return m_pixels ? m_pixels : m_canvas.get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const CDecodeBudget& Budget() const { return m_budget; }

private:
    void Clear();
    TDecodeResult DecodeGif(const unsigned char* data, size_t size);
    // Reserves the bitmap beside the pixels; false (pixels dropped) when
    // the budget refuses it.
    bool ReserveBitmap();
    // Nothing was decoded: DECODE_FAILED when the budget refused nothing,
    // else DECODE_TOO_LARGE with the refusal that `who` met, the image's
    // size kept for the log.
    TDecodeResult FailedOrRefused(int width, int height, const char* who);

    CDecodeBudget m_budget;
    // stb_image's pixels, or a GIF's first frame as its canvas.
    unsigned char* m_pixels;
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> m_canvas;
    uint64_t m_canvasCharge;
    int m_width;
    int m_height;
    uint64_t m_bitmap;
    std::string m_refusal;
};

} // namespace SkinUI
