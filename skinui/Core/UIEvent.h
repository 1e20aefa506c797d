#pragma once
// The toolkit's input event and the numbers shared by the paint manager and
// the controls: event types, find flags, control flags and state bits.
#include <windows.h>

namespace SkinUI {

class CControlUI;

enum UIEventType {
    UIEVT_KEYDOWN = 3,
    UIEVT_KEYUP = 4,
    UIEVT_CHAR = 5,
    UIEVT_SYSKEY = 6,
    UIEVT_MOUSEMOVE = 9,
    UIEVT_MOUSELEAVE = 10,
    UIEVT_MOUSEENTER = 11,
    UIEVT_MOUSEHOVER = 12,
    UIEVT_BUTTONDOWN = 13,
    UIEVT_BUTTONUP = 14,
    UIEVT_RBUTTONDOWN = 15,
    UIEVT_DBLCLICK = 16,
    UIEVT_CONTEXTMENU = 17,
    UIEVT_SCROLLWHEEL = 18,
    UIEVT_KILLFOCUS = 20,
    UIEVT_SETFOCUS = 21,
    UIEVT_WINDOWSIZE = 22,
    UIEVT_SETCURSOR = 23,
    UIEVT_TIMER = 24,
    UIEVT_STYLESHEET = 27,
    // The mouse capture went elsewhere during a press (a modal loop, a
    // message box): the press ends where it is, without a release.
    UIEVT_CAPTURELOST = 28,
};

// The mouse events, which a control with mouse input switched off passes on.
const int UIEVT_MOUSE_FIRST = UIEVT_MOUSEMOVE;
const int UIEVT_MOUSE_LAST = UIEVT_SCROLLWHEEL;

// Flags of CControlUI::FindControl.
const UINT UIFIND_ALL = 0x00000000;
const UINT UIFIND_VISIBLE = 0x00000001;
const UINT UIFIND_ENABLED = 0x00000002;
const UINT UIFIND_HITTEST = 0x00000004;
const UINT UIFIND_TOP_FIRST = 0x00000008;
const UINT UIFIND_ME_FIRST = 0x80000000;

// Bits of CControlUI::GetControlFlags.
const UINT UIFLAG_TABSTOP = 0x00000001;
const UINT UIFLAG_SETCURSOR = 0x00000002;

// State bits of the parts of a control (buttons, thumbs, separators).
const UINT UISTATE_FOCUSED = 0x00000001;
const UINT UISTATE_SELECTED = 0x00000002;
const UINT UISTATE_DISABLED = 0x00000004;
const UINT UISTATE_HOT = 0x00000008;
const UINT UISTATE_PUSHED = 0x00000010;
const UINT UISTATE_CAPTURED = 0x00000040;

// The event record; the type comes first, typed delegates read it there.
struct TControlEvent {
    int Type;
    CControlUI* pSender;
    DWORD dwTimestamp;
    POINT ptMouse;
    wchar_t chKey;
    WORD wKeyState;
    WPARAM wParam;
    LPARAM lParam;
};

} // namespace SkinUI
