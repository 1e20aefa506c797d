#pragma once
// The skin of a popup (tray menu, notice, application picker), built the
// one way all three need: the skin file is built into the popup's own
// paint manager, the root attached, the popup registered as its notifier,
// the controls of its rules checked (SkinControlCheck.h) and the skin's
// rounded corners made the window's region. A popup whose skin does not
// fit is logged at level 3 and shows nothing.
#include "Core/DialogBuilder.h"
#include "Core/PaintManagerUI.h"
#include "SkinContract.h"

#include <string>
#include <vector>

struct PopupSkin {
    const wchar_t* file;                        // "TrayMenu.xml"
    const std::vector<SkinControlRule>& rules;  // the controls the popup looks up
    const wchar_t* where;                       // the log line's origin: "CUITrayMenu::OnCreate"
    const wchar_t* without;                     // what the user then misses: "no menu"
};

// Builds `skin` for the window the manager paints (already Init'ed with
// it). `initSize`, when given, replaces the size the skin file names (the
// picker covers the work area). True when the skin fits: `found` then
// holds the controls of the rules, in rule order.
bool BuildPopupSkin(SkinUI::CPaintManagerUI& manager, const PopupSkin& skin, SkinUI::IDialogBuilderCallback* callback,
                    SkinUI::INotifyUI* notifier, const SIZE* initSize, std::vector<SkinUI::CControlUI*>& found);
