// Handlers that destroy what sent them: a notification or event handler may
// destroy the sender control, or the window with its paint manager, and the
// dispatch that called it touches neither afterwards. Destroyed windows and
// controls live on the quarantine heap with the rest of the program, so a
// read or write after the free faults where it happens.
// The same for the paint manager's message filters and pre-message filters
// (a rich edit is one). Also: focus changes made from focus handlers, and
// queued notifications from other threads.
#include "Controls/RichEditUI.h"
#include "DoomedWindow.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace SkinUI;

namespace {

// root (a container, #FF336699) with floating button probes
//   A 10,10,110,60   B 120,10,220,60   C 230,10,330,60
struct TButtons {
    CContainerUI* root;
    CButtonProbe* a;
    CButtonProbe* b;
    CButtonProbe* c;
};

TButtons BuildButtons()
{
    TButtons t;
    t.root = new CContainerUI;
    t.root->SetName(L"root");
    t.root->SetBkColor(0xFF336699);
    t.a = new CButtonProbe(L"A");
    t.b = new CButtonProbe(L"B");
    t.c = new CButtonProbe(L"C");
    t.a->ApplyAttributeList(L"float=\"true\" pos=\"10,10,110,60\" bkcolor=\"#FFFF0000\"");
    t.b->ApplyAttributeList(L"float=\"true\" pos=\"120,10,220,60\" bkcolor=\"#FF00FF00\"");
    t.c->ApplyAttributeList(L"float=\"true\" pos=\"230,10,330,60\" bkcolor=\"#FF0000FF\"");
    t.root->Add(t.a);
    t.root->Add(t.b);
    t.root->Add(t.c);
    return t;
}

class DispatchSafetyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The pointer away from the window until a test moves it.
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        PumpFor(10);
        CQuarantineHeap::Empty();
    }
    void TearDown() override
    {
        if (wnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        PumpFor(10);
        CQuarantineHeap::Empty();
    }
    // Opens a doomed window with the buttons; `hook` sees every notification.
    void Open(const std::function<void(TNotifyMsg&)>& hook)
    {
        wnd = new CDoomedWindow;
        wnd->log = &log;
        wnd->hook = hook;
        t = BuildButtons();
        ASSERT_TRUE(wnd->Show());
        hwnd = wnd->GetHWND();
        wnd->pm.AttachDialog(t.root);
        UpdateWindow(hwnd);
        PumpFor(30);
    }
    // The hook that destroys the window on a notification type.
    std::function<void(TNotifyMsg&)> DestroyWindowOn(const wchar_t* type)
    {
        return [this, type](TNotifyMsg& msg) {
            if (msg.sType == type) DestroyWindow(hwnd);
        };
    }
    // The hook that destroys A when A sends a type.
    std::function<void(TNotifyMsg&)> DestroyAOn(const wchar_t* type)
    {
        return [this, type](TNotifyMsg& msg) {
            if (msg.sType == type && msg.pSender == t.a) t.root->Remove(t.a);
        };
    }
    // Provokes a notification and waits until `seen` is logged; then a
    // while more, for whatever the handler's destruction leaves queued.
    void Provoke(const wchar_t* how, const std::wstring& seen)
    {
        const std::wstring h = how;
        if (h == L"click A")
            MouseClick(hwnd, 50, 30);
        else if (h == L"press A")
            MouseClick(hwnd, 50, 30);
        else if (h == L"press B after A")
            MouseClick(hwnd, 150, 30);
        else if (h == L"move onto A")
            MouseMove(hwnd, 50, 30);
        else if (h == L"timer of A")
            wnd->pm.SetTimer(t.a, 7, 10);
        else if (h == L"key on A") {
            PostMessageW(hwnd, WM_KEYDOWN, 'K', 0);
            PostMessageW(hwnd, WM_KEYUP, 'K', 0xC0000001);
        }
        PumpUntilThenFor([&] { return Saw(seen); }, 60);
    }
    bool Saw(const std::wstring& entry) const
    {
        for (const auto& l : log)
            if (l == entry) return true;
        return false;
    }

    CDoomedWindow* wnd = nullptr;
    HWND hwnd = nullptr;
    TButtons t = {};
    std::vector<std::wstring> log;
};

