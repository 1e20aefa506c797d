// CContainerUI: painting itself, its children clipped to the client area, and
// its scroll bars.
#include "Core/ContainerUI.h"

#include "Controls/ScrollBarUI.h"
#include "Core/ClipRegion.h"

namespace SkinUI {

namespace {

// Rectangles that merely touch do not meet: 0 to 10 and 10 to 20 share an edge but no pixel, and
// IntersectRect gives FALSE.
bool Meets(const RECT& a, const RECT& b)
{
    RECT tmp;
    return IntersectRect(&tmp, &a, &b) != FALSE;
}

} // namespace

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT paint;
    if (!IntersectRect(&paint, &rcPaint, &m_rcItem)) return;

    CClipRegion clip;
    CClipRegion::ClipRect(hDC, paint, clip);
    // The container paints itself first, so that its children and bars come out over it.
    CControlUI::DoPaint(hDC, rcPaint);

    if (m_items.GetSize() > 0) {
        const CUIRect client = ClientRect();
        if (!Meets(rcPaint, client)) {
            // Only floating children can show outside the client area.
            for (int i = 0; i < m_items.GetSize(); ++i) {
                CControlUI* child = ChildAt(i);
                if (!child->IsVisible() || !child->IsFloat()) continue;
                if (!Meets(rcPaint, child->GetPos()) || !Meets(m_rcItem, child->GetPos())) continue;
                child->DoPaint(hDC, rcPaint);
            }
        } else {
            RECT clientPaint;
            IntersectRect(&clientPaint, &rcPaint, &client);
            CClipRegion childClip;
            CClipRegion::ClipRect(hDC, clientPaint, childClip);
            // List order is the stacking order: a later child paints over an earlier one, and
            // FindControl searches backwards for the topmost.
            for (int i = 0; i < m_items.GetSize(); ++i) {
                CControlUI* child = ChildAt(i);
                if (!child->IsVisible() || !Meets(rcPaint, child->GetPos())) continue;
                if (child->IsFloat()) {
                    // A floating child may stand over the inset: it is clipped
                    // by the container alone.
                    if (!Meets(m_rcItem, child->GetPos())) continue;
                    // The wider clip is put back for this one child, then the client clip again,
                    // or the next child that does not float could paint over the inset.
                    clip.Reselect();
                    child->DoPaint(hDC, rcPaint);
                    childClip.Reselect();
                } else if (Meets(client, child->GetPos())) {
                    child->DoPaint(hDC, rcPaint);
                }
            }
        }
    }

    // The bars lie outside the client area and are painted last, over any floating child that
    // reaches them; FindControl likewise asks them before the children.
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() && Meets(rcPaint, m_pVerticalScrollBar->GetPos()))
        m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() &&
        Meets(rcPaint, m_pHorizontalScrollBar->GetPos()))
        m_pHorizontalScrollBar->DoPaint(hDC, rcPaint);
}

} // namespace SkinUI
