#pragma once
// What the vertical and horizontal layouts share: a separator on one edge
// along their stacking axis ("sepheight", "sepwidth") that the user drags to
// resize the layout itself, either on every move ("sepimm") or on release.
// A positive size puts the separator on the bottom (right) edge, a negative
// one on the top (left) edge; its magnitude is the thickness.
#include "Core/ContainerUI.h"

namespace SkinUI {

class CSeparatorLayoutUI : public CContainerUI {
public:
    // Set-cursor events are wanted while there is a separator to drag.
    UINT GetControlFlags() const override;
    void DoEvent(TControlEvent& event) override;

    // Immediate mode resizes on every drag move; otherwise on release.
    void SetSepImmMode(bool immediate);
    bool IsSepImmMode() const { return m_bImmMode; }
    // The separator's rectangle, from the drag's new position while a drag
    // runs and useNew is set, else from the layout's position.
    CUIRect GetThumbRect(bool useNew = false) const;
    bool IsDragging() const { return (m_uButtonState & UISTATE_CAPTURED) != 0; }

protected:
    explicit CSeparatorLayoutUI(bool vertical);

    // Placeholder: "backgif" and the ghost separator of a deferred drag are
    // painted once the render engine draws GIF frames and blended colours.
    int m_iSepSize;
    UINT m_uButtonState;
    POINT m_ptLastMouse;
    CUIRect m_rcNewPos;
    bool m_bImmMode;

private:
    void DragTo(POINT pt);

    // The stacking axis: top to bottom, or left to right.
    const bool m_bVertical;
};

} // namespace SkinUI
