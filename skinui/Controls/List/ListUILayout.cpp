// CListUI: the layout of header and body and the column rectangles the rows
// take from the header; the scroll operations, which are the body's.
#include "Controls/List/ListUI.h"

#include "Controls/List/ListBodyUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Core/ChildWalk.h"
#include "Core/DispatchGuard.h"

namespace SkinUI {

void CListUI::ShowHiddenHeaderItems(bool show)
{
    if (!m_pHeader) return;
    CChildWalk walk(m_pHeader);
    while (CControlUI* item = walk.Next()) item->SetInternVisible(show);
}

void CListUI::SetPos(RECT rc)
{
    // The header's own layout inside this one leaves the columns to us.
    // A handler of a row or a header item that notifies from its placing
    // and destroys the list or the window ends the layout there.
    CDispatchGuard guard(m_pManager, this);
    m_bLayingOut = true;
    CVerticalLayoutUI::SetPos(rc);
    if (guard.AnyGone()) return;
    m_bLayingOut = false;
    if (!m_pHeader) return;

    // Columns exist even without a visible header: its items are laid out
    // across the list's width for the rows' sake.
    const bool hidden = !m_pHeader->IsVisible();
    if (hidden) {
        ShowHiddenHeaderItems(true);
        if (guard.AnyGone()) return;
        const RECT line = {rc.left, 0, rc.right, 0};
        m_bLayingOut = true;
        if (m_pHeader) m_pHeader->SetPos(line);
        if (guard.AnyGone()) return;
        m_bLayingOut = false;
    }
    CopyColumnRects();
    if (guard.AnyGone()) return;
    if (hidden) ShowHiddenHeaderItems(false);
}

void CListUI::CopyColumnRects()
{
    const int sx = m_pList->GetScrollPos().cx;
    MoveColumns(sx > 0 ? sx : 0);
}

bool CListUI::MoveColumns(int dx)
{
    RefreshColumnCount();
    if (!m_pHeader) return true;
    // Placing an item may make it notify: a handler may remove items (the
    // walk goes on with the others and the columns are counted again) or
    // end the header, the list or the window (the walk stops).
    CDispatchGuard guard(m_pManager, this);
    CChildWalk walk(m_pHeader);
    while (CControlUI* item = walk.Next()) {
        if (!item->IsVisible() || item->IsFloat()) continue;
        CUIRect column = item->GetPos();
        if (dx != 0) {
            column.Offset(-dx, 0);
            item->SetPos(column);
            if (walk.Stopped()) break;
        }
        const int at = m_pHeader->GetItemIndex(item);
        if (at >= 0 && at < kListMaxColumns) m_ListInfo.columnRects[at] = column;
    }
    if (guard.AnyGone()) return false;
    RefreshColumnCount();
    return true;
}

void CListUI::HeaderLaidOut(CListHeaderUI* header)
{
    if (m_bLayingOut || header != m_pHeader) return;
    // The header was laid out alone (a column's width changed): the rows
    // take the new columns and are painted again.
    CopyColumnRects();
    m_pList->Invalidate();
}

SIZE CListUI::GetScrollPos() const { return m_pList->GetScrollPos(); }

SIZE CListUI::GetScrollRange() const { return m_pList->GetScrollRange(); }

void CListUI::SetScrollPos(SIZE pos) { m_pList->SetScrollPos(pos); }

void CListUI::LineUp() { m_pList->LineUp(); }

void CListUI::LineDown() { m_pList->LineDown(); }

void CListUI::PageUp() { m_pList->PageUp(); }

void CListUI::PageDown() { m_pList->PageDown(); }

void CListUI::HomeUp() { m_pList->HomeUp(); }

void CListUI::EndDown() { m_pList->EndDown(); }

void CListUI::LineLeft() { m_pList->LineLeft(); }

void CListUI::LineRight() { m_pList->LineRight(); }

void CListUI::PageLeft() { m_pList->PageLeft(); }

void CListUI::PageRight() { m_pList->PageRight(); }

void CListUI::HomeLeft() { m_pList->HomeLeft(); }

void CListUI::EndRight() { m_pList->EndRight(); }

void CListUI::EnableScrollBar(bool vertical, bool horizontal) { m_pList->EnableScrollBar(vertical, horizontal); }

CScrollBarUI* CListUI::GetVerticalScrollBar() const { return m_pList->GetVerticalScrollBar(); }

CScrollBarUI* CListUI::GetHorizontalScrollBar() const { return m_pList->GetHorizontalScrollBar(); }

} // namespace SkinUI
