// Decoding a still image: the screen first (CImageScreen), then stb_image
// (built with the budget's allocator in StbImageBuild.cpp) or, for a GIF,
// our own composition of its first frame; then the bitmap's share of the
// budget.
#include "Image/StbImageDecode.h"

#include "Image/GifComposer.h"
#include "Image/ImageScreen.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STBI_NO_STDIO
#include <stb_image.h>

namespace SkinUI {

std::string RefusalText(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

std::string Mib(uint64_t bytes)
{
    char text[32];
    snprintf(text, sizeof(text), "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string WorkRefusal(const std::string& what, const CDecodeBudget& budget)
{
    return "its " + what + " take more work than the " + WorkText(budget.WorkLimit()) + " an image may take";
}

CDecodedImage::CDecodedImage(uint64_t budget, uint64_t workBudget, TFreedMemory freed)
    : m_budget(budget, workBudget, freed), m_pixels(nullptr), m_canvas(nullptr, [](unsigned char* p) { free(p); }),
      m_canvasCharge(0), m_width(0), m_height(0), m_bitmap(0)
{
}

CDecodedImage::~CDecodedImage() { Clear(); }

void CDecodedImage::Clear()
{
    if (m_pixels) stbi_image_free(m_pixels);
    m_pixels = nullptr;
    m_canvas.reset();
    m_budget.Release(m_canvasCharge);
    m_canvasCharge = 0;
    m_budget.Release(m_bitmap);
    m_bitmap = 0;
    m_width = m_height = 0;
}

TDecodeResult CDecodedImage::FailedOrRefused(int width, int height, const char* who)
{
    Clear();
    if (m_budget.Refused() == 0 && !m_budget.WorkRefused()) return DECODE_FAILED;
    m_width = width;
    m_height = height;
    if (m_budget.Refused() == 0) {
        m_refusal = WorkRefusal(RefusalText("buffers, all that %s allocated one after another,", who), m_budget);
        return DECODE_TOO_LARGE;
    }
    m_refusal = RefusalText("%s asked for %s more while it held %s, more than the %s an image may hold", who,
                            Mib(m_budget.Refused()).c_str(), Mib(m_budget.HeldWhenRefused()).c_str(),
                            Mib(m_budget.Limit()).c_str());
    return DECODE_TOO_LARGE;
}

bool CDecodedImage::ReserveBitmap()
{
    const uint64_t bitmap = DecodedBytes(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
    // The caller fills it from the pixels.
    if (m_budget.Allocate(bitmap)) {
        m_bitmap = bitmap;
        return true;
    }
    if (bitmap > m_budget.Left())
        m_refusal = RefusalText("its %d x %d pixels beside their bitmap pass the %s an image may hold by %s", m_width,
                                m_height, Mib(m_budget.Limit()).c_str(), Mib(bitmap - m_budget.Left()).c_str());
    else
        m_refusal = WorkRefusal(RefusalText("%d x %d pixels and their bitmap", m_width, m_height), m_budget);
    const int width = m_width, height = m_height;
    Clear();
    m_width = width;
    m_height = height;
    return false;
}

TDecodeResult CDecodedImage::Decode(const unsigned char* data, size_t size)
{
    Clear();
    m_refusal.clear();
    m_budget.ForgetRefusal();
    m_budget.ForgetWork();
    m_budget.ForgetFreed();
    CDecodeBudget::CScope scope(m_budget);
    if (size > kMaxImageFileBytes) {
        m_refusal = RefusalText("its %s of data are more than the %s an image file may hold", Mib(size).c_str(),
                                Mib(kMaxImageFileBytes).c_str());
        return DECODE_TOO_LARGE;
    }
    if (CGifComposer::IsGif(data, size)) return DecodeGif(data, size);
    {
        // The file is held while it is decoded (the caller frees it before
        // it makes the bitmap).
        CDecodeBudget::CCharge file(m_budget, size);
        if (!file.Held()) {
            m_refusal = RefusalText("its %s of data are more than the %s an image may hold", Mib(size).c_str(),
                                    Mib(m_budget.Limit()).c_str());
            return DECODE_TOO_LARGE;
        }
        CImageScreen screen(m_budget);
        const TDecodeResult screened = screen.Screen(data, size);
        if (screened == DECODE_TOO_LARGE || screened == DECODE_REFUSED) {
            m_width = screen.Width();
            m_height = screen.Height();
            m_refusal = screen.Refusal();
        }
        if (screened != DECODE_OK) return screened;
        int channels = 0;
        m_pixels = stbi_load_from_memory(screen.Bytes(), static_cast<int>(screen.Size()), &m_width, &m_height,
                                         &channels, 4);
        // Its pixels are what is left of it; the bitmap comes after.
        m_budget.ForgetFreed();
        // A decoder that disagrees with its own header is not trusted either.
        if (m_pixels && (m_width != screen.Width() || m_height != screen.Height())) Clear();
        // Whatever the screen's models said, the budget is what holds.
        if (!m_pixels) return FailedOrRefused(screen.Width(), screen.Height(), "the decoder");
    }
    return ReserveBitmap() ? DECODE_OK : DECODE_TOO_LARGE;
}

TDecodeResult CDecodedImage::DecodeGif(const unsigned char* data, size_t size)
{
    // The first frame, composed as an animation's first would be.
    {
        CGifComposer gif(&m_budget);
        const TDecodeResult opened = gif.Open(data, size, 1);
        if (opened != DECODE_OK) {
            m_width = gif.Width();
            m_height = gif.Height();
            m_refusal = gif.Refusal();
            return opened;
        }
        m_width = gif.Width();
        m_height = gif.Height();
        // The canvas the first frame was drawn on becomes the pixels.
        bool drawn = false;
        gif.Compose(
            [](void* context, const unsigned char*, int) {
                *static_cast<bool*>(context) = true;
                return false;
            },
            &drawn);
        if (gif.Refused()) {
            m_refusal = gif.Refusal();
            return DECODE_TOO_LARGE;
        }
        if (drawn) m_canvas.reset(gif.TakeCanvas(m_canvasCharge).release());
    }
    if (!m_canvas) return FailedOrRefused(m_width, m_height, "its first frame");
    return ReserveBitmap() ? DECODE_OK : DECODE_TOO_LARGE;
}

} // namespace SkinUI
