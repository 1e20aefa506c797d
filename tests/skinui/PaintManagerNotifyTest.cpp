// Notifications, control timers and finding controls by name.
#include "PaintManagerTestFixture.h"
#include "TestSupport.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

using namespace SkinUI;

namespace {

// Collects the Win32 ids of the timer messages passing through. It leaves the handled flag alone,
// so the manager still turns each message into a notification.
struct TimerSpy : IMessageFilterUI {
    std::set<UINT> ids;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) override
    {
        if (uMsg == WM_TIMER) ids.insert(LOWORD(wParam));
        return 0;
    }
};

// Receives delegate calls for several tests. A handler's return value decides what follows: true
// from OnNotify consumes the notification, false lets it go on to the window.
struct Consumer {
    int calls = 0;
    bool answer = true;
    bool OnNotify(TNotifyMsg*, int)
    {
        ++calls;
        return answer;
    }
    bool OnGone(void*, int)
    {
        ++calls;
        return true;
    }
    bool OnSize(void* param, int)
    {
        sized = static_cast<CControlUI*>(param);
        return true;
    }
    CControlUI* sized = nullptr;
};
typedef CDelegate<Consumer, Consumer, int> ConsumerDelegate;

TEST_F(PaintManagerTest, TimersBecomeTimerNotifications)
{
    TimerSpy spy;
    wnd.pm.AddMessageFilter(&spy);
    // The 5 is the control's own id, which comes back in the notification. The manager maps it to
    // a Win32 id of its own, 17 here, so two controls can use the same local number.
    EXPECT_TRUE(wnd.pm.SetTimer(tree.a, 5, 20));
    EXPECT_FALSE(wnd.pm.SetTimer(tree.a, 5, 20));  // running already
    EXPECT_FALSE(wnd.pm.SetTimer(nullptr, 5, 20));
    // Only a control of the window's tree gets one: the end of any other
    // would leave its timer behind.
    CControlUI outside;
    outside.SetName(L"outside");
    // This control knows the manager but hangs in no tree, which is exactly the case that must be
    // refused. It is detached again before it goes out of scope.
    outside.SetManager(&wnd.pm, nullptr, false);
    EXPECT_FALSE(wnd.pm.SetTimer(&outside, 5, 20));
    outside.SetManager(nullptr, nullptr, false);
    ASSERT_TRUE(PumpUntil([&] { return wnd.CountNotify(L"timer", L"A") >= 2; }));
    for (const auto& n : wnd.notes) {
        if (n.type == L"timer") {
            EXPECT_EQ(5u, n.wParam);
        }
    }
    EXPECT_EQ((std::set<UINT>{17}), spy.ids);  // the first Win32 id of a manager

    EXPECT_TRUE(wnd.pm.KillTimer(tree.a, 5));
    EXPECT_FALSE(wnd.pm.KillTimer(tree.a, 5));
    EXPECT_FALSE(wnd.pm.KillTimer(tree.b, 5));
    // Lets timer messages that were already on their way arrive before the notes are cleared. The
    // following 100 ms would hold about five more ticks if the timer were still running.
    PumpFor(20);
    wnd.notes.clear();
    PumpFor(100);
    EXPECT_EQ(0, wnd.CountNotify(L"timer"));

    // Killed timers re-arm with their old id.
    spy.ids.clear();
    EXPECT_TRUE(wnd.pm.SetTimer(tree.a, 5, 20));
    ASSERT_TRUE(PumpUntil([&] { return wnd.CountNotify(L"timer", L"A") >= 1; }));
    EXPECT_EQ((std::set<UINT>{17}), spy.ids);
    wnd.pm.RemoveMessageFilter(&spy);
}

