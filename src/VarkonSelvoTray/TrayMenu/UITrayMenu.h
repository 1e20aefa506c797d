#pragma once
// CUITrayMenu: the menu that a right click on the tray icon opens (skin
// "TrayMenu.xml"): pause, start (resume), stop, check for update, about and
// quit. It shows, hides and greys its rows by the cast state, hands the
// chosen row to the main window as "itemclick" and closes; it closes too
// when it loses the focus or on Escape. The main window makes a new menu
// for every right click; the menu deletes itself when its window is gone.
//
// What the menu needs of the window that opens it: that window's paint
// manager, bound to its window. The menu's window is owned by that window,
// and the choice is queued on that manager for its notifiers: "itemclick"
// whose sender is named like the chosen row ("traypauseelement",
// "traystartelement", "traystopelement", "trayupdateelement",
// "trayaboutelement", "trayquitelement"). The menu's own rows are gone by
// the time the queue is delivered, so the sender is a stand-in that lives
// until then (TrayMenuChoice.h); only its name means anything.
//
// UI thread only.
#include <windows.h>

#include "Core/PaintManagerUI.h"
#include "UI/SkinPopup.h"

class CSkinProbeSource;

namespace SkinUI {
class CLabelUI;
}

class CUITrayMenu : public CSkinPopup {
public:
    // `probe`, when given, is told when the menu's window opens and goes.
    explicit CUITrayMenu(CSkinProbeSource* probe = nullptr);
    ~CUITrayMenu() override;

    // Opens the menu with its bottom-left corner at the screen point x, y.
    // `casting` non-zero while a cast runs, `paused` while it is paused.
    // Does nothing when `parentManager` is null.
    void ShowMenu(SkinUI::CPaintManagerUI* parentManager, int casting, int paused, int x, int y);

    const wchar_t* GetWindowClassName() const override { return L"UITrayMenuWnd"; }
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Notify(SkinUI::TNotifyMsg& msg) override;

protected:
    bool Swallows(UINT uMsg) const override;
    PopupSkin Skin() const override;
    void OnSkinBuilt(const std::vector<SkinUI::CControlUI*>& found) override;

private:
    void InitMenuItems();
    void AdjustPosition();
    // Posts WM_CLOSE once, however often it is asked for.
    void RequestClose();

    BOOL m_bClosing = FALSE;
    SkinUI::CPaintManagerUI* m_pParentManager = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_nCasting = 0;
    int m_nPaused = 0;
};
