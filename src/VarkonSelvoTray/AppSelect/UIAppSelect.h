#pragma once
// CUIAppSelect: the picker of the application window to cast (skin
// "AppSelect.xml"). A borderless, always-on-top window over the primary
// monitor's work area. When it opens it takes a snapshot of every eligible
// top-level window into a bitmap file of the snapshot folder; while the
// mouse moves, the window under the cursor is lit up by a button showing
// that window's snapshot exactly over it. A click on it chooses the window;
// Escape or a loss of the focus cancels. Either way the picker closes and
// deletes itself.
//
// What the picker needs of the window that opens it: that window's paint
// manager, bound to its window, and a folder for the snapshot files. The
// picker's window is owned by that window, and its result goes to that
// manager's notifiers, synchronously, with no sender: "appselected" with
// lParam = the chosen window, or "appcancel"; exactly one of them.
//
// UI thread only.
#include <windows.h>

#include "Core/PaintManagerUI.h"
#include "UI/SkinPopup.h"
#include "Utils/UIString.h"

#include <string>

class CSkinProbeSource;

namespace SkinUI {
class CButtonUI;
class CControlUI;
class CLabelUI;
} // namespace SkinUI

// One eligible window, as it was when the picker opened.
struct AppWindowInfo {
    HWND hWnd;
    // Full path of its snapshot file; empty when none could be written.
    wchar_t szSnapshotPath[MAX_PATH];
    RECT rcWindow;
};

class CUIAppSelect : public CSkinPopup {
public:
    // `probe`, when given, is told when the picker's window opens and goes.
    explicit CUIAppSelect(CSkinProbeSource* probe = nullptr);
    ~CUIAppSelect() override;

    // Opens the picker; `snapshotFolder` ends in a backslash. Does nothing
    // when `parentManager` is null.
    void ShowWindowAt(SkinUI::CPaintManagerUI* parentManager, const std::wstring& snapshotFolder);

    const wchar_t* GetWindowClassName() const override { return L"UIAppSelectWnd"; }
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Notify(SkinUI::TNotifyMsg& msg) override;

protected:
    bool Swallows(UINT uMsg) const override;
    PopupSkin Skin() const override;
    const SIZE* InitialSize() override;
    void OnSkinBuilt(const std::vector<SkinUI::CControlUI*>& found) override;

private:
    void SetupBackground();
    void EnumerateWindows();
    void SaveWindowSnapshot(AppWindowInfo& info);
    // The first listed window whose rectangle holds the cursor; null if none.
    AppWindowInfo* WindowUnderCursor();
    void Cancel();
    void PostClose();

    SkinUI::CControlUI* m_pBackground = nullptr;
    SkinUI::CLabelUI* m_pTipsLabel = nullptr;
    SkinUI::CButtonUI* m_pHoverBtn = nullptr;
    BOOL m_bClosing = FALSE;
    RECT m_rcWork = {};
    SIZE m_szWork = {};
    SkinUI::CUIPtrArray m_windows; // AppWindowInfo*, in enumeration order
    std::wstring m_strSnapshotFolder;
    SkinUI::CPaintManagerUI* m_pParentManager = nullptr;
};
