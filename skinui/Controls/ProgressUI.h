#pragma once
// A label that shows a value between a minimum and a maximum: its fore image
// covers the filled part, left to right or bottom to top, stretched over it
// or cut to it. The base of the slider.
//
// The numbers are stored as they are set; each paint brings them into order
// (a maximum at or below the minimum becomes minimum + 1, the value is
// clamped) and stores the result.
#include "Controls/LabelUI.h"

namespace SkinUI {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    ~CProgressUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ProgressUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC hDC) override;

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal = true);
    bool IsStretchForeImage() const { return m_bStretchForeImage; }
    void SetStretchForeImage(bool stretch = true);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    int GetValue() const { return m_nValue; }
    void SetValue(int value);
    // A text equal to the current one changes nothing; null empties.
    void SetForeImage(const wchar_t* image);
    const CUIString& GetForeImage() const { return m_sForeImage; }
    // The placement the last paint drew the fore image with.
    const CUIString& GetForeImageModify() const { return m_sForeImageModify; }

protected:
    // The range the value moves in, 0 while the maximum is not above the
    // minimum (before the first paint repairs it).
    long long Range() const;
    // The value brought into the current range.
    int ClampedValue(long long value) const;

    bool m_bHorizontal;
    bool m_bStretchForeImage;
    int m_nMax;
    int m_nMin;
    int m_nValue;
    CUIString m_sForeImage;
    CUIString m_sForeImageModify;
};

} // namespace SkinUI
