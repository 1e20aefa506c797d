// CGdiPainter: loading skin images and GIF frames into premultiplied 32-bit
// DIB sections. The bytes come from the skin folder, the zipped skin or a
// module resource (CImageFile); stb_image decodes them, and CGifComposer
// composes the frames of an animated GIF. Each decode takes its share of
// the skin's image budget first (CSkinImageBudget), reads a file only
// within it and the file cap, decodes within it, and its bitmaps keep
// their part of it until they are freed. An image whose decoding would
// pass a limit (its file, its pixels, the memory it may hold, what the
// skin's images hold together or the decoder's work), or that breaks a
// rule the decoder does not keep, is refused with a log line naming the
// file and why, and counts as missing.
#include "Render/GdiPainter.h"

#include <stdlib.h>
#include <string.h>

#include <objidl.h>
#include <shlwapi.h>

#include <new>
#include <string>

#include "Image/GifComposer.h"
#include "Image/ImageScreen.h"
#include "Image/SkinImageBudget.h"
#include "Image/StbImageDecode.h"
#include "Log.h"
#include "Render/GifFrames.h"
#include "Render/ImageFile.h"

#define RENDER_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace SkinUI {

namespace {

// The most of a file an image's decoding may read: the file cap, within
// what its share of the skin's budget allows.
uint64_t MostToRead(const CSkinImageBudget::CShare& share)
{
    return share.Bytes() < kMaxImageFileBytes ? share.Bytes() : kMaxImageFileBytes;
}

std::string FileTooLarge(const CImageFile& file, const CSkinImageBudget::CShare& share)
{
    if (file.FoundSize() > kMaxImageFileBytes)
        return RefusalText("its file holds %s, more than the %s an image file may hold", Mib(file.FoundSize()).c_str(),
                           Mib(kMaxImageFileBytes).c_str());
    return RefusalText("its file holds %s, more than the %s its decoding may hold", Mib(file.FoundSize()).c_str(),
                       Mib(share.Bytes()).c_str());
}

// "<kind> <name> refused: <why>", and what the skin's other images hold
// when that is what cut the image's share.
void LogRefusal(const wchar_t* kind, const wchar_t* name, const std::string& why,
                const CSkinImageBudget::CShare& share)
{
    const CUIString shown = CImageFile::NameForLog(name);
    std::string text = why;
    if (share.Cut()) {
        const CSkinImageBudget& skin = CSkinImageBudget::Process();
        text += RefusalText("; the skin's images hold %s of the %s they may hold together",
                            Mib(skin.Held() - share.Bytes()).c_str(), Mib(skin.Limit()).c_str());
    }
    RENDER_LOG(LOG_ERROR, L"%s %s refused: %S", kind, shown.GetData(), text.c_str());
}

// Reads an image's file within its share; a file too large is refused with
// a log line, unread.
CImageFile::TResult ReadWithin(CImageFile& file, const wchar_t* kind, const wchar_t* name, const wchar_t* type,
                               const CSkinImageBudget::CShare& share)
{
    const CImageFile::TResult read = file.Read(name, type, MostToRead(share));
    if (read == CImageFile::TOO_LARGE) LogRefusal(kind, name, FileTooLarge(file, share), share);
    return read;
}

} // namespace

TImageInfo* CGdiPainter::MakeImage(const unsigned char* rgba, int width, int height, DWORD mask)
{
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    bmi.bmiHeader.biSizeImage = 0;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    bool alpha = false;
    unsigned char* out = static_cast<unsigned char*>(bits);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* in = rgba + i * 4;
        unsigned char* px = out + i * 4;
        const unsigned a = in[3];
        px[3] = static_cast<unsigned char>(a);
        if (a == 255) {
            px[0] = in[2];
            px[1] = in[1];
            px[2] = in[0];
        } else {
            alpha = true;
            px[0] = static_cast<unsigned char>(in[2] * a / 255);
            px[1] = static_cast<unsigned char>(in[1] * a / 255);
            px[2] = static_cast<unsigned char>(in[0] * a / 255);
        }
        const DWORD value = (static_cast<DWORD>(px[3]) << 24) | (static_cast<DWORD>(px[2]) << 16) |
                            (static_cast<DWORD>(px[1]) << 8) | px[0];
        if (value == mask) {
            px[0] = px[1] = px[2] = px[3] = 0;
            alpha = true;
        }
    }
    TImageInfo* image = new (std::nothrow) TImageInfo();
    if (!image) {
        DeleteObject(bitmap);
        return nullptr;
    }
    image->hBitmap = bitmap;
    image->nWidth = width;
    image->nHeight = height;
    image->nDelay = 0;
    image->bAlpha = alpha;
    image->dwMask = 0;
    image->nHeldBytes = 0;
    return image;
}

void CGdiPainter::FreeImage(TImageInfo* image)
{
    if (!image) return;
    if (image->hBitmap) DeleteObject(image->hBitmap);
    CSkinImageBudget::Process().Give(image->nHeldBytes);
    delete image;
}

TImageInfo* CGdiPainter::LoadImageRes(const wchar_t* name, const wchar_t* type, DWORD mask, bool* tried)
{
    if (tried) *tried = false;
    CSkinImageBudget::CShare share(CSkinImageBudget::Process());
    CImageFile file;
    const CImageFile::TResult read = ReadWithin(file, L"Image", name, type, share);
    if (tried) *tried = read != CImageFile::MISSING;
    if (read != CImageFile::READ) return nullptr;
    CDecodedImage decoded(share.Bytes());
    const TDecodeResult result = decoded.Decode(file.Data(), file.Size());
    file.Release();
    if (result == DECODE_TOO_LARGE || result == DECODE_REFUSED) LogRefusal(L"Image", name, decoded.Refusal(), share);
    if (result == DECODE_FAILED) {
        const CUIString shown = CImageFile::NameForLog(name);
        RENDER_LOG(LOG_WARN, L"Image %s could not be decoded", shown.GetData());
    }
    if (result != DECODE_OK) return nullptr;
    TImageInfo* image = MakeImage(decoded.Pixels(), decoded.Width(), decoded.Height(), mask);
    // Within the share: the decoding held the bitmap's size beside the pixels.
    const uint64_t bitmap = DecodedBytes(static_cast<uint32_t>(decoded.Width()), static_cast<uint32_t>(decoded.Height()));
    if (image && share.Keep(bitmap)) image->nHeldBytes = bitmap;
    return image;
}

