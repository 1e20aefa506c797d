#pragma once
// A drop-down selection control. The choices are list rows held as the
// combo's own children; the face shows the selected row, and a press (or F4)
// opens CComboWnd, a popup that borrows the rows into a scrolling layout
// while it is open. The rows share the combo's row style (IListOwnerUI).
//   ComboUI.cpp        rows, selection, opening the drop-down
//   ComboUIInput.cpp   input events and skin attributes
//   ComboUIPaint.cpp   the face: state images and the selected row's text
#include "Controls/List/ListInterfaces.h"
#include "Controls/List/ListItemStyle.h"
#include "Core/ContainerUI.h"

namespace SkinUI {

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    CComboUI();
    ~CComboUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ComboUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override { return UIFLAG_TABSTOP; }
    bool Activate() override;
    CUIString GetText() const override;
    void SetPos(RECT rc) override;
    void SetEnabled(bool enabled = true) override;
    // Also the IListOwnerUI entry through which the rows pass their events.
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    // IContainerUI: every change keeps the rows' indexes and owner and the
    // selection index right.
    bool SetItemIndex(CControlUI* control, int index) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // IListOwnerUI
    TListItemStyle* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false) override;

    const CUIString& GetDropBoxAttributeList() const { return m_sDropBoxAttributes; }
    SIZE GetDropBoxSize() const { return m_szDropBox; }
    CUIRect GetTextPadding() const { return m_rcTextPadding; }
    UINT GetButtonState() const { return m_uButtonState; }
    // The open drop-down, null while closed.
    CComboWnd* GetDropDown() const { return m_pWindow; }

protected:
    // Takes the rows back from an open drop-down, then ends them.
    void Teardown() override;

    // Keeps the focused and disabled bits in step with the control.
    void UpdateFocusAndDisabledState();
    // Draws a face image; one that cannot be drawn is forgotten.
    bool DrawFaceImage(HDC hDC, CUIString& image);
    // The selected row drawn into a rectangle of the face.
    void PaintSelectedRow(HDC hDC, RECT rcText);

    CComboWnd* m_pWindow;
    int m_iCurSel;
    CUIRect m_rcTextPadding;
    CUIString m_sDropBoxAttributes;
    SIZE m_szDropBox;
    UINT m_uButtonState;
    CUIString m_sNormalImage;
    CUIString m_sHotImage;
    CUIString m_sPushedImage;
    CUIString m_sFocusedImage;
    CUIString m_sDisabledImage;
    TListItemStyle m_ListInfo;

private:
    // A row learns its owner (this combo) and its index.
    void AdoptRow(CControlUI* row, int index);
    void Renumber(int first, int last);

    friend class CComboWnd;
};

} // namespace SkinUI
