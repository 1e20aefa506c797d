#pragma once
// What the rows of the dispatch table (DispatchTable.h) share: real input
// at a control of the run's window, and work done inside a message.
#include "DispatchCaseRun.h"

namespace SkinUI {
class CButtonUI;
}

#include <functional>

// Opens the run's window with a button "go" at 20,20 as the sender, the
// focus on it when `focused`.
SkinUI::CButtonUI* OpenWithButton(CCaseRun& run, bool focused = false);
// A left click, a double click and a right click (which asks for the
// context menu) at the centre of the control.
void ClickOn(CCaseRun& run, SkinUI::CControlUI* control);
void DoubleClickOn(CCaseRun& run, SkinUI::CControlUI* control);
void RightClickOn(CCaseRun& run, SkinUI::CControlUI* control);
// A key pressed and let go, in the window made the foreground one.
void PressKey(CCaseRun& run, WORD key);
// The same for a key with the Alt key held.
void PressAltKey(CCaseRun& run, WORD key);
// Does `work` inside a message the window's thread dispatches (posted to
// the run's window), and returns once it is done; the run's own message
// handler sees every other message as before.
void InAMessage(CCaseRun& run, const std::function<void()>& work);