TEST_F(PaintManagerTest, TimerIdsWrapButNeverReplaceALiveTimer)
{
    TimerSpy spy;
    wnd.pm.AddMessageFilter(&spy);
    // A takes id 17. The loop then uses 18 to 271, one at a time, since KillControlTimers gives an
    // id back. The next in turn would be 17 again, but A is still running on it, so C gets 18.
    ASSERT_TRUE(wnd.pm.SetTimer(tree.a, 1, 15));
    // Use up the other 254 ids; the next turn would give A's id again.
    for (int i = 0; i < 254; ++i) {
        // The interval of a minute keeps B's timers from firing during the test, so the ids the
        // spy sees belong to A and C.
        ASSERT_TRUE(wnd.pm.SetTimer(tree.b, 1, 60000));
        wnd.pm.KillControlTimers(tree.b);
    }
    ASSERT_TRUE(wnd.pm.SetTimer(tree.c, 1, 15));
    EXPECT_TRUE(PumpUntil([&] { return wnd.CountNotify(L"timer", L"A") >= 2 && wnd.CountNotify(L"timer", L"C") >= 2; }));
    EXPECT_EQ((std::set<UINT>{17, 18}), spy.ids);

    // Once the id is free again, the turn does give it out.
    wnd.pm.KillControlTimers(tree.a);
    wnd.pm.KillControlTimers(tree.c);
    // The turn stands at 19 after C, so 253 more timers use up 19 to 271. D then gets 17, which A
    // no longer holds.
    for (int i = 0; i < 253; ++i) {
        ASSERT_TRUE(wnd.pm.SetTimer(tree.b, 1, 60000));
        wnd.pm.KillControlTimers(tree.b);
    }
    // Lets leftover ticks of the killed timers pass before the spy is emptied, as a late one would
    // add a wrong id.
    PumpFor(30);
    spy.ids.clear();
    ASSERT_TRUE(wnd.pm.SetTimer(tree.d, 1, 15));
    EXPECT_TRUE(PumpUntil([&] { return wnd.CountNotify(L"timer", L"D") >= 1; }));
    EXPECT_EQ((std::set<UINT>{17}), spy.ids);
    wnd.pm.RemoveMessageFilter(&spy);
}

TEST_F(PaintManagerTest, ANewTimerIsRefusedWhileEveryIdIsTaken)
{
    // One killed timer keeps its id for re-arming; 254 live ones take the rest.
    ASSERT_TRUE(wnd.pm.SetTimer(tree.a, 1, 15));
    ASSERT_TRUE(wnd.pm.KillTimer(tree.a, 1));
    // B needs a different local id each time because a running one is refused. With the id kept
    // for A, 1 + 254 makes 255, and nothing is left for C.
    for (UINT localId = 1; localId <= 254; ++localId) ASSERT_TRUE(wnd.pm.SetTimer(tree.b, localId, 60000)) << localId;
    EXPECT_FALSE(wnd.pm.SetTimer(tree.c, 1, 15));

    TimerSpy spy;
    wnd.pm.AddMessageFilter(&spy);
    // Re-arming needs no free id, so it works while the pool is full. This is why KillTimer holds
    // on to the id and KillControlTimers does not.
    ASSERT_TRUE(wnd.pm.SetTimer(tree.a, 1, 15));
    EXPECT_TRUE(PumpUntil([&] { return wnd.CountNotify(L"timer", L"A") >= 2; }));
    EXPECT_EQ((std::set<UINT>{17}), spy.ids);
    wnd.pm.KillControlTimers(tree.b);
    EXPECT_TRUE(wnd.pm.SetTimer(tree.c, 1, 15));
    wnd.pm.RemoveMessageFilter(&spy);
}

TEST_F(PaintManagerTest, SynchronousNotifyFromAWorkerRunsOnTheWindowThread)
{
    std::atomic<bool> done(false);
    // Starts at -1 so that a worker that never got this far cannot be taken for one that counted
    // no notifications. It is read after the join, when the worker has finished writing.
    int seenWhenSendReturned = -1;
    std::thread worker([&] {
        wnd.pm.SendNotify(tree.a, L"sdkmirrorstatus", 7, 0, false);
        seenWhenSendReturned = wnd.CountNotify(L"sdkmirrorstatus");
        done = true;
    });
    // The window thread must keep pumping here. The worker is blocked until its notification is
    // delivered on this thread, so joining straight away would leave the two waiting for each
    // other.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(1, seenWhenSendReturned);  // the sender waited for delivery
    ASSERT_EQ(1, wnd.CountNotify(L"sdkmirrorstatus"));
    EXPECT_EQ(GetCurrentThreadId(), wnd.notes.back().thread);
    EXPECT_EQ(7u, wnd.notes.back().wParam);
}

TEST_F(PaintManagerTest, QueuedNotifyGoesOutWithTheNextMessage)
{
    tree.a->SetVirtualWnd(L"page");
    wnd.pm.SendNotify(tree.a, L"later", 1, 2, true);
    EXPECT_TRUE(wnd.notes.empty());
    // The direct notification overtakes the queued one, which was sent earlier. Order is therefore
    // not kept between the two kinds.
    wnd.pm.SendNotify(tree.a, L"now");
    ASSERT_EQ((Log{L"now:A"}), wnd.NotifyTypes());
    EXPECT_EQ(L"page", wnd.notes[0].virtualWnd);
    // WM_NULL does nothing by itself; handling any message is enough to send out the queue.
    Send(WM_NULL, 0, 0);
    ASSERT_EQ((Log{L"now:A", L"later:A"}), wnd.NotifyTypes());
    EXPECT_EQ(L"", wnd.notes[1].virtualWnd);  // queued copies carry no virtual window
    EXPECT_EQ(1u, wnd.notes[1].wParam);
    EXPECT_EQ(2, wnd.notes[1].lParam);
}

