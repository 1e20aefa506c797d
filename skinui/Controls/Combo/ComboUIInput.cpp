// CComboUI: input events and skin attributes.
#include "Controls/Combo/ComboUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>
#include <wchar.h>

#include "Controls/List/ListSupport.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Two decimal numbers, one separator character after the first.
SIZE ParseSize(const wchar_t* value)
{
    // "200,300" gives 200 by 300: the first number stops at the comma and the second is read just
    // after it. "200" alone leaves the height 0, and null gives 0 by 0.
    SIZE size = {0, 0};
    if (!value) return size;
    wchar_t* end = nullptr;
    size.cx = wcstol(value, &end, 10);
    if (end && *end) size.cy = wcstol(end + 1, &end, 10);
    return size;
}

} // namespace

void CComboUI::DoEvent(TControlEvent& event)
{
    // With the mouse switched off, mouse events belong to the parent; the combo's own button
    // states stay untouched.
    if (!IsMouseEnabled() && event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CContainerUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVT_SETFOCUS:
    case UIEVT_KILLFOCUS:
        // The focused bit isn't set here: painting reads the focus itself, so a repaint is enough.
        Invalidate();
        break;
    case UIEVT_BUTTONDOWN:
        if (IsEnabled()) {
            // Opening the popup runs handlers that may destroy the combo, so the guard is asked
            // before the state bits are written.
            CDispatchGuard guard(m_pManager, this);
            Activate();
            if (guard.AnyGone()) return;
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        }
        return;
    case UIEVT_BUTTONUP:
    case UIEVT_CAPTURELOST:
        // Only the captured bit ends with the button. The pushed bit stays, keeping the pushed
        // face while the drop-down is open, until the popup's final message clears it.
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVT_MOUSEMOVE:
    case UIEVT_SCROLLWHEEL:
    case UIEVT_CONTEXTMENU:
        // These end here and don't reach the base class. The popup forwards its wheel messages to
        // this method too, so the wheel never changes the selection.
        return;
    case UIEVT_KEYDOWN:
        // Keys arrive from the face and, while the drop-down is open, from the popup's WM_KEYDOWN,
        // so both select alike.
        switch (event.chKey) {
        case VK_UP:
        case VK_PRIOR:
            // The search starts one row before the selection, for Page Up as for Up: from row 3 it
            // starts at 2.
            SelectItem(FindSelectable(m_iCurSel - 1, false));
            return;
        case VK_DOWN:
        case VK_NEXT:
            // With nothing selected the search starts at -1 + 1, the first row.
            SelectItem(FindSelectable(m_iCurSel + 1, true));
            return;
        case VK_HOME:
            SelectItem(FindSelectable(0, false));
            return;
        case VK_END:
            SelectItem(FindSelectable(GetCount() - 1, true));
            return;
        case VK_F4:
            // F4 opens but doesn't close: with the drop-down already open, Activate returns at
            // once.
            Activate();
            return;
        default:
            break;
        }
        break;
    case UIEVT_MOUSEENTER:
        // Rows pass their events through here as well, so the face turns hot only when the point
        // lies inside the combo's own rectangle.
        if (::PtInRect(&m_rcItem, event.ptMouse)) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVT_MOUSELEAVE:
        if (m_uButtonState & UISTATE_HOT) {
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
        }
        return;
    default:
        break;
    }
    // Goes straight to CControlUI, past CContainerUI's own event handling.
    CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // The item attributes are written into the one style that GetListInfo hands to the rows, so a
    // value set here holds for all rows that use it.
    TListItemStyle& style = m_ListInfo;
    if (Is(name, L"textpadding")) {
        m_rcTextPadding = CListSupport::ParseRect(value);
        Invalidate();
    } else if (Is(name, L"normalimage")) {
        m_sNormalImage = value;
        Invalidate();
    } else if (Is(name, L"hotimage")) {
        m_sHotImage = value;
        Invalidate();
    } else if (Is(name, L"pushedimage")) {
        m_sPushedImage = value;
        Invalidate();
    } else if (Is(name, L"focusedimage")) {
        m_sFocusedImage = value;
        Invalidate();
    } else if (Is(name, L"disabledimage")) {
        m_sDisabledImage = value;
        Invalidate();
    } else if (Is(name, L"dropbox")) {
        // Kept as text and applied each time a popup is created, after the built-in settings,
        // which it can therefore override. A change made while the drop-down is open shows at the
        // next opening.
        m_sDropBoxAttributes = value;
    } else if (Is(name, L"dropboxsize")) {
        // The width may be 0 for the combo's own, while the height is an upper limit: "0,200"
        // gives a popup as wide as the combo and at most 200 high, less when the visible rows plus
        // 4 need less.
        m_szDropBox = ParseSize(value);
    } else if (Is(name, L"itemfont")) {
        // A null value and text without a leading number both select font index 0.
        style.fontIndex = value ? _wtoi(value) : 0;
    } else if (Is(name, L"itemalign")) {
        CListSupport::ApplyAlign(style.textStyle, value);
    } else if (Is(name, L"itemtextpadding")) {
        style.textPadding = CListSupport::ParseRect(value);
        Invalidate();
    } else if (Is(name, L"itemtextcolor")) {
        style.textColor = CListSupport::ParseColor(value);
        Invalidate();
    } else if (Is(name, L"itembkcolor")) {
        style.bkColor = CListSupport::ParseColor(value);
    } else if (Is(name, L"itembkimage")) {
        style.bkImage = value;
    } else if (Is(name, L"itemaltbk")) {
        style.alternateBk = CListSupport::IsTrue(value);
    } else if (Is(name, L"itemselectedtextcolor")) {
        style.selectedTextColor = CListSupport::ParseColor(value);
    } else if (Is(name, L"itemselectedbkcolor")) {
        style.selectedBkColor = CListSupport::ParseColor(value);
    } else if (Is(name, L"itemselectedimage")) {
        style.selectedImage = value;
    } else if (Is(name, L"itemhottextcolor")) {
        style.hotTextColor = CListSupport::ParseColor(value);
    } else if (Is(name, L"itemhotbkcolor")) {
        style.hotBkColor = CListSupport::ParseColor(value);
    } else if (Is(name, L"itemhotimage")) {
        style.hotImage = value;
    } else if (Is(name, L"itemdisabledtextcolor")) {
        style.disabledTextColor = CListSupport::ParseColor(value);
    } else if (Is(name, L"itemdisabledbkcolor")) {
        style.disabledBkColor = CListSupport::ParseColor(value);
    } else if (Is(name, L"itemdisabledimage")) {
        style.disabledImage = value;
    } else if (Is(name, L"itemlinecolor")) {
        style.lineColor = CListSupport::ParseColor(value);
    } else if (Is(name, L"itemshowhtml")) {
        const bool html = CListSupport::IsTrue(value);
        // Repaints only when the value really changes.
        if (html != style.showHtml) {
            style.showHtml = html;
            Invalidate();
        }
    } else {
        // Names not known here go on to the container, so the general attributes work on a combo
        // too.
        CContainerUI::SetAttribute(name, value);
    }
}

} // namespace SkinUI
