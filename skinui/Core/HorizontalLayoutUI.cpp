#include "Core/HorizontalLayoutUI.h"

#include <stdlib.h>

#include "Controls/ScrollBarUI.h"

namespace SkinUI {

namespace {

int Clamp(int value, int minimum, int maximum)
{
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

} // namespace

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
    if (vbar) available.cy += m_pVerticalScrollBar->GetScrollRange();

    // First pass: what the children of fixed width, the paddings and the
    // gaps take; the stretchable children share the rest.
    int stretchables = 0, fixedTotal = 0, estimated = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        if (!child->IsVisible() || child->IsFloat()) continue;
        SIZE sz = child->EstimateSize(available);
        if (sz.cx == 0)
            ++stretchables;
        else
            sz.cx = Clamp(sz.cx, child->GetMinWidth(), child->GetMaxWidth());
        const RECT pad = child->GetPadding();
        fixedTotal += pad.left + pad.right + sz.cx;
        ++estimated;
    }
    fixedTotal += m_iChildPadding * (estimated - 1);
    int share = 0;
    if (stretchables > 0) share = (available.cx - fixedTotal) / stretchables;
    if (share < 0) share = 0;

    // Second pass: place them. `fixedLeft` is the fixed space the children
    // after the current one still need, so the last stretchable child ends
    // exactly at the right edge.
    LONG x = rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0);
    SIZE remaining = available;
    int fixedLeft = fixedTotal, stretched = 0, placed = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT pad = child->GetPadding();
        remaining.cx -= pad.left;
        fixedLeft -= pad.left + pad.right;
        const SIZE estimateFrom = {remaining.cx, available.cy};
        SIZE sz = child->EstimateSize(estimateFrom);
        if (sz.cx == 0) {
            ++stretched;
            sz.cx = share;
            if (stretched == stretchables) {
                sz.cx = remaining.cx - pad.right - fixedLeft;
                if (sz.cx < 0) sz.cx = 0;
            }
            sz.cx = Clamp(sz.cx, child->GetMinWidth(), child->GetMaxWidth());
        } else {
            sz.cx = Clamp(sz.cx, child->GetMinWidth(), child->GetMaxWidth());
            fixedLeft -= sz.cx;
        }
        if (++placed < estimated) fixedLeft -= m_iChildPadding;

        sz.cy = child->GetFixedHeight();
        if (sz.cy == 0) sz.cy = rc.GetHeight() - pad.top - pad.bottom;
        if (sz.cy < 0) sz.cy = 0;
        sz.cy = Clamp(sz.cy, child->GetMinHeight(), child->GetMaxHeight());

        // The right padding lies inside the child's rectangle.
        const RECT rcChild = {x + pad.left, rc.top + pad.top, x + pad.left + sz.cx + pad.right, rc.top + pad.top + sz.cy};
        child->SetPos(rcChild);
        x += pad.left + sz.cx + pad.right + m_iChildPadding;
        remaining.cx -= sz.cx + pad.right + m_iChildPadding;
    }
    ProcessScrollBar(rc, 0, 0);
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
