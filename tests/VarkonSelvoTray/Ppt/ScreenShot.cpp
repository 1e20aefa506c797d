/*
 * Copies a screen area into memory as 0xRRGGBB pixels and writes such pixels as a PNG file.
 * CaptureScreen lets GDI draw into a bitmap whose memory it can read, then copies that out.
 * SavePng turns the pixels into rows of bytes, compresses them with zlib and wraps them in
 * checksummed chunks.
 */
#include "ScreenShot.h"

#include <zlib.h>

#include <cstdio>

ScreenPixels CaptureScreen(const RECT& area)
{
    ScreenPixels pixels;
    pixels.width = area.right - area.left;
    pixels.height = area.bottom - area.top;
    // An empty area gives a 0 by 0 result, which SavePng refuses.
    if (pixels.width <= 0 || pixels.height <= 0) return ScreenPixels();
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    // A negative height puts the top row first in memory.
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, area.left, area.top, SRCCOPY);
    // GDI may batch drawing, so it must finish before the bits are read directly.
    GdiFlush();
    const auto* source = static_cast<const uint32_t*>(bits);
    pixels.rgb.assign(source, source + size_t(pixels.width) * size_t(pixels.height));
    // Clears the unused top byte so that pixels compare equal to plain colours.
    for (uint32_t& pixel : pixels.rgb) pixel &= 0xFFFFFF;
    // A bitmap cannot be deleted while it is selected.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

namespace {

void PutBig32(std::string& out, uint32_t value)
{
    // Highest byte first: 1080 becomes 00 00 04 38.
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBig32(out, uint32_t(data.size()));
    // The checksum covers type and data, the length data only.
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBig32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

} // namespace

bool SavePng(const ScreenPixels& pixels, const std::wstring& path)
{
    if (pixels.width <= 0 || pixels.height <= 0) return false;
    std::string raw;
    raw.reserve(size_t(pixels.height) * (size_t(pixels.width) * 3 + 1));
    for (int y = 0; y < pixels.height; ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < pixels.width; ++x) {
            const uint32_t pixel = pixels.At(x, y);
            raw += char((pixel >> 16) & 0xFF);
            raw += char((pixel >> 8) & 0xFF);
            raw += char(pixel & 0xFF);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                 uLong(raw.size())) != Z_OK)
        return false;
    // compress has replaced the worst-case size with the real one.
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBig32(header, uint32_t(pixels.width));
    PutBig32(header, uint32_t(pixels.height));
    // Without the count the string would end at its first zero byte.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing comes first, so the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}
