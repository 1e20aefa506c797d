// CScrollBarUI: presses on the buttons, the thumb and the track, thumb drags,
// the repeat timer and hot tracking.
#include "Controls/ScrollBarUI.h"

#include "Core/ContainerUI.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Ticks of the repeat timer before a held button or track press repeats.
const int kRepeatAfterTicks = 6;

} // namespace

// Events the bar doesn't use go to the owner when there is one, so a container still sees, for
// example, wheel turns made over its bar.
void CScrollBarUI::PassOn(TControlEvent& event)
{
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}

// In the switch, return means the bar has used up the event, while break leads to PassOn at the
// end.
void CScrollBarUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        PassOn(event);
        return;
    }
    switch (event.Type) {
    case UIEVT_KILLFOCUS:
    case UIEVT_SETFOCUS:
    case UIEVT_CONTEXTMENU:
        return;
    case UIEVT_BUTTONDOWN:
    case UIEVT_DBLCLICK:
        if (!IsEnabled()) break;
        Press(event.ptMouse);
        return;
    // Losing the capture ends a press just as letting the button go does; otherwise the repeat
    // timer would keep scrolling.
    case UIEVT_BUTTONUP:
    case UIEVT_CAPTURELOST:
        Release();
        return;
    case UIEVT_MOUSEMOVE:
        if (m_uThumbState & UISTATE_CAPTURED)
            Drag(event.ptMouse);
        else
            Track(event.ptMouse);
        return;
    case UIEVT_TIMER:
        // Timers with another id aren't the bar's own and are passed on.
        if (event.wParam != kRepeatTimerId) break;
        Tick();
        return;
    case UIEVT_MOUSEENTER:
        if (!IsEnabled()) break;
        // Both buttons turn hot wherever the pointer enters the bar, but the thumb only when the
        // pointer is on it.
        m_uButton1State |= UISTATE_HOT;
        m_uButton2State |= UISTATE_HOT;
        if (PtInRect(&m_rcThumb, event.ptMouse)) m_uThumbState |= UISTATE_HOT;
        Invalidate();
        return;
    case UIEVT_MOUSELEAVE:
        if (!IsEnabled()) break;
        m_uButton1State &= ~UISTATE_HOT;
        m_uButton2State &= ~UISTATE_HOT;
        m_uThumbState &= ~UISTATE_HOT;
        Invalidate();
        return;
    default:
        break;
    }
    PassOn(event);
}

// Starts the repeat timer, then acts once on the part under the pointer; Tick carries on from the
// state bits left here. Those bits are set and the repaint requested before the line call, because
// after it the bar may be gone.
void CScrollBarUI::Press(POINT pt)
{
    m_nLastScrollOffset = 0;
    m_nScrollRepeatDelay = 0;
    if (m_pManager) m_pManager->SetTimer(this, kRepeatTimerId, kRepeatElapse);
    // Scrolling the owner places its children, which may notify: a handler
    // that ended this bar (its owner with it) or the window ends the press.
    CDispatchGuard guard(m_pManager, this);
    if (PtInRect(&m_rcButton1, pt)) {
        m_uButton1State |= UISTATE_PUSHED;
        Invalidate();
        LineUp();
    } else if (PtInRect(&m_rcButton2, pt)) {
        m_uButton2State |= UISTATE_PUSHED;
        Invalidate();
        LineDown();
    } else if (PtInRect(&m_rcThumb, pt)) {
        m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        // The pointer and the position at the press are the fixed base of the whole drag. Each
        // move is measured from them, so rounding doesn't add up.
        m_ptLastMouse = pt;
        m_nLastScrollPos = m_nScrollPos;
        Invalidate();
    } else {
        const int side = SideOfThumb(pt);
        if (side < 0)
            PageUp();
        else if (side > 0)
            PageDown();
    }
    if (guard.AnyGone()) return;
    NotifyScroll();
}

// Stops the timer and clears the one part that was pressed. A press on the track set no bit, so it
// needs no repaint.
void CScrollBarUI::Release()
{
    m_nLastScrollOffset = 0;
    m_nScrollRepeatDelay = 0;
    if (m_pManager) m_pManager->KillTimer(this, kRepeatTimerId);
    bool changed = true;
    if (m_uThumbState & UISTATE_CAPTURED)
        m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
    else if (m_uButton1State & UISTATE_PUSHED)
        m_uButton1State &= ~UISTATE_PUSHED;
    else if (m_uButton2State & UISTATE_PUSHED)
        m_uButton2State &= ~UISTATE_PUSHED;
    else
        changed = false;
    if (changed) Invalidate();
}

// Only records an offset; the next Tick, up to one timer period later, adds it to the position
// held at the press and scrolls.
void CScrollBarUI::Drag(POINT pt)
{
    // The pointer's way along the bar, in range units: the thumb's whole
    // travel stands for the whole range. A bar with no travel left (a short
    // track, a thumb as long as the track) cannot be dragged.
    const int travel = ThumbTravel();
    if (travel <= 0) {
        m_nLastScrollOffset = 0;
        return;
    }
    const long long moved = m_bHorizontal ? pt.x - m_ptLastMouse.x : pt.y - m_ptLastMouse.y;
    // With a travel of 56 pixels and a range of 100, moving 14 pixels gives 14 * 100 / 56 = 25
    // units. The product is formed in 64 bits, and the limits below make the result fit an int
    // again.
    long long offset = moved * m_nRange / travel;
    if (offset > m_nRange) offset = m_nRange;
    if (offset < -m_nRange) offset = -m_nRange;
    m_nLastScrollOffset = static_cast<int>(offset);
}

