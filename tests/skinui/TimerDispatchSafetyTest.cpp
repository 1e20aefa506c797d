// Timer ticks and animation callbacks that destroy what they run on: a
// control's timer handler (its DoEvent on a timer event), or a callback of a
// CUIAnimation driven by those timers, may destroy the control or its
// window, and the dispatch that called it touches neither afterwards.
// Destroyed windows and controls live on a quarantine heap, so any read or
// write after the free is seen.
#include "Controls/UIAnimation.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// The program's memory is on the quarantine heap; these count what went.
int g_windowsDeleted = 0;
int g_controlsDestroyed = 0;

// A test window that deletes itself after its last message (its paint
// manager, and the control tree, with it).
class CSelfDeletingWindow : public CTestWindow {
public:
    ~CSelfDeletingWindow() override { ++g_windowsDeleted; }
    void OnFinalMessage(HWND) override { delete this; }
};

// A control whose timer handler logs the tick and runs an action.
class CTimerProbe : public CControlUI {
public:
    ~CTimerProbe() override { ++g_controlsDestroyed; }
    void DoEvent(TControlEvent& event) override
    {
        if (event.Type != UIEVT_TIMER) return CControlUI::DoEvent(event);
        log->push_back(L"tick " + std::to_wstring(event.wParam));
        if (action) action();
    }
    std::vector<std::wstring>* log = nullptr;
    std::function<void()> action;
};

// A control animated through CUIAnimation, as a fading button is: its
// callbacks log themselves, and the one named `actOn` runs an action.
class CAnimatedProbe : public CControlUI, public CUIAnimation {
public:
    CAnimatedProbe() : CUIAnimation(this) {}
    ~CAnimatedProbe() override { ++g_controlsDestroyed; }
    void DoEvent(TControlEvent& event) override
    {
        if (event.Type == UIEVT_TIMER) return OnTimer(static_cast<int>(event.wParam));
        CControlUI::DoEvent(event);
    }
    void OnAnimationStart(int, bool) override { Called(L"start"); }
    void OnAnimationStep(int, int frame, int) override { Called(L"step " + std::to_wstring(frame)); }
    void OnAnimationStop(int) override { Called(L"stop"); }

    std::vector<std::wstring>* log = nullptr;
    std::wstring actOn;
    std::function<void()> action;

private:
    void Called(const std::wstring& what)
    {
        log->push_back(what);
        if (what == actOn && action) action();
    }
};

class TimerDispatchSafetyTest : public testing::Test {
protected:
    void SetUp() override
    {
        CQuarantineHeap::Empty();
        g_windowsDeleted = g_controlsDestroyed = 0;
    }
    void TearDown() override
    {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        PumpFor(10);
        CQuarantineHeap::Empty();
    }
    // Opens a self-deleting window whose tree is one control.
    void Open(CControlUI* control)
    {
        root = new CContainerUI;
        root->SetBkColor(0xFF336699);
        root->SetDelayedDestroy(false);  // destroyed inside the handler, not later
        control->ApplyAttributeList(L"float=\"true\" pos=\"10,10,110,60\" bkcolor=\"#FFFF0000\"");
        root->Add(control);
        wnd = new CSelfDeletingWindow;
        ASSERT_TRUE(wnd->Open(root));
        hwnd = wnd->GetHWND();
    }
    // What the action destroys.
    std::function<void()> Destroy(bool window, CControlUI* control)
    {
        if (window) return [this] { DestroyWindow(hwnd); };
        return [this, control] { root->Remove(control); };
    }
    // The window, or the control alone, went; nothing of either was touched
    // afterwards, and a window that stayed goes on: it lays out and paints
    // its empty tree.
    void ExpectDestroyed(bool window)
    {
        if (window) {
            EXPECT_FALSE(IsWindow(hwnd));
            // The window object and the control.
            EXPECT_EQ(1, g_windowsDeleted);
            EXPECT_EQ(1, g_controlsDestroyed);
            wnd = nullptr;
        } else {
            ASSERT_TRUE(IsWindow(hwnd));
            EXPECT_EQ(0, g_windowsDeleted);
            EXPECT_EQ(1, g_controlsDestroyed);
            EXPECT_EQ(0, root->GetCount());
            root->NeedUpdate();
            PumpFor(60);
            EXPECT_EQ(wnd->PixelAt(50, 30), RGB(0x33, 0x66, 0x99));
        }
        EXPECT_TRUE(CQuarantineHeap::Untouched());
    }

    CSelfDeletingWindow* wnd = nullptr;
    HWND hwnd = nullptr;
    CContainerUI* root = nullptr;
    std::vector<std::wstring> log;
};

TEST_F(TimerDispatchSafetyTest, ATimerHandlerMayDestroyTheWindowOrItsControl)
{
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "destroys the window" : "destroys the control");
        CQuarantineHeap::Empty();
        g_windowsDeleted = g_controlsDestroyed = 0;
        log.clear();
        CTimerProbe* probe = new CTimerProbe;
        probe->log = &log;
        Open(probe);
        probe->action = Destroy(window, probe);
        ASSERT_TRUE(wnd->pm.SetTimer(probe, 7, 10));
        PumpUntil([&] { return !log.empty(); }, 3000);
        PumpFor(50);
        // One tick, and none after the control went.
        EXPECT_EQ(log, (std::vector<std::wstring>{L"tick 7"}));
        ExpectDestroyed(window);
        if (wnd) wnd->Close();  // deletes itself
        wnd = nullptr;
        PumpFor(10);
    }
}

TEST_F(TimerDispatchSafetyTest, AnAnimationCallbackMayDestroyTheWindowOrItsControl)
{
    // Two frames: start, step 0, step 1, step 2, stop.
    const struct {
        const wchar_t* callback;
        std::vector<std::wstring> seen;
    } cases[] = {
        {L"start", {L"start"}},
        {L"step 1", {L"start", L"step 0", L"step 1"}},
        {L"stop", {L"start", L"step 0", L"step 1", L"step 2", L"stop"}},
    };
    for (const auto& c : cases) {
        for (const bool window : {true, false}) {
            SCOPED_TRACE(testing::Message() << (window ? "the window" : "the control") << " destroyed on "
                                            << Narrow(c.callback));
            CQuarantineHeap::Empty();
            g_windowsDeleted = g_controlsDestroyed = 0;
            log.clear();
            CAnimatedProbe* probe = new CAnimatedProbe;
            probe->log = &log;
            probe->actOn = c.callback;
            Open(probe);
            probe->action = Destroy(window, probe);
            ASSERT_TRUE(probe->StartAnimation(10, 2, 3, true));
            PumpUntil([&] { return log.size() >= c.seen.size(); }, 3000);
            PumpFor(50);
            EXPECT_EQ(log, c.seen);
            ExpectDestroyed(window);
            if (wnd) wnd->Close();  // deletes itself
            wnd = nullptr;
            PumpFor(10);
        }
    }
}

} // namespace
