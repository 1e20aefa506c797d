// The reference of the tray program's start-up benchmark: a bare Win32
// program that shows one window of the main window's size and colour,
// centred as the main window is, and runs until it is closed.
#include <windows.h>

namespace {
LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}
} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = CreateSolidBrush(RGB(0x1B, 0x20, 0x33));
    wc.lpszClassName = L"BareWindow";
    RegisterClassW(&wc);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = 360, height = 540;
    HWND hWnd = CreateWindowExW(0, L"BareWindow", L"Bare", WS_POPUP | WS_VISIBLE,
                                (work.right - work.left) / 2 - width / 2, (work.bottom - work.top) / 2 - height / 2,
                                width, height, nullptr, nullptr, instance, nullptr);
    if (!hWnd) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
