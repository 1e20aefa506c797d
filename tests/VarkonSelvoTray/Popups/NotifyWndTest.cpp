// The notice window on a real window, driven by real input: it runs modally
// (Init returns once it is closed), each button closes it with its result,
// and quitting the program while it is open ends the program's loop.
#include "LogLines.h"
#include "Notify/UINotify.h"
#include "PopupTestSupport.h"
#include "SkinUITestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs `action` once, from a thread timer: inside the notice's own loop.
std::function<void()> g_action;
void CALLBACK RunAction(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    auto action = std::move(g_action);
    g_action = nullptr;
    if (action) action();
}

// Ends a notice that the test could not close, so that a failing test
// does not hang.
bool g_rescued;
void CALLBACK Rescue(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (HWND notice = FindWindowW(L"UINotifyWnd", nullptr)) {
        g_rescued = true;
        DestroyWindow(notice);
    }
}

class NotifyWnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramSkin(L"en");
        ASSERT_TRUE(owner.window.Show());
        g_rescued = false;
    }
    void TearDown() override { g_action = nullptr; }

    // Opens a notice and, once it shows, runs `inside` in its loop.
    void Show(int type, const wchar_t* text, std::function<void()> inside)
    {
        g_action = std::move(inside);
        const UINT_PTR action = SetTimer(nullptr, 0, 300, RunAction);
        const UINT_PTR rescue = SetTimer(nullptr, 0, 10000, Rescue);
        (new CUINotify(&owner.probe))->Init(&owner.window.pm, type, text);
        KillTimer(nullptr, action);
        KillTimer(nullptr, rescue);
    }

    TTestOwner owner;
};

std::wstring Text(CSkinProbeSource& probe, const wchar_t* name)
{
    ProbeControlInfo info;
    return probe.ProbeControl(name, info) ? info.text : L"<none>";
}

TEST_F(NotifyWnd, EachButtonClosesTheNoticeWithItsResult)
{
    struct Case {
        const char* what;
        int type;
        const wchar_t* button;
        const wchar_t* title;
        const wchar_t* textLabel;
        const wchar_t* text;
        const wchar_t* result; // notification to the owner, or null
        const char* png;
    } cases[] = {
        {"update: confirm", 2, L"notifyconfirmbtn", L"Check for update", L"notifyconfirmtextlabel",
         L"Update available. Version 2.1.0", L"startupdate", "PopupNotifyUpdate.png"},
        {"update: later", 2, L"notifycancelbtn", L"Check for update", L"notifyconfirmtextlabel",
         L"Update available. Version 2.1.0", nullptr, nullptr},
        {"update: close", 2, L"notifyclosebtn", L"Check for update", L"notifyconfirmtextlabel",
         L"Update available. Version 2.1.0", nullptr, nullptr},
        {"no update: confirm", 1, L"notifyokbtn", L"Check for update", L"notifyoktextlabel", L"No new update!", nullptr,
         "PopupNotifyNoUpdate.png"},
        {"downloading: cancel", 3, L"notifyupdatebtn", L"Check for update", L"notifyupdatetextlabel",
         L"Downloading update", L"cancelupdate", "PopupNotifyDownloading.png"},
        {"downloading: close", 3, L"notifyclosebtn", L"Check for update", L"notifyupdatetextlabel",
         L"Downloading update", L"cancelupdate", nullptr},
        {"message: view", 0, L"notifyokbtn", L"Notification", L"notifyoktextlabel", L"Update available. Version 2.1.0",
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.window.notes.clear();
        LogWatch log;
        bool clicked = false;
        HWND notice = nullptr;
        std::wstring title, text;
        bool buttonVisible = false;
        Show(c.type, L"Update available. Version 2.1.0", [&] {
            notice = OpenPopup(L"UINotifyWnd");
            if (!notice) return;
            PumpFor(100);
            title = Text(owner.probe, L"notifytitlelabel");
            text = Text(owner.probe, c.textLabel);
            ProbeControlInfo info;
            if (!owner.probe.ProbeControl(c.button, info)) return;
            buttonVisible = info.visible;
            if (c.png) WritePopupPng(notice, c.png);
            clicked = true;
            ClickScreen(Centre(info.rect));
        });
        // Init returned: the notice is gone, and only because of the click.
        EXPECT_TRUE(clicked);
        EXPECT_FALSE(g_rescued);
        EXPECT_FALSE(notice && IsWindow(notice));
        EXPECT_TRUE(buttonVisible);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
        PumpFor(50);
        std::vector<std::wstring> expected;
        if (c.result) expected.push_back(std::wstring(c.result) + L":");
        EXPECT_EQ(owner.window.NotifyTypes(), expected);
        EXPECT_EQ(log.With("Show notify.[Type: " + std::to_string(c.type) + "]").size(), 1u);
    }
}

// An owner that counts the clicks on it (a second click soon after the
// first comes as a double click).
class CClickCountingOwner : public CTestWindow {
public:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK) ++clicks;
        return CTestWindow::HandleMessage(uMsg, wParam, lParam);
    }
    int clicks = 0;
};

// Whether the message loop running on this thread took the end of a click
// on `g_clickWindow` from the queue: a hook on the thread's message
// retrieval, which the notice's own loop passes through.
HWND g_clickWindow;
bool g_clickTaken;
LRESULT CALLBACK SeeClickTaken(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->hwnd == g_clickWindow && msg->message == WM_LBUTTONUP)
        g_clickTaken = true;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Real input only, a left click at a screen point: unlike ClickScreen it
