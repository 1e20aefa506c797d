#pragma once
// Whether the shell holds a tray icon, asked the way the shell answers for
// any program: a change of nothing to the icon of `window`, id 0, succeeds
// only while the shell has its entry.
#include <windows.h>
#include <shellapi.h>

inline bool IconPresent(HWND window)
{
    NOTIFYICONDATAW icon = {};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 0;
    icon.uFlags = NIF_TIP;
    return window && Shell_NotifyIconW(NIM_MODIFY, &icon) != FALSE;
}
