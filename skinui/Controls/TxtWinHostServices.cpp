// CTxtWinHost: the answers to the text services. The window, DC, caret,
// timers and capture are the owner's paint manager's; the scroll bars are the
// owner's container scroll bars, which may be absent. Once the owner has
// ended there is none of them.
#include "Controls/TxtWinHost.h"

#include "Controls/RichEditUI.h"
#include "Controls/ScrollBarUI.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Answers the text services from the host's own fields, and turns their requests into Win32 calls
// on the host's window or calls on the owner and its paint manager. The client rectangle ties
// several answers together: a resize request changes it, and the scroll range and whole-area
// repaints are worked out from it. The style word feeds both the scroll bar answer, cut down by
// this mask, and the property bits. Timer and capture requests also leave a flag behind on the
// host. Methods that use the owner test it for null first, so these calls may still arrive after
// it has ended.
const DWORD kScrollBarStyles = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL;

} // namespace

// Hands out the DC that PaintDC supplies. Nothing is acquired here, which is why TxReleaseDC has
// nothing to give back and ignores its argument.
HDC CTxtWinHost::TxGetDC()
{
    return PaintDC();
}

INT CTxtWinHost::TxReleaseDC(HDC)
{
    return TRUE;
}

// Only bars that exist are touched; SB_BOTH passes both tests and so reaches each of them. The
// answer is TRUE even when there is no bar to show.
WINBOOL CTxtWinHost::TxShowScrollBar(INT fnBar, WINBOOL fShow)
{
    if (!m_pOwner) return TRUE;
    CScrollBarUI* vertical = m_pOwner->GetVerticalScrollBar();
    CScrollBarUI* horizontal = m_pOwner->GetHorizontalScrollBar();
    if ((fnBar == SB_VERT || fnBar == SB_BOTH) && vertical) vertical->SetVisible(fShow == TRUE);
    if ((fnBar == SB_HORZ || fnBar == SB_BOTH) && horizontal) horizontal->SetVisible(fShow == TRUE);
    return TRUE;
}

WINBOOL CTxtWinHost::TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags)
{
    if (!m_pOwner) return TRUE;
    // Only ESB_DISABLE_BOTH hides a bar. Disabling a single arrow leaves the bar visible, as there
    // is no state for one arrow here.
    const bool show = fuArrowflags != ESB_DISABLE_BOTH;
    if (fuSBFlags == SB_VERT) {
        // The second argument repeats whether a horizontal bar exists now, so a request about one
        // bar leaves the other as it is. The vertical bar is looked up after this call, and the
        // next line relies on it being there.
        m_pOwner->EnableScrollBar(true, m_pOwner->GetHorizontalScrollBar() != nullptr);
        m_pOwner->GetVerticalScrollBar()->SetVisible(show);
    } else if (fuSBFlags == SB_HORZ) {
        m_pOwner->EnableScrollBar(m_pOwner->GetVerticalScrollBar() != nullptr, true);
        m_pOwner->GetHorizontalScrollBar()->SetVisible(show);
    } else if (fuSBFlags == SB_BOTH) {
        m_pOwner->EnableScrollBar(true, true);
        m_pOwner->GetVerticalScrollBar()->SetVisible(show);
        m_pOwner->GetHorizontalScrollBar()->SetVisible(show);
    }
    return TRUE;
}

WINBOOL CTxtWinHost::TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, WINBOOL)
{
    // The bar's range is what lies beyond the visible part, so its position
    // is the number of pixels scrolled; the bar hides while the text fits.
    if (!m_pOwner) return TRUE;
    CScrollBarUI* bar = nullptr;
    int visible = 0;
    if (fnBar == SB_VERT) {
        bar = m_pOwner->GetVerticalScrollBar();
        visible = m_rcClient.bottom - m_rcClient.top;
    } else if (fnBar == SB_HORZ) {
        bar = m_pOwner->GetHorizontalScrollBar();
        visible = m_rcClient.right - m_rcClient.left;
    }
    if (!bar) return TRUE;
    // With positions 0 to 500 and a client height of 200 the range is 300: at position 300 the
    // last 200 pixels are in view. With a height of 600 the result is -100, so the bar is hidden
    // and its old range stays.
    const int range = nMaxPos - nMinPos - visible;
    if (range > 0) {
        bar->SetVisible(true);
        bar->SetScrollRange(range);
    } else {
        bar->SetVisible(false);
    }
    return TRUE;
}

