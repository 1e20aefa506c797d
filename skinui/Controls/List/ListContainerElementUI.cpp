/*
 * Makes a container of controls behave as a list row. Selection, activation and the row background
 * are left to the shared CListSupport functions, which work on the row and its m_state. DoEvent
 * handles presses, double clicks, Enter and hover itself and gives other events to the owner, or
 * to the plain control's handling when there is none. Notifications and activation can run
 * handlers that destroy the row, so a dispatch guard is set up first and asked before the row is
 * touched again.
 */
#include "Controls/List/ListContainerElementUI.h"

#include <wchar.h>

#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

const UINT kRowFlags = 4;

} // namespace

CListContainerElementUI::CListContainerElementUI() : m_bButton(false) {}

CListContainerElementUI::~CListContainerElementUI() = default;

CControlUI* CListContainerElementUI::CreateControl() { return new CListContainerElementUI; }

void* CListContainerElementUI::GetInterface(const wchar_t* name)
{
    // With two base classes, the IListItemUI part can lie at a different address from the object.
    // The cast has to come before the pointer turns into void*, and a caller must cast it back to
    // that same type.
    if (name && wcscmp(name, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
    if (name && wcscmp(name, L"ListContainerElement") == 0) return this;
    return CContainerUI::GetInterface(name);
}

UINT CListContainerElementUI::GetControlFlags() const { return m_bButton ? kRowFlags | UIFLAG_SETCURSOR : kRowFlags; }

void CListContainerElementUI::SetOwner(CControlUI* owner)
{
    // An owner that does not offer the interface leaves the row without one, and PassToOwner then
    // falls back to CControlUI.
    m_state.owner = owner ? static_cast<IListOwnerUI*>(owner->GetInterface(L"IListOwner")) : nullptr;
}

bool CListContainerElementUI::Select(bool select) { return CListSupport::SelectRow(this, m_state, select); }

bool CListContainerElementUI::Activate() { return CListSupport::Activate(this); }

void CListContainerElementUI::SetVisible(bool visible)
{
    CDispatchGuard guard(m_pManager, this);
    CContainerUI::SetVisible(visible);
    if (guard.AnyGone()) return;
    CListSupport::DropSelectionIfUnusable(this, m_state);
}

void CListContainerElementUI::SetEnabled(bool enabled)
{
    // Setting the same value again does nothing, so SetRowEnabled runs for real changes alone.
    if (m_bEnabled == enabled) return;
    CContainerUI::SetEnabled(enabled);
    CListSupport::SetRowEnabled(this, m_state, enabled);
}

void CListContainerElementUI::PassToOwner(TControlEvent& event)
{
    if (m_state.owner)
        m_state.owner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}

void CListContainerElementUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        if (m_state.owner)
            m_state.owner->DoEvent(event);
        else
            CContainerUI::DoEvent(event);
        return;
    }
    CDispatchGuard guard(m_pManager, this);
    switch (event.Type) {
    case UIEVT_DBLCLICK:
        if (IsEnabled()) {
            Activate();
            if (!guard.AnyGone()) CListSupport::InvalidateRow(this);
        }
        return;
    case UIEVT_KEYDOWN:
        // Other keys, and Enter on a disabled row, leave the switch and reach the owner.
        if (event.chKey == VK_RETURN && IsEnabled()) {
            Activate();
            if (!guard.AnyGone()) CListSupport::InvalidateRow(this);
            return;
        }
        break;
    case UIEVT_BUTTONDOWN:
    case UIEVT_RBUTTONDOWN:
        // A press on a disabled row ends here and is not passed on to the owner.
        if (!IsEnabled()) return;
        // The notification goes out before Select, so its handler still finds the selection as it
        // was before this press.
        if (m_pManager) m_pManager->SendNotify(this, L"itemclick");
        if (guard.AnyGone()) return;
        Select(true);
        if (!guard.AnyGone()) CListSupport::InvalidateRow(this);
        return;
    case UIEVT_BUTTONUP:
    case UIEVT_MOUSEMOVE:
        return;
    case UIEVT_MOUSEENTER:
        if (IsEnabled()) {
            m_state.buttonState |= UISTATE_HOT;
            CListSupport::InvalidateRow(this);
        }
        return;
    case UIEVT_MOUSELEAVE:
        // Tests the bit and not IsEnabled, so a row that was disabled under the pointer can still
        // lose its hover look.
        if (m_state.buttonState & UISTATE_HOT) {
            m_state.buttonState &= ~UISTATE_HOT;
            CListSupport::InvalidateRow(this);
        }
        return;
    case UIEVT_SETCURSOR:
        ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return;
    default:
        break;
    }
    PassToOwner(event);
}

void CListContainerElementUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name && wcscmp(name, L"selected") == 0)
        CListSupport::ApplySelectedAttribute(this, value);
    else if (name && wcscmp(name, L"button") == 0)
        m_bButton = CListSupport::IsTrue(value);
    else
        CContainerUI::SetAttribute(name, value);
}

void CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    CListSupport::PaintBackground(this, hDC, m_state, m_sBkImage);
    CContainerUI::DoPaint(hDC, rcPaint);
}

} // namespace SkinUI
