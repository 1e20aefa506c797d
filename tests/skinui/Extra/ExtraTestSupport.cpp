/*
 * Builds controls from skin text into a test window, sends them real clicks and reads colours
 * back, from the screen or from a capture of the client area. The click helpers pump messages
 * before they return, so a caller can check the outcome straight away.
 */
#include "ExtraTestSupport.h"

#include "SkinUITestSupport.h"

#include "Core/DialogBuilder.h"

#include <memory>

using namespace SkinUI;

CControlUI* OpenSkin(CHookedWindow& window, const std::wstring& xml)
{
    window.pm.SetDefaultFont(L"DejaVu Sans", 13, false, false, false);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &window.pm);
    if (!root || !window.Open(root)) return nullptr;
    return root;
}

void ClickAndSettle(HWND hWnd, int x, int y)
{
    MouseClick(hWnd, x, y);
    PumpFor(60);
}

void DoubleClick(HWND hWnd, int x, int y)
{
    MouseClick(hWnd, x, y);
    MouseClick(hWnd, x, y);
    PumpFor(60);
}

// A COLORREF keeps red in its low byte, so red and blue change places: 0xFFC80000 gives RGB(200,
// 0, 0), without the alpha.
COLORREF AsColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

COLORREF ScreenPixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

bool AnyPixel(HWND hWnd, const RECT& rc, COLORREF color, int tolerance)
{
    std::unique_ptr<CMemoryCanvas> canvas = CaptureClient(hWnd);
    if (!canvas) return false;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (ColorNear(AsColorRef(canvas->Pixel(x, y)), color, tolerance)) return true;
    return false;
}
