#pragma once
// One column head of a list header: a caption with state images, and a
// separator strip at one edge that the user drags to change the column's
// width (and so the width of that column in every multi-column row).
// Sends "headerclick" on a press and "headerwidthchanged" when a drag ends.
//   ListHeaderItemUI.cpp       state, events, attributes
//   ListHeaderItemUIPaint.cpp  state images, separator image and caption
#include "Core/ControlUI.h"

namespace SkinUI {

class CListHeaderItemUI : public CControlUI {
public:
    CListHeaderItemUI();
    ~CListHeaderItemUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ListHeaderItemUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    bool IsDragable() const { return m_bDragable; }
    void SetDragable(bool dragable);
    int GetSepWidth() const { return m_iSepWidth; }
    void SetSepWidth(int width) { m_iSepWidth = width; }
    UINT GetButtonState() const { return m_uButtonState; }
    DWORD GetTextColor() const { return m_dwTextColor; }
    UINT GetTextStyle() const { return m_uTextStyle; }
    // The separator strip; a negative width puts it at the left edge.
    CUIRect GetThumbRect() const;

protected:
    POINT m_ptLastMouse;
    bool m_bDragable;
    UINT m_uButtonState;
    int m_iSepWidth;
    DWORD m_dwTextColor;
    int m_iFont;
    UINT m_uTextStyle;
    bool m_bShowHtml;
    RECT m_rcTextPadding;
    CUIString m_sNormalImage;
    CUIString m_sHotImage;
    CUIString m_sPushedImage;
    CUIString m_sFocusedImage;
    CUIString m_sSepImage;
    CUIString m_sSepImageModify;

private:
    // The separator widened by a few pixels towards the inside.
    bool InSeparator(POINT pt) const;
    void Press(const TControlEvent& event);
    void Release();
    void Drag(POINT pt);
    // Draws an image over the item; an image that fails is emptied.
    bool DrawStateImage(HDC hDC, CUIString& image, const wchar_t* modify = nullptr);
};

} // namespace SkinUI
