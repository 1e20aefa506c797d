#include "Controls/List/ListBodyUI.h"

#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListUI.h"
#include "Controls/ScrollBarUI.h"

namespace SkinUI {

namespace {

int Clamp(int value, int minimum, int maximum)
{
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

} // namespace

CListBodyUI::CListBodyUI(CListUI* owner) : m_pOwner(owner) {}

CListBodyUI::~CListBodyUI() = default;

void CListBodyUI::DoEvent(TControlEvent& event)
{
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}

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
    if (m_items.IsEmpty()) {
        UpdateHorizontalBar(rc, 0);
        ProcessScrollBar(rc, 0, 0);
        return;
    }

    SIZE available = {rc.GetWidth(), rc.GetHeight()};
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        available.cx += m_pHorizontalScrollBar->GetScrollRange();
    const int cxNeeded = NeededWidth(available);
    UpdateHorizontalBar(rc, cxNeeded);
    const bool hbar = m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible();
    available.cx = rc.GetWidth() + (hbar ? m_pHorizontalScrollBar->GetScrollRange() : 0);
    available.cy = rc.GetHeight();

    // As in the vertical layout: fixed heights first, the stretchable rows
    // share the rest and the last of them takes the remainder.
    int stretchables = 0, fixedTotal = 0, estimated = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* row = ChildAt(i);
        if (!row->IsVisible() || row->IsFloat()) continue;
        SIZE sz = row->EstimateSize(available);
        if (sz.cy == 0)
            ++stretchables;
        else
            sz.cy = Clamp(sz.cy, row->GetMinHeight(), row->GetMaxHeight());
        const RECT pad = row->GetPadding();
        fixedTotal += pad.top + pad.bottom + sz.cy;
        ++estimated;
    }
    fixedTotal += m_iChildPadding * (estimated - 1);
    int share = 0;
    if (stretchables > 0) share = (available.cy - fixedTotal) / stretchables;
    if (share < 0) share = 0;

    LONG y = rc.top - (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() ? m_pVerticalScrollBar->GetScrollPos()
                                                                                   : 0);
    const LONG x = rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0);
    SIZE remaining = available;
    int fixedLeft = fixedTotal, needed = 0, stretched = 0, placed = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* row = ChildAt(i);
        if (!row->IsVisible()) continue;
        if (row->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT pad = row->GetPadding();
        remaining.cy -= pad.top;
        fixedLeft -= pad.top + pad.bottom;
        SIZE sz = row->EstimateSize(remaining);
        if (sz.cy == 0) {
            ++stretched;
            sz.cy = share;
            if (stretched == stretchables) {
                sz.cy = remaining.cy - pad.bottom - fixedLeft;
                if (sz.cy < 0) sz.cy = 0;
            }
            sz.cy = Clamp(sz.cy, row->GetMinHeight(), row->GetMaxHeight());
        } else {
            sz.cy = Clamp(sz.cy, row->GetMinHeight(), row->GetMaxHeight());
            fixedLeft -= sz.cy;
        }
        if (++placed < estimated) fixedLeft -= m_iChildPadding;

        // Every row spans the body or the header, whichever is wider.
        int width = available.cx - pad.left - pad.right;
        if (width < cxNeeded) width = cxNeeded;
        width = Clamp(width, row->GetMinWidth(), row->GetMaxWidth());

        const RECT rcRow = {x + pad.left, y + pad.top, x + pad.left + width, y + pad.top + sz.cy + pad.bottom};
        row->SetPos(rcRow);
        y += pad.top + sz.cy + pad.bottom + m_iChildPadding;
        needed += pad.top + sz.cy + pad.bottom;
        remaining.cy -= sz.cy + pad.bottom + m_iChildPadding;
    }
    ProcessScrollBar(rc, cxNeeded, needed + m_iChildPadding * (estimated - 1));
}

void CListBodyUI::SetScrollPos(SIZE pos)
{
    int dx = 0, dy = 0;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
        const int old = m_pVerticalScrollBar->GetScrollPos();
        m_pVerticalScrollBar->SetScrollPos(pos.cy);
        dy = m_pVerticalScrollBar->GetScrollPos() - old;
    }
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        const int old = m_pHorizontalScrollBar->GetScrollPos();
        m_pHorizontalScrollBar->SetScrollPos(pos.cx);
        dx = m_pHorizontalScrollBar->GetScrollPos() - old;
    }
    if (dx == 0 && dy == 0) return;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* row = ChildAt(i);
        if (!row->IsVisible() || row->IsFloat()) continue;
        CUIRect rc = row->GetPos();
        rc.Offset(-dx, -dy);
        row->SetPos(rc);
    }
    Invalidate();
    if (dx != 0) ShiftColumns(dx);
}

void CListBodyUI::ShiftColumns(int dx)
{
    CListHeaderUI* header = m_pOwner ? m_pOwner->GetHeader() : nullptr;
    if (!header) return;
    m_pOwner->RefreshColumnCount();
    TListItemStyle* style = m_pOwner->GetListInfo();
    const bool hidden = !header->IsVisible();
    if (hidden) m_pOwner->ShowHiddenHeaderItems(true);
    for (int i = 0; i < header->GetCount(); ++i) {
        CControlUI* item = header->GetItemAt(i);
        if (!item->IsVisible() || item->IsFloat()) continue;
        CUIRect rc = item->GetPos();
        rc.Offset(-dx, 0);
        item->SetPos(rc);
        if (i < style->columnCount) style->columnRects[i] = rc;
    }
    if (hidden) m_pOwner->ShowHiddenHeaderItems(false);
}

} // namespace SkinUI
