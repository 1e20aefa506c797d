#include "Core/UIThreadSink.h"

namespace SkinUI {

namespace {
const wchar_t kClassName[] = L"SkinUIThreadSink";
const UINT kCallMessage = WM_USER + 1;

thread_local HWND t_sink = nullptr;
} // namespace

LRESULT CALLBACK CUIThreadSink::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kCallMessage && wParam) {
        reinterpret_cast<Call>(wParam)(reinterpret_cast<void*>(lParam));
        return 1;
    }
    if (uMsg == WM_NCDESTROY && t_sink == hWnd) t_sink = nullptr;
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND CUIThreadSink::ForCurrentThread()
{
    if (t_sink && IsWindow(t_sink)) return t_sink;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    t_sink = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    return t_sink;
}

bool CUIThreadSink::SendCall(HWND sink, Call call, void* context)
{
    if (!sink || !call) return false;
    if (GetWindowThreadProcessId(sink, nullptr) == GetCurrentThreadId()) {
        call(context);
        return true;
    }
    return SendMessageW(sink, kCallMessage, reinterpret_cast<WPARAM>(call), reinterpret_cast<LPARAM>(context)) == 1;
}

bool CUIThreadSink::PostCall(HWND sink, Call call, void* context)
{
    if (!sink || !call) return false;
    return PostMessageW(sink, kCallMessage, reinterpret_cast<WPARAM>(call), reinterpret_cast<LPARAM>(context)) != FALSE;
}

} // namespace SkinUI
