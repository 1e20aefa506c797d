/*
 * Drives a run's window the way a user or a message would: synthesised mouse and keyboard input,
 * or program work done inside a posted message. OpenWithButton or another Open comes first, since
 * the helpers aim at run.hwnd. The handler they reach may end the control or the window, so a
 * click's position is read before any input goes out.
 */
#include "DispatchRows.h"

#include "Controls/ButtonUI.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace SkinUI;

namespace {

// The message inside which the program does what a row's message route
// does.
const UINT kInAMessage = WM_APP + 61;

void SendKeys(std::initializer_list<INPUT> keys)
{
    // Copied because a list's elements are const and SendInput takes a non-const pointer.
    std::vector<INPUT> in(keys);
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

INPUT Key(WORD key, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// Keyboard input goes to the foreground window, so the wait comes before the keys; it gives up
// after a second.
void Foreground(CCaseRun& run)
{
    SetForegroundWindow(run.hwnd);
    PumpUntil([&] { return GetForegroundWindow() == run.hwnd; }, 1000);
}

} // namespace

CButtonUI* OpenWithButton(CCaseRun& run, bool focused)
{
    CButtonUI* button = run.Add<CButtonUI>(L"go", L"float=\"true\" pos=\"20,20,120,50\" text=\"Go\"");
    // Before Open, which gives the action only to a sender already set.
    run.SetSender(button);
    run.Open();
    if (focused && run.wnd) run.wnd->pm.SetFocus(button);
    return button;
}

void ClickOn(CCaseRun& run, CControlUI* control)
{
    // For a control at 20,20,120,50 this is 70,35.
    const POINT at = Centre(control->GetPos());
    MouseClick(run.hwnd, at.x, at.y);
}

void DoubleClickOn(CCaseRun& run, CControlUI* control)
{
    const POINT at = Centre(control->GetPos());
    MouseClick(run.hwnd, at.x, at.y);
    // The first click's handler may have destroyed the window.
    if (IsWindow(run.hwnd)) MouseClick(run.hwnd, at.x, at.y);
}

void RightClickOn(CCaseRun& run, CControlUI* control)
{
    const POINT at = Centre(control->GetPos());
    MouseMove(run.hwnd, at.x, at.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, in, sizeof(INPUT));
    PumpFor(10);
}

void PressKey(CCaseRun& run, WORD key)
{
    Foreground(run);
    SendKeys({Key(key, false), Key(key, true)});
    PumpFor(10);
}

void PressAltKey(CCaseRun& run, WORD key)
{
    Foreground(run);
    // Alt encloses the key, so the key arrives as a system key.
    SendKeys({Key(VK_MENU, false), Key(key, false), Key(key, true), Key(VK_MENU, true)});
    PumpFor(10);
}

void InAMessage(CCaseRun& run, const std::function<void()>& work)
{
    bool done = false;
    const auto previous = run.onMessage;
    run.onMessage = [&, previous](UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (uMsg != kInAMessage) return previous && previous(uMsg, wParam, lParam, result);
        // Set ahead of the work, which may destroy the window.
        done = true;
        work();
        return true;
    };
    PostMessageW(run.hwnd, kInAMessage, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return done; }, 3000)) << "the message never came";
    // The window may have gone inside it; its handler stays as it was.
    run.onMessage = previous;
}
