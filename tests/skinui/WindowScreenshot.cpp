/*
 * Captures a window's client area through GDI into a 32-bit bitmap, repacks the pixels as RGB rows
 * and deflates them into a PNG built up in memory. WriteWindowPng returns false for an empty
 * client area, a failed copy or a failed compression, so the path is touched only at the very end.
 * The GDI objects are released before compression, once the pixels sit in a string of their own.
 */
#include "WindowScreenshot.h"

#include <zlib.h>

#include "TestSupport.h"

namespace {

void Put32BigEndian(std::string& out, unsigned long v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

unsigned long Crc(const std::string& bytes, unsigned long crc = 0)
{
    return crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

// The length counts the data alone, while the checksum covers the four type bytes too; the empty
// IEND chunk has length 0.
void PngChunk(std::string& out, const char* type, const std::string& data)
{
    Put32BigEndian(out, static_cast<unsigned long>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    Put32BigEndian(out, Crc(typed));
}

} // namespace

bool WriteWindowPng(HWND hWnd, const std::string& path)
{
    RECT rc;
    if (!GetClientRect(hWnd, &rc)) return false;
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0) return false;

    HDC window = GetDC(hWnd);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 is the top row, as PNG wants it.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY) != FALSE;
    // GDI may batch the copy, which has to be finished before the bits are read directly.
    GdiFlush();

    std::string raw;
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    const unsigned char* pixels = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < height && copied; ++y) {
        raw += '\0';  // no filter
        // Rows of 32-bit pixels need no padding, so the stride is exactly width * 4.
        const unsigned char* row = pixels + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // The bitmap stores blue, green, red and an unused byte; PNG takes red first.
            raw += static_cast<char>(row[x * 4 + 2]);
            raw += static_cast<char>(row[x * 4 + 1]);
            raw += static_cast<char>(row[x * 4 + 0]);
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hWnd, window);
    if (!copied) return false;

    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32BigEndian(header, width);
    Put32BigEndian(header, height);
    header += '\x08';  // bit depth
    header += '\x02';  // truecolour
    header += std::string(3, '\0');
    PngChunk(png, "IHDR", header);
    PngChunk(png, "IDAT", packed);
    PngChunk(png, "IEND", std::string());
    return WriteFileBytes(path, png);
}

