#pragma once
// What the vertical and horizontal layouts share: a separator on one edge
// along their stacking axis ("sepheight", "sepwidth") that the user drags to
// resize the layout itself, either on every move ("sepimm") or on release.
// A positive size puts the separator on the bottom (right) edge, a negative
// one on the top (left) edge; its magnitude is the thickness. A layout may
// also show a frame of a GIF ("backgif") in place of its background image.
//   SeparatorLayoutUI.cpp       separator drag, attributes
//   SeparatorLayoutUIPaint.cpp  background GIF frame, ghost separator
#include "Core/ContainerUI.h"

namespace SkinUI {

class CSeparatorLayoutUI : public CContainerUI {
public:

    // Set-cursor events are wanted while there is a separator to drag.
    UINT GetControlFlags() const override;
    void DoEvent(TControlEvent& event) override;
    // "sepimm" and "backgif"; the separator size is the derived layout's.
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    // With a background GIF its shown frame replaces the background image.
    void PaintBkImage(HDC hDC) override;
    // The ghost separator of a deferred drag.
    void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

    // Immediate mode resizes on every drag move; otherwise on release.
    void SetSepImmMode(bool immediate);
    bool IsSepImmMode() const { return m_bImmMode; }
    // The separator's rectangle, from the drag's new position while a drag
    // runs and useNew is set, else from the layout's position.
    CUIRect GetThumbRect(bool useNew = false) const;
    bool IsDragging() const { return (m_uButtonState & UISTATE_CAPTURED) != 0; }

protected:
    explicit CSeparatorLayoutUI(bool vertical);

    // Names the background GIF, whose frames come from the manager's
    // images when it paints; a GIF whose file is missing is dropped there.
    void SetBackGif(const wchar_t* name);

    int m_iSepSize;
    UINT m_uButtonState;
    POINT m_ptLastMouse;
    CUIRect m_rcNewPos;
    bool m_bImmMode;
    // Empty without "backgif".
    CUIString m_sBackGif;
    // The frame of the background GIF to paint; -1 paints none.
    int m_nShownFrame;

private:
    void DragTo(POINT pt);

    // The stacking axis: top to bottom, or left to right.
    const bool m_bVertical;
};

} // namespace SkinUI