TEST_F(PaintManagerTest, QueuedNotifyOfADestroyedControlArrivesWithoutSender)
{
    CProbeUI* e = new CProbeUI(L"E", &log);
    tree.root->Add(e);
    wnd.pm.SendNotify(e, L"later", 0, 0, true);
    // Without this, Remove would merely schedule the deletion and the sender would still exist
    // when the queue is sent.
    tree.root->SetDelayedDestroy(false);
    ASSERT_TRUE(tree.root->Remove(e));  // destroyed at once, the notification still queued
    Send(WM_NULL, 0, 0);
    EXPECT_EQ((Log{L"later:"}), wnd.NotifyTypes());
}

TEST_F(PaintManagerTest, StyleSheetSwitchReachesEveryControlBelowTheRoot)
{
    // A plain container writes nothing to the log, so N's entry shows that the switch goes down
    // into nested containers. The root is the sender and is not in the list.
    CContainerUI* box = new CContainerUI;
    box->ApplyAttributeList(L"float=\"true\" pos=\"0,100,50,150\"");
    CProbeUI* inner = new CProbeUI(L"N", &log);
    box->Add(inner);
    tree.root->Add(box);
    TakeLog();
    Send(WM_SKINUI_STYLESHEET, 5, 6);
    EXPECT_EQ((Log{L"stylesheet:A", L"stylesheet:B", L"stylesheet:C", L"stylesheet:D", L"stylesheet:N"}), TakeLog());
    EXPECT_EQ(tree.root, inner->events.back().pSender);
    EXPECT_EQ(5u, inner->events.back().wParam);
    EXPECT_EQ(6, inner->events.back().lParam);
}

// Walks over a container's children that call out on the way: a handler of
// the first child removes that child, and each of the others is reached
// once all the same. The style-sheet switch reaches the children through
// their events; hiding the root passes the hiding on, and the focused
// child's "killfocus" handler runs from there.
struct TRemover {
    bool OnEvent(TControlEvent*, int)
    {
        Remove();
        return true;
    }
    bool OnNotify(TNotifyMsg*, int)
    {
        Remove();
        return true;
    }
    void Remove()
    {
        // The flag is set before the removal, so a handler called again from inside Remove, or
        // later, does not remove the child twice.
        if (removed) return;
        removed = true;
        root->Remove(child);
    }
    CContainerUI* root = nullptr;
    CControlUI* child = nullptr;
    bool removed = false;
};

TEST_F(PaintManagerTest, AHandlerRemovingAChildLeavesNoSiblingOutOfAWalk)
{
    for (const bool styleSheet : {true, false}) {
        SCOPED_TRACE(styleSheet ? "style-sheet switch" : "hiding");
        // Each pass needs a new tree, because the previous one lost a child and may have been
        // hidden.
        tree = BuildStandardTree(&log);
        ASSERT_TRUE(wnd.pm.AttachDialog(tree.root));
        PumpFor(30);
        TRemover remover;
        remover.root = tree.root;
        remover.child = tree.a;
        if (styleSheet) {
            tree.a->OnEvent.Add(CDelegate<TRemover, TRemover, int>(&remover, &TRemover::OnEvent, UIEVT_STYLESHEET, 0));
        } else {
            tree.a->OnNotify.Add(CDelegate<TRemover, TRemover, int>(&remover, &TRemover::OnNotify, L"killfocus", 0));
            // Hiding the root sends a killfocus only if something has the focus, so A must be
            // focused for its handler to run.
            wnd.pm.SetFocus(tree.a);
        }
        TakeLog();
        if (styleSheet)
            Send(WM_SKINUI_STYLESHEET, 0, 0);
        else
            tree.root->SetVisible(false);
        EXPECT_TRUE(remover.removed);
        EXPECT_EQ(-1, tree.root->GetItemIndex(tree.a));
        const Log seen = TakeLog();
        for (CProbeUI* sibling : {tree.b, tree.c, tree.d}) {
            if (styleSheet) {
                const std::wstring entry = L"stylesheet:" + std::wstring(sibling->GetName().GetData());
                // Exactly one is the point: 0 would mean that the removal shifted a sibling out of
                // the walk, 2 that the walk started over or stepped back.
                EXPECT_EQ(1, std::count(seen.begin(), seen.end(), entry)) << "for " << Narrow(sibling->GetName().GetData());
            } else {
                EXPECT_FALSE(sibling->IsVisible()) << "for " << Narrow(sibling->GetName().GetData());
            }
        }
    }
}

