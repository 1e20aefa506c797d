/*
 * Checks the skin timers against real time: the sequence of elapsed values, stopping and deletion
 * from inside a handler, the window form, the calls made into winmm, and the list that holds
 * timers. An Animator is the owner in these tests and records what its handler sees. Ticks reach
 * the handler only while the test thread pumps messages, so each test starts a timer, pumps until
 * a condition or a timeout, and then looks at the record. CountingApi swaps the table of system
 * calls for the lifetime of one object.
 */
#include "Core/SkinTimer.h"
#include "Core/SkinTimerApi.h"
#include "Core/SkinTimerList.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace SkinUI;

namespace {

struct Step {};

// Records the elapsed time at every handler call, and the thread it ran on.
struct Animator {
    std::vector<int> elapsed;
    std::vector<DWORD> threads;
    // No size equals -1, so by default the handler never stops its timer.
    int stopAfter = -1;
    CSkinTimerBase* deleteInHandler = nullptr;

    void OnStep(CSkinTimerBase* timer, Step* step)
    {
        elapsed.push_back(timer->GetCurTimer());
        threads.push_back(GetCurrentThreadId());
        // The value is recorded first, so stopAfter = 2 leaves exactly two entries.
        if (static_cast<int>(elapsed.size()) == stopAfter) timer->Stop();
        if (deleteInHandler == timer) {
            // Cleared before the delete so that no dangling pointer stays behind; the timer must
            // not be touched after it.
            deleteInHandler = nullptr;
            delete timer;
        }
    }
};

typedef TSkinTimer<Animator, Animator, Step*> AnimTimer;

Step g_step;

// Suits only timers that end themselves, such as a forward one with a total. Otherwise the pump
// runs into its timeout and returns what was seen so far.
std::vector<int> RunUntilStopped(Animator& a, AnimTimer& timer, DWORD timeoutMs = 5000)
{
    EXPECT_TRUE(timer.Start());
    PumpUntil([&] { return !timer.IsRunning(); }, timeoutMs);
    return a.elapsed;
}

std::vector<int> RunCalls(Animator& a, AnimTimer& timer, size_t calls)
{
    EXPECT_TRUE(timer.Start());
    PumpUntil([&] { return a.elapsed.size() >= calls; });
    timer.Stop();
    std::vector<int> seen = a.elapsed;
    // One round of pumping may deliver more calls than asked for, so the surplus is cut off. After
    // a timeout the missing entries are filled with zeros, which then fail the comparison.
    seen.resize(calls);
    return seen;
}

TEST(SkinTimer, SettingsFromTheConstructor)
{
    Animator a;
    // Each row gives interval and total, then the values expected back. A negative interval
    // becomes 0, and a total shorter than the interval is raised to it, so 100/30 gives 100/100.
    // The last number, the starting time, follows the total as it was passed: 100/30 starts at 30,
    // while 50/0 starts at 0.
    const struct {
        int interval, total;
        int wantInterval, wantTotal, wantElapsed;
        bool backward;
    } cases[] = {
        {30, 100, 30, 100, 30, false}, {50, 0, 50, 0, 0, true},  {-5, 100, 0, 100, 0, false},
        {100, 30, 100, 100, 30, true}, {40, 40, 40, 40, 40, true},
    };
    for (const auto& c : cases) {
        AnimTimer t(&a, &Animator::OnStep, &g_step, c.interval, c.total);
        EXPECT_EQ(c.wantInterval, t.GetInterval()) << c.interval << "/" << c.total;
        EXPECT_EQ(c.wantTotal, t.GetTotalTimer()) << c.interval << "/" << c.total;
        EXPECT_EQ(c.wantElapsed, t.GetCurTimer()) << c.interval << "/" << c.total;
        EXPECT_EQ(c.backward, t.IsBackward()) << c.interval << "/" << c.total;
        EXPECT_FALSE(t.IsRunning());
    }
}

TEST(SkinTimer, ForwardAnimationEndsExactlyAtTheTotal)
{
    Animator a;
    AnimTimer t(&a, &Animator::OnStep, &g_step, 30, 100);
    // The fourth step would reach 120 and is held at the total of 100.
    EXPECT_EQ((std::vector<int>{30, 60, 90, 100}), RunUntilStopped(a, t));
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(30, t.GetCurTimer());  // a restart begins one step in
    // Handlers run on the thread that made the timer, never on the system's.
    for (DWORD thread : a.threads) EXPECT_EQ(GetCurrentThreadId(), thread);
}

TEST(SkinTimer, ReverseAndLoop)
{
    Animator reverse;
    // The last three flags are autostart, loop and reverse.
    AnimTimer r(&reverse, &Animator::OnStep, &g_step, 50, 100, false, false, true);
    // At 100 the direction turns and the time counts down to 0, then up again; neither end is
    // reported twice.
    EXPECT_EQ((std::vector<int>{50, 100, 50, 0, 50, 100}), RunCalls(reverse, r, 6));

    Animator loop;
    AnimTimer l(&loop, &Animator::OnStep, &g_step, 40, 100, false, true, false);
    // 80 + 40 passes the total, so 100 is reported, and the next call begins again at 0 rather
    // than at 40.
    EXPECT_EQ((std::vector<int>{40, 80, 100, 0, 40, 80}), RunCalls(loop, l, 6));

    // Without a total the time only grows, and the timer never ends itself.
    Animator open;
    AnimTimer o(&open, &Animator::OnStep, &g_step, 50, 0);
    // With no total the starting time is 0, so the first call reports 0 and not 50.
    EXPECT_EQ((std::vector<int>{0, 50, 100, 150}), RunCalls(open, o, 4));
}

TEST(SkinTimer, HandlerMayStopOrDestroyItsTimer)
{
    Animator a;
    a.stopAfter = 2;
    AnimTimer t(&a, &Animator::OnStep, &g_step, 20, 1000);
    ASSERT_TRUE(t.Start());
    // Two steps, then time for a third that must not come.
    PumpUntilThenFor([&] { return a.elapsed.size() >= 2; }, 150);
    EXPECT_EQ(2u, a.elapsed.size());
    EXPECT_FALSE(t.IsRunning());

    Animator b;
    AnimTimer* doomed = new AnimTimer(&b, &Animator::OnStep, &g_step, 20, 1000);
    // The handler deletes this timer, so the test must not use or delete it after the pump.
    b.deleteInHandler = doomed;
    ASSERT_TRUE(doomed->Start());
    PumpUntilThenFor([&] { return !b.elapsed.empty(); }, 150);
    // A second entry would mean that a tick still reached the owner after its timer was gone.
    EXPECT_EQ(1u, b.elapsed.size());
}

TEST(SkinTimer, WindowFormPostsWmTimer)
{
    HWND target = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    ASSERT_NE(nullptr, target);
    Animator a;
    AnimTimer t(&a, &Animator::OnStep, &g_step, 30, 100);
    // The 7 and 99 come back as wParam and lParam of the posted messages; 20 is the new interval.
    ASSERT_TRUE(t.StartWindowTimer(target, 7, 99, 20, 0, false, false, false));
    // Taken straight from the queue: a WM_TIMER whose lParam is not a timer
    // procedure is not dispatched to a window procedure.
    std::vector<std::pair<WPARAM, LPARAM>> ticks;
    // The unsigned difference stays right even when the tick count wraps around to zero.
    const DWORD start = GetTickCount();
    while (ticks.size() < 3 && GetTickCount() - start < 5000) {
        MSG msg;
        while (PeekMessageW(&msg, target, WM_TIMER, WM_TIMER, PM_REMOVE)) ticks.emplace_back(msg.wParam, msg.lParam);
        // Everything else (the hand-over of ticks) is dispatched as usual.
        while (PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
               PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFF, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(2);
    }
    t.Stop();
    ASSERT_GE(ticks.size(), 3u);
    for (const auto& tick : ticks) {
        EXPECT_EQ(7u, tick.first);
        EXPECT_EQ(99, tick.second);
    }
    EXPECT_TRUE(a.elapsed.empty());  // the owner was unbound
    DestroyWindow(target);
}

// Counts the calls into winmm and can hold the system's callback back, so
// tests see what the timers ask of the system.
struct CountingApi {
    // Static because the replacement functions are plain callbacks with no object, so only one
    // CountingApi may exist at a time. The counters and slowMs are atomic since the system's
    // callback can run on another thread than the test.
    static std::atomic<int> begins, ends, sets, kills;
    static std::atomic<int> slowMs;
    static HANDLE entered, finished;
    static TSkinTimerApi saved;

    struct Forward {
        LPTIMECALLBACK callback;
        DWORD_PTR user;
    };

    static MMRESULT WINAPI Begin(UINT p) { ++begins; return saved.beginPeriod(p); }
    static MMRESULT WINAPI End(UINT p) { ++ends; return saved.endPeriod(p); }
    static MMRESULT WINAPI Kill(UINT id) { ++kills; return saved.killEvent(id); }
    static void CALLBACK Slow(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR a, DWORD_PTR b)
    {
        const Forward* f = reinterpret_cast<const Forward*>(user);
        // "entered" tells the test that a callback is in progress, and the sleep keeps it there.
        // "finished" is set only after the real callback has returned.
        if (slowMs > 0) {
            SetEvent(entered);
            Sleep(static_cast<DWORD>(slowMs.load()));
        }
        f->callback(id, msg, f->user, a, b);
        if (slowMs > 0) SetEvent(finished);
    }
    static MMRESULT WINAPI Set(UINT delay, UINT res, LPTIMECALLBACK cb, DWORD_PTR user, UINT flags)
    {
        // Slow is registered in place of the timer's callback, and the Forward carries the real
        // callback and its user value through to it.
        ++sets;
        // Leaked on purpose: the system may call the callback until killed.
        Forward* f = new Forward{cb, user};
        return saved.setEvent(delay, res, Slow, reinterpret_cast<DWORD_PTR>(f), flags);
    }

    CountingApi()
    {
        // The real table must be saved before the entries are replaced, or the forwarding
        // functions would call themselves.
        saved = SkinTimerApi();
        begins = ends = sets = kills = 0;
        slowMs = 0;
        // Manual-reset events stay signalled, so the test can wait on them late without missing
        // the moment.
        entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SkinTimerApi().beginPeriod = Begin;
        SkinTimerApi().endPeriod = End;
        SkinTimerApi().setEvent = Set;
        SkinTimerApi().killEvent = Kill;
    }
    ~CountingApi()
    {
        // The inner timers must be gone by now, since they were counted through the replaced
        // table. Tests get this by declaring the CountingApi first or by using an inner scope.
        SkinTimerApi() = saved;
        CloseHandle(entered);
        CloseHandle(finished);
    }
};
std::atomic<int> CountingApi::begins, CountingApi::ends, CountingApi::sets, CountingApi::kills, CountingApi::slowMs;
HANDLE CountingApi::entered, CountingApi::finished;
TSkinTimerApi CountingApi::saved;

TEST(SkinTimer, RestartKeepsOneSystemTimerAndPairsPeriods)
{
    CountingApi api;
    {
        Animator a;
        AnimTimer t(&a, &Animator::OnStep, &g_step, 20, 100000);
        ASSERT_TRUE(t.Start());
        ASSERT_TRUE(t.Start());  // a second start replaces the running timer
        EXPECT_EQ(2, api.sets);
        // Only the first start's system timer has been killed; the second one is still running.
        EXPECT_EQ(1, api.kills);
        t.Stop();
        t.Stop();
        ASSERT_TRUE(t.Start());
    }  // destroyed while running
    // The restart, the first Stop and the destructor each have one system timer to kill. A kill
    // from the repeated Stop, or none from the destructor, would make the counts differ.
    EXPECT_EQ(api.sets.load(), api.kills.load());
    EXPECT_GT(api.begins.load(), 0);
    EXPECT_EQ(api.begins.load(), api.ends.load());
}

TEST(SkinTimer, DestroyWaitsForARunningCallback)
{
    CountingApi api;
    // Long enough for the delete below to begin while the callback is still sleeping.
    api.slowMs = 300;
    Animator a;
    AnimTimer* t = new AnimTimer(&a, &Animator::OnStep, &g_step, 20, 100000);
    ASSERT_TRUE(t->Start());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(api.entered, 5000));
    // No messages were pumped since the start, so the handler cannot have run yet.
    delete t;
    // The callback had finished (and read the timer) before delete returned.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(api.finished, 0));
    PumpFor(100);  // the tick it handed over finds no timer and is dropped
    EXPECT_TRUE(a.elapsed.empty());
}

TEST(SkinTimerList, AddReplacesStartsAndDestroys)
{
    Animator a;
    CSkinTimerList list;
    // An empty list counts as all running.
    EXPECT_TRUE(list.AllRunning());
    EXPECT_FALSE(list.Add(nullptr));

    AnimTimer* first = new AnimTimer(&a, &Animator::OnStep, &g_step, 20, 100000);
    EXPECT_TRUE(list.Add(first));
    // The same pointer is refused the second time, so it cannot be held twice.
    EXPECT_FALSE(list.Add(first));
    EXPECT_FALSE(list.AllRunning());

    AnimTimer* same = new AnimTimer(&a, &Animator::OnStep, &g_step, 20, 100000, true);  // autostart
    // Owner, handler, data and times match those of `first`, so this takes its place and the size
    // stays 1. The test does not use or delete `first` after this.
    EXPECT_TRUE(list.Add(same));
    ASSERT_EQ(1, list.GetSize());
    EXPECT_EQ(same, list.GetAt(0));
    EXPECT_TRUE(same->IsRunning());
    EXPECT_TRUE(list.AllRunning());

    AnimTimer* other = new AnimTimer(&a, &Animator::OnStep, &g_step, 30, 100000);
    // The interval of 30 sets it apart from `same`, which stays in the list and is checked again
    // below.
    EXPECT_TRUE(list.Add(other));
    EXPECT_FALSE(list.AllRunning());
    list.StartAll();
    EXPECT_TRUE(list.AllRunning());
    list.StopAll();
    EXPECT_FALSE(same->IsRunning());
    EXPECT_FALSE(other->IsRunning());

    CSkinTimerBase* copy = other->Copy();
    EXPECT_TRUE(copy->HasSameBinding(*other));
    EXPECT_FALSE(copy->IsRunning());
    // The copy was never added to the list, so the test has to delete it.
    delete copy;

    list.StartAll();
    list.DestroyAll();
    EXPECT_EQ(0, list.GetSize());
    // Pumps while the owner still exists, so ticks left over from the destroyed timers are handled
    // here.
    PumpFor(60);
}

} // namespace
