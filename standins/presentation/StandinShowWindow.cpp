// The stand-in's slide-show window: a top-level window of the class and
// title the automation looks for, showing the program and the current slide
// ("3 / 10") so that a screenshot shows the show. PowerPoint's sits at the
// left, WPS's at the right, both 480 x 300, so that both fit on one screen.
#include "StandinProgram.h"

#include <string>

namespace {
// Creates, paints and destroys the show window, one per program object. The object's pointer
// travels through window creation into the window's user data, where the window procedure finds it
// again for painting. Slide position and count are read from the object at paint time, so a change
// shows only at the next WM_PAINT.
const wchar_t* const kPowerPointClass = L"screenClass";
const wchar_t* const kWpsClass = L"QWidget";

ATOM RegisterShowClass(const wchar_t* name)
{
    WNDCLASSEXW record = {};
    record.cbSize = sizeof record;
    record.lpfnWndProc = CStandinProgram::ShowWindowProc;
    record.hInstance = GetModuleHandleW(nullptr);
    record.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    record.lpszClassName = name;
    return RegisterClassExW(&record);
}
} // namespace

// Does nothing while a window exists. PowerPoint's spans x 40 to 520 and WPS's 560 to 1040, so the
// two never overlap.
void CStandinProgram::CreateShowWindow()
{
    if (m_showWindow) return;
    // Function statics register each class once per process; registering the same name again would
    // fail.
    static const ATOM powerPoint = RegisterShowClass(kPowerPointClass);
    static const ATOM wps = RegisterShowClass(kWpsClass);
    (void)powerPoint;
    (void)wps;
    const wchar_t* title = m_wps ? L"WPS演示 幻灯片放映" : L"PowerPoint Slide Show - Presentation1";
    // No minimise box: that is how the show window differs from the editing windows.
    m_showWindow = CreateWindowExW(0, m_wps ? kWpsClass : kPowerPointClass, title,
                                   WS_POPUP | WS_BORDER | WS_VISIBLE, m_wps ? 560 : 40, 80, 480, 300, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), this);
}

// Must run on the thread that created the window, as DestroyWindow requires.
void CStandinProgram::DestroyShowWindow()
{
    if (!m_showWindow) return;
    HWND window = m_showWindow;
    // Cleared first because DestroyWindow sends messages synchronously, and the handle must not be
    // seen during them.
    m_showWindow = nullptr;
    DestroyWindow(window);
}

void CStandinProgram::PaintShowWindow(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    HBRUSH back = CreateSolidBrush(m_wps ? RGB(0xC0, 0x39, 0x2B) : RGB(0xD2, 0x47, 0x26));
    FillRect(dc, &area, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));

    // A negative height asks for character height, without internal leading.
    HFONT small = CreateFontW(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                              L"Microsoft YaHei");
    HFONT large = CreateFontW(-110, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                              L"Microsoft YaHei");
    HGDIOBJ old = SelectObject(dc, small);
    RECT top = area;
    top.bottom = area.top + 70;
    const wchar_t* name = m_wps ? L"WPS演示 幻灯片放映" : L"PowerPoint Slide Show";
    DrawTextW(dc, name, -1, &top, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, large);
    RECT middle = area;
    middle.top = top.bottom;
    const std::wstring slide = std::to_wstring(m_position) + L" / " + std::to_wstring(m_slides);
    DrawTextW(dc, slide.c_str(), -1, &middle, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // A font must not be deleted while selected into a device context.
    SelectObject(dc, old);
    DeleteObject(small);
    DeleteObject(large);
    EndPaint(window, &paint);
}

LRESULT CALLBACK CStandinProgram::ShowWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find a null pointer and get default handling.
    // WM_NCCREATE itself also goes on to DefWindowProcW, whose TRUE lets creation continue.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* program = reinterpret_cast<CStandinProgram*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && program) {
        program->PaintShowWindow(window);
        return 0;
    }
    // Painting fills the whole client area, so a separate erase would only flicker.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(window, message, wParam, lParam);
}
