// WindowImplBase: message dispatch, notifications and the Escape filter.
#include "Core/WindowImplBase.h"

#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"

namespace SkinUI {

SKINUI_BEGIN_NOTIFY_MAP(WindowImplBase, CNotifyPump)
SKINUI_ON_NOTIFY(L"click", OnClick)
SKINUI_END_NOTIFY_MAP()

WindowImplBase::~WindowImplBase() = default;

// One list serves all windows of the process. As a local static it is built on the first call, so
// static initialisers elsewhere can already use it.
CDelegateList& WindowImplBase::MessageEvents()
{
    static CDelegateList events;
    return events;
}

// Offers the message to the virtual handler, the delegates, the paint manager and the previous
// window procedure in turn, stopping at the first that takes it. The guard is asked after each of
// the first three, since the window may have been destroyed there and the next stage would still
// use it.
LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A handler that destroyed the window ends the message here: the window
    // has gone, whatever its object (kept until its final message, see
    // DispatchScope.h) still holds.
    CDispatchGuard guard(&m_pm);
    LRESULT lRes = 0;
    // Handlers start from true and must clear it to let the message go on, so an override that
    // ignores the flag ends the message with its own result.
    bool handled = true;
    switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, handled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, handled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, handled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, handled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEHOVER: lRes = OnMouseHover(uMsg, wParam, lParam, handled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, handled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, handled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, handled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, handled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, handled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, handled); break;
    default: handled = false; break;
    }
    if (handled || guard.ManagerGone()) return lRes;

    // The result of a handler that passed the message on is overwritten here, as with the TRUE or
    // FALSE that OnNcActivate returns for a minimised window.
    lRes = HandleCustomMessage(uMsg, wParam, lParam, handled);
    if (handled || guard.ManagerGone()) return lRes;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes) || guard.ManagerGone()) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// OnCreate adds the filter before it builds the skin and the notifier after, so a window that gave
// up on its zip resource arrives with the filter alone. m_hWnd is already null by now. An override
// that deletes the object must call this first, because m_pm goes with it.
void WindowImplBase::OnFinalMessage(HWND hWnd)
{
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
    m_pm.ReleaseControl(m_pm.GetRoot());
}

void WindowImplBase::Notify(TNotifyMsg& msg) { NotifyPump(msg); }

void WindowImplBase::OnClick(TNotifyMsg& msg)
{
    if (!msg.pSender) return;
    const CUIString name = msg.pSender->GetName();
    if (name == L"closebtn") {
        // Posted, so the click's dispatch unwinds before the window closes; the other buttons send
        // their command and wait for it. wParam tells OnClose the source: IDCLOSE here, IDOK from
        // Escape, 0 from OnSysCommand.
        if (::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, IDCLOSE, 0);
    } else if (name == L"minbtn") {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    if (uMsg != WM_KEYDOWN || wParam != VK_ESCAPE) return 0;
    // The key is not consumed: the focused control still gets it.
    if (::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, IDOK, 0);
    return 1;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = false;
    CDelegateList& events = MessageEvents();
    if (events.IsEmpty()) return 0;
    TControlEvent event = {};
    event.Type = static_cast<int>(uMsg);
    event.wParam = wParam;
    event.lParam = lParam;
    event.dwTimestamp = ::GetTickCount();
    // True lets the message go on to the paint manager. False ends it with 1 as the result,
    // whichever message it was, so a delegate cannot pick another value.
    if (events.Invoke(&event)) return 0;
    handled = true;
    return 1;
}

LONG WindowImplBase::GetStyle()
{
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and both go: 0x00CF0000 becomes
    // 0x000F0000. Only the returned value changes, not the window.
    return static_cast<LONG>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CAPTION));
}

// The handlers that change nothing by default.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
// An override that leaves the flag set keeps the button press from the delegates and the paint
// manager.
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, bool& handled) { handled = false; return 0; }

} // namespace SkinUI
