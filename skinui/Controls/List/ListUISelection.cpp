// CListUI: the selection (single and multiple), expansion of rows, and
// scrolling a row into the body's view.
//
// Simple rows answer their own Select (true) by asking the list to select
// them (so a row selected from code or by its skin enters the list's
// selection). While the list itself runs a row's Select, that request is
// answered at once: the row is entered, scrolled to and announced by the
// call that started it, once, and the other selected rows stay as they are.
#include "Controls/List/ListUI.h"

#include "Controls/List/ListBodyUI.h"
#include "Controls/ScrollBarUI.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

int CListUI::EntryAt(const CUIPtrArray& entries, int i)
{
    return static_cast<int>(reinterpret_cast<INT_PTR>(entries.GetAt(i)));
}

void* CListUI::EntryOf(int index) { return reinterpret_cast<void*>(static_cast<INT_PTR>(index)); }

IListItemUI* CListUI::SelectableRow(int index) const
{
    if (index < 0) return nullptr;
    CControlUI* row = m_pList->GetItemAt(index);
    if (!row || !row->IsVisible() || !row->IsEnabled()) return nullptr;
    return static_cast<IListItemUI*>(row->GetInterface(L"ListItem"));
}

bool CListUI::SelectRow(IListItemUI* row, int index)
{
    const int outer = m_iSelecting;
    m_iSelecting = index;
    const bool selected = row->Select(true);
    m_iSelecting = outer;
    return selected;
}

bool CListUI::FinishSelect(int index, bool takeFocus)
{
    m_aSelItems.Add(EntryOf(index));
    // Scrolling places rows and focusing notifies: a handler that ended the
    // list or the window ends the selection there.
    CDispatchGuard guard(m_pManager, this);
    EnsureVisible(index);
    if (guard.AnyGone()) return true;
    if (takeFocus) {
        if (CControlUI* row = m_pList->GetItemAt(index)) row->SetFocus();
        if (guard.AnyGone()) return true;
    }
    if (m_pManager) m_pManager->SendNotify(this, L"itemselect", index, 0);
    return true;
}

int CListUI::GetCurSel() const { return m_aSelItems.IsEmpty() ? -1 : EntryAt(m_aSelItems, 0); }

bool CListUI::SelectItem(int index, bool takeFocus)
{
    if (index < 0) {
        // A row that lost its selection by itself (hidden, disabled) asks
        // with -1; nothing new is selected, but stale entries go.
        DropStaleEntries();
        return false;
    }
    // The row's own Select calling back while the list selects it.
    if (index == m_iSelecting) return true;
    IListItemUI* row = SelectableRow(index);
    if (!row) return false;
    UnSelectAllItems();
    if (!SelectRow(row, index)) return false;
    return FinishSelect(index, takeFocus);
}

bool CListUI::SelectMultiItem(int index, bool takeFocus)
{
    if (m_bSingleSelect) return SelectItem(index, takeFocus);
    if (index == m_iSelecting && index >= 0) return true;
    IListItemUI* row = SelectableRow(index);
    if (!row) return false;
    if (m_aSelItems.Find(EntryOf(index)) >= 0) return false;
    if (!SelectRow(row, index)) return false;
    return FinishSelect(index, takeFocus);
}

bool CListUI::UnSelectItem(int index)
{
    IListItemUI* row = SelectableRow(index);
    if (!row) return false;
    const int entry = m_aSelItems.Find(EntryOf(index));
    if (entry < 0) return false;
    if (!row->Select(false)) return false;
    m_aSelItems.Remove(entry);
    return true;
}

void CListUI::SelectAllItems()
{
    UnSelectAllItems();
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        IListItemUI* row = SelectableRow(i);
        if (row && SelectRow(row, i)) m_aSelItems.Add(EntryOf(i));
    }
}

void CListUI::UnSelectAllItems()
{
    for (int i = 0; i < m_aSelItems.GetSize(); ++i)
        if (IListItemUI* row = SelectableRow(EntryAt(m_aSelItems, i))) row->Select(false);
    m_aSelItems.Empty();
}

void CListUI::SetSingleSelect(bool single)
{
    m_bSingleSelect = single;
    UnSelectAllItems();
}

int CListUI::GetNextSelItem(int start) const
{
    if (m_aSelItems.IsEmpty()) return -1;
    if (start < 0) return EntryAt(m_aSelItems, 0);
    const int entry = m_aSelItems.Find(EntryOf(start));
    if (entry < 0 || entry + 1 >= m_aSelItems.GetSize()) return -1;
    return EntryAt(m_aSelItems, entry + 1);
}

void CListUI::ForgetRemovedRow(int index)
{
    for (int i = m_aSelItems.GetSize() - 1; i >= 0; --i) {
        const int entry = EntryAt(m_aSelItems, i);
        if (entry == index)
            m_aSelItems.Remove(i);
        else if (entry > index)
            m_aSelItems.GetData()[i] = EntryOf(entry - 1);
    }
}

void CListUI::DropStaleEntries()
{
    for (int i = m_aSelItems.GetSize() - 1; i >= 0; --i) {
        IListItemUI* row = SelectableRow(EntryAt(m_aSelItems, i));
        if (!row || !row->IsSelected()) m_aSelItems.Remove(i);
    }
}

bool CListUI::ExpandItem(int index, bool expand)
{
    if (m_iExpandedItem >= 0 && !m_ListInfo.multiExpanding) {
        if (CControlUI* row = m_pList->GetItemAt(m_iExpandedItem)) {
            if (IListItemUI* item = static_cast<IListItemUI*>(row->GetInterface(L"ListItem"))) item->Expand(false);
        }
        m_iExpandedItem = -1;
    }
    if (expand) {
        CControlUI* row = m_pList->GetItemAt(index);
        if (!row || !row->IsVisible()) return false;
        IListItemUI* item = static_cast<IListItemUI*>(row->GetInterface(L"ListItem"));
        if (!item) return false;
        m_iExpandedItem = index;
        if (!item->Expand(true)) {
            m_iExpandedItem = -1;
            return false;
        }
    }
    if (IsVisible()) NeedUpdate();
    return true;
}

void CListUI::EnsureVisible(int index)
{
    CControlUI* row = m_pList->GetItemAt(index);
    if (!row) return;
    const CUIRect item = row->GetPos();
    const CUIRect view = m_pList->GetPos();
    const CUIRect inset = m_pList->GetInset();
    const int viewTop = view.top + inset.top;
    int viewBottom = view.bottom - inset.bottom;
    CScrollBarUI* hbar = m_pList->GetHorizontalScrollBar();
    if (hbar && hbar->IsVisible()) viewBottom -= hbar->GetFixedHeight();

    int dy = 0;
    if (item.top < viewTop) dy = item.top - viewTop;
    if (item.bottom > viewBottom) dy = item.bottom - viewBottom;
    if (dy == 0) return;
    SIZE pos = m_pList->GetScrollPos();
    pos.cy += dy;
    m_pList->SetScrollPos(pos);
}

} // namespace SkinUI
