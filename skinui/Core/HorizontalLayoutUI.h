#pragma once
// Lines its children up from left to right: children of fixed width keep it,
// children whose estimated width is 0 share what is left (the last of them
// takes the rounding remainder), every child within its minimum and maximum
// and with its padding (CStretchRule, shared with the vertical layout);
// floating children keep their own places. With
// "sepwidth" one edge is a separator that the user drags to resize the
// layout itself.
#include "Core/SeparatorLayoutUI.h"

namespace SkinUI {

class CHorizontalLayoutUI : public CSeparatorLayoutUI {
public:
    CHorizontalLayoutUI();
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"HorizontalLayoutUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    int GetSepWidth() const { return m_iSepSize; }
};

} // namespace SkinUI
