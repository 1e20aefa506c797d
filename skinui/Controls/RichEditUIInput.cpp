// CRichEditUI: the window messages the control takes for its text services
// (a message filter of its paint manager) and the control events it answers.
#include "Controls/RichEditUI.h"

#include "Controls/InputMessages.h"
#include "Controls/TxtWinHost.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// The casts through short keep the sign: a low word of 0xFFFB is x = -5, left of the window, where
// a plain LOWORD would give 65531.
POINT ClientPointOf(HWND window, UINT msg, LPARAM lParam)
{
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // Wheel turns carry screen coordinates.
    if (msg == WM_MOUSEWHEEL) ScreenToClient(window, &pt);
    return pt;
}

} // namespace

// Decides whether a mouse or cursor message goes to the text services. It uses the host and the
// manager untested, so MessageHandler checks both first.
bool CRichEditUI::IsForwardedMouse(UINT uMsg, WPARAM, LPARAM lParam, bool& handledValue)
{
    const bool hostCaptured = m_pTwh->HasFlag(CTxtWinHost::kCaptured);
    HWND window = m_pManager->GetPaintWindow();
    // While the host holds the capture no position is tested, so a selection dragged out of the
    // text rectangle keeps receiving its moves and its button-up.
    if (!hostCaptured) {
        if (uMsg == WM_SETCURSOR) {
            POINT pt;
            // WM_SETCURSOR has no coordinates in its lParam, so the pointer is asked for its
            // position.
            GetCursorPos(&pt);
            ScreenToClient(window, &pt);
            if (!PtInRect(&m_pTwh->GetClientRect(), pt) || m_pManager->IsCaptured()) return false;
        } else {
            const POINT pt = ClientPointOf(window, uMsg, lParam);
            // A press or release over a control lying on top of the text, such as a child, belongs
            // to that control even though the point is inside the text rectangle.
            if (uMsg >= WM_LBUTTONDOWN && uMsg <= WM_RBUTTONUP && m_pManager->FindControlAt(pt) != this) return false;
            if (!PtInRect(&m_pTwh->GetClientRect(), pt) || m_pManager->IsCaptured()) return false;
        }
    }
    if (uMsg == WM_SETCURSOR) handledValue = false;
    return true;
}

LRESULT CRichEditUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    if (!m_pTwh || !m_pManager || !IsVisible() || !IsEnabled()) return 0;
    if (!IsMouseEnabled() && IsMouseMessage(uMsg)) return 0;
    // A plain wheel turn is left to the control event, which scrolls through the container. Only
    // Ctrl+wheel goes to the text services, and DoEvent drops that one so it isn't acted on twice.
    if (uMsg == WM_MOUSEWHEEL && !(LOWORD(wParam) & MK_CONTROL)) return 0;

    bool handledValue = true;
    if (IsMouseMessage(uMsg) || uMsg == WM_SETCURSOR) {
        if (!IsForwardedMouse(uMsg, wParam, lParam, handledValue)) return 0;
        // Focus moves before the press is forwarded. Its handlers may destroy the control, so the
        // guard is asked before any member is read again.
        if (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK || uMsg == WM_RBUTTONDOWN) {
            CDispatchGuard guard(m_pManager, this);
            SetFocus();
            if (guard.AnyGone()) return 0;
        }
    } else if (IsKeyMessage(uMsg)) {
        if (!IsFocused()) return 0;
    } else if (uMsg == WM_CONTEXTMENU) {
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(m_pManager->GetPaintWindow(), &pt);
        if (m_pManager->FindControlAt(pt) != this) return 0;
    } else if (uMsg == WM_HELP) {
        handledValue = false;
    } else {
        return 0;
    }

    // The Enter key may become a "return" notification whose handler
    // destroys this control or the whole window.
    CDispatchGuard guard(m_pManager, this);
    LRESULT result = 0;
    const HRESULT hr = TxSendMessage(uMsg, wParam, lParam, &result);
    // The result is a local, so it can still be returned here; m_pTwh, read below, may no longer
    // exist.
    if (guard.AnyGone()) {
        handled = true;
        return result;
    }
    // Keys for the focused edit, and mouse messages under capture, count as handled even if the
    // text services declined them.
    if (hr == S_OK || IsKeyMessage(uMsg) || (IsMouseMessage(uMsg) && m_pTwh->HasFlag(CTxtWinHost::kCaptured)))
        handled = handledValue;
    return result;
}

void CRichEditUI::DoEvent(TControlEvent& event)
{
    if (!IsMouseEnabled() && event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVT_SETCURSOR:
        if (IsEnabled() && m_pTwh && m_pTwh->DoSetCursor(&event.ptMouse)) return;
        break;
    case UIEVT_SETFOCUS:
        // The event ends here without reaching the container, so m_bFocused has to be set in this
        // case.
        if (m_pTwh) {
            ActivateHost();
            LRESULT ignored = 0;
            m_pTwh->GetTextServices()->TxSendMessage(WM_SETFOCUS, 0, 0, &ignored);
        }
        m_bFocused = true;
        Invalidate();
        return;
    case UIEVT_KILLFOCUS:
        if (m_pTwh) {
            ActivateHost();
            LRESULT ignored = 0;
            m_pTwh->GetTextServices()->TxSendMessage(WM_KILLFOCUS, 0, 0, &ignored);
        }
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVT_TIMER:
        if (m_pTwh) {
            LRESULT ignored = 0;
            m_pTwh->GetTextServices()->TxSendMessage(WM_TIMER, event.wParam, event.lParam, &ignored);
        }
        break;
    case UIEVT_SCROLLWHEEL:
        if (event.wKeyState & MK_CONTROL) return;
        break;
    // The text services already get this input as window messages through MessageHandler, so the
    // container must not act on it as well.
    case UIEVT_MOUSEMOVE:
    case UIEVT_MOUSELEAVE:
    case UIEVT_MOUSEENTER:
    case UIEVT_BUTTONDOWN:
    case UIEVT_BUTTONUP:
    case UIEVT_DBLCLICK:
    case UIEVT_KEYDOWN:
    case UIEVT_KEYUP:
    case UIEVT_CHAR:
    case UIEVT_SYSKEY:
        return;
    default:
        break;
    }
    CContainerUI::DoEvent(event);
}

} // namespace SkinUI
