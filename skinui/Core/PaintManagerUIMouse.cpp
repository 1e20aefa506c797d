// CPaintManagerUI: mouse dispatch: hover tracking, capture during a drag,
// the wheel, the cursor and tooltips.
#include "Core/PaintManagerUI.h"

#include <windowsx.h>

#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUIState.h"

namespace SkinUI {

namespace {

const UINT kDefaultHoverTime = 400;

} // namespace

bool CPaintManagerUI::HandleSetCursor(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(lParam) != HTCLIENT) return false;
    // While dragging, the control that holds the mouse chose its cursor.
    if (m_bMouseCapture) return true;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hWndPaint, &pt);
    CControlUI* control = FindControlAt(pt);
    if (!control || (control->GetControlFlags() & UIFLAG_SETCURSOR) == 0) return false;
    TControlEvent event = NewEvent(UIEVT_SETCURSOR, control);
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    event.wKeyState = MapKeyState();
    control->Event(event);
    return true;
}

void CPaintManagerUI::HandleMouseMove(POINT pt)
{
    if (!m_bMouseTracking) {
        TRACKMOUSEEVENT tme = {};
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWndPaint;
        tme.dwHoverTime = m_hwndTooltip
                              ? static_cast<DWORD>(::SendMessageW(m_hwndTooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                              : kDefaultHoverTime;
        TrackMouseEvent(&tme);
        m_bMouseTracking = true;
    }
    m_ptLastMousePos = pt;
    CControlUI* control = FindControlAt(pt);
    if (control && control->GetManager() != this) return;

    // A handler that destroyed the control under the pointer leaves it
    // without its enter event; one that destroyed the window ends the move.
    CDispatchGuard guard(this, control);
    if (control != m_pEventHover && m_pEventHover) {
        CControlUI* leaving = m_pEventHover;
        m_pEventHover = nullptr;
        TControlEvent event = NewEvent(UIEVT_MOUSELEAVE, leaving);
        leaving->Event(event);
        if (guard.ManagerGone()) return;
        HideToolTip();
        if (guard.ControlGone()) control = nullptr;
    }
    if (control != m_pEventHover && control) {
        m_pEventHover = control;
        TControlEvent event = NewEvent(UIEVT_MOUSEENTER, control);
        control->Event(event);
        if (guard.AnyGone()) return;
    }
    // A drag keeps going to the control the button went down on.
    CControlUI* target = m_pEventClick ? m_pEventClick : control;
    if (target) {
        TControlEvent event = NewEvent(UIEVT_MOUSEMOVE, target);
        target->Event(event);
    }
}

bool CPaintManagerUI::HandleMouseHoverAt(POINT pt)
{
    m_bMouseTracking = false;
    CControlUI* control = FindControlAt(pt);
    if (!control) return false;
    if (m_pEventHover) {
        CDispatchGuard guard(this, control);
        TControlEvent event = NewEvent(UIEVT_MOUSEHOVER, m_pEventHover);
        event.ptMouse = pt;
        m_pEventHover->Event(event);
        if (guard.AnyGone()) return true;
    }
    ShowToolTip(control);
    return true;
}

void CPaintManagerUI::ShowToolTip(CControlUI* control)
{
    m_sToolTipText = control->GetToolTip();
    if (m_sToolTipText.IsEmpty()) return;
    m_ToolTip = TOOLINFOW();
    // The version-2 record size is understood by every comctl32.
    m_ToolTip.cbSize = TTTOOLINFOW_V2_SIZE;
    m_ToolTip.uFlags = TTF_IDISHWND;
    m_ToolTip.hwnd = m_hWndPaint;
    m_ToolTip.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
    m_ToolTip.hinst = GetInstance();
    m_ToolTip.lpszText = const_cast<LPWSTR>(m_sToolTipText.GetData());
    m_ToolTip.rect = control->GetPos();
    if (!m_hwndTooltip) {
        m_hwndTooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint,
                                        nullptr, GetInstance(), nullptr);
        if (!m_hwndTooltip) return;
        ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    }
    ::SendMessageW(m_hwndTooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&m_ToolTip));
    ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_ToolTip));
}

void CPaintManagerUI::HideToolTip()
{
    if (m_hwndTooltip) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_ToolTip));
}

