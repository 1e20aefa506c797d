#pragma once
// Stacks its children from top to bottom: children of fixed height keep it,
// children whose estimated height is 0 share what is left (the last of them
// takes the rounding remainder), every child within its minimum and maximum
// and with its padding (CStretchRule, shared with the horizontal layout and
// the list body); floating children keep their own places. Drives the
// container's vertical scroll bar. With "sepheight" one edge is a separator
// that the user drags to resize the layout itself.
#include "Core/SeparatorLayoutUI.h"

namespace SkinUI {

class CVerticalLayoutUI : public CSeparatorLayoutUI {
public:
    CVerticalLayoutUI();
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"VerticalLayoutUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    int GetSepHeight() const { return m_iSepSize; }

protected:
    // Stacks the visible children from (x, y) down over the height of
    // `available` by the rule above, placing floating children where they
    // float, and returns the height the stacked ones take with their gaps;
    // -1 when a child's handler destroyed this layout or its window.
    int StackChildren(SIZE available, LONG x, LONG y);
    // The width a stacked child gets out of `available` (the layout's width
    // less the child's side paddings): its fixed width, else all of it.
    virtual int StackedWidth(CControlUI* child, int available) const;
};

} // namespace SkinUI
