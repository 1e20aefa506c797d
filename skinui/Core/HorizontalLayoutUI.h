#pragma once
// Lines its children up from left to right: children of fixed width keep it,
// children whose estimated width is 0 share what is left (the last of them
// takes the rounding remainder), every child within its minimum and maximum
// and with its padding; floating children keep their own places. With
// "sepwidth" one edge is a separator that the user drags to resize the
// layout itself.
#include "Core/ContainerUI.h"

namespace SkinUI {

class CHorizontalLayoutUI : public CContainerUI {
public:
    CHorizontalLayoutUI();
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"HorizontalLayoutUI"; }
    void* GetInterface(const wchar_t* name) override;
    // Set-cursor events are wanted while there is a separator to drag.
    UINT GetControlFlags() const override;
    void SetPos(RECT rc) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // Immediate mode resizes on every drag move; otherwise on release.
    void SetSepImmMode(bool immediate);
    bool IsSepImmMode() const { return m_bImmMode; }
    int GetSepWidth() const { return m_iSepWidth; }
    // The separator's rectangle, from the drag's new position while a drag
    // runs and useNew is set, else from the layout's position.
    CUIRect GetThumbRect(bool useNew = false) const;
    bool IsDragging() const { return (m_uButtonState & UISTATE_CAPTURED) != 0; }

protected:
    // Placeholder: "backgif" and the ghost separator of a deferred drag are
    // painted once the render engine draws GIF frames and blended colours.
    int m_iSepWidth;
    UINT m_uButtonState;
    POINT m_ptLastMouse;
    CUIRect m_rcNewPos;
    bool m_bImmMode;

private:
    void DragTo(POINT pt);
};

} // namespace SkinUI
