// CControlUI: position, layout constraints and invalidation.
#include "Core/ControlUI.h"

#include "Core/PaintManagerUI.h"

namespace SkinUI {

void CControlUI::LayoutChanged()
{
    // A floating control is placed by its own fixed position; the others by
    // their parent's layout.
    if (m_bFloat)
        NeedUpdate();
    else
        NeedParentUpdate();
}

// Serves the four limits by reference. A negative value is refused, and an unchanged one asks for
// no new layout.
void CControlUI::SetLimit(int& field, int value)
{
    if (value < 0 || field == value) return;
    field = value;
    LayoutChanged();
}

void CControlUI::SetPos(RECT rc)
{
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;

    // The repaint must cover the place the control leaves as well as the one it takes, so the old
    // rectangle is kept before m_rcItem is overwritten.
    CUIRect invalidate = m_rcItem;
    if (IsRectEmpty(&invalidate)) invalidate = rc;
    m_rcItem = rc;
    if (!m_pManager || m_bDestroyed) return;

    if (!m_bSetPos) {
        // Guards against re-entry: a size handler that calls SetPos again moves the control
        // without calling OnSize a second time, and this call goes on with the rectangle that
        // left.
        m_bSetPos = true;
        if (!OnSize.IsEmpty()) OnSize.Invoke(this);
        m_bSetPos = false;
        // A size handler that destroyed this control ends its placing (its
        // fields stay as they were, DispatchScope.h); one that took it out
        // of its window leaves nothing to repaint.
        if (m_bDestroyed || !m_pManager) return;
    }

    if (m_bFloat && m_pParent) {
        const CUIRect& parent = m_pParent->GetPos();
        // The sign of the stored offset chooses the edge it is measured from. In a parent from 0
        // to 400, an item from 300 to 380 gets 300 when cx was not negative and -20 when it was.
        m_cXY.cx = m_cXY.cx >= 0 ? m_rcItem.left - parent.left : m_rcItem.right - parent.right;
        m_cXY.cy = m_cXY.cy >= 0 ? m_rcItem.top - parent.top : m_rcItem.bottom - parent.bottom;
        m_cxFixed = m_rcItem.GetWidth();
        m_cyFixed = m_rcItem.GetHeight();
    }

    m_bUpdateNeeded = false;
    invalidate.Join(m_rcItem);
    for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
        // Clipping by each ancestor in turn leaves only what can show; once nothing is left there
        // is nothing to repaint.
        const RECT parentRect = p->GetPos();
        if (!IntersectRect(&invalidate, &invalidate, &parentRect)) return;
    }
    m_pManager->Invalidate(invalidate);
}

void CControlUI::SetPadding(RECT rc)
{
    m_rcPadding = rc;
    NeedParentUpdate();
}

void CControlUI::SetFixedXY(SIZE xy)
{
    m_cXY = xy;
    LayoutChanged();
}

void CControlUI::SetFixedWidth(int cx)
{
    if (cx < 0) return;
    m_cxFixed = cx;
    LayoutChanged();
}

void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0) return;
    m_cyFixed = cy;
    LayoutChanged();
}

void CControlUI::SetMinWidth(int cx) { SetLimit(m_cxMin, cx); }

void CControlUI::SetMaxWidth(int cx) { SetLimit(m_cxMax, cx); }

void CControlUI::SetMinHeight(int cy) { SetLimit(m_cyMin, cy); }

void CControlUI::SetMaxHeight(int cy) { SetLimit(m_cyMax, cy); }

void CControlUI::SetRelativePos(int moveX, int moveY, int zoomX, int zoomY)
{
    m_tRelativePos.bRelative = true;
    m_tRelativePos.nMoveXPercent = moveX;
    m_tRelativePos.nMoveYPercent = moveY;
    m_tRelativePos.nZoomXPercent = zoomX;
    m_tRelativePos.nZoomYPercent = zoomY;
}

void CControlUI::SetFloat(bool floating)
{
    if (m_bFloat == floating) return;
    m_bFloat = floating;
    // The parent is asked in both directions, since its layout gains or loses a child;
    // LayoutChanged would update only the control itself once it floats.
    NeedParentUpdate();
}

void CControlUI::NeedUpdate()
{
    // A control that ended is in no window's layout any more.
    if (m_bDestroyed || !IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

// A control without a parent updates itself. The manager is told in either case, even when a
// hidden parent was not asked to update.
void CControlUI::NeedParentUpdate()
{
    if (m_bDestroyed) return;
    if (m_pParent) {
        if (m_pParent->IsVisible()) m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Invalidate()
{
    if (m_bDestroyed || !IsVisible()) return;
    CUIRect rc = m_rcItem;
    for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
        const RECT parentRect = p->GetPos();
        if (!IntersectRect(&rc, &rc, &parentRect)) return;
    }
    if (m_pManager) m_pManager->Invalidate(rc);
}

} // namespace SkinUI
