// CListImageTextElementUI: per-column check boxes and icons, hit tests and
// events.
#include "Controls/List/ListImageTextElementUI.h"

#include <wchar.h>

#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

// Both check arrays are made with an element size of one byte, which ByteAt and the setters rely
// on when they cast GetAt's result to unsigned char.
CListImageTextElementUI::CListImageTextElementUI() : m_aCheckBoxes(1), m_aChecked(1) {}

CListImageTextElementUI::~CListImageTextElementUI()
{
    // The four pointer arrays own the strings that SetStringAt allocates, so the row has to delete
    // them itself.
    FreeStrings(m_aIcons);
    FreeStrings(m_aSelectedIcons);
    FreeStrings(m_aCheckBoxImages);
    FreeStrings(m_aCheckedImages);
}

CControlUI* CListImageTextElementUI::CreateControl() { return new CListImageTextElementUI; }

void* CListImageTextElementUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"ListImageTextElementUI") == 0) return this;
    return CListTextElementUI::GetInterface(name);
}

bool CListImageTextElementUI::ByteAt(const CUIValArray& bytes, int column)
{
    // A null from GetAt reads as 0, so a column that was never set has no check box and counts as
    // unchecked.
    const unsigned char* b = static_cast<const unsigned char*>(bytes.GetAt(column));
    return b && *b != 0;
}

const CUIString* CListImageTextElementUI::StringAt(const CUIPtrArray& strings, int column)
{
    return static_cast<const CUIString*>(strings.GetAt(column));
}

void CListImageTextElementUI::SetStringAt(CUIPtrArray& strings, int column, const wchar_t* text)
{
    // Columns run from 0 to 31, the most a header lends to its rows; others are ignored.
    if (column < 0 || column >= kListMaxColumns) return;
    // An existing string is overwritten in place, so the array keeps the same pointer and its
    // ownership.
    if (CUIString* old = static_cast<CUIString*>(strings.GetAt(column))) {
        *old = text;
        return;
    }
    CUIString* fresh = new CUIString(text);
    // When the array cannot grow, nothing else holds the new string, so it is deleted here.
    if (!strings.SetAtGrow(column, fresh)) delete fresh;
}

void CListImageTextElementUI::FreeStrings(CUIPtrArray& strings)
{
    for (int i = 0; i < strings.GetSize(); ++i) delete static_cast<CUIString*>(strings.GetAt(i));
    // The array is emptied after the deletes so that no dangling pointers stay in it.
    strings.Empty();
}

void CListImageTextElementUI::SetIcon(int column, const wchar_t* image)
{
    SetStringAt(m_aIcons, column, image);
    Invalidate();
}

void CListImageTextElementUI::SetSelectedIcon(int column, const wchar_t* image)
{
    SetStringAt(m_aSelectedIcons, column, image);
    Invalidate();
}

void CListImageTextElementUI::SetCheckBoxImage(int column, const wchar_t* image)
{
    SetStringAt(m_aCheckBoxImages, column, image);
    Invalidate();
}

void CListImageTextElementUI::SetCheckedImage(int column, const wchar_t* image)
{
    SetStringAt(m_aCheckedImages, column, image);
    Invalidate();
}

void CListImageTextElementUI::SetCheckBox(int column, bool hasCheckBox)
{
    if (column < 0 || column >= kListMaxColumns) return;
    const unsigned char no = 0;
    // Pads with zeros up to the column: setting column 3 of an empty array adds four bytes and
    // then writes the last. A failed Add leaves the setting unchanged.
    while (m_aCheckBoxes.GetSize() <= column)
        if (!m_aCheckBoxes.Add(&no)) return;
    *static_cast<unsigned char*>(m_aCheckBoxes.GetAt(column)) = hasCheckBox ? 1 : 0;
    Invalidate();
}

void CListImageTextElementUI::SetChecked(int column, bool checked)
{
    // The limit here is the list's current column count, not kListMaxColumns as in SetCheckBox.
    // Nothing is repainted; DoEvent calls InvalidateRow itself after a toggle.
    if (!m_pOwnerList) return;
    const int count = m_pOwnerList->GetListInfo()->columnCount;
    if (column < 0 || column >= count) return;
    const unsigned char no = 0;
    while (m_aChecked.GetSize() < count)
        if (!m_aChecked.Add(&no)) return;
    *static_cast<unsigned char*>(m_aChecked.GetAt(column)) = checked ? 1 : 0;
}

int CListImageTextElementUI::HitTest(POINT pt, UINT* flags) const
{
    if (flags) *flags = 0;
    if (!m_pOwnerList) return -1;
    const int count = m_pOwnerList->GetListInfo()->columnCount;
    for (int i = 0; i < count; ++i) {
        // PtInRect leaves out the right and bottom edges, so a point on the border of two
        // adjoining cells belongs to the right-hand one.
        const RECT cell = CellRect(m_rcItem, i);
        if (!PtInRect(&cell, pt)) continue;
        if (flags) {
            *flags = kHitCell;
            // Uses the same content rectangle as painting does, so the box that reacts is the box
            // that is drawn. A hit on it gives flags 2 | 4 = 6.
            const RECT check = CheckBoxRect(i, ContentRect(m_rcItem, i));
            if (PtInRect(&check, pt)) *flags |= kHitCheckBox;
        }
        return i;
    }
    return -1;
}

void CListImageTextElementUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        if (m_pOwnerList)
            m_pOwnerList->DoEvent(event);
        else
            CListTextElementUI::DoEvent(event);
        return;
    }
    // Focus changes and notifications can run handlers that destroy the row or its manager, so the
    // guard is asked after each one before a member is touched again.
    CDispatchGuard guard(m_pManager, this);
    if (event.Type == UIEVT_BUTTONDOWN) {
        SetFocus();
        if (guard.AnyGone()) return;
        if (IsEnabled()) {
            UINT flags = 0;
            const int column = HitTest(event.ptMouse, &flags);
            if (column >= 0 && (flags & kHitCheckBox) && HasCheckBox(column)) {
                // The new state is stored before the notification, so a handler that calls
                // IsChecked sees the result of the click.
                SetChecked(column, !IsChecked(column));
                InvalidateRow();
                if (m_pManager) m_pManager->SendNotify(this, L"list_check_click", m_state.index, column);
                if (guard.AnyGone()) return;
            }
        }
    } else if (event.Type == UIEVT_DBLCLICK && IsEnabled()) {
        // The column is -1 when the double click falls outside the columns. Returning straight
        // after the notification keeps the base class from handling the event and avoids touching
        // a row that a handler may have destroyed.
        const int column = HitTest(event.ptMouse, nullptr);
        InvalidateRow();
        if (m_pManager) m_pManager->SendNotify(this, L"list_item_dbclick", m_state.index, column);
        return;
    }
    // A press gets here even after a toggle, so the base class still does the selection and the
    // "itemclick".
    CListTextElementUI::DoEvent(event);
}

} // namespace SkinUI
