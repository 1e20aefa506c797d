#pragma once
// The base of the simple list rows: a control that is a list item. It knows
// its index and owner and whether it is selected, paints the row background
// of its owner's row style and then its text (DrawItemText, left to the
// row classes), sends "itemactivate" on a double click or Enter, and hands
// every other event to its owner, so keys and the wheel over a row reach
// the list.
#include "Controls/List/ListInterfaces.h"
#include "Controls/List/ListSupport.h"
#include "Core/ControlUI.h"

namespace SkinUI {

class CListElementUI : public CControlUI, public IListItemUI {
public:
    CListElementUI();
    ~CListElementUI() override;

    void* GetInterface(const wchar_t* name) override;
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

    UINT GetButtonState() const { return m_state.buttonState; }

protected:
    // Hands an event to the owner's handling, or to the plain control's.
    void PassToOwner(TControlEvent& event);
    // Repaints the part of the row its list shows.
    void InvalidateRow() { CListSupport::InvalidateRow(this); }
    // Activate, then repaint unless a handler destroyed the row.
    void ActivateAndRepaint();

    CListSupport::TRowState m_state;
};

} // namespace SkinUI
