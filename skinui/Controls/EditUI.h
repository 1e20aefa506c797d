#pragma once
// The toolkit's single-line text box. While idle it paints its own text (or
// its placeholder, the tip value), its state images and its background;
// while it holds the focus a native Win32 edit window (CEditWnd) lies exactly
// over its text rectangle and takes the typing. It adds an input pattern
// checked when the focus leaves, a text poll timer, a hot-key capture mode,
// password masking, digits-only input and a length limit.
//   EditUI.cpp        state, setters, attributes, size
//   EditUIEvents.cpp  events: the native window's life, the input check,
//                     the text poll and the hot-key capture
//   EditUIPaint.cpp   painting
//
// The input check: a pattern is kept only when it is a well-formed
// ECMAScript expression (anything else is logged and treated as absent).
// Each time the focus ends an editing session the text is checked once; a
// rejected text is put back to the text the session began with, and the edit
// takes the focus back once, a moment later, after showing the pattern's tip.
// A focus loss caused by another edit taking the focus back is not checked,
// so two edits never pass the focus back and forth. A session whose
// keyboard went to no window at all is held, not ended; its check still runs
// before anyone reads the text and before the edit or its window goes.
#include <memory>

#include "Controls/LabelUI.h"
#include "Core/UIInterfaces.h"
#include "Utils/UIValArray.h"

template <class CHART> class CPatternT;

namespace SkinUI {

class CEditWnd;

class CEditUI : public CLabelUI {
public:
    // The text poll, and the edit taking the focus back after a rejection.
    static const UINT kTextPollTimerId = 1650;
    static const UINT kRetakeFocusTimerId = 1651;
    // The prefix of the tip marker text.
    static const wchar_t kTipMarker[];

    CEditUI();
    ~CEditUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"EditUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void SetText(const wchar_t* text) override;
    // The checked text: a held check runs first.
    CUIString GetText() const override;
    void SetPos(RECT rc) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    // The native edit window while the edit is being typed in, else null.
    CEditWnd* GetNativeWindow() const { return m_pWindow; }
    HWND GetNativeEditHWND() const;

    int GetMaxChar() const { return m_iMaxChar; }
    // -1: no limit. Applied at once to an open native window.
    void SetMaxChar(int maxChar);
    bool IsReadOnly() const { return m_bReadOnly; }
    // Hot-key mode keeps the edit read-only.
    void SetReadOnly(bool readOnly);
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool password);
    wchar_t GetPasswordChar() const { return m_cPasswordChar; }
    void SetPasswordChar(wchar_t ch);
    bool IsNumberOnly() const { return (m_uExtraStyle & ES_NUMBER) != 0; }
    // Takes effect when the native window is next opened.
    void SetNumberOnly(bool numberOnly);
    // Window-style bits added to the native window when it opens.
    UINT GetExtraNativeStyle() const { return m_uExtraStyle; }
    bool IsHotKeyMode() const { return m_bHotKey; }
    void SetHotKeyMode(bool hotKey);
    bool IsHotKeyComplete() const { return m_bHotKeyComplete; }
    // The captured combination: modifier bits (MK_CONTROL, MK_SHIFT, 32 for
    // Alt), then the virtual-key code.
    int GetHotKeyPartCount() const { return m_aHotKeyParts.GetSize(); }
    UINT GetHotKeyPart(int index) const;
    // Selection in the open native window; nothing while it is closed.
    void SetSel(long start, long end);

    const CUIString& GetTipValue() const { return m_sTipValue; }
    // The placeholder shown while the text is empty and the edit idle. It
    // does not change the text.
    void SetTipValue(const wchar_t* text);
    DWORD GetTipValueColor() const { return m_dwTipValueColor; }
    void SetTipValueColor(DWORD color) { m_dwTipValueColor = color; }
    int GetTipValueFont() const { return m_iTipValueFont; }
    void SetTipValueFont(int font) { m_iTipValueFont = font; }

    bool IsEnableTimer() const { return m_bEnableTimer; }
    // Stores the flag only: the poll starts with SetTimerDelay, when the
    // edit joins a window's tree, or when the native window takes the
    // focus; never before the edit is in a window's tree (a skin being
    // built), where no end of it would stop it.
    void SetEnableTimer(bool enable) { m_bEnableTimer = enable; }
    UINT GetTimerDelay() const { return m_uTimerDelay; }
    void SetTimerDelay(UINT ms);
    void DoInit() override;

