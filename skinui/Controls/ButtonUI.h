#pragma once
// The toolkit's push button: a label that follows the mouse through hot,
// pushed and captured, paints an image and a text colour for each state,
// and reports a completed click as "click". A click may also select a page
// of a tab layout named in the skin. The base of the options, the check and
// radio boxes, and the fade and GIF buttons.
//   ButtonUI.cpp       state, attributes, mouse and keyboard, the click
//   ButtonUIPaint.cpp  images and text by state
//
// A "click" handler may destroy the button (or its window): after every
// notification the button makes sure it still exists before it goes on.
// Placeholder: the state images join the property animation of skins when
// the control base animates properties.
#include "Controls/LabelUI.h"

namespace SkinUI {

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    ~CButtonUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ButtonUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    // The click: "click", the click effect, the bound tab page. False when
    // the button is hidden or disabled.
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    TUIAttrValue GetAttribute(const wchar_t* name) const override;
    SIZE EstimateSize(SIZE available) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    // Image descriptions by state; null empties. Each repaints.
    virtual void SetNormalImage(const wchar_t* image);
    const CUIString& GetNormalImage() const { return m_sNormalImage; }
    void SetHotImage(const wchar_t* image);
    const CUIString& GetHotImage() const { return m_sHotImage; }
    void SetPushedImage(const wchar_t* image);
    const CUIString& GetPushedImage() const { return m_sPushedImage; }
    void SetFocusedImage(const wchar_t* image);
    const CUIString& GetFocusedImage() const { return m_sFocusedImage; }
    void SetDisabledImage(const wchar_t* image);
    const CUIString& GetDisabledImage() const { return m_sDisabledImage; }
    // Drawn over the state image; when hot, the hot fore image replaces it.
    void SetForeImage(const wchar_t* image);
    const CUIString& GetForeImage() const { return m_sForeImage; }
    void SetHotForeImage(const wchar_t* image);
    const CUIString& GetHotForeImage() const { return m_sHotForeImage; }

    DWORD GetHotBkColor() const { return m_dwHotBkColor; }
    void SetHotBkColor(DWORD color) { m_dwHotBkColor = color; }
    DWORD GetHotTextColor() const { return m_dwHotTextColor; }
    void SetHotTextColor(DWORD color) { m_dwHotTextColor = color; }
    DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
    void SetPushedTextColor(DWORD color) { m_dwPushedTextColor = color; }
    DWORD GetFocusedTextColor() const { return m_dwFocusedTextColor; }
    void SetFocusedTextColor(DWORD color) { m_dwFocusedTextColor = color; }

    // The calendar drop-down a click opens; null empties. No repaint.
    void SetCalendarName(const wchar_t* name);
    const CUIString& GetCalendarName() const { return m_sCalendarName; }
    void SetCalendarDestName(const wchar_t* name);
    const CUIString& GetCalendarDestName() const { return m_sCalendarDestName; }
    void SetCalendarStyle(const wchar_t* style);
    const CUIString& GetCalendarStyle() const { return m_sCalendarStyle; }
    void SetCalendarProfile(const wchar_t* profile);
    const CUIString& GetCalendarProfile() const { return m_sCalendarProfile; }

    // The tab layout page a click selects. A negative index and a null name
    // are ignored.
    void BindTabIndex(int index);
    int GetBindTabLayoutIndex() const { return m_iBindTabIndex; }
    void BindTabLayoutName(const wchar_t* name);
    const CUIString& GetBindTabLayoutName() const { return m_sBindTabLayoutName; }
    void BindTriggerTabSel();

    UINT GetButtonState() const { return m_uButtonState; }

protected:
    // The focused bit follows the focus and the disabled bit the enabled
    // flag.
    void UpdateFocusAndDisabledState();
    // Draws an image description over the control; one that cannot be drawn
    // is emptied for good. False when nothing was drawn.
    bool DrawStateImage(HDC hDC, CUIString& image);
    // The text colour of the current state.
    DWORD StateTextColor() const;

    UINT m_uButtonState;
    DWORD m_dwHotBkColor;
    DWORD m_dwHotTextColor;
    DWORD m_dwPushedTextColor;
    DWORD m_dwFocusedTextColor;
    CUIString m_sNormalImage;
    CUIString m_sHotImage;
    CUIString m_sHotForeImage;
    CUIString m_sPushedImage;
    CUIString m_sFocusedImage;
    CUIString m_sDisabledImage;
    CUIString m_sCalendarDestName;
    CUIString m_sCalendarName;
    CUIString m_sCalendarStyle;
    CUIString m_sCalendarProfile;
    int m_iBindTabIndex;
    CUIString m_sBindTabLayoutName;
};

} // namespace SkinUI
