/*
 * Gives the simple list rows their common behaviour on top of CListSupport, with index, owner and
 * selection kept in m_state. DoEvent acts on a double click and on Enter; other events, presses
 * and hover included, go through PassToOwner. DoPaint draws the background first and then calls
 * DrawItemText, so the text lies on top.
 */
#include "Controls/List/ListElementUI.h"

#include <wchar.h>

#include "Core/DispatchGuard.h"

namespace SkinUI {

CListElementUI::CListElementUI() = default;

CListElementUI::~CListElementUI() = default;

void* CListElementUI::GetInterface(const wchar_t* name)
{
    // Unlike the container row, this one answers an unknown name with null and does not ask its
    // base class.
    if (!name) return nullptr;
    if (wcscmp(name, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
    if (wcscmp(name, L"ListElement") == 0 || wcscmp(name, L"Control") == 0) return this;
    return nullptr;
}

void CListElementUI::SetOwner(CControlUI* owner)
{
    m_state.owner = owner ? static_cast<IListOwnerUI*>(owner->GetInterface(L"IListOwner")) : nullptr;
}

bool CListElementUI::Select(bool select) { return CListSupport::SelectRow(this, m_state, select); }

bool CListElementUI::Activate() { return CListSupport::Activate(this); }

void CListElementUI::SetVisible(bool visible)
{
    CDispatchGuard guard(m_pManager, this);
    CControlUI::SetVisible(visible);
    // Changing the visibility can run handlers. If one destroyed the row, m_state went with it and
    // must not be read.
    if (guard.AnyGone()) return;
    CListSupport::DropSelectionIfUnusable(this, m_state);
}

void CListElementUI::SetEnabled(bool enabled)
{
    if (m_bEnabled == enabled) return;
    CControlUI::SetEnabled(enabled);
    CListSupport::SetRowEnabled(this, m_state, enabled);
}

void CListElementUI::PassToOwner(TControlEvent& event)
{
    if (m_state.owner)
        m_state.owner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}

void CListElementUI::ActivateAndRepaint()
{
    CDispatchGuard guard(m_pManager, this);
    Activate();
    if (!guard.AnyGone()) InvalidateRow();
}

void CListElementUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        PassToOwner(event);
        return;
    }
    if (event.Type == UIEVT_DBLCLICK) {
        // A double click on a disabled row stops here, while Enter on one goes on to the owner.
        if (IsEnabled()) ActivateAndRepaint();
        return;
    }
    if (event.Type == UIEVT_KEYDOWN && event.chKey == VK_RETURN && IsEnabled()) {
        ActivateAndRepaint();
        return;
    }
    PassToOwner(event);
}

void CListElementUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name && wcscmp(name, L"selected") == 0)
        CListSupport::ApplySelectedAttribute(this, value);
    else
        CControlUI::SetAttribute(name, value);
}

void CListElementUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    CListSupport::PaintBackground(this, hDC, m_state, m_sBkImage);
    // The text gets the whole row rectangle and not the overlap in m_rcPaint, so its place does
    // not depend on which part is being repainted.
    DrawItemText(hDC, m_rcItem);
}

} // namespace SkinUI
