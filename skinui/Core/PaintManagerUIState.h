#pragma once
// Process-wide state shared by the source files of CPaintManagerUI.
#include <windows.h>

#include "Utils/UIPtrArray.h"

namespace SkinUI {

// Every live paint manager, in order of Init; the message loop walks it.
CUIPtrArray& PaintManagers();
// The pen that outlines update rectangles when that is switched on.
HPEN UpdateRectPen();

// The client point of a mouse message's lParam (signed, for multiple monitors).
inline POINT PointOf(LPARAM lParam)
{
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return pt;
}

} // namespace SkinUI
