/*
 * Lays children out in a column inside the area the scroll bars leave. SetPos works out that area
 * and the scrolled origin, StackChildren feeds the children through a CStretchRule twice, to
 * measure and then to place them, and the height it returns goes to ProcessScrollBar. Placing a
 * child can run handlers that destroy the layout, which StackChildren reports as a negative
 * height.
 */
#include "Core/VerticalLayoutUI.h"

#include <stdlib.h>

#include "Controls/ScrollBarUI.h"
#include "Core/ChildWalk.h"
#include "Core/StretchRule.h"

namespace SkinUI {

CVerticalLayoutUI::CVerticalLayoutUI() : CSeparatorLayoutUI(true) {}

CControlUI* CVerticalLayoutUI::CreateControl() { return new CVerticalLayoutUI; }

void* CVerticalLayoutUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"VerticalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rcPos)
{
    CControlUI::SetPos(rcPos);
    CUIRect rc = InsetRect();
    const bool vbar = m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible();
    const bool hbar = m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible();
    if (vbar) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (hbar) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    if (m_items.IsEmpty()) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }

    SIZE available = {rc.GetWidth(), rc.GetHeight()};
    // Children are laid out over the whole scrollable width, not just the visible part; x below
    // shifts them left by the scroll position.
    if (hbar) available.cx += m_pHorizontalScrollBar->GetScrollRange();
    // Scrolled down by 30 with the area's top at 0, the first child starts at -30.
    const LONG y = rc.top - (vbar ? m_pVerticalScrollBar->GetScrollPos() : 0);
    const LONG x = rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0);
    const int needed = StackChildren(available, x, y);
    // After a negative result the layout may be gone, so its members stay untouched.
    if (needed >= 0) ProcessScrollBar(rc, 0, needed);
}

int CVerticalLayoutUI::StackedWidth(CControlUI* child, int available) const
{
    int cx = child->GetFixedWidth();
    if (cx == 0) cx = available;
    // Side paddings wider than the layout make `available` negative. The minimum width can still
    // raise the result above 0.
    if (cx < 0) cx = 0;
    return ClampExtent(cx, child->GetMinWidth(), child->GetMaxWidth());
}

int CVerticalLayoutUI::StackChildren(SIZE available, LONG x, LONG y)
{
    CStretchRule rule(available.cy, m_iChildPadding);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        // The second pass must skip the same children, or the rule's count of placed ones no
        // longer matches the measured ones and the last gap and remainder go wrong.
        if (!child->IsVisible() || child->IsFloat()) continue;
        const RECT pad = child->GetPadding();
        rule.Measure(child->EstimateSize(available).cy, pad.top, pad.bottom, child->GetMinHeight(),
                     child->GetMaxHeight());
    }
    CChildWalk walk(this);
    while (CControlUI* child = walk.Next()) {
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            SetFloatPos(m_items.Find(child));
            continue;
        }
        const RECT pad = child->GetPadding();
        const SIZE room = {available.cx, rule.Begin(pad.top, pad.bottom)};
        // Estimated again, now from the room actually left, so the height may differ from the
        // measured one.
        const int cy = rule.Place(child->EstimateSize(room).cy, pad.bottom, child->GetMinHeight(), child->GetMaxHeight());
        const int cx = StackedWidth(child, available.cx - pad.left - pad.right);
        // The bottom padding lies inside the child's rectangle.
        const RECT rcChild = {x + pad.left, y + pad.top, x + pad.left + cx, y + pad.top + cy + pad.bottom};
        child->SetPos(rcChild);
        // Leaves before the next line reads a member of a layout that may be gone.
        if (walk.Stopped()) break;
        y += pad.top + cy + pad.bottom + m_iChildPadding;
    }
    return walk.Stopped() ? -1 : rule.Needed();
}

void CVerticalLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    const wchar_t* v = value ? value : L"";
    if (wcscmp(name, L"sepheight") == 0)
        m_iSepSize = _wtoi(v);
    else
        CSeparatorLayoutUI::SetAttribute(name, value);
}

} // namespace SkinUI
