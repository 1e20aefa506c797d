#pragma once
// CUINotify: the notice window (skin "NotifyWnd.xml") that tells the user
// the result of the update check: no new update, an update of a version
// with a button that starts the download, or a download in progress. It
// holds three bodies (a question, a message, a download) and shows the one
// of its type. Init runs it modally: it creates and shows the window and
// handles messages until the window is gone. Any button closes it.
//
// What the notice needs of the window that opens it: that window's paint
// manager, bound to its window. The notice's window is owned by that
// window, and its results go to that manager's notifiers, synchronously,
// with no sender: "startupdate" (the confirm button of the update question)
// and "cancelupdate" (the close or cancel button of the download).
//
// Quitting while a notice is open: the notice's loop ends when its window
// is gone, not on the quit message; a quit message that reaches it is put
// back for the program's own loop, and the notice is closed.
//
// UI thread only.
#include <windows.h>

#include "Core/PaintManagerUI.h"
#include "UI/SkinPopup.h"
#include "Utils/UIString.h"

class CSkinProbeSource;

namespace SkinUI {
class CButtonUI;
class CControlUI;
} // namespace SkinUI

class CUINotify : public CSkinPopup {
public:
    // Notice types.
    static const int kTypeMessage = 0;       // the given text, a button that shows the main window
    static const int kTypeNoUpdate = 1;      // "no new update"
    static const int kTypeUpdate = 2;        // the given text, later or update now
    static const int kTypeDownloading = 3;   // downloading, a cancel button

    // `probe`, when given, is told when the notice's window opens and goes.
    explicit CUINotify(CSkinProbeSource* probe = nullptr);
    ~CUINotify() override;

    // Shows a notice of `type` with `text` and returns when it has been
    // closed; the object is deleted by then. With a null parent manager
    // nothing is shown (last error ERROR_INVALID_PARAMETER, a warning logged).
    void Init(SkinUI::CPaintManagerUI* parentManager, int type, const SkinUI::CUIString& text);

    const wchar_t* GetWindowClassName() const override { return L"UINotifyWnd"; }
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Notify(SkinUI::TNotifyMsg& msg) override;
    void OnClick(SkinUI::TNotifyMsg& msg) override;

protected:
    bool HandlePopupMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    PopupSkin Skin() const override;
    void OnSkinBuilt(const std::vector<SkinUI::CControlUI*>& found) override;
    void OnWindowGone() override;

private:
    void FindControls();
    void SetNotifyTexts();
    // 0 the question, 1 the message, 2 the download.
    void ShowLayout(int index);
    void AdjustPosition(BOOL centre);
    void PostClose();
    // Handles messages until `closed` is set; a quit message ends it too
    // and is posted again for the loop outside. Mouse and key input meant
    // for `owner` or its child windows is dropped meanwhile.
    static void RunModalLoop(const bool& closed, HWND owner);
    static bool IsInputFor(const MSG& msg, HWND owner);

    SkinUI::CControlUI* m_pConfirmLayout = nullptr;
    SkinUI::CControlUI* m_pOkLayout = nullptr;
    SkinUI::CControlUI* m_pUpdateLayout = nullptr;
    SkinUI::CControlUI* m_pUpdateSlider = nullptr;
    SkinUI::CButtonUI* m_pCloseBtn = nullptr;
    SkinUI::CButtonUI* m_pCancelBtn = nullptr;
    SkinUI::CButtonUI* m_pConfirmBtn = nullptr;
    SkinUI::CButtonUI* m_pOkBtn = nullptr;
    SkinUI::CButtonUI* m_pUpdateBtn = nullptr;
    int m_nType = 0;
    BOOL m_bCentre = FALSE;
    UINT m_uAutoCloseMs = 0;
    SkinUI::CUIString m_strText;
    UINT m_uAutoCloseTimerId = 0;
    SkinUI::CPaintManagerUI* m_pParentManager = nullptr;
    // Set by the final message: Init's loop reads it after the object is gone.
    bool* m_pClosed = nullptr;
};