void CPaintManagerUI::HandleButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CDispatchGuard windowGuard(this);
    ::SetFocus(m_hWndPaint);
    if (windowGuard.ManagerGone()) return;
    const POINT pt = PointOf(lParam);
    m_ptLastMousePos = pt;
    CControlUI* control = FindControlAt(pt);
    if (!control || control->GetManager() != this) return;
    m_pEventClick = control;
    if (uMsg != WM_LBUTTONDBLCLK) {
        // A "killfocus" or "setfocus" handler that destroyed the control or
        // the window ends the press before it began.
        CDispatchGuard guard(this, control);
        control->SetFocus();
        if (guard.AnyGone()) return;
    }
    SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
    m_bPressEnded = false;
    const int type = uMsg == WM_LBUTTONDOWN ? UIEVT_BUTTONDOWN
                                            : (uMsg == WM_RBUTTONDOWN ? UIEVT_RBUTTONDOWN : UIEVT_DBLCLICK);
    TControlEvent event = NewEvent(type, control);
    event.wKeyState = LOWORD(wParam);
    if (uMsg != WM_LBUTTONDBLCLK) {
        event.wParam = wParam;
        event.lParam = lParam;
    }
    CDispatchGuard guard(this, control);
    control->Event(event);
    if (guard.AnyGone() || !m_bPressEnded) return;
    // A handler of the event ran a modal loop (a message box) that took the
    // capture away or saw the button go up, before the control itself took
    // the press on (its DoEvent runs after its OnEvent handlers): the press
    // it has just begun is over already.
    m_bPressEnded = false;
    TControlEvent lost = NewEvent(UIEVT_CAPTURELOST, control);
    control->Event(lost);
}

void CPaintManagerUI::HandleCaptureLost(HWND newCapture)
{
    // The toolkit's own capture moves nothing; ReleaseCapture at the end of
    // a click has forgotten the press before it.
    if (newCapture == m_hWndPaint || !m_pEventClick) return;
    CControlUI* control = m_pEventClick;
    m_pEventClick = nullptr;
    m_bMouseCapture = false;
    m_bPressEnded = true;
    TControlEvent event = NewEvent(UIEVT_CAPTURELOST, control);
    control->Event(event);
}

void CPaintManagerUI::EndClick(int type, WPARAM wParam, LPARAM eventLParam)
{
    if (!m_pEventClick) return;
    // Forgotten before the event: its handler (a "click" that closes the
    // window, say) may destroy the control and this manager.
    CControlUI* control = m_pEventClick;
    m_pEventClick = nullptr;
    m_bMouseCapture = false;
    m_bPressEnded = true;
    CDispatchGuard guard(this, control);
    ReleaseCapture();
    if (guard.AnyGone()) return;
    TControlEvent event = NewEvent(type, control);
    event.wKeyState = LOWORD(wParam);
    event.wParam = wParam;
    event.lParam = eventLParam;
    control->Event(event);
}

void CPaintManagerUI::HandleButtonUp(WPARAM wParam, LPARAM lParam)
{
    m_ptLastMousePos = PointOf(lParam);
    EndClick(UIEVT_BUTTONUP, wParam, lParam);
}

void CPaintManagerUI::HandleContextMenu(WPARAM wParam, LPARAM lParam)
{
    POINT pt = PointOf(lParam);
    ScreenToClient(m_hWndPaint, &pt);
    m_ptLastMousePos = pt;
    // The event names the pressed control in its lParam.
    EndClick(UIEVT_CONTEXTMENU, wParam, reinterpret_cast<LPARAM>(m_pEventClick));
}

void CPaintManagerUI::HandleWheel(WPARAM wParam, LPARAM lParam)
{
    POINT pt = PointOf(lParam);
    ScreenToClient(m_hWndPaint, &pt);
    m_ptLastMousePos = pt;
    CControlUI* control = FindControlAt(pt);
    if (control && control->GetManager() == this) {
        CDispatchGuard guard(this);
        TControlEvent event = NewEvent(UIEVT_SCROLLWHEEL, control);
        event.wParam = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : 0;
        event.lParam = lParam;
        event.wKeyState = MapKeyState();
        control->Event(event);
        if (guard.ManagerGone()) return;
    }
    // Refresh the hover state at the new position.
    ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(m_ptLastMousePos.x, m_ptLastMousePos.y));
}

} // namespace SkinUI