CGifFrames* CGdiPainter::LoadGifRes(const wchar_t* name)
{
    CSkinImageBudget::CShare share(CSkinImageBudget::Process());
    CImageFile file;
    const CImageFile::TResult read = ReadWithin(file, L"GIF", name, nullptr, share);
    if (read == CImageFile::MISSING) return nullptr;
    CGifFrames* frames = new (std::nothrow) CGifFrames();
    // Refused as too large: an empty frame list, as for a GIF refused below.
    if (!frames || read != CImageFile::READ) return frames;
    CDecodeBudget budget(share.Bytes());
    CGifComposer gif(&budget);
    const TDecodeResult result = gif.Open(file.Data(), file.Size());
    if (result == DECODE_TOO_LARGE || result == DECODE_REFUSED) LogRefusal(L"GIF", name, gif.Refusal(), share);
    // Refused or broken: an empty frame list, as for bytes that are no GIF.
    if (result != DECODE_OK) return frames;
    struct TGifLoad {
        CGifFrames* frames;
        CDecodeBudget* budget;
        CSkinImageBudget::CShare* share;
        int width;
        int height;
    } load = {frames, &budget, &share, gif.Width(), gif.Height()};
    // Each composed frame becomes a bitmap of its own, which counts in the
    // GIF's budget (Open checked that they fit) and, once made, keeps its
    // part of the share.
    gif.Compose(
        [](void* context, const unsigned char* rgba, int delayMs) {
            TGifLoad* to = static_cast<TGifLoad*>(context);
            const uint64_t bytes = DecodedBytes(static_cast<uint32_t>(to->width), static_cast<uint32_t>(to->height));
            if (!to->budget->Charge(bytes)) return false;
            TImageInfo* image = MakeImage(rgba, to->width, to->height, 0);
            if (!image) return false;
            if (to->share->Keep(bytes)) image->nHeldBytes = bytes;
            image->nDelay = delayMs;
            if (to->frames->AddFrame(image)) return true;
            FreeImage(image);
            return false;
        },
        &load);
    if (!gif.Refused()) return frames;
    // Its buffers passed the budget: none of it is kept.
    LogRefusal(L"GIF", name, gif.Refusal(), share);
    delete frames;
    return new (std::nothrow) CGifFrames();
}

IStream* CGdiPainter::OpenScreenedImage(const wchar_t* name, unsigned long long& held, bool* tried)
{
    held = 0;
    if (tried) *tried = false;
    CSkinImageBudget::CShare share(CSkinImageBudget::Process());
    CImageFile file;
    const CImageFile::TResult read = ReadWithin(file, L"Image", name, nullptr, share);
    if (tried) *tried = read != CImageFile::MISSING;
    if (read != CImageFile::READ) return nullptr;
    // Read as our decoding would read it: the screen in front of stb_image,
    // or a GIF's frames composed by our own code (its codes' work counted).
    CDecodeBudget budget(share.Bytes());
    TDecodeResult screened = DECODE_FAILED;
    std::string why;
    uint32_t width = 0, height = 0;
    if (CGifComposer::IsGif(file.Data(), file.Size())) {
        CGifComposer gif(&budget);
        screened = gif.Open(file.Data(), file.Size());
        if (screened == DECODE_OK) gif.Compose([](void*, const unsigned char*, int) { return true; }, nullptr);
        if (gif.Refused()) screened = DECODE_TOO_LARGE;
        why = gif.Refusal();
        width = static_cast<uint32_t>(gif.Width());
        height = static_cast<uint32_t>(gif.Height());
    } else {
        CDecodeBudget::CCharge bytes(budget, file.Size());
        CImageScreen screen(budget);
        screened = bytes.Held() ? screen.Screen(file.Data(), file.Size()) : DECODE_TOO_LARGE;
        why = bytes.Held() ? screen.Refusal() : FileTooLarge(file, share);
        width = static_cast<uint32_t>(screen.Width());
        height = static_cast<uint32_t>(screen.Height());
    }
    if (screened == DECODE_FAILED) why = "it is broken, or no image the screen knows (PNG, JPEG, GIF, BMP, TGA, PSD, PIC)";
    // What GDI+ holds: its copy of the file, the frame it decodes and the
    // copy drawing makes of it.
    const uint64_t gdiplus = file.Size() + 2 * DecodedBytes(width, height);
    if (screened == DECODE_OK && !share.Keep(gdiplus)) {
        screened = DECODE_TOO_LARGE;
        why = RefusalText("GDI+ would hold %s of it, more than the %s its decoding may hold", Mib(gdiplus).c_str(),
                          Mib(share.Bytes()).c_str());
    }
    if (screened != DECODE_OK) {
        LogRefusal(L"Image", name, why, share);
        return nullptr;
    }
    IStream* stream = SHCreateMemStream(file.Data(), static_cast<UINT>(file.Size()));
    if (!stream) {
        CSkinImageBudget::Process().Give(gdiplus);
        return nullptr;
    }
    held = gdiplus;
    return stream;
}

} // namespace SkinUI
