// The slide-show task thread: tasks run one at a time, in posting order,
// on one thread that pumps its messages; teardown waits for it.
#include "Ppt/TaskThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct TaskRun {
    unsigned task;
    DWORD thread;
};

// What the task function saw, shared with the test.
struct Recorder {
    std::mutex lock;
    std::vector<TaskRun> runs;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    unsigned waitFor = 0;      // `reached` is set when this task has run
    DWORD holdMs = 0;          // every task takes this long
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr); // set as a task starts

    ~Recorder()
    {
        CloseHandle(reached);
        CloseHandle(started);
    }
    std::vector<unsigned> Tasks()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<unsigned> tasks;
        for (const TaskRun& run : runs) tasks.push_back(run.task);
        return tasks;
    }
};

void RecordTask(void* context, unsigned task)
{
    auto& recorder = *static_cast<Recorder*>(context);
    const int now = ++recorder.inside;
    for (int most = recorder.mostInside; now > most && !recorder.mostInside.compare_exchange_weak(most, now);) {
    }
    SetEvent(recorder.started);
    if (recorder.holdMs) Sleep(recorder.holdMs);
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        recorder.runs.push_back({task, GetCurrentThreadId()});
    }
    --recorder.inside;
    if (task == recorder.waitFor) SetEvent(recorder.reached);
}

} // namespace

TEST(PptTaskThread, TasksRunOneAtATimeInPostingOrderOnOneThread)
{
    Recorder recorder;
    recorder.waitFor = 300;
    recorder.holdMs = 0;
    CTaskThread thread(RecordTask, &recorder);
    ASSERT_TRUE(thread.IsStarted());
    std::vector<unsigned> posted;
    for (unsigned task = 1; task <= 300; ++task) {
        // Both ways of posting: Post, and lock, PostTask, unlock, signal.
        if (task % 2) {
            thread.Post(task);
        } else {
            thread.Lock();
            thread.PostTask(task);
            thread.Unlock();
            thread.Signal();
        }
        posted.push_back(task);
        if (task % 50 == 0) Sleep(5); // let the thread empty the queue now and then
    }
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(recorder.reached, 10000));
    EXPECT_EQ(posted, recorder.Tasks());
    EXPECT_EQ(1, recorder.mostInside.load());
    const DWORD worker = recorder.runs.front().thread;
    EXPECT_NE(GetCurrentThreadId(), worker);
    for (const TaskRun& run : recorder.runs) EXPECT_EQ(worker, run.thread);
}

namespace {
// A window made on the task thread by a task, as COM makes its own there.
std::atomic<DWORD> g_messageThread{0};
std::atomic<int> g_messages{0};
const UINT kPing = WM_APP + 7;

LRESULT CALLBACK PingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPing) {
        g_messageThread = GetCurrentThreadId();
        ++g_messages;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct WindowMaker {
    HWND window = nullptr;
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

void MakeWindowTask(void* context, unsigned task)
{
    auto& maker = *static_cast<WindowMaker*>(context);
    if (task == 1) {
        WNDCLASSW record = {};
        record.lpfnWndProc = PingWindowProc;
        record.hInstance = GetModuleHandleW(nullptr);
        record.lpszClassName = L"PptTaskThreadPing";
        RegisterClassW(&record);
        maker.window = CreateWindowExW(0, record.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                       record.hInstance, nullptr);
        SetEvent(maker.made);
    } else if (task == 2) {
        PostQuitMessage(0);
    } else if (task == 3) {
        SetEvent(maker.made);
    }
}
} // namespace

TEST(PptTaskThread, MessagesPostedToTheThreadAreDispatchedWhileItWaitsAndQuitEndsIt)
{
    WindowMaker maker;
    CTaskThread thread(MakeWindowTask, &maker);
    thread.Post(1);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(maker.made, 5000));
    ASSERT_NE(nullptr, maker.window);
    DWORD windowThread = GetWindowThreadProcessId(maker.window, nullptr);
    EXPECT_NE(GetCurrentThreadId(), windowThread);

    // Idle, between tasks: the posted messages are dispatched on the task thread.
    for (int i = 0; i < 3; ++i) PostMessageW(maker.window, kPing, 0, 0);
    for (int i = 0; i < 500 && g_messages < 3; ++i) Sleep(10);
    EXPECT_EQ(3, g_messages.load());
    EXPECT_EQ(windowThread, g_messageThread.load());

    // A quit message ends the thread (its window goes with it); later tasks never run.
    ResetEvent(maker.made);
    thread.Post(2);
    for (int i = 0; i < 500 && IsWindow(maker.window); ++i) Sleep(10);
    EXPECT_FALSE(IsWindow(maker.window));
    thread.Post(3);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(maker.made, 200));
    thread.Stop(0);
}

TEST(PptTaskThread, TeardownLetsTheRunningTaskEndDropsTheQueueAndRunsTheFinalTask)
{
    Recorder recorder;
    recorder.holdMs = 300;
    auto thread = std::make_unique<CTaskThread>(RecordTask, &recorder);
    for (unsigned task : {1u, 2u, 3u}) thread->Post(task);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(recorder.started, 5000));
    // Task 1 runs now; 2 and 3 wait in the queue.
    thread->Stop(8);
    // Stop has returned: task 1 ended first, the queue was dropped, the final task ran last.
    EXPECT_EQ((std::vector<unsigned>{1, 8}), recorder.Tasks());
    EXPECT_EQ(0, recorder.inside.load());
    thread.reset(); // nothing left to run or wait for
    EXPECT_EQ((std::vector<unsigned>{1, 8}), recorder.Tasks());
}

TEST(PptTaskThread, DestroyingAnIdleThreadRunsNothing)
{
    Recorder recorder;
    {
        CTaskThread thread(RecordTask, &recorder);
    }
    EXPECT_TRUE(recorder.Tasks().empty());
}
