// CContainerUI: events (keyboard and wheel scrolling), hit tests through the
// scroll bars and the children, and the container's skin attributes.
#include "Core/ContainerUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>

#include "Controls/ScrollBarUI.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"
#include "Utils/UINumberList.h"

namespace SkinUI {

namespace {

// Four decimal numbers, each starting one character after the end of the
// previous one; the shared reader stops at the end of the text (missing
// numbers read as 0).
RECT ParseRect(const wchar_t* value)
{
    long n[4];
    ReadNumberList(value, -1, n, 4);
    // The order is left, top, right, bottom, and for the inset each number is a distance inward:
    // "4,2,4,2" on a container from 0,0 to 100,50 leaves 4,2 to 96,48.
    RECT rc = {n[0], n[1], n[2], n[3]};
    return rc;
}

// The key and wheel moves of a scroll bar: which scroll operation a key code
// (or a wheel turn, 0 up and 1 down) asks for.
typedef void (CContainerUI::*ScrollOp)();

// The same keys serve both directions: when the horizontal bar takes them, Page Up goes a page
// left and the down key a line right. VK_LEFT and VK_RIGHT have no entry, so they give null and
// DoEvent hands them to the base.
ScrollOp KeyOp(WPARAM key, bool vertical)
{
    switch (key) {
    case VK_PRIOR: return vertical ? &CContainerUI::PageUp : &CContainerUI::PageLeft;
    case VK_NEXT: return vertical ? &CContainerUI::PageDown : &CContainerUI::PageRight;
    case VK_END: return vertical ? &CContainerUI::EndDown : &CContainerUI::EndRight;
    case VK_HOME: return vertical ? &CContainerUI::HomeUp : &CContainerUI::HomeLeft;
    case VK_UP: return vertical ? &CContainerUI::LineUp : &CContainerUI::LineLeft;
    case VK_DOWN: return vertical ? &CContainerUI::LineDown : &CContainerUI::LineRight;
    default: return nullptr;
    }
}

// A code other than 0 or 1 gives null, and DoEvent then leaves the event to the base.
ScrollOp WheelOp(WPARAM wParam, bool vertical)
{
    switch (wParam) {
    case 0: return vertical ? &CContainerUI::LineUp : &CContainerUI::LineLeft;
    case 1: return vertical ? &CContainerUI::LineDown : &CContainerUI::LineRight;
    default: return nullptr;
    }
}

bool Usable(const CScrollBarUI* bar) { return bar && bar->IsVisible() && bar->IsEnabled(); }

} // namespace

void CContainerUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (!IsMouseEnabled() && mouseEvent) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CControlUI::DoEvent(event);
        return;
    }
    // The notification does not use the event up: unless the handler ended something, the same
    // enter or leave goes on to the base further down.
    if ((event.Type == UIEVT_MOUSEENTER || event.Type == UIEVT_MOUSELEAVE) && IsEnabled() && m_pManager) {
        CDispatchGuard guard(m_pManager, this);
        m_pManager->SendNotify(this, event.Type == UIEVT_MOUSEENTER ? L"mouseenter" : L"mouseleave");
        // The handler may have destroyed this container (or the window).
        if (guard.AnyGone()) return;
    }
    if (event.Type == UIEVT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == UIEVT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }

    // The vertical bar takes the keys and the wheel when it can; else the
    // horizontal one.
    const bool vertical = Usable(m_pVerticalScrollBar);
    if (vertical || Usable(m_pHorizontalScrollBar)) {
        ScrollOp op = nullptr;
        if (event.Type == UIEVT_KEYDOWN)
            op = KeyOp(event.chKey, vertical);
        else if (event.Type == UIEVT_SCROLLWHEEL)
            op = WheelOp(LOWORD(event.wParam), vertical);
        // Scrolling may run handlers that end this container, so nothing of it is read after the
        // call.
        if (op) {
            (this->*op)();
            return;
        }
    }
    CControlUI::DoEvent(event);
}

CControlUI* CContainerUI::FindControl(FindControlProc proc, void* data, UINT flags)
{
    // A container that fails either test keeps its whole subtree out of the search: neither the
    // bars nor the children are asked.
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    // The data is a point only in a hit test; Attach, for one, passes the manager with UIFIND_ALL.
    // So pt is read only behind the UIFIND_HITTEST check.
    const POINT* pt = static_cast<const POINT*>(data);
    if (flags & UIFIND_HITTEST) {
        if (!pt || !PtInRect(&m_rcItem, *pt)) return nullptr;
        // With the children closed to the mouse, the point can still hit a bar; anywhere else only
        // the container itself can answer.
        if (!m_bMouseChildEnabled) {
            CControlUI* found = nullptr;
            if (m_pVerticalScrollBar) found = m_pVerticalScrollBar->FindControl(proc, data, flags);
            if (!found && m_pHorizontalScrollBar) found = m_pHorizontalScrollBar->FindControl(proc, data, flags);
            return found ? found : CControlUI::FindControl(proc, data, flags);
        }
    }
    if (m_pVerticalScrollBar) {
        if (CControlUI* found = m_pVerticalScrollBar->FindControl(proc, data, flags)) return found;
    }
    if (m_pHorizontalScrollBar) {
        if (CControlUI* found = m_pHorizontalScrollBar->FindControl(proc, data, flags)) return found;
    }
    if (flags & UIFIND_ME_FIRST) {
        if (CControlUI* found = CControlUI::FindControl(proc, data, flags)) return found;
    }
    const CUIRect client = ClientRect();
    const int count = m_items.GetSize();
    for (int n = 0; n < count; ++n) {
        // DoPaint draws the children in list order, so the last one lies on top and a top-first
        // search begins there: three children are asked as 2, 1, 0.
        const int i = (flags & UIFIND_TOP_FIRST) ? count - 1 - n : n;
        CControlUI* found = ChildAt(i)->FindControl(proc, data, flags);
        if (!found) continue;
        // A child scrolled partly out of the client area is clipped there when painted, so it must
        // not catch the point there either; the loop goes on to the next child. The float test is
        // made on the control found, which may sit deeper than the direct child.
        if (!(flags & UIFIND_HITTEST) || found->IsFloat() || PtInRect(&client, *pt)) return found;
    }
    return (flags & UIFIND_ME_FIRST) ? nullptr : CControlUI::FindControl(proc, data, flags);
}

void CContainerUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    // wcscmp and _wtoi need a real string, so null becomes empty text; the base still receives the
    // value as it came.
    const wchar_t* v = value ? value : L"";
    if (Is(name, L"inset")) {
        SetInset(ParseRect(v));
    } else if (Is(name, L"mousechild")) {
        SetMouseChildEnabled(wcscmp(v, L"true") == 0);
    } else if (Is(name, L"vscrollbar")) {
        // EnableScrollBar sets both bars at once, so the other one's present state is passed
        // along; a plain false would destroy it.
        EnableScrollBar(wcscmp(v, L"true") == 0, m_pHorizontalScrollBar != nullptr);
    } else if (Is(name, L"vscrollbarstyle")) {
        // A style by itself creates the bar, and a bar that is already there is kept and only
        // restyled.
        EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
        if (m_pVerticalScrollBar) m_pVerticalScrollBar->ApplyAttributeList(v);
    } else if (Is(name, L"hscrollbar")) {
        EnableScrollBar(m_pVerticalScrollBar != nullptr, wcscmp(v, L"true") == 0);
    } else if (Is(name, L"hscrollbarstyle")) {
        EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
        if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->ApplyAttributeList(v);
    } else if (Is(name, L"childpadding")) {
        SetChildPadding(_wtoi(v));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

} // namespace SkinUI
