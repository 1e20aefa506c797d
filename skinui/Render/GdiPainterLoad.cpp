// CGdiPainter: loading skin images and GIF frames into premultiplied 32-bit
// DIB sections. The bytes come from the skin folder, the zipped skin or a
// module resource; stb_image decodes them, and CGifComposer composes the
// frames of an animated GIF. An image whose decoding would pass a limit
// (its pixels, the memory it may hold or the decoder's work), or that
// breaks a rule the decoder does not keep, is refused with a log line
// naming the file and why, and counts as missing. The bitmaps made of an
// image count in its memory budget.
#include "Render/GdiPainter.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "Core/PaintManagerUI.h"
#include "Doc/UnZip.h"
#include "Log.h"
#include "Render/GifComposer.h"
#include "Render/GifHandler.h"
#include "Utils/StbImageDecode.h"

#define RENDER_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace SkinUI {

namespace {

// Bytes read from a file, a zip entry or a resource; freed with the object.
class CByteBuffer {
public:
    CByteBuffer() : m_data(nullptr), m_size(0) {}
    ~CByteBuffer() { free(m_data); }
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    bool Allocate(size_t size)
    {
        free(m_data);
        m_size = 0;
        m_data = static_cast<unsigned char*>(malloc(size ? size : 1));
        if (!m_data) return false;
        m_size = size;
        return true;
    }
    void Release()
    {
        free(m_data);
        m_data = nullptr;
        m_size = 0;
    }
    unsigned char* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    unsigned char* m_data;
    size_t m_size;
};

// A file larger than an image's whole memory budget is not read: the
// budget would refuse it.
const LONGLONG kMaxImageBytes = static_cast<LONGLONG>(kImageBudgetBytes);
// The largest zip entry an image is read from: the size an entry declares
// is not trusted with more.
const uint32_t kMaxZipImageBytes = 64u * 1024u * 1024u;

bool ReadWholeFile(const wchar_t* path, CByteBuffer& bytes)
{
    if (!path || !*path) return false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxImageBytes &&
        bytes.Allocate(static_cast<size_t>(size.QuadPart))) {
        DWORD read = 0;
        ok = ReadFile(file, bytes.Data(), static_cast<DWORD>(size.QuadPart), &read, nullptr) &&
             read == static_cast<DWORD>(size.QuadPart);
    }
    CloseHandle(file);
    if (!ok) bytes.Release();
    return ok;
}

// The module resources are looked up in: the one given for resources, else
// the program's.
HINSTANCE ResourceModule()
{
    HINSTANCE module = CPaintManagerUI::GetResourceInstance();
    return module ? module : GetModuleHandleW(nullptr);
}

bool ReadResource(const wchar_t* name, const wchar_t* type, CByteBuffer& bytes)
{
    HINSTANCE module = ResourceModule();
    HRSRC info = FindResourceW(module, name, type);
    if (!info) return false;
    HGLOBAL handle = LoadResource(module, info);
    if (!handle) return false;
    const DWORD size = SizeofResource(module, info);
    const void* data = LockResource(handle);
    bool ok = false;
    if (data && size > 0 && bytes.Allocate(size)) {
        memcpy(bytes.Data(), data, size);
        ok = true;
    }
    FreeResource(handle);
    return ok;
}

// An entry of the resource zip: the whole entry, exactly its declared
// size, with its CRC checked; anything less is not an image.
bool ReadZipEntry(const wchar_t* name, CByteBuffer& bytes)
{
    ZipHandle* zip = CPaintManagerUI::GetResourceZipHandle();
    const bool cached = zip != nullptr;
    if (!cached) {
        const CUIString path = CPaintManagerUI::GetResourcePath() + CPaintManagerUI::GetResourceZip();
        zip = ZipOpen(const_cast<wchar_t*>(path.GetData()), 0, ZIP_FILENAME);
        if (!zip) return false;
    }
    bool ok = false;
    int index = -1;
    ZipEntry entry = {};
    if (ZipFindItem(zip, name, true, &index, &entry) == ZR_OK && entry.unc_size > 0 &&
        entry.unc_size <= kMaxZipImageBytes && bytes.Allocate(entry.unc_size)) {
        ZRESULT r = ZipUnzipItem(zip, index, bytes.Data(), entry.unc_size);
        // A full buffer is not the end: reading on reaches the end of the
        // entry, where a short entry or a bad CRC shows.
        unsigned char probe = 0;
        if (r == ZR_MORE) r = ZipUnzipItem(zip, index, &probe, 1);
        ok = r == ZR_OK;
    }
    if (!cached) ZipClose(zip);
    if (!ok) bytes.Release();
    return ok;
}

