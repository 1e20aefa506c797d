// CPaintManagerUI: the message loop, pre-translation and the window-message
// handler that turns mouse, keyboard, timer and size messages into control
// events.
#include "Core/PaintManagerUI.h"

#include <windowsx.h>

#include "Core/ControlUI.h"
#include "Core/PaintManagerUIState.h"

namespace SkinUI {

namespace {

// Reflected messages go back to the child window that sent them, shifted by
// this offset (WM_COMMAND arrives there as 0x2111).
const UINT kReflectOffset = 0x2000;
const UINT kDefaultHoverTime = 400;

CPaintManagerUI* ManagerAt(int index) { return static_cast<CPaintManagerUI*>(PaintManagers().GetAt(index)); }

wchar_t UpperCase(wchar_t ch)
{
    return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(ch)))));
}

struct TShortcutWalk {
    wchar_t ch;
    bool bPicking;
};

// The first visible control at or after the one whose shortcut matches,
// labels excepted: a label's shortcut focuses the control that follows it.
CControlUI* CALLBACK ShortcutProc(CControlUI* control, void* data)
{
    TShortcutWalk* walk = static_cast<TShortcutWalk*>(data);
    if (!control->IsVisible()) return nullptr;
    if (control->GetShortcut() != L'\0' && UpperCase(control->GetShortcut()) == walk->ch) walk->bPicking = true;
    if (!walk->bPicking || wcsstr(control->GetClass(), L"LabelUI")) return nullptr;
    return control;
}

POINT PointOf(LPARAM lParam)
{
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return pt;
}

} // namespace

