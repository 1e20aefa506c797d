#pragma once
// The notification a control sends to its window. The type text comes
// first: named delegates read it there.
#include <windows.h>

#include "Utils/UIString.h"

namespace SkinUI {

class CControlUI;

struct TNotifyMsg {
    CUIString sType;
    CUIString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

} // namespace SkinUI
