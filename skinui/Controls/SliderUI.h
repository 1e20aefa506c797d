#pragma once
// A progress bar with a thumb: the user drags the thumb, releases the button
// anywhere on the control or turns the wheel, and the window hears
// "valuechanged" once the value has changed (not while dragging).
//
// A reported value always lies in the range of the moment, and nothing is
// reported when the value stayed the same. A slider whose maximum is not
// above its minimum keeps its thumb at the minimum end. A "valuechanged"
// handler may destroy the slider or its window.
#include "Controls/ProgressUI.h"

namespace SkinUI {

class CSliderUI : public CProgressUI {
public:
    CSliderUI();
    ~CSliderUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"SliderUI"; }
    void* GetInterface(const wchar_t* name) override;
    // Wants the cursor while enabled; never takes the keyboard focus.
    UINT GetControlFlags() const override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC hDC) override;

    // In window coordinates.
    RECT GetThumbRect() const;
    SIZE GetThumbSize() const { return SIZE{m_cxThumb, m_cyThumb}; }
    int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step) { m_nStep = step; }
    UINT GetButtonState() const { return m_uButtonState; }

    // Null empties; each repaints.
    void SetThumbImage(const wchar_t* image);
    const CUIString& GetThumbImage() const { return m_sThumbImage; }
    void SetThumbHotImage(const wchar_t* image);
    const CUIString& GetThumbHotImage() const { return m_sThumbHotImage; }
    void SetThumbPushedImage(const wchar_t* image);
    const CUIString& GetThumbPushedImage() const { return m_sThumbPushedImage; }

private:
    // The value the pointer position stands for.
    int ValueAt(POINT pt) const;
    // Stores the value and, when it differs from `before`, repaints and
    // sends "valuechanged". False when a handler destroyed the slider or
    // its window.
    bool ChangeValue(int value, int before);
    // Draws a thumb image at the thumb; one that cannot be drawn is emptied
    // for good. False when nothing was drawn.
    bool DrawThumb(HDC hDC, CUIString& image);

    int m_cxThumb;
    int m_cyThumb;
    UINT m_uButtonState;
    int m_nStep;
    // The value when the thumb was pressed: a drag reports against it.
    int m_nPressValue;
    CUIString m_sThumbImage;
    CUIString m_sThumbHotImage;
    CUIString m_sThumbPushedImage;
    CUIString m_sThumbModify;
};

} // namespace SkinUI