// A skin file: from the resource zip when one is set, else under the
// resource folder; when that fails, the name as a path by itself.
bool ReadSkinFile(const wchar_t* name, CByteBuffer& bytes)
{
    if (!name || !*name) return false;
    if (CPaintManagerUI::IsResourceZip()) {
        if (ReadZipEntry(name, bytes)) return true;
    } else {
        const CUIString folder = CPaintManagerUI::GetResourcePath();
        if (!folder.IsEmpty() && ReadWholeFile(folder + name, bytes)) return true;
    }
    return ReadWholeFile(name, bytes);
}

// A name for the log: a resource id reads "#id".
CUIString ImageNameForLog(const wchar_t* name)
{
    if (!name) return CUIString();
    if (IS_INTRESOURCE(name)) {
        CUIString id;
        id.Format(L"#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
        return id;
    }
    return CUIString(name);
}

bool ReadImageBytes(const wchar_t* name, const wchar_t* type, CByteBuffer& bytes)
{
    if (!name) return false;
    if (type && *type) {
        if (ReadResource(name, type, bytes)) return true;
        // A numeric identifier has no file to fall back on.
        if (IS_INTRESOURCE(name)) return false;
    }
    if (IS_INTRESOURCE(name)) return false;
    return ReadSkinFile(name, bytes);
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
    return image;
}

void CGdiPainter::FreeImage(TImageInfo* image)
{
    if (!image) return;
    if (image->hBitmap) DeleteObject(image->hBitmap);
    delete image;
}

TImageInfo* CGdiPainter::LoadImageRes(const wchar_t* name, const wchar_t* type, DWORD mask)
{
    CByteBuffer bytes;
    if (!ReadImageBytes(name, type, bytes)) return nullptr;
    CDecodedImage decoded;
    const TDecodeResult result = decoded.Decode(bytes.Data(), bytes.Size());
    bytes.Release();
    if (result == DECODE_TOO_LARGE || result == DECODE_REFUSED) {
        const CUIString shown = ImageNameForLog(name);
        RENDER_LOG(LOG_ERROR, L"Image %s refused: %S", shown.GetData(), decoded.Refusal().c_str());
    }
    if (result != DECODE_OK) return nullptr;
    return MakeImage(decoded.Pixels(), decoded.Width(), decoded.Height(), mask);
}

CGifHandler* CGdiPainter::LoadGifRes(const wchar_t* name)
{
    CByteBuffer bytes;
    if (!ReadImageBytes(name, nullptr, bytes)) return nullptr;
    CGifHandler* handler = new (std::nothrow) CGifHandler();
    if (!handler) return nullptr;
    CGifComposer gif;
    const TDecodeResult result = gif.Open(bytes.Data(), bytes.Size());
    if (result == DECODE_TOO_LARGE || result == DECODE_REFUSED) {
        const CUIString shown = ImageNameForLog(name);
        RENDER_LOG(LOG_ERROR, L"GIF %s refused: %S", shown.GetData(), gif.Refusal().c_str());
    }
    // Refused or broken: an empty frame list, as for bytes that are no GIF.
    if (result != DECODE_OK) return handler;
    struct TGifLoad {
        CGifHandler* handler;
        CDecodeBudget* budget;
        int width;
        int height;
    } load = {handler, &gif.Budget(), gif.Width(), gif.Height()};
    // Each composed frame becomes a bitmap of its own, which counts in the
    // GIF's budget (Open checked that they fit).
    gif.Compose(
        [](void* context, const unsigned char* rgba, int delayMs) {
            TGifLoad* to = static_cast<TGifLoad*>(context);
            if (!to->budget->Charge(DecodedBytes(static_cast<uint32_t>(to->width), static_cast<uint32_t>(to->height))))
                return false;
            TImageInfo* image = MakeImage(rgba, to->width, to->height, 0);
            if (!image) return false;
            image->nDelay = delayMs;
            if (to->handler->AddFrame(image)) return true;
            FreeImage(image);
            return false;
        },
        &load);
    return handler;
}

} // namespace SkinUI