void CPaintManagerUI::MessageLoop()
{
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool CPaintManagerUI::TranslateAcceleratorFirst(MSG* pMsg)
{
    ITranslateAccelerator* accelerator = static_cast<ITranslateAccelerator*>(m_aTranslateAccelerators.GetAt(0));
    return accelerator && accelerator->TranslateAccelerator(pMsg) == S_OK;
}

bool CPaintManagerUI::TranslateMessage(const MSG* pMsg)
{
    if (!pMsg) return false;
    MSG msg = *pMsg;
    const LONG_PTR style = msg.hwnd ? GetWindowLongPtrW(msg.hwnd, GWL_STYLE) : 0;
    LRESULT lRes = 0;
    if (style & WS_CHILD) {
        // A message for a child window (a native edit, say) is offered to
        // every manager whose window is one of its ancestors.
        for (int i = PaintManagers().GetSize() - 1; i >= 0; --i) {
            CPaintManagerUI* manager = ManagerAt(i);
            if (!manager) continue;
            for (HWND w = msg.hwnd; w; w = GetParent(w)) {
                if (w != manager->m_hWndPaint) continue;
                if (manager->TranslateAcceleratorFirst(&msg)) return true;
                manager->PreMessageHandler(msg.message, msg.wParam, msg.lParam, lRes);
            }
        }
        return false;
    }
    for (int i = 0; i < PaintManagers().GetSize(); ++i) {
        CPaintManagerUI* manager = ManagerAt(i);
        if (!manager || msg.hwnd != manager->m_hWndPaint) continue;
        if (manager->TranslateAcceleratorFirst(&msg)) return true;
        return manager->PreMessageHandler(msg.message, msg.wParam, msg.lParam, lRes);
    }
    return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    for (int i = 0; i < m_aPreMessageFilters.GetSize(); ++i) {
        bool handled = false;
        const LRESULT r =
            static_cast<IMessageFilterUI*>(m_aPreMessageFilters.GetAt(i))->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }
    switch (uMsg) {
    case WM_KEYDOWN:
        return wParam == VK_TAB && HandleTabKey();
    case WM_SYSCHAR:
        return HandleShortcut(static_cast<wchar_t>(wParam));
    case WM_SYSKEYDOWN:
        if (m_pFocus) {
            TControlEvent event = NewEvent(UIEVT_SYSKEY, nullptr);
            event.chKey = static_cast<wchar_t>(wParam);
            event.wKeyState = MapKeyState();
            m_pFocus->Event(event);
        }
        return false;
    default:
        return false;
    }
}

bool CPaintManagerUI::HandleTabKey()
{
    // A rich edit that accepts Tab keys (it answers its "wanttab" attribute)
    // keeps the key.
    if (m_pFocus && m_pFocus->IsVisible() && m_pFocus->IsEnabled() && wcsstr(m_pFocus->GetClass(), L"RichEditUI") &&
        m_pFocus->GetAttribute(L"wanttab").n[0] != 0)
        return false;
    SetNextTabControl(GetKeyState(VK_SHIFT) >= 0);
    return true;
}

bool CPaintManagerUI::HandleShortcut(wchar_t ch)
{
    if (!m_pRoot) return false;
    TShortcutWalk walk = {UpperCase(ch), false};
    CControlUI* control =
        m_pRoot->FindControl(ShortcutProc, &walk, UIFIND_ENABLED | UIFIND_ME_FIRST | UIFIND_TOP_FIRST);
    if (!control) return false;
    control->SetFocus();
    control->Activate();
    return true;
}

TControlEvent CPaintManagerUI::NewEvent(int type, CControlUI* sender) const
{
    TControlEvent event = {};
    event.Type = type;
    event.pSender = sender;
    event.dwTimestamp = GetTickCount();
    event.ptMouse = m_ptLastMousePos;
    return event;
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    if (!m_hWndPaint) return false;
    DrainNotifyQueue();

    for (int i = 0; i < m_aMessageFilters.GetSize(); ++i) {
        bool handled = false;
        const LRESULT r =
            static_cast<IMessageFilterUI*>(m_aMessageFilters.GetAt(i))->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }

    switch (uMsg) {
    case WM_SKINUI_CLEANUP:
        DestroyDelayedCleanup();
        break;
    case WM_CLOSE:
        SetFocus(nullptr);
        break;
    case WM_ERASEBKGND:
        // The whole client area is painted from the off-screen bitmap.
        lRes = 1;
        return true;
    case WM_PAINT:
        HandlePaint();
        lRes = 0;
        return true;
    case WM_PRINTCLIENT:
        PrintClient(reinterpret_cast<HDC>(wParam), lParam);
        break;
    case WM_SIZE:
        if (m_pFocus) {
            TControlEvent event = NewEvent(UIEVT_WINDOWSIZE, m_pFocus);
            m_pFocus->Event(event);
        }
        m_bUpdateNeeded = true;
        if (m_pRoot) m_pRoot->NeedUpdate();
        lRes = 0;
        return true;
    case WM_TIMER:
        HandleTimer(wParam, lParam);
        break;
    case WM_SETCURSOR:
        if (HandleSetCursor(wParam, lParam)) {
            lRes = TRUE;
            return true;
        }
        break;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (info) {
            if (m_szMinWindow.cx > 0) info->ptMinTrackSize.x = m_szMinWindow.cx;
            if (m_szMinWindow.cy > 0) info->ptMinTrackSize.y = m_szMinWindow.cy;
            if (m_szMaxWindow.cx > 0) info->ptMaxTrackSize.x = m_szMaxWindow.cx;
            if (m_szMaxWindow.cy > 0) info->ptMaxTrackSize.y = m_szMaxWindow.cy;
        }
        break;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom) {
            lRes = ::SendMessageW(header->hwndFrom, uMsg + kReflectOffset, wParam, lParam);
            return true;
        }
        break;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (lParam) {
            lRes = ::SendMessageW(reinterpret_cast<HWND>(lParam), uMsg + kReflectOffset, wParam, lParam);
            return true;
        }
        break;
    case WM_MOUSEMOVE:
        HandleMouseMove(PointOf(lParam));
        break;
    case WM_MOUSEHOVER:
        if (HandleMouseHoverAt(PointOf(lParam))) {
            lRes = 0;
            return true;
        }
        break;
    case WM_MOUSELEAVE:
        HideToolTip();
        // The hover control still needs its leave event: a move to (-1, -1)
        // lies outside every control.
        if (m_bMouseTracking) ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, static_cast<LPARAM>(0xFFFFFFFF));
        m_bMouseTracking = false;
        break;
    case WM_MOUSEWHEEL:
        HandleWheel(wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        HandleButtonDown(uMsg, wParam, lParam);
        break;
    case WM_LBUTTONUP:
        HandleButtonUp(wParam, lParam);
        break;
    case WM_CONTEXTMENU:
        HandleContextMenu(wParam, lParam);
        break;
    case WM_KEYDOWN:
        if (m_pFocus) {
            TControlEvent event = NewEvent(UIEVT_KEYDOWN, nullptr);
            event.chKey = static_cast<wchar_t>(wParam);
            event.wKeyState = MapKeyState();
            m_pEventKey = m_pFocus;
            m_pFocus->Event(event);
        }
        break;
    case WM_KEYUP:
        if (m_pEventKey) {
            TControlEvent event = NewEvent(UIEVT_KEYUP, nullptr);
            event.chKey = static_cast<wchar_t>(wParam);
            event.wKeyState = MapKeyState();
            CControlUI* control = m_pEventKey;
            m_pEventKey = nullptr;
            control->Event(event);
        }
        break;
    case WM_CHAR:
        if (m_pFocus) {
            TControlEvent event = NewEvent(UIEVT_CHAR, nullptr);
            event.chKey = static_cast<wchar_t>(wParam);
            event.wKeyState = MapKeyState();
            m_pFocus->Event(event);
        }
        break;
    case WM_SKINUI_EFFECT:
        // Nothing plays effects yet, so no frame is ever pending.
        lRes = 0;
        return true;
    case WM_SKINUI_STYLESHEET:
        if (m_pRoot) {
            TControlEvent event = NewEvent(UIEVT_STYLESHEET, m_pRoot);
            event.wParam = wParam;
            event.lParam = lParam;
            BroadcastEvent(event, m_pRoot);
        }
        break;
    default:
        break;
    }

    DrainNotifyQueue();
    return false;
}

