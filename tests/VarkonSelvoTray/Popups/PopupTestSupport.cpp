/*
 * Points the paint manager at the skin beside the test program, then lets tests find popups, send
 * them real input and read back what is drawn. Points and rectangles are in screen coordinates, so
 * a control's rectangle from the probe goes through Centre straight into a click. Pixels are read
 * from the screen itself, so a window covering the popup changes the result.
 */
#include "PopupTestSupport.h"

#include "ChildProcess.h"
#include "SkinUITestSupport.h"
#include "TestSupport.h"
#include "UI/UITexts.h"
#include "WindowScreenshot.h"

#include <algorithm>

void UseProgramSkin(const wchar_t* language)
{
    SkinUI::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    SkinUI::CPaintManagerUI::SetResourcePath((ProgramFolder() + L"skin\\Pondra\\").c_str());
    LoadUITexts(language);
}

// The header declares window before probe, so the paint manager exists when the probe takes it.
TTestOwner::TTestOwner() : probe(window.pm, L"Owner.xml", nullptr) {}

bool ProbeControl(CSkinProbeSource& probe, const wchar_t* name, ProbeControlInfo& info)
{
    return probe.ProbeControl(name, info);
}

POINT Centre(const RECT& rc)
{
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void ClickScreen(POINT pt)
{
    MouseClick(nullptr, pt.x, pt.y);
}

void MoveScreen(POINT pt)
{
    MouseMove(nullptr, pt.x, pt.y);
}

void PressKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = vk;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    PumpFor(20);
}

COLORREF ScreenPixel(POINT pt)
{
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, pt.x, pt.y);
    ReleaseDC(nullptr, screen);
    return c;
}

int BrightestRed(const RECT& rc)
{
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // An empty rectangle gives -1, distinct from 0 for an area without red.
    if (width <= 0 || height <= 0) return -1;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
    // GDI may batch the copy; it must finish before the bits are read directly.
    GdiFlush();
    int best = 0;
    const unsigned char* p = static_cast<const unsigned char*>(bits);
    // Pixels are stored blue, green, red, unused, without row padding: pixel 3 has its red at byte
    // 14.
    for (int i = 0; i < width * height; ++i) best = std::max(best, static_cast<int>(p[i * 4 + 2]));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return best;
}

HWND OpenPopup(const wchar_t* windowClass)
{
    HWND hWnd = FindWindowW(windowClass, nullptr);
    // A hidden window counts as not open.
    return hWnd && IsWindowVisible(hWnd) ? hWnd : nullptr;
}

bool WritePopupPng(HWND hWnd, const std::string& fileName)
{
    return WriteWindowPng(hWnd, Narrow(ProgramFolder()) + fileName);
}
