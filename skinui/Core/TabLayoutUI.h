#pragma once
// A container that shows exactly one of its children, the current page,
// over its whole inner area; the other children stay hidden. Selecting a
// page moves the focus onto it and notifies "tabselect" (wParam the new
// index, lParam the old one).
#include "Core/ContainerUI.h"

namespace SkinUI {

class CTabLayoutUI : public CContainerUI {
public:
    CTabLayoutUI();
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"TabLayoutUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc) override;
    // "selectedid" selects a page; every attribute then goes to the container.
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;

    // False for an index out of range; true (and nothing else) for the
    // current page.
    bool SelectItem(int index);
    // The current page, -1 when there is none.
    int GetCurSel() const { return m_iCurSel; }

protected:
    int m_iCurSel;
};

} // namespace SkinUI
