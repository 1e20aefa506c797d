// CListUI: events. Keys move the selection (Home, End, Up, Down, Ctrl+A) or
// page the body; the wheel scrolls the body, or moves a single selection
// with "scrollselect". The rows and the body hand their events here.
#include "Controls/List/ListUI.h"

#include "Controls/List/ListBodyUI.h"

namespace SkinUI {

void CListUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CVerticalLayoutUI::DoEvent(event);
        return;
    }
    if (event.Type == UIEVT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == UIEVT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }

    if (event.Type == UIEVT_KEYDOWN) {
        const int count = GetCount();
        switch (event.chKey) {
        case VK_PRIOR:
            PageUp();
            return;
        case VK_NEXT:
            PageDown();
            return;
        // The keys step over rows that cannot be selected (hidden or
        // disabled), as the wheel does; with no such row in their direction
        // the selection stays where it is.
        case VK_END:
            if (count > 0) SelectItem(m_pList->FindSelectable(count - 1, false), true);
            return;
        case VK_HOME:
            if (count > 0) SelectItem(m_pList->FindSelectable(0, true), true);
            return;
        case VK_UP: {
            if (m_aSelItems.IsEmpty()) return;
            int lowest = EntryAt(m_aSelItems, 0);
            for (int i = 1; i < m_aSelItems.GetSize(); ++i)
                if (EntryAt(m_aSelItems, i) < lowest) lowest = EntryAt(m_aSelItems, i);
            SelectItem(m_pList->FindSelectable(lowest - 1, false), true);
            return;
        }
        case VK_DOWN: {
            if (m_aSelItems.IsEmpty()) return;
            int highest = EntryAt(m_aSelItems, 0);
            for (int i = 1; i < m_aSelItems.GetSize(); ++i)
                if (EntryAt(m_aSelItems, i) > highest) highest = EntryAt(m_aSelItems, i);
            SelectItem(m_pList->FindSelectable(highest + 1, true), true);
            return;
        }
        case L'A':
            if (!m_bSingleSelect && GetKeyState(VK_CONTROL) < 0) SelectAllItems();
            return;
        default:
            break;
        }
    }

    if (event.Type == UIEVT_SCROLLWHEEL) {
        const WORD direction = LOWORD(event.wParam);
        if (direction == 0 || direction == 1) {
            const bool down = direction == 1;
            if (m_bScrollSelect && m_bSingleSelect) {
                const int base = m_aSelItems.IsEmpty() ? 0 : EntryAt(m_aSelItems, 0);
                SelectItem(m_pList->FindSelectable(down ? base + 1 : base - 1, down), true);
            } else if (m_pList->GetVerticalScrollBar()) {
                if (down)
                    m_pList->LineDown();
                else
                    m_pList->LineUp();
            } else if (m_pParent) {
                m_pParent->DoEvent(event);
            }
            return;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

} // namespace SkinUI