struct TTrigger {
    const wchar_t* type;    // the notification whose handler destroys
    const wchar_t* sender;  // who sends it
    const wchar_t* how;     // what provokes it
    bool focusAFirst;
};

const TTrigger kTriggers[] = {
    {L"click", L"A", L"click A", false},
    {L"setfocus", L"A", L"press A", false},
    {L"killfocus", L"A", L"press B after A", true},
    {L"timer", L"A", L"timer of A", false},
    {L"keydown", L"A", L"key on A", true},
    {L"mouseenter", L"root", L"move onto A", false},
};

TEST_F(DispatchSafetyTest, AHandlerMayDestroyTheWindow)
{
    for (const TTrigger& trigger : kTriggers) {
        SCOPED_TRACE(testing::Message() << "destroyed on " << std::string(trigger.type, trigger.type + wcslen(trigger.type)));
        log.clear();
        Open(DestroyWindowOn(trigger.type));
        if (trigger.focusAFirst) wnd->pm.SetFocus(t.a);
        const int windowsBefore = CDoomedWindow::deleted;
        const int buttonsBefore = CCountedUI::destroyed;
        const std::wstring seen = std::wstring(trigger.type) + L":" + trigger.sender;
        Provoke(trigger.how, seen);
        EXPECT_TRUE(Saw(seen));
        EXPECT_FALSE(IsWindow(hwnd));
        // The window object and its three buttons went away...
        EXPECT_EQ(windowsBefore + 1, CDoomedWindow::deleted);
        EXPECT_EQ(buttonsBefore + 3, CCountedUI::destroyed);
        // ...and nothing wrote into them afterwards.
        EXPECT_TRUE(CQuarantineHeap::Untouched());
        wnd = nullptr;
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        PumpFor(20);
        CQuarantineHeap::Empty();
    }
}

TEST_F(DispatchSafetyTest, AHandlerMayDestroyTheWindowWhileItOpens)
{
    Open(DestroyWindowOn(L"windowinit"));
    EXPECT_TRUE(Saw(L"windowinit:root"));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(CQuarantineHeap::Untouched());
    wnd = nullptr;
}

TEST_F(DispatchSafetyTest, AHandlerMayDestroyTheSender)
{
    for (const TTrigger& trigger : kTriggers) {
        if (wcscmp(trigger.sender, L"A") != 0) continue;
        SCOPED_TRACE(testing::Message() << "destroyed on " << std::string(trigger.type, trigger.type + wcslen(trigger.type)));
        log.clear();
        Open(DestroyAOn(trigger.type));
        t.root->SetDelayedDestroy(false);  // destroyed inside the handler, not later
        if (trigger.focusAFirst) wnd->pm.SetFocus(t.a);
        const int buttonsBefore = CCountedUI::destroyed;
        const std::wstring seen = std::wstring(trigger.type) + L":A";
        Provoke(trigger.how, seen);
        EXPECT_TRUE(Saw(seen));
        EXPECT_EQ(-1, t.root->GetItemIndex(t.a));
        EXPECT_EQ(buttonsBefore + 1, CCountedUI::destroyed);
        EXPECT_TRUE(CQuarantineHeap::Untouched());
        // The window goes on working.
        log.clear();
        MouseClick(hwnd, 290, 30);
        EXPECT_TRUE(Saw(L"click:C"));
        EXPECT_EQ(t.c, wnd->pm.GetFocus());
        DestroyWindow(hwnd);
        PumpFor(10);
        wnd = nullptr;
        CQuarantineHeap::Empty();
    }
}

// A filter that destroys the window on one message and, like most filters
// that do, does not say the message was handled.
class CDestroyingFilter : public IMessageFilterUI {
public:
    CDestroyingFilter(UINT message, HWND* window) : m_message(message), m_window(window) {}
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override
    {
        if (uMsg != m_message) return 0;
        // Counted whether or not the window is still there: a filter
        // reached after the window went counts as well.
        ++calls;
        if (IsWindow(*m_window)) DestroyWindow(*m_window);
        return 0;
    }
    int calls = 0;

private:
    UINT m_message;
    HWND* m_window;
};

