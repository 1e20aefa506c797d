#pragma once
// A list row that is itself a container of arbitrary controls: it paints the
// row background of its owner's style under its children, and a press on
// it (or on a child that passes the press on) sends "itemclick" and selects
// it. With "button" set the whole row shows the hand cursor.
#include "Controls/List/ListInterfaces.h"
#include "Controls/List/ListSupport.h"
#include "Core/ContainerUI.h"

namespace SkinUI {

class CListContainerElementUI : public CContainerUI, public IListItemUI {
public:
    CListContainerElementUI();
    ~CListContainerElementUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ListContainerElementUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    // IListItemUI
    int GetIndex() const override { return m_state.index; }
    void SetIndex(int index) override { m_state.index = index; }
    IListOwnerUI* GetOwner() override { return m_state.owner; }
    void SetOwner(CControlUI* owner) override;
    bool IsSelected() const override { return m_state.selected; }
    bool Select(bool select = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool = true) override { return false; }
    // Container rows draw no text of their own: their children do.
    void DrawItemText(HDC, const RECT&) override {}

    bool IsButton() const { return m_bButton; }
    UINT GetButtonState() const { return m_state.buttonState; }

protected:
    CListSupport::TRowState m_state;
    bool m_bButton;

private:
    void PassToOwner(TControlEvent& event);
};

} // namespace SkinUI
