/*
 * Turns mouse events on one edge of a layout into a new size for it, with the same code for both
 * axes. A press on the separator copies the layout's rectangle into m_rcNewPos, DragTo moves one
 * edge of that copy within the size limits, and release or lost capture makes the copy the real
 * rectangle. In immediate mode each accepted move is applied at once. In deferred mode the control
 * is registered for post painting while the drag runs. The sign of m_iSepSize picks the edge for
 * hit testing and dragging alike, and 0 turns the separator off.
 */
#include "Core/SeparatorLayoutUI.h"

#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// The edges and the pointer along the stacking axis.
LONG& Start(RECT& rc, bool vertical) { return vertical ? rc.top : rc.left; }
// Returned by reference, like Start, so that callers can move the edge in place.
LONG& End(RECT& rc, bool vertical) { return vertical ? rc.bottom : rc.right; }
LONG Along(POINT pt, bool vertical) { return vertical ? pt.y : pt.x; }

} // namespace

CSeparatorLayoutUI::CSeparatorLayoutUI(bool vertical)
    : m_iSepSize(0), m_uButtonState(0), m_ptLastMouse{0, 0}, m_bImmMode(false), m_nShownFrame(-1),
      m_bVertical(vertical)
{
}

void CSeparatorLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    if (wcscmp(name, L"sepimm") == 0) {
        SetSepImmMode(value && wcscmp(value, L"true") == 0);
    } else if (wcscmp(name, L"backgif") == 0) {
        if (value) SetBackGif(value);
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

UINT CSeparatorLayoutUI::GetControlFlags() const
{
    return IsEnabled() && m_iSepSize != 0 ? UIFLAG_SETCURSOR : 0;
}

void CSeparatorLayoutUI::SetSepImmMode(bool immediate)
{
    if (m_bImmMode == immediate) return;
    // The button-up branch unregisters only in deferred mode, so switching to immediate mode
    // during a drag has to do it here.
    if (IsDragging() && !m_bImmMode && m_pManager) m_pManager->RemovePostPaint(this);
    m_bImmMode = immediate;
}

// For a vertical layout from 0 to 100, a size of 4 gives 96 to 100 and a size of -4 gives 0 to 4.
CUIRect CSeparatorLayoutUI::GetThumbRect(bool useNew) const
{
    CUIRect rc = useNew && IsDragging() ? m_rcNewPos : m_rcItem;
    const LONG start = Start(rc, m_bVertical);
    const LONG end = End(rc, m_bVertical);
    const int s = m_iSepSize;
    // The vertical layout keeps the separator inside itself; the horizontal
    // one does not.
    if (s >= 0) {
        const LONG from = end - s;
        Start(rc, m_bVertical) = m_bVertical && from < start ? start : from;
    } else {
        const LONG to = start - s;
        End(rc, m_bVertical) = m_bVertical && to > end ? end : to;
    }
    return rc;
}

void CSeparatorLayoutUI::DoEvent(TControlEvent& event)
{
    if (m_iSepSize != 0) {
        const CUIRect thumb = GetThumbRect(false);
        switch (event.Type) {
        case UIEVT_BUTTONDOWN:
            if (!IsEnabled() || !PtInRect(&thumb, event.ptMouse)) break;
            m_uButtonState |= UISTATE_CAPTURED;
            m_ptLastMouse = event.ptMouse;
            // Starting from the current rectangle means that a press released without a move
            // changes nothing.
            m_rcNewPos = m_rcItem;
            if (!m_bImmMode && m_pManager) m_pManager->AddPostPaint(this);
            return;
        case UIEVT_BUTTONUP:
        case UIEVT_CAPTURELOST:
            // A drag that lost the capture ends where it got to.
            if (!IsDragging()) break;
            // Once the flag is cleared, a capture-lost event that follows the release finds no
            // drag and goes to the base class.
            m_uButtonState &= ~UISTATE_CAPTURED;
            m_rcItem = m_rcNewPos;
            if (!m_bImmMode && m_pManager) m_pManager->RemovePostPaint(this);
            NeedParentUpdate();
            return;
        case UIEVT_MOUSEMOVE:
            if (!IsDragging()) break;
            DragTo(event.ptMouse);
            return;
        case UIEVT_SETCURSOR:
            if (!IsEnabled() || !PtInRect(&thumb, event.ptMouse)) break;
            ::SetCursor(LoadCursorW(nullptr, m_bVertical ? IDC_SIZENS : IDC_SIZEWE));
            return;
        default:
            break;
        }
    }
    CContainerUI::DoEvent(event);
}

void CSeparatorLayoutUI::DragTo(POINT pt)
{
    const bool v = m_bVertical;
    const LONG at = Along(pt, v);
    const LONG d = at - Along(m_ptLastMouse, v);
    // Stored even when the move is refused below, so the next delta covers only the newest step.
    m_ptLastMouse = pt;
    const int s = m_iSepSize;
    CUIRect rc = m_rcNewPos;
    // The edge follows only a pointer that is on the separator or past it
    // in the direction of the move.
    if (s < 0) {
        const LONG edge = Start(m_rcNewPos, v);
        if ((d > 0 && at < edge) || (d < 0 && at > edge - s)) return;
        Start(rc, v) += d;
    } else {
        const LONG edge = End(m_rcNewPos, v);
        // With s = 4 and the edge at 100 the separator spans 96 to 100: a growing move is ignored
        // while the pointer is before 96, a shrinking one while it is past 100.
        if ((d > 0 && at < edge - s) || (d < 0 && at > edge)) return;
        End(rc, v) += d;
    }
    const int minimum = v ? m_cyMin : m_cxMin;
    const int maximum = v ? m_cyMax : m_cxMax;
    const int current = End(m_rcNewPos, v) - Start(m_rcNewPos, v);
    const int size = End(rc, v) - Start(rc, v);
    // At a limit the moved edge stops there.
    if (size <= minimum) {
        // Already at the limit, so there is nothing to move. Otherwise the edge is clamped: with a
        // minimum of 50, going from 60 to 40 stops at 50.
        if (current <= minimum) return;
        if (s < 0)
            Start(rc, v) = End(rc, v) - minimum;
        else
            End(rc, v) = Start(rc, v) + minimum;
    }
    // Measured again because the minimum may just have changed the size; if the two limits
    // conflict, the maximum wins.
    if (End(rc, v) - Start(rc, v) >= maximum) {
        if (current >= maximum) return;
        if (s < 0)
            Start(rc, v) = End(rc, v) - maximum;
        else
            End(rc, v) = Start(rc, v) + maximum;
    }

    // Taken before m_rcNewPos changes, so that the repaint also covers the place the ghost is
    // leaving.
    CUIRect dirty = GetThumbRect(true);
    m_rcNewPos = rc;
    // The field, not the setter: the parent lays out when the drag says so.
    (v ? m_cyFixed : m_cxFixed) = End(rc, v) - Start(rc, v);
    if (m_bImmMode) {
        m_rcItem = m_rcNewPos;
        NeedParentUpdate();
    } else {
        dirty.Join(GetThumbRect(true));
        dirty.Join(GetThumbRect(false));
        if (m_pManager) m_pManager->Invalidate(dirty);
    }
}

} // namespace SkinUI
