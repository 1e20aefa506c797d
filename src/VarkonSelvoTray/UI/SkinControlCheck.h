#pragma once
// The check a skinned window makes of its skin once the control tree is
// built, before any handler uses a control: every control of the skin's
// rules (SkinContract.h) must be there and be of its kind. A skin that
// does not fit is refused at start-up with a message that names the
// control, instead of failing later when a handler reaches for it.
//
// A control's kind is asked through GetInterface with the toolkit's
// interface name of the class ("Button" for CButtonUI), so a control of a
// derived class fits too (an option is a button).
#include "Core/ControlUI.h"
#include "Core/PaintManagerUI.h"
#include "SkinContract.h"

#include <string>
#include <vector>

// The interface name GetInterface answers for a kind; null for SKIN_ANY.
const wchar_t* SkinControlInterface(SkinControlKind kind);

// Looks up every control of `rules` in the manager's tree, in rule order.
// True when all fit: `found` then holds one pointer per rule. False when
// one does not: `problem` names the first that does not fit and why, for
// example: "MainWnd.xml" has no control "closebtn".
bool CheckSkinControls(SkinUI::CPaintManagerUI& manager, const wchar_t* skinFile,
                       const std::vector<SkinControlRule>& rules, std::vector<SkinUI::CControlUI*>& found,
                       std::wstring& problem);
