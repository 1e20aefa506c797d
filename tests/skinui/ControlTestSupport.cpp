/*
 * Captures a window's pixels for comparison, sends it real input and filters its recorded
 * notifications. Captures come from the window's device context, and input goes through the system
 * queue, so the window must be on screen and the input helpers pump messages before they return.
 */
#include "ControlTestSupport.h"

#include "ImageFixtures.h"
#include "SkinUITestSupport.h"

#include <cstdlib>
#include <vector>

std::unique_ptr<CMemoryCanvas> CaptureClient(HWND hWnd)
{
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    std::unique_ptr<CMemoryCanvas> canvas(new CMemoryCanvas(rc.right, rc.bottom));
    HDC window = GetDC(hWnd);
    BitBlt(canvas->Dc(), 0, 0, rc.right, rc.bottom, window, 0, 0, SRCCOPY);
    // GDI may batch drawing calls; flushing completes the copy before the canvas memory is read.
    GdiFlush();
    ReleaseDC(hWnd, window);
    return canvas;
}

void SaveScreenshot(HWND hWnd, const std::wstring& fileName) { CaptureClient(hWnd)->SavePng(fileName); }

// Hashes rows from the top, three bytes per pixel, leaving out the highest byte. The size is not
// hashed, so compare canvases of equal dimensions.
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

std::wstring WriteSolidPng(const ScratchFolder& folder, const std::wstring& name, COLORREF color)
{
    const std::wstring path = folder.At(name);
    const TRgba pixel = {GetRValue(color), GetGValue(color), GetBValue(color), 255};
    WriteBytes(path, MakePng(8, 8, std::vector<TRgba>(64, pixel)));
    return path;
}

void KeyPress(HWND hWnd, WORD vk)
{
    // SendInput names no target window: keys go to whatever has the foreground and focus.
    if (GetForegroundWindow() != hWnd) SetForegroundWindow(hWnd);
    if (GetFocus() != hWnd) SetFocus(hWnd);
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = vk;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    PumpFor(30);
}

void RightClick(HWND hWnd, int x, int y)
{
    // The button events carry no position, so the pointer must be moved there first.
    MouseMove(hWnd, x, y);
    INPUT in[2] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1] = in[0];
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, in, sizeof(INPUT));
    PumpFor(30);
}

bool ColorNear(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

void CHookedWindow::Notify(SkinUI::TNotifyMsg& msg)
{
    CTestWindow::Notify(msg);
    // The hook runs after recording, so it can already find this notification in the notes; an
    // empty hook is skipped.
    if (hook) hook(msg);
}

std::vector<std::wstring> CHookedWindow::Notes(const std::vector<std::wstring>& types) const
{
    std::vector<std::wstring> out;
    for (const auto& n : notes)
        for (const auto& t : types)
            if (n.type == t) out.push_back(n.type + L":" + n.sender);
    return out;
}