// A disabled thumb can lose its hot state here but not gain it.
void CScrollBarUI::Track(POINT pt)
{
    const bool over = PtInRect(&m_rcThumb, pt) != FALSE;
    bool changed = false;
    if ((m_uThumbState & UISTATE_HOT) && !over) {
        m_uThumbState &= ~UISTATE_HOT;
        changed = true;
    }
    if (IsEnabled() && over && !(m_uThumbState & UISTATE_HOT)) {
        m_uThumbState |= UISTATE_HOT;
        changed = true;
    }
    if (changed) Invalidate();
}

// Runs on each repeat timer event. A captured thumb follows the pointer from the first tick, while
// buttons and track wait for the sixth, about 300 ms at a 50 ms period, so a short click scrolls
// once.
void CScrollBarUI::Tick()
{
    ++m_nScrollRepeatDelay;
    // As in Press: a handler of the owner's children may end the bar or the
    // window.
    CDispatchGuard guard(m_pManager, this);
    if (m_uThumbState & UISTATE_CAPTURED) {
        // Pressed at 50 with an offset of 75, the sum of 125 is cut to a range of 100.
        long long pos = static_cast<long long>(m_nLastScrollPos) + m_nLastScrollOffset;
        if (pos < 0) pos = 0;
        if (pos > m_nRange) pos = m_nRange;
        if (m_pOwner) {
            // The owner's position covers both directions, so it is read first and only this bar's
            // part replaced; the other direction stays put.
            SIZE sz = m_pOwner->GetScrollPos();
            (m_bHorizontal ? sz.cx : sz.cy) = static_cast<LONG>(pos);
            m_pOwner->SetScrollPos(sz);
        } else {
            SetScrollPos(static_cast<int>(pos));
        }
        if (guard.AnyGone()) return;
        Invalidate();
    } else if (m_uButton1State & UISTATE_PUSHED) {
        if (m_nScrollRepeatDelay >= kRepeatAfterTicks) LineUp();
    } else if (m_uButton2State & UISTATE_PUSHED) {
        if (m_nScrollRepeatDelay >= kRepeatAfterTicks) LineDown();
    } else if (m_nScrollRepeatDelay >= kRepeatAfterTicks && m_pManager) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(m_pManager->GetPaintWindow(), &pt);
        const int side = SideOfThumb(pt);
        if (side < 0)
            PageUp();
        else if (side > 0)
            PageDown();
    }
    if (guard.AnyGone()) return;
    NotifyScroll();
}

// Only the coordinate along the bar counts, and the end is exclusive: for a thumb from 44 to 156,
// 43 gives -1, 44 gives 0 and 156 gives 1.
int CScrollBarUI::SideOfThumb(POINT pt) const
{
    const LONG at = m_bHorizontal ? pt.x : pt.y;
    const LONG start = m_bHorizontal ? m_rcThumb.left : m_rcThumb.top;
    const LONG end = m_bHorizontal ? m_rcThumb.right : m_rcThumb.bottom;
    if (at < start) return -1;
    if (at >= end) return 1;
    return 0;
}

// An owned bar doesn't move itself here. The owner scrolls its content, and the bar moves when its
// position is set from there.
void CScrollBarUI::LineUp()
{
    if (!m_pOwner)
        SetScrollPos(m_nScrollPos - m_nLineSize);
    else if (m_bHorizontal)
        m_pOwner->LineLeft();
    else
        m_pOwner->LineUp();
}

void CScrollBarUI::LineDown()
{
    if (!m_pOwner)
        SetScrollPos(m_nScrollPos + m_nLineSize);
    else if (m_bHorizontal)
        m_pOwner->LineRight();
    else
        m_pOwner->LineDown();
}

// A page is the bar's full length, buttons included: a bar 200 high at position 250 goes to 50,
// and from 120 it stops at 0 through the clamp in SetScrollPos.
void CScrollBarUI::PageUp()
{
    if (!m_pOwner)
        SetScrollPos(m_nScrollPos - (m_bHorizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight()));
    else if (m_bHorizontal)
        m_pOwner->PageLeft();
    else
        m_pOwner->PageUp();
}

// Adds the same page length as PageUp takes away; SetScrollPos stops it at the range.
void CScrollBarUI::PageDown()
{
    if (!m_pOwner)
        SetScrollPos(m_nScrollPos + (m_bHorizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight()));
    else if (m_bHorizontal)
        m_pOwner->PageRight();
    else
        m_pOwner->PageDown();
}

void CScrollBarUI::NotifyScroll()
{
    // The last thing a dispatch does: the handler may destroy the bar.
    if (m_pManager && !m_pOwner) m_pManager->SendNotify(this, L"scroll");
}

} // namespace SkinUI
