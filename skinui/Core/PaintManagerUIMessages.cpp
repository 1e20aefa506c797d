// CPaintManagerUI: the message loop, pre-translation and the window-message
// handler that turns mouse, keyboard, timer and size messages into control
// events.
#include "Core/PaintManagerUI.h"

#include <windowsx.h>

#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/PaintManagerUIState.h"

namespace SkinUI {

namespace {

// Reflected messages go back to the child window that sent them, shifted by
// this offset (WM_COMMAND arrives there as 0x2111).
const UINT kReflectOffset = 0x2000;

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

// Each filter in order; the first that sets its handled flag ends the walk.
// A filter may remove filters, destroy the control that is one, or destroy
// the window: the walk goes over a copy, skips filters no longer
// registered, and stops at once when the window has gone, saying the
// message was handled.
bool OfferToFilters(CPaintManagerUI* manager, CUIPtrArray& filters, UINT uMsg, WPARAM wParam, LPARAM lParam,
                    LRESULT& lRes)
{
    if (filters.IsEmpty()) return false;
    const CUIPtrArray walk(filters);
    CDispatchScope scope;
    CDispatchGuard guard(manager);
    for (int i = 0; i < walk.GetSize(); ++i) {
        IMessageFilterUI* filter = static_cast<IMessageFilterUI*>(walk.GetAt(i));
        if (filters.Find(filter) < 0) continue;
        bool handled = false;
        const LRESULT r = filter->MessageHandler(uMsg, wParam, lParam, handled);
        if (guard.ManagerGone() || handled) {
            lRes = r;
            return true;
        }
    }
    return false;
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
    // Where the message loop enters the toolkit (DispatchScope.h).
    CDispatchScope scope;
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
                // A manager whose window a handler destroyed is not asked again.
                CDispatchGuard guard(manager);
                if (manager->TranslateAcceleratorFirst(&msg)) return true;
                if (guard.ManagerGone()) break;
                manager->PreMessageHandler(msg.message, msg.wParam, msg.lParam, lRes);
                if (guard.ManagerGone()) break;
            }
        }
        return false;
    }
    for (int i = 0; i < PaintManagers().GetSize(); ++i) {
        CPaintManagerUI* manager = ManagerAt(i);
        if (!manager || msg.hwnd != manager->m_hWndPaint) continue;
        CDispatchGuard guard(manager);
        if (manager->TranslateAcceleratorFirst(&msg)) return true;
        // An accelerator that destroyed the window consumed the message.
        if (guard.ManagerGone()) return true;
        return manager->PreMessageHandler(msg.message, msg.wParam, msg.lParam, lRes);
    }
    return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    CDispatchScope scope;
    if (OfferToFilters(this, m_aPreMessageFilters, uMsg, wParam, lParam, lRes)) return true;
    switch (uMsg) {
    case WM_KEYDOWN:
        return wParam == VK_TAB && HandleTabKey();
    case WM_SYSCHAR:
        return HandleShortcut(static_cast<wchar_t>(wParam));
    case WM_SYSKEYDOWN:
        if (m_pFocus) {
            TControlEvent event = NewKeyEvent(UIEVT_SYSKEY, wParam);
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
    CDispatchGuard guard(this, control);
    control->SetFocus();
    if (!guard.AnyGone()) control->Activate();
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

TControlEvent CPaintManagerUI::NewKeyEvent(int type, WPARAM key) const
{
    // Key events carry no sender.
    TControlEvent event = NewEvent(type, nullptr);
    event.chKey = static_cast<wchar_t>(key);
    event.wKeyState = MapKeyState();
    return event;
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    if (!m_hWndPaint || m_bRetired) return false;
    // Where the window enters the toolkit: nothing the handlers below
    // destroy, the window and this manager among it, is freed before the
    // thread's message loop gets to it (DispatchScope.h). A handler that
    // destroyed the window ends the message, which counts as handled.
    CDispatchScope scope;
    CDispatchGuard guard(this);
    if (uMsg == WM_NCDESTROY) {
        // A window that is not a CWindowWnd: the manager retires here.
        Retire();
        return false;
    }
    DrainNotifyQueue();
    if (guard.ManagerGone()) return true;

    if (OfferToFilters(this, m_aMessageFilters, uMsg, wParam, lParam, lRes)) return true;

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
            if (guard.ManagerGone()) return true;
        }
        CancelEffects();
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
        if (guard.ManagerGone()) return true;
        m_bMouseTracking = false;
        break;
    case WM_MOUSEWHEEL:
        HandleWheel(wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        HandleButtonDown(uMsg, wParam, lParam);
        // A press ends every effect (the manager may be gone by now; this
        // touches only the player).
        if (uMsg == WM_LBUTTONDOWN) CancelEffects();
        break;
    case WM_LBUTTONUP:
        HandleButtonUp(wParam, lParam);
        break;
    case WM_CAPTURECHANGED:
        HandleCaptureLost(reinterpret_cast<HWND>(lParam));
        break;
    case WM_CONTEXTMENU:
        HandleContextMenu(wParam, lParam);
        break;
    case WM_KEYDOWN:
        if (m_pFocus) {
            TControlEvent event = NewKeyEvent(UIEVT_KEYDOWN, wParam);
            m_pEventKey = m_pFocus;
            m_pFocus->Event(event);
        }
        break;
    case WM_KEYUP:
        if (m_pEventKey) {
            TControlEvent event = NewKeyEvent(UIEVT_KEYUP, wParam);
            CControlUI* control = m_pEventKey;
            m_pEventKey = nullptr;
            control->Event(event);
        }
        break;
    case WM_CHAR:
        if (m_pFocus) {
            TControlEvent event = NewKeyEvent(UIEVT_CHAR, wParam);
            m_pFocus->Event(event);
        }
        break;
    case WM_SKINUI_EFFECT:
        HandleEffectMessage();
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

    if (guard.ManagerGone()) return true;
    DrainNotifyQueue();
    return guard.ManagerGone();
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

void CPaintManagerUI::DestroyDelayedCleanup()
{
    // One at a time out of the list: an end may queue further controls, and
    // its OnDestroy handlers may destroy the window; this manager's own
    // destructor then ends the rest.
    CDispatchGuard guard(this);
    while (!guard.ManagerGone() && !m_aDelayedCleanup.IsEmpty()) {
        CControlUI* control = static_cast<CControlUI*>(m_aDelayedCleanup.GetAt(0));
        m_aDelayedCleanup.Remove(0);
        CControlUI::Destroy(control);
    }
}

} // namespace SkinUI
