/*
 * Lays out and scrolls a list's rows and keeps the header in step with them. A pass through SetPos
 * first settles the width the rows need, then shows or hides the horizontal bar, and stacks the
 * rows last, because the bar takes height from them and its range widens them. The width is kept
 * in m_cxRows so that StackedWidth can use it while the rows are being placed. Sideways scrolling
 * enters through SetScrollPos, which passes the distance moved on to the header's columns.
 */
#include "Controls/List/ListBodyUI.h"
#include "Core/StretchRule.h"

#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListUI.h"
#include "Controls/ScrollBarUI.h"
#include "Core/DispatchGuard.h"

namespace SkinUI {

CListBodyUI::CListBodyUI(CListUI* owner) : m_pOwner(owner), m_cxRows(0) {}

CListBodyUI::~CListBodyUI() = default;

void CListBodyUI::DoEvent(TControlEvent& event)
{
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}

// A header without items counts as no header, so the rows are measured instead. Hidden and
// floating rows are left out, and the result is at least 0.
int CListBodyUI::NeededWidth(SIZE available)
{
    CListHeaderUI* header = m_pOwner ? m_pOwner->GetHeader() : nullptr;
    if (header && header->GetCount() > 0) {
        const int cx = header->EstimateSize(available).cx;
        return cx > 0 ? cx : 0;
    }
    int widest = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* row = ChildAt(i);
        if (!row->IsVisible() || row->IsFloat()) continue;
        const int cx = row->EstimateSize(available).cx;
        if (cx > widest) widest = cx;
    }
    return widest;
}

// rc loses the bar's height here only when the bar has just appeared, because SetPos has already
// taken it off for a bar that was showing. Rows that need 420 in a body of 300 give a range of
// 120.
void CListBodyUI::UpdateHorizontalBar(CUIRect& rc, int cxNeeded)
{
    CScrollBarUI* hbar = m_pHorizontalScrollBar;
    if (!hbar) return;
    const int width = rc.GetWidth();
    if (cxNeeded > width) {
        if (!hbar->IsVisible()) {
            hbar->SetVisible(true);
            // A position left from an earlier, hidden bar means nothing now.
            hbar->SetScrollPos(0);
            rc.bottom -= hbar->GetFixedHeight();
        }
        const int range = cxNeeded - width > 0 ? cxNeeded - width : 0;
        if (hbar->GetScrollRange() != range) hbar->SetScrollRange(range);
    } else if (hbar->IsVisible()) {
        hbar->SetVisible(false);
        hbar->SetScrollRange(0);
        hbar->SetScrollPos(0);
        rc.bottom += hbar->GetFixedHeight();
    }
}

void CListBodyUI::SetPos(RECT rcPos)
{
    CControlUI::SetPos(rcPos);
    CUIRect rc = InsetRect();
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    // The header's width is not asked for when there are no rows: a body 300 wide is told that 0
    // is needed and hides its bar.
    if (m_items.IsEmpty()) {
        UpdateHorizontalBar(rc, 0);
        ProcessScrollBar(rc, 0, 0);
        return;
    }

    SIZE available = {rc.GetWidth(), rc.GetHeight()};
    // rc covers the visible part alone. Adding the range gives the whole scrolled width, as in 300
    // + 120 = 420.
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        available.cx += m_pHorizontalScrollBar->GetScrollRange();
    const int cxNeeded = NeededWidth(available);
    UpdateHorizontalBar(rc, cxNeeded);
    const bool hbar = m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible();
    // The bar may just have appeared, gone or changed its range, so both extents are taken afresh
    // before the rows are placed.
    available.cx = rc.GetWidth() + (hbar ? m_pHorizontalScrollBar->GetScrollRange() : 0);
    available.cy = rc.GetHeight();

    // Stacked as in the vertical layout, each row as wide as the body or
    // the header, whichever is wider (StackedWidth).
    m_cxRows = cxNeeded;
    const bool vbar = m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible();
    // The stack starts above and to the left of the visible area by the scroll positions: at 40
    // down, the first row begins 40 above rc.top.
    const LONG y = rc.top - (vbar ? m_pVerticalScrollBar->GetScrollPos() : 0);
    const LONG x = rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0);
    const int cyNeeded = StackChildren(available, x, y);
    if (cyNeeded >= 0) ProcessScrollBar(rc, cxNeeded, cyNeeded);
}

int CListBodyUI::StackedWidth(CControlUI* row, int available) const
{
    return ClampExtent(available < m_cxRows ? m_cxRows : available, row->GetMinWidth(), row->GetMaxWidth());
}

void CListBodyUI::SetScrollPos(SIZE pos)
{
    // The container scrolls the rows; the header's items follow sideways. A
    // row placed meanwhile may notify: a handler that ended this body or the
    // window leaves the header where it is.
    CDispatchGuard guard(m_pManager, this);
    const int oldX = GetScrollPos().cx;
    CVerticalLayoutUI::SetScrollPos(pos);
    if (guard.AnyGone()) return;
    // Taken from the position reached and not from pos, so the header moves exactly as far as the
    // position changed.
    const int dx = GetScrollPos().cx - oldX;
    if (dx != 0) ShiftColumns(dx);
}

void CListBodyUI::ShiftColumns(int dx)
{
    CListUI* owner = m_pOwner;
    if (!owner || !owner->GetHeader()) return;
    CDispatchGuard guard(m_pManager, owner);
    const bool hidden = !owner->GetHeader()->IsVisible();
    if (hidden) owner->ShowHiddenHeaderItems(true);
    if (guard.AnyGone() || !owner->MoveColumns(dx)) return;
    if (hidden) owner->ShowHiddenHeaderItems(false);
}

} // namespace SkinUI