TEST_F(PaintManagerTest, QueuedNotifyFromWorkersAllArrive)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) wnd.pm.SendNotify(tree.b, L"queued", 0, 0, true);
        });
    // Queued sends do not wait for the window thread, so joining without pumping is fine here. The
    // single message below then delivers all 4 × 50 = 200 notifications.
    for (auto& w : workers) w.join();
    Send(WM_NULL, 0, 0);
    EXPECT_EQ(200, wnd.CountNotify(L"queued", L"B"));
}

TEST_F(PaintManagerTest, SenderDelegatesSeeNotificationsFirst)
{
    Consumer consumer;
    tree.a->OnNotify.Add(ConsumerDelegate(&consumer, &Consumer::OnNotify, L"click", 0));
    // The delegate runs before the window's notifier and returns true, so the window never hears
    // of this click. The later log, which begins with B's click, confirms it.
    wnd.pm.SendNotify(tree.a, L"click");
    EXPECT_EQ(1, consumer.calls);
    // The named delegate lets every other type pass as consumed, too.
    wnd.pm.SendNotify(tree.a, L"setfocus");
    EXPECT_EQ(1, consumer.calls);
    wnd.pm.SendNotify(tree.b, L"click");
    EXPECT_EQ((Log{L"click:B"}), wnd.NotifyTypes());

    consumer.answer = false;
    // With the answer false the delegate is still called, but the click now goes on to the window
    // as well.
    wnd.pm.SendNotify(tree.a, L"click");
    EXPECT_EQ((Log{L"click:B", L"click:A"}), wnd.NotifyTypes());
}

TEST_F(PaintManagerTest, ControlsAreFoundByName)
{
    EXPECT_EQ(tree.b, wnd.pm.FindControl(L"B"));
    EXPECT_EQ(tree.root, wnd.pm.FindControl(L"root"));
    // Names are compared with case, so "b" does not find "B".
    EXPECT_EQ(nullptr, wnd.pm.FindControl(L"b"));
    CProbeUI* extra = new CProbeUI(L"会议室", &log);
    tree.root->Add(extra);  // a container registers what it adds
    EXPECT_EQ(extra, wnd.pm.FindControl(L"会议室"));
}

TEST_F(PaintManagerTest, RemovedControlsGoAwayWithTheCleanupMessage)
{
    Consumer gone;
    CProbeUI* e = new CProbeUI(L"E", &log, UIFLAG_TABSTOP);
    e->OnDestroy.Add(ConsumerDelegate(&gone, &Consumer::OnGone, 0));
    tree.root->Add(e);
    wnd.pm.SetFocus(e);
    ASSERT_TRUE(wnd.pm.SetTimer(e, 1, 10));
    // The control is removed while it has the focus and a running timer. It lives on until the
    // cleanup message, and by then the focus, the name entry and the timer must be gone, or they
    // would refer to a deleted control.
    ASSERT_TRUE(tree.root->Remove(e));
    EXPECT_EQ(0, gone.calls);  // still alive until the window cleans up
    PumpFor(30);
    EXPECT_EQ(1, gone.calls);
    EXPECT_EQ(nullptr, wnd.pm.GetFocus());
    EXPECT_EQ(nullptr, wnd.pm.FindControl(L"E"));
    wnd.notes.clear();
    // The 10 ms timer would have fired several times in this span if it had outlived its control.
    PumpFor(60);
    EXPECT_EQ(0, wnd.CountNotify(L"timer"));
}

TEST_F(PaintManagerTest, SizeDelegatesHearAboutNewPositions)
{
    Consumer size;
    tree.a->OnSize.Add(ConsumerDelegate(&size, &Consumer::OnSize, 0));
    // The delegate is called from inside SetPos, with the resized control as its parameter, so no
    // pumping is needed before the check.
    tree.a->SetPos(RECT{10, 10, 50, 50});
    EXPECT_EQ(tree.a, size.sized);
}

TEST_F(PaintManagerTest, ListsRemoveOnlyWhatTheyHold)
{
    EXPECT_FALSE(wnd.pm.RemoveNotifier(nullptr));
    // The window is registered as a notifier before the test starts, so this removal succeeds. It
    // is put back below once the silence has been checked.
    EXPECT_TRUE(wnd.pm.RemoveNotifier(&wnd));
    wnd.pm.SendNotify(tree.a, L"click");
    EXPECT_TRUE(wnd.notes.empty());
    EXPECT_TRUE(wnd.pm.AddNotifier(&wnd));
    EXPECT_TRUE(wnd.pm.AddPostPaint(tree.a));
    EXPECT_TRUE(wnd.pm.RemovePostPaint(tree.a));
    EXPECT_FALSE(wnd.pm.RemovePostPaint(tree.a));
    EXPECT_FALSE(wnd.pm.RemoveMessageFilter(nullptr));
    EXPECT_FALSE(wnd.pm.RemoveTranslateAccelerator(nullptr));
}

} // namespace
