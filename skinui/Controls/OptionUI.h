#pragma once
// A button with a selected state. Options that name the same group in one
// window form a set in which selecting one deselects the others; an option
// without a group toggles on every click (a check box). A change is
// reported as "selectchanged": in a group by the newly selected option
// only, without a group on every change.
//   OptionUI.cpp       selection, groups, attributes
//   OptionUIPaint.cpp  the selected look
// Groups live in the paint manager, which does not own their members.
#include "Controls/ButtonUI.h"

namespace SkinUI {

class COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"OptionUI"; }
    void* GetInterface(const wchar_t* name) override;
    // The button's click, then the selection: toggled without a group,
    // selected in a group.
    bool Activate() override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    virtual void Selected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    // Moves the option to another group (null: none); the selection stays.
    void SetGroup(const wchar_t* groupName);
    const CUIString& GetGroup() const { return m_sGroupName; }

    // Null empties; each repaints.
    void SetSelectedImage(const wchar_t* image);
    const CUIString& GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedHotImage(const wchar_t* image);
    const CUIString& GetSelectedHotImage() const { return m_sSelectedHotImage; }
    // The option's own fore image, drawn over every state.
    void SetOptionForeImage(const wchar_t* image);
    const CUIString& GetOptionForeImage() const { return m_sOptionForeImage; }
    DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }
    void SetSelectedBkColor(DWORD color) { m_dwSelectedBkColor = color; }
    DWORD GetSelectedTextColor() const { return m_dwSelectedTextColor; }
    void SetSelectedTextColor(DWORD color) { m_dwSelectedTextColor = color; }

protected:
    // Leaves its option group there too.
    void LeaveManager(CPaintManagerUI* manager) override;

    bool m_bSelected;
    CUIString m_sGroupName;
    DWORD m_dwSelectedBkColor;
    DWORD m_dwSelectedTextColor;
    CUIString m_sSelectedImage;
    CUIString m_sSelectedHotImage;
    CUIString m_sOptionForeImage;
};

} // namespace SkinUI
