/*
 * Lays visible children out in a row in two passes: the first feeds their estimated widths and
 * limits to a CStretchRule, the second asks that rule for the final widths and places the
 * children. Hidden children take part in neither pass, and floating ones are positioned apart from
 * the row. Visible scroll bars first take their strip off the inset rectangle; what remains goes
 * to ProcessScrollBar at the end.
 */
#include "Core/HorizontalLayoutUI.h"

#include <stdlib.h>

#include "Controls/ScrollBarUI.h"
#include "Core/ChildWalk.h"
#include "Core/StretchRule.h"

namespace SkinUI {

CHorizontalLayoutUI::CHorizontalLayoutUI() : CSeparatorLayoutUI(false) {}

CControlUI* CHorizontalLayoutUI::CreateControl() { return new CHorizontalLayoutUI; }

void* CHorizontalLayoutUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"HorizontalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rcPos)
{
    CControlUI::SetPos(rcPos);
    CUIRect rc = InsetRect();
    // Without children the scroll bars keep the whole inset rectangle.
    if (m_items.IsEmpty()) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    const bool vbar = m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible();
    const bool hbar = m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible();
    if (vbar) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (hbar) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();

    SIZE available = {rc.GetWidth(), rc.GetHeight()};
    // Children are estimated against the height plus the scroll range, yet one without a fixed
    // height fills only the visible height of rc.
    if (vbar) available.cy += m_pVerticalScrollBar->GetScrollRange();

    CStretchRule rule(available.cx, m_iChildPadding);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        if (!child->IsVisible() || child->IsFloat()) continue;
        const RECT pad = child->GetPadding();
        rule.Measure(child->EstimateSize(available).cx, pad.left, pad.right, child->GetMinWidth(),
                     child->GetMaxWidth());
    }
    LONG x = rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0);
    CChildWalk walk(this);
    while (CControlUI* child = walk.Next()) {
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            SetFloatPos(m_items.Find(child));
            continue;
        }
        const RECT pad = child->GetPadding();
        const SIZE room = {rule.Begin(pad.left, pad.right), available.cy};
        const int cx = rule.Place(child->EstimateSize(room).cx, pad.right, child->GetMinWidth(), child->GetMaxWidth());

        int cy = child->GetFixedHeight();
        if (cy == 0) cy = rc.GetHeight() - pad.top - pad.bottom;
        // Padding can exceed the height: 30 less 20 and 20 gives -10, which becomes 0 before the
        // minimum and maximum apply.
        if (cy < 0) cy = 0;
        cy = ClampExtent(cy, child->GetMinHeight(), child->GetMaxHeight());

        // The right padding lies inside the child's rectangle.
        const RECT rcChild = {x + pad.left, rc.top + pad.top, x + pad.left + cx + pad.right, rc.top + pad.top + cy};
        child->SetPos(rcChild);
        // Placing a child can stop the walk; the loop then leaves before it reads the layout's
        // members again.
        if (walk.Stopped()) break;
        // With x at 10, padding 4 and 6, width 50 and child padding 2, the child spans 14 to 70
        // and x moves to 72.
        x += pad.left + cx + pad.right + m_iChildPadding;
    }
    if (!walk.Stopped()) ProcessScrollBar(rc, 0, 0);
}

void CHorizontalLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    const wchar_t* v = value ? value : L"";
    if (wcscmp(name, L"sepwidth") == 0)
        m_iSepSize = _wtoi(v);
    else
        CSeparatorLayoutUI::SetAttribute(name, value);
}

} // namespace SkinUI
