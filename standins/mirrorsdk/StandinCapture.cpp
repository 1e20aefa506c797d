/*
 * Takes one picture of the screen, of a non-primary monitor or of a window and turns it into PNG
 * bytes in memory. CaptureFrame picks the area and the device context, Grab copies the pixels
 * through a GDI bitmap into RGB rows, and stb_image_write encodes them and hands the result to
 * AppendBytes.
 */
#include "StandinCapture.h"

#include <stb_image_write.h>

#include <vector>

namespace {
BOOL CALLBACK FindSecondMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY)) {
        *reinterpret_cast<RECT*>(param) = info.rcMonitor;
        // FALSE ends the enumeration at the first match. With no second monitor the caller's
        // rectangle stays empty, which CaptureFrame takes as nothing to capture.
        return FALSE;
    }
    return TRUE;
}

void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

// The area's pixels as RGB rows, top row first.
bool Grab(HDC source, int x, int y, int width, int height, std::vector<unsigned char>& rgb)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the first row in memory is the top one, as
    // the PNG writer expects.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = memory ? CreateDIBSection(memory, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    bool ok = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY) != FALSE;
        // GDI may batch the copy, so it must be flushed before the bitmap's memory is read
        // directly.
        GdiFlush();
        if (ok) {
            rgb.resize(size_t(width) * size_t(height) * 3);
            const unsigned char* in = static_cast<const unsigned char*>(bits);
            // Each source pixel is four bytes in the order blue, green, red, unused, and rows of
            // 32-bit pixels need no padding. Pixel 1 thus reads bytes 6, 5 and 4 into rgb 3, 4 and
            // 5.
            for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
                rgb[i * 3] = in[i * 4 + 2];
                rgb[i * 3 + 1] = in[i * 4 + 1];
                rgb[i * 3 + 2] = in[i * 4];
            }
        }
        // The old bitmap goes back first, because GDI does not delete one that is still selected
        // into a device context.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    if (memory) DeleteDC(memory);
    return ok;
}
} // namespace

bool CaptureFrame(int screenType, HWND window, std::string& png, int& width, int& height)
{
    RECT area = {};
    HWND source = nullptr; // null: the screen
    if (screenType == 0) {
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    } else if (screenType == 1) {
        EnumDisplayMonitors(nullptr, nullptr, FindSecondMonitor, reinterpret_cast<LPARAM>(&area));
    } else if (screenType == 2 && window && IsWindow(window) && GetWindowRect(window, &area)) {
        source = window;
        // A window's device context starts at its own corner, so an area of 100,50,500,350 becomes
        // 0,0,400,300.
        OffsetRect(&area, -area.left, -area.top);
    }
    width = area.right - area.left;
    height = area.bottom - area.top;
    // Also catches an unknown screen type or a vanished window, since the area then stays empty.
    if (width <= 0 || height <= 0) return false;

    HDC dc = source ? GetWindowDC(source) : GetDC(nullptr);
    if (!dc) return false;
    std::vector<unsigned char> rgb;
    const bool grabbed = Grab(dc, area.left, area.top, width, height, rgb);
    ReleaseDC(source, dc);
    if (!grabbed) return false;

    // Speed over size: the stream crosses loopback only.
    stbi_write_png_compression_level = 1;
    // AppendBytes only adds to the string, so the previous frame must be removed first. After an
    // earlier failure return, png still has its old content.
    png.clear();
    return stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3) != 0;
}