// handles no messages itself, so that the loop that runs handles them.
void SendClickAt(POINT pt)
{
    SetCursorPos(pt.x, pt.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

// Runs `g_step` every 20 ms inside whatever loop runs, until it answers true.
std::function<bool()> g_step;
void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_step || g_step()) {
        KillTimer(nullptr, id);
        g_step = nullptr;
    }
}

TEST(NotifyWndModal, TheOwnerTakesNoClickWhileTheNoticeIsOpen)
{
    UseProgramSkin(L"en");
    CClickCountingOwner owner;
    ASSERT_TRUE(owner.Show());
    CSkinProbeSource probe(owner.pm, L"Owner.xml", nullptr);
    // A point of the owner beside the notice, which sits in the middle of
    // the screen.
    const POINT beside = {CTestWindow::kLeft + 20, CTestWindow::kTop + 20};
    ClickScreen(beside);
    PumpFor(100);
    ASSERT_EQ(owner.clicks, 1);
    // Timers run only in a message loop, and while Init runs the only one is
    // the notice's: once the notice shows, a click beside it; once that loop
    // took the click from the queue (and handled it as it does), the count,
    // and the notice's own button.
    int clicksWhileOpen = -1;
    bool clickSent = false;
    g_clickWindow = owner.GetHWND();
    g_clickTaken = false;
    const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, SeeClickTaken, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    g_step = [&] {
        if (!clickSent) {
            if (OpenPopup(L"UINotifyWnd")) {
                SendClickAt(beside);
                clickSent = true;
            }
            return false;
        }
        if (!g_clickTaken) return false;
        clicksWhileOpen = owner.clicks;
        ProbeControlInfo info;
        if (probe.ProbeControl(L"notifycancelbtn", info)) ClickScreen(Centre(info.rect));
        return true;
    };
    SetTimer(nullptr, 0, 20, RunStep);
    const UINT_PTR rescue = SetTimer(nullptr, 0, 20000, Rescue);
    g_rescued = false;
    (new CUINotify(&probe))->Init(&owner.pm, 2, L"Update available. Version 2.1.0");
    KillTimer(nullptr, rescue);
    UnhookWindowsHookEx(hook);
    g_step = nullptr;
    EXPECT_FALSE(g_rescued) << "the notice was not answered";
    EXPECT_TRUE(g_clickTaken) << "the click beside the notice never came";
    EXPECT_EQ(clicksWhileOpen, 1) << "the owner took a click while the notice was open";
    // Answered: the owner takes clicks again.
    ClickScreen(beside);
    PumpFor(100);
    EXPECT_EQ(owner.clicks, 2);
}

TEST_F(NotifyWnd, TheMessageNoticeShowsTheMainWindowAgain)
{
    ShowWindow(owner.window.GetHWND(), SW_HIDE);
    Show(0, L"Cast ended", [&] {
        ProbeControlInfo info;
        if (owner.probe.ProbeControl(L"notifyokbtn", info)) ClickScreen(Centre(info.rect));
    });
    EXPECT_FALSE(g_rescued);
    EXPECT_TRUE(IsWindowVisible(owner.window.GetHWND()));
}

TEST_F(NotifyWnd, NoParentManagerShowsNothing)
{
    LogWatch log;
    SetLastError(0);
    CUINotify notice(&owner.probe);
    notice.Init(nullptr, 2, L"text");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(log.With("[Init] Parameter is invalid!").size(), 1u);
    EXPECT_EQ(notice.GetHWND(), nullptr);
}

// The main window stand-in of the quit tests: destroying it ends the
// program's loop, as the main window's destruction does.
class CQuittingOwner : public CTestWindow {
public:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_DESTROY) PostQuitMessage(0);
        return CTestWindow::HandleMessage(uMsg, wParam, lParam);
    }
};

bool g_loopTimedOut;
void CALLBACK EndTheLoop(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    g_loopTimedOut = true;
    PostQuitMessage(99);
}

TEST(NotifyWndQuit, QuittingWhileANoticeIsOpenEndsTheProgramsLoop)
{
    UseProgramSkin(L"en");
    struct Case {
        const char* what;
        bool destroyOwner; // the main window goes (else only a quit message is posted)
    } cases[] = {{"the main window is destroyed", true}, {"a quit message is posted", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuittingOwner owner;
        ASSERT_TRUE(owner.Show());
        bool initReturned = false;
        HWND notice = nullptr;
        // The main window's handler opens the notice from inside the
        // program's loop; while it is open, the program quits.
        g_action = [&] {
            g_action = [&] {
                notice = OpenPopup(L"UINotifyWnd");
                if (c.destroyOwner)
                    DestroyWindow(owner.GetHWND());
                else
                    PostQuitMessage(0);
            };
            SetTimer(nullptr, 0, 300, RunAction);
            (new CUINotify)->Init(&owner.pm, 2, L"Update available. Version 2.1.0");
            initReturned = true;
        };
        SetTimer(nullptr, 0, 50, RunAction);
        g_loopTimedOut = false;
        const UINT_PTR guard = SetTimer(nullptr, 0, 10000, EndTheLoop);
        SkinUI::CPaintManagerUI::MessageLoop();
        KillTimer(nullptr, guard);
        EXPECT_FALSE(g_loopTimedOut) << "the quit message was swallowed";
        EXPECT_TRUE(initReturned);
        EXPECT_NE(notice, nullptr);
        EXPECT_FALSE(notice && IsWindow(notice));
        // Nothing left over for the next loop.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

} // namespace
