#include "Core/VerticalLayoutUI.h"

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
    if (hbar) available.cx += m_pHorizontalScrollBar->GetScrollRange();
    const LONG y = rc.top - (vbar ? m_pVerticalScrollBar->GetScrollPos() : 0);
    const LONG x = rc.left - (hbar ? m_pHorizontalScrollBar->GetScrollPos() : 0);
    ProcessScrollBar(rc, 0, StackChildren(available, x, y));
}

int CVerticalLayoutUI::StackedWidth(CControlUI* child, int available) const
{
    int cx = child->GetFixedWidth();
    if (cx == 0) cx = available;
    if (cx < 0) cx = 0;
    return Clamp(cx, child->GetMinWidth(), child->GetMaxWidth());
}

int CVerticalLayoutUI::StackChildren(SIZE available, LONG x, LONG y)
{
    // First pass: what the children of fixed height, the paddings and the
    // gaps take; the stretchable children share the rest.
    int stretchables = 0, fixedTotal = 0, estimated = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        if (!child->IsVisible() || child->IsFloat()) continue;
        SIZE sz = child->EstimateSize(available);
        if (sz.cy == 0)
            ++stretchables;
        else
            sz.cy = Clamp(sz.cy, child->GetMinHeight(), child->GetMaxHeight());
        const RECT pad = child->GetPadding();
        fixedTotal += pad.top + pad.bottom + sz.cy;
        ++estimated;
    }
    fixedTotal += m_iChildPadding * (estimated - 1);
    int share = 0;
    if (stretchables > 0) share = (available.cy - fixedTotal) / stretchables;
    if (share < 0) share = 0;

    // Second pass: place them. `fixedLeft` is the fixed space the children
    // after the current one still need, so the last stretchable child ends
    // exactly at the bottom.
    SIZE remaining = available;
    int fixedLeft = fixedTotal, needed = 0, stretched = 0, placed = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        const RECT pad = child->GetPadding();
        remaining.cy -= pad.top;
        fixedLeft -= pad.top + pad.bottom;
        SIZE sz = child->EstimateSize(remaining);
        if (sz.cy == 0) {
            ++stretched;
            sz.cy = share;
            if (stretched == stretchables) {
                sz.cy = remaining.cy - pad.bottom - fixedLeft;
                if (sz.cy < 0) sz.cy = 0;
            }
            sz.cy = Clamp(sz.cy, child->GetMinHeight(), child->GetMaxHeight());
        } else {
            sz.cy = Clamp(sz.cy, child->GetMinHeight(), child->GetMaxHeight());
            fixedLeft -= sz.cy;
        }
        if (++placed < estimated) fixedLeft -= m_iChildPadding;
        sz.cx = StackedWidth(child, available.cx - pad.left - pad.right);

        // The bottom padding lies inside the child's rectangle.
        const RECT rcChild = {x + pad.left, y + pad.top, x + pad.left + sz.cx, y + pad.top + sz.cy + pad.bottom};
        child->SetPos(rcChild);
        y += pad.top + sz.cy + pad.bottom + m_iChildPadding;
        needed += pad.top + sz.cy + pad.bottom;
        remaining.cy -= sz.cy + pad.bottom + m_iChildPadding;
    }
    return needed + m_iChildPadding * (estimated - 1);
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
