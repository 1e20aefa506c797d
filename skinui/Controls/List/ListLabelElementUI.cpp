/*
 * Measures, draws and handles the mouse for a row with a single text, taking font, padding and
 * colours from the style its owner shares. DoEvent hands presses to PressRow and enter and leave
 * to TrackHot, which change the row's state and ask for a repaint of its visible part.
 * DrawItemText later turns that state into a text colour. Without an owner there is no style, so
 * the row measures as zero and draws no text. PressRow runs handlers that may destroy the row, so
 * nothing may touch the row after it without a check.
 */
#include "Controls/List/ListLabelElementUI.h"

#include <wchar.h>

#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

// What a row is taller than its font's text.
const int kRowTextMargin = 8;
// The width a single line is measured in.
const int kMeasureWidth = 9999;

RECT Shrink(const RECT& rc, const RECT& by)
{
    // A rectangle of 0, 0, 100, 24 with padding 4, 2, 4, 2 becomes 4, 2, 96, 22. Padding larger
    // than the rectangle is not clamped and leaves the edges crossed.
    RECT r = {rc.left + by.left, rc.top + by.top, rc.right - by.right, rc.bottom - by.bottom};
    return r;
}

} // namespace

CListLabelElementUI::CListLabelElementUI() = default;

CListLabelElementUI::~CListLabelElementUI() = default;

CControlUI* CListLabelElementUI::CreateControl() { return new CListLabelElementUI; }

void* CListLabelElementUI::GetInterface(const wchar_t* name)
{
    // The interface name lacks the "UI" ending that GetClass returns, so the two strings are not
    // interchangeable.
    if (name && wcscmp(name, L"ListLabelElement") == 0) return this;
    return CListElementUI::GetInterface(name);
}

void CListLabelElementUI::PressRow()
{
    CDispatchGuard guard(m_pManager, this);
    if (m_pManager) m_pManager->SendNotify(this, L"itemclick");
    if (guard.AnyGone()) return;
    Select(true);
    if (guard.AnyGone()) return;
    InvalidateRow();
}

void CListLabelElementUI::TrackHot(const TControlEvent& event)
{
    if (event.Type == UIEVT_MOUSEENTER) {
        // Only an enabled row becomes hot, but leaving clears the bit whatever the enabling is by
        // then.
        if (!IsEnabled()) return;
        m_state.buttonState |= UISTATE_HOT;
        InvalidateRow();
    } else if (m_state.buttonState & UISTATE_HOT) {
        m_state.buttonState &= ~UISTATE_HOT;
        InvalidateRow();
    }
}

void CListLabelElementUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        if (m_state.owner)
            m_state.owner->DoEvent(event);
        else
            CListElementUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVT_BUTTONDOWN:
    case UIEVT_RBUTTONDOWN:
        // A disabled row swallows the press: neither the base class nor the owner sees it.
        if (IsEnabled()) PressRow();
        return;
    case UIEVT_MOUSEMOVE:
    // Moves and releases stop here, so the base class's handling of them does not run for a row.
    case UIEVT_BUTTONUP:
        return;
    case UIEVT_MOUSEENTER:
    case UIEVT_MOUSELEAVE:
        TrackHot(event);
        return;
    default:
        CListElementUI::DoEvent(event);
        return;
    }
}

int CListLabelElementUI::LineHeight(const TListItemStyle& style)
{
    // A font 16 high with padding 2 above and 2 below gives 16 + 8 + 4 = 28. Reads the manager
    // without a test, so the caller must have one.
    return m_pManager->GetFontInfo(style.fontIndex)->tm.tmHeight + kRowTextMargin + style.textPadding.top +
           style.textPadding.bottom;
}

SIZE CListLabelElementUI::EstimateSize(SIZE)
{
    SIZE sz = {0, 0};
    if (!m_state.owner) return sz;
    const TListItemStyle& style = *m_state.owner->GetListInfo();
    // A fixed size of 0 means "not fixed" and is replaced by a measured one below.
    sz.cx = m_cxFixed;
    sz.cy = m_cyFixed;
    if (sz.cy == 0 && m_pManager) sz.cy = LineHeight(style);
    if (sz.cx == 0 && m_pManager) {
        RECT rc = {0, 0, kMeasureWidth, sz.cy};
        // Centre and right alignment are dropped so that the text is measured from the left edge
        // and not placed somewhere within the 9999 wide rectangle.
        const UINT format =
            (style.textStyle & ~static_cast<UINT>(DT_CENTER | DT_RIGHT)) | DT_CALCRECT | DT_SINGLELINE;
        HDC dc = m_pManager->GetPaintDC();
        if (style.showHtml) {
            int links = 0;
            CGdiPainter::DrawMarkupText(dc, m_pManager, rc, m_sText, 0, nullptr, nullptr, links, format);
        } else if (dc && !m_sText.IsEmpty()) {
            // The paint DC belongs to the manager, so its previous font is selected back after the
            // measurement.
            HGDIOBJ old = SelectObject(dc, m_pManager->GetFont(style.fontIndex));
            // DT_NOPREFIX makes an "&" count as an ordinary character.
            DrawTextW(dc, m_sText, -1, &rc, format | DT_NOPREFIX);
            SelectObject(dc, old);
        } else {
            // With nothing to measure the width collapses to 0; otherwise the full measuring width
            // would become the row's width.
            rc.right = rc.left;
        }
        // A text 60 wide with padding 4 on both sides gives 68.
        sz.cx = rc.right - rc.left + style.textPadding.left + style.textPadding.right;
    }
    return sz;
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem)
{
    if (m_sText.IsEmpty() || !m_state.owner || !m_pManager) return;
    const TListItemStyle& style = *m_state.owner->GetListInfo();
    const DWORD color = CListSupport::TextColor(style, m_state, IsEnabled());
    RECT rc = Shrink(rcItem, style.textPadding);
    const UINT format = style.textStyle | DT_SINGLELINE;
    if (style.showHtml) {
        // No arrays for links are passed, so links in the markup are drawn but their places are
        // not kept.
        int links = 0;
        CGdiPainter::DrawMarkupText(hDC, m_pManager, rc, m_sText, color, nullptr, nullptr, links, format);
    } else {
        CGdiPainter::DrawPlainText(hDC, m_pManager, rc, m_sText, color, style.fontIndex, format);
    }
}

} // namespace SkinUI
