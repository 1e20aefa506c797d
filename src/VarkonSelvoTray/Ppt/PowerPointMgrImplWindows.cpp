// Finding and raising the programs' slide-show windows.
#include "PowerPointMgrImpl.h"

#include <cwchar>

namespace {

// The first top-level window of `className` whose style lacks the minimise box.
HWND FindWithoutMinimizeBox(const wchar_t* className)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExW(nullptr, window, className, nullptr)) {
        if (!(GetWindowLongW(window, GWL_STYLE) & WS_MINIMIZEBOX)) return window;
    }
    return nullptr;
}

// The first top-level window of `className` whose title contains `text`.
HWND FindWithTitle(const wchar_t* className, const wchar_t* text)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExW(nullptr, window, className, nullptr)) {
        wchar_t title[260] = L"";
        GetWindowTextW(window, title, 260);
        if (wcsstr(title, text)) return window;
    }
    return nullptr;
}

void Raise(HWND window)
{
    if (!window) return;
    ShowWindow(window, SW_SHOW);
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    BringWindowToTop(window);
}

} // namespace

HWND CPowerPointMgrImpl::FindShowWindow(int kind)
{
    if (kind == KIND_POWERPOINT) {
        if (HWND window = FindWithoutMinimizeBox(L"paneClassDC")) return window;
        return FindWithoutMinimizeBox(L"screenClass");
    }
    if (kind == KIND_WPS) return FindWithTitle(L"QWidget", L"WPS演示 幻灯片放映");
    return nullptr;
}

void CPowerPointMgrImpl::BringShowToFront()
{
    Raise(FindShowWindow(m_nKind == KIND_POWERPOINT ? KIND_WPS : KIND_POWERPOINT));
    Raise(FindShowWindow(m_nKind));
}
