// CListUI: construction, interfaces, and the routing of added and removed
// controls to the list itself (headers), the header (header items) and the
// body (rows).
#include "Controls/List/ListUI.h"

#include <wchar.h>

#include "Controls/List/ListBodyUI.h"
#include "Controls/List/ListHeaderUI.h"

namespace SkinUI {

CListUI::CListUI()
    : m_bScrollSelect(false), m_bSingleSelect(false), m_iExpandedItem(-1), m_pCallback(nullptr),
      m_pList(nullptr), m_pHeader(nullptr), m_iSelecting(-1), m_bLayingOut(false)
{
    m_pList = new CListBodyUI(this);
    m_pHeader = new CListHeaderUI;
    Add(m_pHeader);
    CVerticalLayoutUI::Add(m_pList);
}

CListUI::~CListUI()
{
    // The header, the body and the rows go with the container below; the
    // rows never call back into a list that is going away.
    m_aSelItems.Empty();
}

CControlUI* CListUI::CreateControl() { return new CListUI; }

void* CListUI::GetInterface(const wchar_t* name)
{
    if (m_pHeader) RefreshColumnCount();
    if (!name) return nullptr;
    if (wcscmp(name, L"List") == 0) return this;
    if (wcscmp(name, L"IList") == 0) return static_cast<IListUI*>(this);
    if (wcscmp(name, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

void CListUI::RefreshColumnCount()
{
    const int count = m_pHeader ? m_pHeader->GetCount() : 0;
    m_ListInfo.columnCount = count < kListMaxColumns ? count : kListMaxColumns;
}

CContainerUI* CListUI::GetList() const { return m_pList; }

int CListUI::GetChildPadding() const { return m_pList->GetChildPadding(); }

void CListUI::SetChildPadding(int padding) { m_pList->SetChildPadding(padding); }

CListUI::Route CListUI::RouteOf(CControlUI* control)
{
    if (control->GetInterface(L"ListHeader")) return ROUTE_HEADER;
    const wchar_t* cls = control->GetClass();
    if (cls && wcsstr(cls, L"ListHeaderItemUI")) return ROUTE_COLUMN;
    return ROUTE_ROW;
}

void CListUI::AdoptRow(CControlUI* row, int index)
{
    IListItemUI* item = static_cast<IListItemUI*>(row->GetInterface(L"ListItem"));
    if (!item) return;
    item->SetOwner(this);
    item->SetIndex(index);
}

void CListUI::Renumber(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        CControlUI* row = m_pList->GetItemAt(i);
        if (!row) continue;
        if (IListItemUI* item = static_cast<IListItemUI*>(row->GetInterface(L"ListItem"))) item->SetIndex(i);
    }
}

bool CListUI::AddHeader(CControlUI* control)
{
    CListHeaderUI* header = static_cast<CListHeaderUI*>(control->GetInterface(L"ListHeader"));
    // A new header takes the place of one that has no columns yet (the
    // list's own, when the skin brings a header of its own); a list whose
    // header was removed takes any new one.
    if (header != m_pHeader && (!m_pHeader || m_pHeader->GetCount() == 0)) {
        if (m_pHeader) CVerticalLayoutUI::Remove(m_pHeader);
        m_pHeader = header;
    }
    RefreshColumnCount();
    return CVerticalLayoutUI::AddAt(control, 0);
}

bool CListUI::Add(CControlUI* control)
{
    if (!control) return false;
    switch (RouteOf(control)) {
    case ROUTE_HEADER:
        return AddHeader(control);
    case ROUTE_COLUMN: {
        if (!m_pHeader) return false;
        const bool added = m_pHeader->Add(control);
        RefreshColumnCount();
        return added;
    }
    case ROUTE_ROW:
        break;
    }
    AdoptRow(control, m_pList->GetCount());
    return m_pList->Add(control);
}

bool CListUI::AddAt(CControlUI* control, int index)
{
    if (!control) return false;
    switch (RouteOf(control)) {
    case ROUTE_HEADER:
        return AddHeader(control);
    case ROUTE_COLUMN: {
        if (!m_pHeader) return false;
        const bool added = m_pHeader->AddAt(control, index);
        RefreshColumnCount();
        return added;
    }
    case ROUTE_ROW:
        break;
    }
    if (index < 0 || index > m_pList->GetCount()) return false;
    // The selection goes before the rows below move: its entries still
    // name the rows they were made for.
    UnSelectAllItems();
    if (!m_pList->AddAt(control, index)) return false;
    AdoptRow(control, index);
    Renumber(index + 1, m_pList->GetCount() - 1);
    return true;
}

bool CListUI::SetItemIndex(CControlUI* control, int index)
{
    if (!control) return false;
    switch (RouteOf(control)) {
    case ROUTE_HEADER:
        return CVerticalLayoutUI::SetItemIndex(control, index);
    case ROUTE_COLUMN:
        return m_pHeader && m_pHeader->SetItemIndex(control, index);
    case ROUTE_ROW:
        break;
    }
    const int old = m_pList->GetItemIndex(control);
    if (old < 0) return false;
    if (old == index) return true;
    if (index < 0 || index >= m_pList->GetCount()) return false;
    UnSelectAllItems();
    if (!m_pList->SetItemIndex(control, index)) return false;
    Renumber(old < index ? old : index, old < index ? index : old);
    return true;
}

bool CListUI::Remove(CControlUI* control)
{
    if (!control) return false;
    switch (RouteOf(control)) {
    case ROUTE_HEADER:
        // The list forgets a header it no longer holds: the container may
        // destroy it at once.
        if (control->GetInterface(L"ListHeader") == m_pHeader && CVerticalLayoutUI::GetItemIndex(control) >= 0)
            m_pHeader = nullptr;
        return CVerticalLayoutUI::Remove(control);
    case ROUTE_COLUMN: {
        if (!m_pHeader) return false;
        const bool removed = m_pHeader->Remove(control);
        RefreshColumnCount();
        return removed;
    }
    case ROUTE_ROW:
        break;
    }
    return RemoveAt(m_pList->GetItemIndex(control));
}

bool CListUI::RemoveAt(int index)
{
    if (index < 0 || !m_pList->RemoveAt(index)) return false;
    Renumber(index, m_pList->GetCount() - 1);
    ForgetRemovedRow(index);
    return true;
}

void CListUI::RemoveAll()
{
    m_iExpandedItem = -1;
    m_pList->RemoveAll();
    // The selected rows are gone with the others.
    m_aSelItems.Empty();
}

CControlUI* CListUI::GetItemAt(int index) const { return m_pList->GetItemAt(index); }

int CListUI::GetItemIndex(CControlUI* control) const { return m_pList->GetItemIndex(control); }

int CListUI::GetCount() const { return m_pList->GetCount(); }

} // namespace SkinUI
