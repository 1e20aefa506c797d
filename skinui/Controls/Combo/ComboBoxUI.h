#pragma once
// A combo whose face is one arrow image strip of five frames (normal, hot,
// pushed, focused, disabled) drawn at its right end; without an arrow image
// it paints like the plain combo.
#include "Controls/Combo/ComboUI.h"

namespace SkinUI {

class CComboBoxUI : public CComboUI {
public:
    CComboBoxUI();
    ~CComboBoxUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ComboBoxUI"; }
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    const CUIString& GetArrowImage() const { return m_sArrowImage; }
    // The width of one frame, measured when the arrow was last painted.
    int GetArrowWidth() const { return m_nArrowWidth; }

private:
    CUIString m_sArrowImage;
    int m_nArrowWidth;
};

} // namespace SkinUI
