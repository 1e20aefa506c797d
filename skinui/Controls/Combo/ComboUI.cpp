// CComboUI: its rows, the selection and opening the drop-down.
#include "Controls/Combo/ComboUI.h"

#include <wchar.h>

#include "Controls/Combo/ComboWnd.h"
#include "Core/ChildWalk.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Null for a null row and for a row without the list item interface, so callers test the result
// before using it.
IListItemUI* ItemOf(CControlUI* row)
{
    return row ? static_cast<IListItemUI*>(row->GetInterface(L"ListItem")) : nullptr;
}

} // namespace

// No row is selected at -1. A drop box width of 0 gives the popup the combo's own width, and 150
// caps its height.
CComboUI::CComboUI() : m_pWindow(nullptr), m_iCurSel(-1), m_szDropBox{0, 150}, m_uButtonState(0) {}

CComboUI::~CComboUI() { TeardownBeforeDelete(); }

void CComboUI::Teardown()
{
    // An open drop-down borrows the rows: they come back before they go.
    if (m_pWindow) m_pWindow->OwnerGone();
    // Only the pointer is dropped: the popup deletes itself in its final message.
    m_pWindow = nullptr;
    CContainerUI::Teardown();
}

CControlUI* CComboUI::CreateControl() { return new CComboUI; }

void* CComboUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"Combo") == 0) return this;
    // The cast has to happen here: the IListOwnerUI base may lie at another address than the
    // combo, and a void pointer can't be adjusted later.
    if (name && wcscmp(name, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(name);
}

void CComboUI::AdoptRow(CControlUI* row, int index)
{
    IListItemUI* item = ItemOf(row);
    if (!item) return;
    item->SetOwner(this);
    item->SetIndex(index);
}

// Both ends are included and the range is clipped to the row count, so an empty range, as after
// adding or removing the last row, does nothing.
void CComboUI::Renumber(int first, int last)
{
    for (int i = first; i <= last && i < GetCount(); ++i) {
        IListItemUI* item = ItemOf(ChildAt(i));
        if (item) item->SetIndex(i);
    }
}

bool CComboUI::SelectItem(int index, bool takeFocus)
{
    // Posted, not sent, so the popup closes only after this call has returned. This comes before
    // the equality test: choosing the current row again closes it too.
    if (m_pWindow) ::PostMessageW(m_pWindow->GetHWND(), WM_CLOSE, 1, 0);
    if (index == m_iCurSel) return true;
    const int oldSel = m_iCurSel;
    if (m_iCurSel >= 0) {
        IListItemUI* current = ItemOf(ChildAt(m_iCurSel));
        // A selection that names no row any more is simply dropped.
        m_iCurSel = -1;
        if (current) current->Select(false);
    }
    // A negative index clears the selection: the old row is already deselected, no itemselect is
    // sent and the result is false.
    if (index < 0 || GetCount() == 0) return false;
    // An index past the end means the last row: 9 among 4 rows becomes 3.
    if (index >= GetCount()) index = GetCount() - 1;
    CControlUI* row = ChildAt(index);
    // A row refused here leaves the combo with no selection, since the old one was given up above.
    if (!row->IsVisible() || !row->IsEnabled() || !ItemOf(row)) return false;

    m_iCurSel = index;
    // The itemselect handler may destroy the combo or its manager. After each call that can run
    // such code the guard is asked before a member is touched again.
    CDispatchGuard guard(m_pManager, this);
    if (m_pManager) m_pManager->SendNotify(this, L"itemselect", index, oldSel);
    if (guard.AnyGone()) return true;
    // A handler may have changed the rows.
    row = ChildAt(m_iCurSel);
    if (!row) return true;
    if (takeFocus) {
        if (!row->IsVisible() || !row->IsEnabled()) return false;
        row->SetFocus();
        if (guard.AnyGone()) return true;
        row = ChildAt(m_iCurSel);
        if (!row) return true;
    }
    IListItemUI* item = ItemOf(row);
    if (item) item->Select(true);
    if (guard.AnyGone()) return true;
    Invalidate();
    return true;
}

bool CComboUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (m_pWindow) return true;
    if (!m_pManager) return false;
    // Showing the drop-down sends messages to the window, whose handlers may
    // destroy this combo or the window.
    CDispatchGuard guard(m_pManager, this);
    CComboWnd* window = new CComboWnd;
    // Set before Init, because handlers run while the window is created and shown: a Teardown
    // among them must find the popup to get the rows back.
    m_pWindow = window;
    if (!window->Init(this)) {
        if (m_pWindow == window) m_pWindow = nullptr;
        // Its window never was, or went during its creation: its final
        // message, if one waits, goes with it.
        delete window;
        return false;
    }
    if (guard.AnyGone()) return true;
    m_pManager->SendNotify(this, L"dropdown");
    if (guard.AnyGone()) return true;
    Invalidate();
    return true;
}