void CPaintManagerUI::HandleTimer(WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < m_aTimers.GetSize(); ++i) {
        const TTimerRecord* r = static_cast<TTimerRecord*>(m_aTimers.GetAt(i));
        if (r->hWnd != m_hWndPaint || r->uWinTimer != LOWORD(wParam) || r->bKilled) continue;
        TControlEvent event = NewEvent(UIEVT_TIMER, r->pSender);
        event.wParam = r->nLocalID;
        event.lParam = lParam;
        r->pSender->Event(event);
        return;
    }
}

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

    if (control != m_pEventHover && m_pEventHover) {
        CControlUI* leaving = m_pEventHover;
        m_pEventHover = nullptr;
        TControlEvent event = NewEvent(UIEVT_MOUSELEAVE, leaving);
        leaving->Event(event);
        HideToolTip();
    }
    if (control != m_pEventHover && control) {
        m_pEventHover = control;
        TControlEvent event = NewEvent(UIEVT_MOUSEENTER, control);
        control->Event(event);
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
        TControlEvent event = NewEvent(UIEVT_MOUSEHOVER, m_pEventHover);
        event.ptMouse = pt;
        m_pEventHover->Event(event);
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
    ::SetFocus(m_hWndPaint);
    const POINT pt = PointOf(lParam);
    m_ptLastMousePos = pt;
    CControlUI* control = FindControlAt(pt);
    if (!control || control->GetManager() != this) return;
    m_pEventClick = control;
    if (uMsg != WM_LBUTTONDBLCLK) control->SetFocus();
    SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
    const int type = uMsg == WM_LBUTTONDOWN ? UIEVT_BUTTONDOWN
                                            : (uMsg == WM_RBUTTONDOWN ? UIEVT_RBUTTONDOWN : UIEVT_DBLCLICK);
    TControlEvent event = NewEvent(type, control);
    event.wKeyState = LOWORD(wParam);
    if (uMsg != WM_LBUTTONDBLCLK) {
        event.wParam = wParam;
        event.lParam = lParam;
    }
    control->Event(event);
}

void CPaintManagerUI::HandleButtonUp(WPARAM wParam, LPARAM lParam)
{
    m_ptLastMousePos = PointOf(lParam);
    if (!m_pEventClick) return;
    CControlUI* control = m_pEventClick;
    ReleaseCapture();
    m_bMouseCapture = false;
    TControlEvent event = NewEvent(UIEVT_BUTTONUP, control);
    event.wKeyState = LOWORD(wParam);
    event.wParam = wParam;
    event.lParam = lParam;
    control->Event(event);
    m_pEventClick = nullptr;
}

void CPaintManagerUI::HandleContextMenu(WPARAM wParam, LPARAM lParam)
{
    POINT pt = PointOf(lParam);
    ScreenToClient(m_hWndPaint, &pt);
    m_ptLastMousePos = pt;
    if (!m_pEventClick) return;
    CControlUI* control = m_pEventClick;
    ReleaseCapture();
    m_bMouseCapture = false;
    TControlEvent event = NewEvent(UIEVT_CONTEXTMENU, control);
    event.wKeyState = LOWORD(wParam);
    event.wParam = wParam;
    event.lParam = reinterpret_cast<LPARAM>(control);
    control->Event(event);
    m_pEventClick = nullptr;
}

void CPaintManagerUI::HandleWheel(WPARAM wParam, LPARAM lParam)
{
    POINT pt = PointOf(lParam);
    ScreenToClient(m_hWndPaint, &pt);
    m_ptLastMousePos = pt;
    CControlUI* control = FindControlAt(pt);
    if (control && control->GetManager() == this) {
        TControlEvent event = NewEvent(UIEVT_SCROLLWHEEL, control);
        event.wParam = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : 0;
        event.lParam = lParam;
        event.wKeyState = MapKeyState();
        control->Event(event);
    }
    // Refresh the hover state at the new position.
    ::SendMessageW(m_hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(m_ptLastMousePos.x, m_ptLastMousePos.y));
}

void CPaintManagerUI::DestroyDelayedCleanup()
{
    // Take the list aside first: a destructor may queue further controls.
    CUIPtrArray doomed(m_aDelayedCleanup);
    m_aDelayedCleanup.Empty();
    for (int i = 0; i < doomed.GetSize(); ++i) delete static_cast<CControlUI*>(doomed.GetAt(i));
}

} // namespace SkinUI
