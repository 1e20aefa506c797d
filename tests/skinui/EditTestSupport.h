#pragma once
// Helpers of the edit's window tests: real keyboard input, a window that
// lets a test act on its notifications, and a watcher that answers the
// message boxes the edit shows.
#include "SkinUITestWindow.h"

#include "Controls/EditUI.h"
#include "Core/ContainerUI.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Real keyboard input (SendInput); each call handles the messages it causes
// before it returns. Text goes in as Unicode characters (KEYEVENTF_UNICODE),
// so any script can be typed.
void TypeText(const std::wstring& text);
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void KeyTap(WORD vk);

// A test window whose notifications also go to a hook, which may destroy
// controls or close the window.
class CEditTestWindow : public CTestWindow {
public:
    void Notify(SkinUI::TNotifyMsg& msg) override;
    std::function<void(SkinUI::TNotifyMsg&)> hook;
};

// An edit placed at a fixed rectangle of a test window's root, with a name.
SkinUI::CEditUI* AddEdit(SkinUI::CContainerUI* root, const wchar_t* name, const RECT& rc,
                         const wchar_t* attributes = nullptr);
// The root of an edit test window: a container with a plain background.
SkinUI::CContainerUI* NewEditRoot(DWORD bkcolor = 0xFFE0E0E0);

// Answers every message box of this process with OK, from a thread of its
// own, and keeps their texts.
class CMessageBoxWatcher {
public:
    CMessageBoxWatcher();
    ~CMessageBoxWatcher();
    CMessageBoxWatcher(const CMessageBoxWatcher&) = delete;
    CMessageBoxWatcher& operator=(const CMessageBoxWatcher&) = delete;

    std::vector<std::wstring> Texts();

private:
    void Run();

    std::atomic<bool> m_stop;
    std::mutex m_lock;
    std::vector<std::wstring> m_texts;
    std::thread m_thread;
};

// The window with the keyboard focus, of this thread.
HWND FocusWindow();
// The class name of a window.
std::wstring ClassOf(HWND hWnd);
// A window's text, read straight from it.
std::wstring WindowText(HWND hWnd);

// The edit's text as a standard string (for comparisons).
std::wstring TextOf(SkinUI::CEditUI* edit);

// A test window with edits on a plain root, opened by Open() and left idle
// (the first paint gives the first tab stop the focus; Open clicks away).
// The window is brought to the front: real keyboard input goes to the
// foreground window only.
class CEditWindowFixture : public testing::Test {
protected:
    void SetUp() override;
    void Open();
    // Clicks the middle of an edit and waits for its native window.
    HWND ClickInto(SkinUI::CEditUI* edit);
    // Clicks the middle of a control, waiting for nothing.
    void ClickOn(SkinUI::CControlUI* control);
    // Clicks the empty bottom-right corner of the window.
    void ClickAway();
    // The notification types sent by one control, in order.
    std::vector<std::wstring> Notes(const wchar_t* sender) const;

    CEditTestWindow wnd;
    SkinUI::CContainerUI* root = nullptr;

private:
    // Clicks inside a control, never twice in a row at one spot (the second
    // would be a double click, which does not move the focus).
    void ClickInside(const RECT& rc);
    int m_nClicks = 0;
};