    const CUIString& GetRegularCheck() const { return m_sRegular; }
    // A pattern that is not a well-formed ECMAScript expression is logged
    // and leaves the edit without an input check.
    void SetRegularCheck(const wchar_t* pattern);
    // True while a valid input pattern is set.
    bool HasRegularCheck() const { return m_pRegular != nullptr; }
    const CUIString& GetRegularTip() const { return m_sRegularTip; }
    void SetRegularTip(const wchar_t* text);
    // Whole-text match of the text against the input pattern (the tip, when
    // it stands for an empty text, counts as empty). On a mismatch the text
    // goes back to what it was when the focus arrived. True without a
    // pattern.
    bool MatchRegular();

    DWORD GetNativeEditBkColor() const { return m_dwNativeBkColor; }
    void SetNativeEditBkColor(DWORD color);

    const CUIString& GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(const wchar_t* image);
    const CUIString& GetHotImage() const { return m_sHotImage; }
    void SetHotImage(const wchar_t* image);
    const CUIString& GetFocusedImage() const { return m_sFocusedImage; }
    void SetFocusedImage(const wchar_t* image);
    const CUIString& GetDisabledImage() const { return m_sDisabledImage; }
    void SetDisabledImage(const wchar_t* image);

    // Hot-key capture from a key-down and a key-up event.
    void ShowHotKey(const TControlEvent& event);
    void ShowHotKeyModifiers(const TControlEvent& event);

protected:
    // Runs a held check, lets go of the filter and ends the native window.
    void Teardown() override;
    // A held session's filter goes with the manager's other tables.
    void LeaveManager(CPaintManagerUI* manager) override;

private:
    friend class CEditWnd;

    // True when the text stands for the placeholder.
    bool IsShowingTip() const;
    // The text without repainting or touching the native window.
    void StoreText(const wchar_t* text) { m_sText = text; }
    // The text as it stands, without running a held check (the edit's own
    // reads, and the native window's: a held session goes on in it).
    CUIString ShownText() const { return CLabelUI::GetText(); }
    // While a session is held, the window's going (WM_DESTROY, however it
    // is destroyed) runs its check.
    class CHeldCheckFilter : public IMessageFilterUI {
    public:
        explicit CHeldCheckFilter(CEditUI* edit) : m_pEdit(edit) {}
        LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;

    private:
        CEditUI* m_pEdit;
    };
    void Hold(bool held);
    // Ends a held session with its check: the text is matched, restored
    // when rejected, and the owner told. No tip and no taking the focus
    // back: the user is not at the edit.
    void RunHeldCheck();
    // EditUIEvents.cpp
    void OpenNativeWindow();
    void OnFocusLost();
    bool KeyboardLeftWindow() const;
    void RetakeFocus();
    void PollText();
    void AppendModifiers(WORD keyState, CUIString& text);
    // Called by the native window as it takes and loses the keyboard focus.
    void OnNativeSetFocus();
    void OnNativeKillFocus();

    UINT m_uTimerDelay;
    CEditWnd* m_pWindow;
    bool m_bEnableTimer;
    CUIString m_sLastPolledText;
    int m_iMaxChar;
    bool m_bReadOnly;
    bool m_bPasswordMode;
    bool m_bHotKey;
    bool m_bHotKeyComplete;
    wchar_t m_cPasswordChar;
    UINT m_uButtonState;
    CUIString m_sRegular;
    CUIString m_sRegularTip;
    CUIString m_sFocusText;
    CUIString m_sNormalImage;
    CUIString m_sHotImage;
    CUIString m_sFocusedImage;
    CUIString m_sDisabledImage;
    CUIString m_sTipMarker;
    CUIString m_sTipValue;
    DWORD m_dwTipValueColor;
    DWORD m_dwNativeBkColor;
    int m_iTipValueFont;
    UINT m_uExtraStyle;
    CUIValArray m_aHotKeyParts;
    // The compiled input pattern; null when none (or an invalid one) is set.
    std::unique_ptr<CPatternT<wchar_t>> m_pRegular;
    // Set when a native window opens; the first focus loss after it checks
    // the text and clears it.
    bool m_bCheckPending;
    // Set when the keyboard left the program during an editing session: the
    // check waits, and the next native window goes on with the same session
    // (the text to go back to included).
    bool m_bSessionHeld;
    CHeldCheckFilter m_heldFilter;
};

} // namespace SkinUI
