#pragma once
// A text-editing control drawn into its paint manager's window without a
// child window: a container that owns a CTxtWinHost and through it the
// system's windowless rich-text services. Skin attributes become edit-style
// bits; the window's mouse, cursor and keyboard messages reach the text
// services through a message filter; painting asks the text services to draw
// into the paint DC; the container's scroll bars follow the text; the Enter
// key can be reported as the notification "return".
//   RichEditUI.cpp        attributes, text, the text services' requests
//   RichEditUILayout.cpp  layout, painting and scrolling
//   RichEditUIInput.cpp   the message filter and control events
#include "Core/ContainerUI.h"
#include "Core/UIInterfaces.h"

namespace SkinUI {

class CTxtWinHost;

class CRichEditUI : public CContainerUI, public IMessageFilterUI {
public:
    CRichEditUI();
    ~CRichEditUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"RichEditUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    CUIString GetText() const override;
    void SetText(const wchar_t* text) override;
    void SetPos(RECT rc) override;
    void DoInit() override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    TUIAttrValue GetAttribute(const wchar_t* name) const override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintBkColor(HDC hDC) override;

    void SetScrollPos(SIZE pos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void HomeLeft() override;
    void EndRight() override;

    // Sends a message to the text services; 1 and nothing done without
    // them. Enter is reported as "return" instead when the control does not
    // want it (or Ctrl+Enter when it does not want that).
    virtual HRESULT TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool CanRepaint();
    // The text services' notifications that the window may want arrive as
    // WM_NOTIFY at the paint window.
    virtual void OnTxNotify(DWORD code, void* data);

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;

    bool IsRich() const { return m_bRich; }
    void SetRich(bool rich);
    bool IsReadOnly() const { return m_bReadOnly; }
    bool IsWantTab() const { return m_bWantTab; }
    bool IsWantReturn() const { return m_bWantReturn; }
    bool IsWantCtrlReturn() const { return m_bWantCtrlReturn; }
    int GetFont() const { return m_iFont; }
    void SetFont(int index);
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(DWORD argb);
    LONG GetLimitText() const { return m_iLimitText; }
    DWORD GetStyle() const { return m_lTwhStyle; }
    const RECT& GetTextPadding() const { return m_rcTextPadding; }
    // The host, null until the first layout or when it could not be made.
    CTxtWinHost* GetHost() const { return m_pTwh; }

protected:
    // Lets the text services go (through the deferral).
    void Teardown() override;
    // Its message filter goes with the manager's other tables.
    void LeaveManager(CPaintManagerUI* manager) override;

private:
    void SendScroll(UINT msg, WPARAM code);
    // Measures the text's natural height for a width; -1 without a host.
    LONG NaturalHeight(int width) const;
    // The in-place activation the focus events repeat.
    void ActivateHost();
    bool IsForwardedMouse(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handledValue);

    CTxtWinHost* m_pTwh;
    bool m_bVScrollBarFixing;
    bool m_bWantTab;
    bool m_bWantReturn;
    bool m_bWantCtrlReturn;
    bool m_bRich;
    bool m_bReadOnly;
    DWORD m_dwTextColor;
    int m_iFont;
    int m_iLimitText;
    DWORD m_lTwhStyle;
    bool m_bInited;
    RECT m_rcTextPadding;
};

} // namespace SkinUI