// The position goes to the bar unscaled, in the same pixels as the range set by TxSetScrollRange.
// A bar code other than SB_VERT or SB_HORZ selects no bar and is ignored.
WINBOOL CTxtWinHost::TxSetScrollPos(INT fnBar, INT nPos, WINBOOL)
{
    if (!m_pOwner) return TRUE;
    CScrollBarUI* bar = fnBar == SB_VERT   ? m_pOwner->GetVerticalScrollBar()
                        : fnBar == SB_HORZ ? m_pOwner->GetHorizontalScrollBar()
                                           : nullptr;
    if (bar) bar->SetScrollPos(nPos);
    return TRUE;
}

void CTxtWinHost::TxInvalidateRect(LPCRECT prc, WINBOOL)
{
    HWND window = Window();
    // A null rectangle means the whole text area, which is only m_rcClient here because the window
    // is shared with other controls. FALSE leaves the background unerased before painting.
    if (window) InvalidateRect(window, prc ? prc : &m_rcClient, FALSE);
}

void CTxtWinHost::TxViewChange(WINBOOL)
{
    // The owner is invalidated only while it reports that it can repaint. The update argument is
    // ignored, so no immediate repaint is forced.
    if (m_pOwner && m_pOwner->CanRepaint()) m_pOwner->Invalidate();
}

WINBOOL CTxtWinHost::TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight)
{
    return CreateCaret(Window(), hbmp, xWidth, yHeight);
}

WINBOOL CTxtWinHost::TxShowCaret(WINBOOL fShow)
{
    return fShow ? ShowCaret(Window()) : HideCaret(Window());
}

WINBOOL CTxtWinHost::TxSetCaretPos(INT x, INT y)
{
    // No window is passed: the system keeps one caret per message queue, and the position is in
    // client coordinates of the window that TxCreateCaret gave it to.
    return SetCaretPos(x, y);
}

WINBOOL CTxtWinHost::TxSetTimer(UINT idTimer, UINT uTimeout)
{
    // The flag records the request, not its success: it is set even if there is no manager or the
    // timer cannot be armed. The caller learns that from the return value.
    SetFlag(kTimer, true);
    CPaintManagerUI* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    return manager && manager->SetTimer(m_pOwner, idTimer, uTimeout);
}

void CTxtWinHost::TxKillTimer(UINT idTimer)
{
    // The timer is keyed by owner and id, the same pair TxSetTimer used. The flag is cleared even
    // when no manager is left to ask.
    if (CPaintManagerUI* manager = m_pOwner ? m_pOwner->GetManager() : nullptr) manager->KillTimer(m_pOwner, idTimer);
    SetFlag(kTimer, false);
}

// Moves no pixels; changes of the view reach the screen through invalidation instead.
void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT)
{
}

void CTxtWinHost::TxSetCapture(WINBOOL fCapture)
{
    CPaintManagerUI* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    if (fCapture) {
        // The window capture and the manager's record of it change together in both branches, so
        // the manager's state follows what the text services asked for. Without a manager only the
        // window capture changes.
        SetCapture(Window());
        if (manager) manager->SetCaptured(true);
    } else {
        ReleaseCapture();
        if (manager) manager->SetCaptured(false);
    }
    SetFlag(kCaptured, fCapture != FALSE);
}

void CTxtWinHost::TxSetFocus()
{
    if (m_pOwner) m_pOwner->SetFocus();
}

void CTxtWinHost::TxSetCursor(HCURSOR hcur, WINBOOL)
{
    SetCursor(hcur);
}

WINBOOL CTxtWinHost::TxScreenToClient(LPPOINT lppt)
{
    return ScreenToClient(Window(), lppt);
}

WINBOOL CTxtWinHost::TxClientToScreen(LPPOINT lppt)
{
    return ClientToScreen(Window(), lppt);
}

