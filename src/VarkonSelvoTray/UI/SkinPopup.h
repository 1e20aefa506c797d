#pragma once
// The skeleton the program's popups (tray menu, notice, application
// picker) share: a skinned window with a paint manager of its own, built
// from its skin file when the window is created (PopupSkin.h), shown over
// the window that owns it, and deleted with its window's last message.
//
// Messages go first to the popup's own handlers (the window base's
// OnKillFocus, OnKeyDown, OnMouseMove and OnNcHitTest when they say they
// handled one, HandlePopupMessage, and the messages it swallows), then to
// its paint manager, then to the window base. A handler may close and
// destroy the window, and the popup with it; nothing of the popup is
// touched after that.
//
// UI thread only.
#include <windows.h>

#include <vector>

#include "Core/PaintManagerUI.h"
#include "Core/WindowImplBase.h"
#include "UI/PopupSkin.h"

class CSkinProbeSource;

class CSkinPopup : public SkinUI::WindowImplBase {
public:
    // `skinFile` names the skin in the program's skin folder; `probe`, when
    // given, is told when the popup's window opens and goes.
    CSkinPopup(const wchar_t* skinFile, CSkinProbeSource* probe);

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    SkinUI::CUIString GetSkinFolder() override;
    SkinUI::CUIString GetSkinFile() override;
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;

protected:
    // Further messages of the popup's own, before its paint manager sees
    // them. True when one was handled; `result` is then the answer.
    virtual bool HandlePopupMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // Messages answered 0 and seen by nobody (a double click on the
    // caption must not maximise a popup).
    virtual bool Swallows(UINT uMsg) const { return uMsg == WM_NCLBUTTONDBLCLK; }
    // The controls the popup needs of its skin, and the log line's words
    // when the skin does not hold them.
    virtual PopupSkin Skin() const = 0;
    // A size that replaces the one the skin file names; null keeps it.
    virtual const SIZE* InitialSize() { return nullptr; }
    // The skin was built and holds what Skin() names (`found`, in the
    // order of its rules): fill and place it.
    virtual void OnSkinBuilt(const std::vector<SkinUI::CControlUI*>& found) = 0;
    // The window is gone; the object is deleted right after.
    virtual void OnWindowGone() {}

    // Shows the created window; the window that owns it keeps its active
    // look while the popup has the focus.
    void ShowOverOwner(HWND hWnd);

    SkinUI::CPaintManagerUI m_manager;
    // The skin did not hold the controls the popup needs: it is not shown.
    bool m_bBroken = false;
    CSkinProbeSource* m_pProbe;

private:
    const wchar_t* m_skinFile;
};
