#pragma once
// Process-wide state shared by the source files of CPaintManagerUI.
#include <windows.h>

#include "Core/NotifyMsg.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

// Every live paint manager, in order of Init; the message loop walks it.
CUIPtrArray& PaintManagers();
// The pen that outlines update rectangles when that is switched on.
HPEN UpdateRectPen();

// A notification in a manager's queue. The controls it names are held by
// id (QueuedControls.h) and looked up as it goes out: its sender, and the
// control its lParam names when `item` is not 0.
struct TQueuedNotify {
    TNotifyMsg msg;
    unsigned long long sender;
    unsigned long long item;
};

// The client point of a mouse message's lParam (signed, for multiple monitors).
inline POINT PointOf(LPARAM lParam)
{
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return pt;
}

} // namespace SkinUI