HRESULT CTxtWinHost::TxActivate(LONG*)
{
    return S_OK;
}

HRESULT CTxtWinHost::TxDeactivate(LONG)
{
    return S_OK;
}

HRESULT CTxtWinHost::TxGetClientRect(LPRECT prc)
{
    *prc = m_rcClient;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetViewInset(LPRECT prc)
{
    // No inset: the text may fill the whole rectangle that TxGetClientRect returns.
    prc->left = prc->top = prc->right = prc->bottom = 0;
    return S_OK;
}

// Gives out the address of the host's own format, not a copy, so later changes to m_cf show
// through the pointer and it is valid only as long as the host. TxGetParaFormat does the same with
// m_pf.
HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** ppCF)
{
    *ppCF = reinterpret_cast<const CHARFORMATW*>(&m_cf);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** ppPF)
{
    *ppPF = reinterpret_cast<const PARAFORMAT*>(&m_pf);
    return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int nIndex)
{
    return GetSysColor(nIndex);
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* pstyle)
{
    *pstyle = HasFlag(kTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* plength)
{
    *plength = static_cast<DWORD>(m_cchTextMost);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* pdwScrollBar)
{
    *pdwScrollBar = m_dwStyle & kScrollBarStyles;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* pch)
{
    *pch = m_chPasswordChar;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pcp)
{
    *pcp = m_laccelpos;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL lpExtent)
{
    *lpExtent = m_sizelExtent;
    return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*)
{
    return S_OK;
}

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*)
{
    return S_OK;
}

// Collects the full set of bits from the flags and the style word, then returns only those the
// caller asked about. A multiline host without ES_NOHIDESEL has at least TXTBIT_MULTILINE and
// TXTBIT_HIDESELECTION, but a mask of TXTBIT_MULTILINE alone returns just that one.
HRESULT CTxtWinHost::TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits)
{
    DWORD bits = 0;
    if (HasFlag(kRich)) bits |= TXTBIT_RICHTEXT;
    if (m_dwStyle & ES_MULTILINE) bits |= TXTBIT_MULTILINE;
    if (m_dwStyle & ES_READONLY) bits |= TXTBIT_READONLY;
    if (m_dwStyle & ES_PASSWORD) bits |= TXTBIT_USEPASSWORD;
    // The sense is reversed here: the style says not to hide the selection, the property bit says
    // to hide it.
    if (!(m_dwStyle & ES_NOHIDESEL)) bits |= TXTBIT_HIDESELECTION;
    if (HasFlag(kSaveSelection)) bits |= TXTBIT_SAVESELECTION;
    if (HasFlag(kAutoWordSel)) bits |= TXTBIT_AUTOWORDSEL;
    if (HasFlag(kWordWrap)) bits |= TXTBIT_WORDWRAP;
    if (HasFlag(kAllowBeep)) bits |= TXTBIT_ALLOWBEEP;
    *pdwBits = bits & dwMask;
    return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD iNotify, void* pv)
{
    if (iNotify == EN_REQUESTRESIZE && pv) {
        const REQRESIZE* request = static_cast<const REQRESIZE*>(pv);
        // The request's right and bottom are taken as width and height and added to the present
        // origin. With the client at left 10, top 20 and a request of 200 by 50, the new rectangle
        // is 10, 20, 210, 70.
        RECT rc = {m_rcClient.left, m_rcClient.top, m_rcClient.left + request->rc.right,
                   m_rcClient.top + request->rc.bottom};
        SetClientRect(&rc);
    }
    // The owner is told after the rectangle has changed, so its handler finds the new size. No
    // member is read after this call.
    if (m_pOwner) m_pOwner->OnTxNotify(iNotify, pv);
    return S_OK;
}

HIMC CTxtWinHost::TxImmGetContext()
{
    // No input context is handed out, so TxImmReleaseContext has nothing to release.
    return nullptr;
}

void CTxtWinHost::TxImmReleaseContext(HIMC)
{
}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* lSelBarWidth)
{
    *lSelBarWidth = m_lSelBarWidth;
    return S_OK;
}

} // namespace SkinUI
