#include "ControlTestSupport.h"

std::unique_ptr<CMemoryCanvas> CaptureClient(HWND hWnd)
{
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    std::unique_ptr<CMemoryCanvas> canvas(new CMemoryCanvas(rc.right, rc.bottom));
    HDC window = GetDC(hWnd);
    BitBlt(canvas->Dc(), 0, 0, rc.right, rc.bottom, window, 0, 0, SRCCOPY);
    GdiFlush();
    ReleaseDC(hWnd, window);
    return canvas;
}

void SaveScreenshot(HWND hWnd, const std::wstring& fileName) { CaptureClient(hWnd)->SavePng(fileName); }

unsigned long long PixelDigest(const CMemoryCanvas& canvas)
{
    // FNV-1a over the colour bytes.
    unsigned long long hash = 1469598103934665603ull;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const DWORD rgb = canvas.Rgb(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                hash ^= (rgb >> shift) & 0xFF;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}