TEST_F(DispatchSafetyTest, AFilterMayDestroyTheWindow)
{
    enum Kind { kRichEditSetFocus, kMessageFilter, kPreMessageFilter };
    const struct {
        const char* what;
        Kind kind;
    } cases[] = {
        // A click on a rich edit focuses it from inside its message filter.
        {"setfocus handler of a clicked rich edit", kRichEditSetFocus},
        {"message filter on a button press", kMessageFilter},
        {"pre-message filter on a key", kPreMessageFilter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        const UINT message = c.kind == kPreMessageFilter ? WM_KEYDOWN : WM_LBUTTONDOWN;
        CDestroyingFilter filter(message, &hwnd);
        // A second filter behind the first, for the same message: the walk
        // must not go on to it once the window has gone.
        CDestroyingFilter behind(message, &hwnd);
        if (c.kind == kRichEditSetFocus) {
            Open(DestroyWindowOn(L"setfocus"));
            CRichEditUI* edit = new CRichEditUI;
            edit->ApplyAttributeList(L"float=\"true\" pos=\"10,100,200,140\" bkcolor=\"#FFFFFFFF\" text=\"edit\"");
            t.root->Add(edit);
            PumpFor(50);
            wnd->pm.AddMessageFilter(&behind);
        } else {
            Open(nullptr);
            if (c.kind == kMessageFilter) {
                wnd->pm.AddMessageFilter(&filter);
                wnd->pm.AddMessageFilter(&behind);
            } else {
                wnd->pm.AddPreMessageFilter(&filter);
                wnd->pm.AddPreMessageFilter(&behind);
            }
        }
        const int windowsBefore = CDoomedWindow::deleted;
        if (c.kind == kPreMessageFilter) {
            SetForegroundWindow(hwnd);
            PumpFor(20);
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_KEYBOARD;
            in[0].ki.wVk = in[1].ki.wVk = 'K';
            in[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(2, in, sizeof(INPUT));
        } else {
            MouseClick(hwnd, 100, 120);
        }
        PumpUntil([&] { return !IsWindow(hwnd); });
        if (c.kind == kRichEditSetFocus)
            EXPECT_TRUE(Saw(L"setfocus:"));
        else
            EXPECT_EQ(1, filter.calls);
        EXPECT_EQ(0, behind.calls);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(windowsBefore + 1, CDoomedWindow::deleted);
        EXPECT_TRUE(CQuarantineHeap::Untouched());
        wnd = nullptr;
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        PumpFor(20);
        CQuarantineHeap::Empty();
    }
}

// Handlers hung on a control's delegate lists.
struct THandlers {
    bool DestroyTarget(TControlEvent*, CControlUI* target)
    {
        delete target;
        return true;
    }
    bool DestroySender(TNotifyMsg* msg, CContainerUI* parent)
    {
        parent->Remove(msg->pSender);
        return false;  // would let the window see it, were the sender still there
    }
    bool DestroyWindow(TNotifyMsg*, HWND* window)
    {
        ::DestroyWindow(*window);
        return false;
    }
    bool Count(TControlEvent*, int)
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

TEST_F(DispatchSafetyTest, AnEventDelegateMayDestroyTheListsOwner)
{
    THandlers handlers;
    CButtonProbe* probe = new CButtonProbe(L"P");
    probe->OnEvent.Add(CDelegate<THandlers, THandlers, CControlUI*>(&handlers, &THandlers::DestroyTarget, 0, probe));
    probe->OnEvent.Add(CDelegate<THandlers, THandlers, int>(&handlers, &THandlers::Count, 0, 0));
    TControlEvent event = {};
    event.Type = UIEVT_BUTTONUP;  // DoEvent would notify through a manager it does not have
    const int destroyedBefore = CCountedUI::destroyed;
    probe->Event(event);
    EXPECT_EQ(0, handlers.calls);  // the list ended with its owner
    EXPECT_EQ(destroyedBefore + 1, CCountedUI::destroyed);
    EXPECT_TRUE(CQuarantineHeap::Untouched());
}

TEST_F(DispatchSafetyTest, ANotifyDelegateMayDestroyTheSenderOrTheWindow)
{
    Open(nullptr);
    t.root->SetDelayedDestroy(false);
    THandlers handlers;
    t.a->OnNotify.Add(
        CDelegate<THandlers, THandlers, CContainerUI*>(&handlers, &THandlers::DestroySender, L"click", t.root));
    const int destroyedBefore = CCountedUI::destroyed;
    MouseClick(hwnd, 50, 30);
    // The sender is gone, so the notification ended with it.
    EXPECT_FALSE(Saw(L"click:A"));
    EXPECT_EQ(destroyedBefore + 1, CCountedUI::destroyed);
    EXPECT_TRUE(CQuarantineHeap::Untouched());

    t.b->OnNotify.Add(CDelegate<THandlers, THandlers, HWND*>(&handlers, &THandlers::DestroyWindow, L"click", &hwnd));
    MouseClick(hwnd, 150, 30);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(CQuarantineHeap::Untouched());
    wnd = nullptr;
}

// Focus moved by the focus handlers themselves: no endless "killfocus", and
// at the end one control believes it has the focus, the one the manager names.
TEST_F(DispatchSafetyTest, FocusHandlersMayMoveTheFocus)
{
    const struct {
        const char* what;
        const wchar_t* type;    // the handler's notification and sender
        const wchar_t* sender;
        int moveTo;             // 0 A, 1 B, 2 C
        int expected;           // who has the focus after SetFocus(B)
        std::vector<std::wstring> notes;
    } cases[] = {
        {"killfocus moves on", L"killfocus", L"A", 2, 2, {L"killfocus:A", L"setfocus:C"}},
        {"killfocus keeps the focus", L"killfocus", L"A", 0, 0, {L"killfocus:A", L"setfocus:A"}},
        {"setfocus moves on", L"setfocus", L"B", 2, 2, {L"killfocus:A", L"setfocus:B", L"killfocus:B", L"setfocus:C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int handled = 0;
        const int moveTo = c.moveTo;
        const wchar_t* type = c.type;
        const wchar_t* sender = c.sender;
        Open([&, moveTo, type, sender](TNotifyMsg& msg) {
            if (msg.sType != type || !msg.pSender || wcscmp(msg.pSender->GetName().GetData(), sender) != 0) return;
            ++handled;
            CControlUI* targets[] = {t.a, t.b, t.c};
            wnd->pm.SetFocus(targets[moveTo]);
        });
        wnd->pm.SetFocus(t.a);
        log.clear();
        handled = 0;
        wnd->pm.SetFocus(t.b);
        CControlUI* all[] = {t.a, t.b, t.c};
        EXPECT_EQ(all[c.expected], wnd->pm.GetFocus());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(i == c.expected, all[i]->IsFocused()) << "control " << i;
        EXPECT_EQ(c.notes, log);
        EXPECT_EQ(1, handled);
        DestroyWindow(hwnd);
        PumpFor(10);
        wnd = nullptr;
    }
}

TEST_F(DispatchSafetyTest, AQueuedNotificationFromAnotherThreadWakesTheWindow)
{
    Open(nullptr);
    PumpFor(50);  // nothing left to wake the window by chance
    log.clear();
    HANDLE delivered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const UINT kFallback = WM_APP + 7;
    CControlUI* sender = t.b;
    CPaintManagerUI* pm = &wnd->pm;
    HWND window = hwnd;
    std::thread worker([=] {
        Sleep(30);
        pm->SendNotify(sender, L"fromworker", 1, 2, true);
        // Had the queue not woken the window, the loop below would wait
        // for this, much later (a bound for two busy cores).
        if (WaitForSingleObject(delivered, 10000) == WAIT_TIMEOUT) PostMessageW(window, kFallback, 0, 0);
    });
    const DWORD start = GetTickCount();
    bool fellBack = false;
    MSG msg;
    while (!Saw(L"fromworker:B") && !fellBack && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        fellBack = msg.message == kFallback;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    const DWORD took = GetTickCount() - start;
    SetEvent(delivered);
    worker.join();
    CloseHandle(delivered);
    // Delivered by the queue's own wake-up, before the fallback came.
    EXPECT_TRUE(Saw(L"fromworker:B"));
    EXPECT_FALSE(fellBack);
    RecordProperty("delivered_after_ms", static_cast<int>(took));
    std::printf("queued notification delivered after %lu ms\n", static_cast<unsigned long>(took));
}

} // namespace