CUIString CComboUI::GetText() const
{
    if (m_iCurSel < 0) return CUIString();
    CControlUI* row = ChildAt(m_iCurSel);
    return row ? row->GetText() : CUIString();
}

void CComboUI::SetEnabled(bool enabled)
{
    CContainerUI::SetEnabled(enabled);
    // Drops the hot, pushed and captured bits together, so none survives until the combo is
    // enabled again. The disabled bit is set at the next painting by UpdateFocusAndDisabledState.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CComboUI::SetPos(RECT rc)
{
    // Rows are laid out only inside the drop-down.
    const RECT empty = {0, 0, 0, 0};
    // Empty rectangles keep the rows from being hit on the face. If the walk was stopped, the
    // combo's own position is left alone.
    CChildWalk walk(this);
    while (CControlUI* child = walk.Next()) child->SetPos(empty);
    if (!walk.Stopped()) CControlUI::SetPos(rc);
}

SIZE CComboUI::EstimateSize(SIZE available)
{
    // A fixed height wins. Otherwise it is the default font's height plus 12, so a font 16 high
    // gives 28, and without a manager it is 12.
    if (m_cyFixed != 0) return SIZE{m_cxFixed, m_cyFixed};
    const int textHeight = m_pManager ? m_pManager->GetDefaultFontInfo()->tm.tmHeight : 0;
    return SIZE{m_cxFixed, textHeight + 12};
}

bool CComboUI::SetItemIndex(CControlUI* control, int index)
{
    const int oldIndex = GetItemIndex(control);
    if (oldIndex < 0) return false;
    if (!CContainerUI::SetItemIndex(control, index)) return false;
    // Only rows between the two places have shifted, so only these are renumbered. The selection
    // then follows its row: with row 2 selected, moving row 0 to 3 makes it 1, and moving row 4 to
    // 1 makes it 3.
    Renumber(oldIndex < index ? oldIndex : index, oldIndex < index ? index : oldIndex);
    if (m_iCurSel == oldIndex)
        m_iCurSel = index;
    else if (oldIndex < m_iCurSel && index >= m_iCurSel)
        --m_iCurSel;
    else if (oldIndex > m_iCurSel && index <= m_iCurSel && m_iCurSel >= 0)
        ++m_iCurSel;
    return true;
}

bool CComboUI::Add(CControlUI* control)
{
    if (!control) return false;
    // The count before adding is the index the appended row will have.
    AdoptRow(control, GetCount());
    return CContainerUI::Add(control);
}

bool CComboUI::AddAt(CControlUI* control, int index)
{
    if (!CContainerUI::AddAt(control, index)) return false;
    AdoptRow(control, index);
    Renumber(index + 1, GetCount() - 1);
    // A row inserted at or before the selected one pushes it down: with 2 selected, inserting at 2
    // makes it 3.
    if (m_iCurSel >= index) ++m_iCurSel;
    return true;
}

bool CComboUI::Remove(CControlUI* control)
{
    const int index = GetItemIndex(control);
    if (index < 0) return false;
    // The popup's layout lets go of the row first, while the pointer is still good; the
    // container's Remove may end it.
    if (m_pWindow) m_pWindow->ForgetRow(control);
    if (!CContainerUI::Remove(control)) return false;
    Renumber(index, GetCount() - 1);
    if (index == m_iCurSel) {
        // The selection never outlives its row: the nearest usable row
        // before it takes over, else the first usable one after it.
        m_iCurSel = -1;
        // With the index already at -1, SelectItem can't mistake the row that slid into this place
        // for the current selection. Handlers get -1 as the old index.
        SelectItem(FindSelectable(index, false), false);
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

bool CComboUI::RemoveAt(int index)
{
    CControlUI* row = GetItemAt(index);
    return row && Remove(row);
}

void CComboUI::RemoveAll()
{
    // Cleared directly, so no itemselect is sent when all rows go.
    m_iCurSel = -1;
    if (m_pWindow)
        for (int i = 0; i < GetCount(); ++i) m_pWindow->ForgetRow(ChildAt(i));
    CContainerUI::RemoveAll();
}

} // namespace SkinUI
