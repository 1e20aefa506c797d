// One tray program per machine: the claim a start makes, seen through the
// mutex and event it leaves and the log lines it writes. Each test uses
// names of its own, so a real instance (or another test) elsewhere on the
// machine is never touched.
#include "App/TrayInstance.h"
#include "ChildProcess.h"
#include "LogLines.h"
#include "TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kMutexVariable = "PONDRA_TEST_INSTANCE_MUTEX";
const char* const kEventVariable = "PONDRA_TEST_INSTANCE_EVENT";

// What the second start logs once it waits for a quitting first.
const char* const kWaitsLine = "INFO Tray alive mutex exists without its singleton event, wait for its end.";

// Waits until the log has a line with `text`; false after the time-out.
bool WaitForLine(const LogWatch& log, const std::string& text, int timeoutMs)
{
    for (int waited = 0; log.With(text).empty(); waited += 10) {
        if (waited >= timeoutMs) return false;
        Sleep(10);
    }
    return true;
}

struct Names {
    std::wstring mutex = L"Local\\" + Wide(UniqueName("PondraTrayAlive"));
    std::wstring event = L"Local\\" + Wide(UniqueName("PondraTraySingleton"));
};

// The running instance's check-singleton task: makes the singleton event
// (at once, or once asked to) and takes the wake-ups set on it.
class CSingletonTask {
public:
    explicit CSingletonTask(const std::wstring& name) : m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
        m_thread = std::thread([this] {
            const HANDLE waits[2] = {m_stop, m_event};
            while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) ++m_wakes;
        });
    }
    ~CSingletonTask()
    {
        SetEvent(m_stop);
        m_thread.join();
        CloseHandle(m_event);
        CloseHandle(m_stop);
    }
    bool Made() const { return m_event != nullptr; }
    // The wake-ups taken, once at least one was (its count is made on the
    // task's thread, a moment after the start saw it taken), or after 10 s.
    int WakesOnceWoken() const
    {
        for (int waited = 0; m_wakes == 0 && waited < 10000; waited += 10) Sleep(10);
        return m_wakes;
    }

private:
    HANDLE m_stop;
    HANDLE m_event = nullptr;
    std::atomic<int> m_wakes{0};
    std::thread m_thread;
};

TEST(TrayInstance, FirstStartKeepsTheMutexUntilItEnds)
{
    const Names names;
    LogWatch log;
    {
        CTrayInstance first(names.mutex, names.event);
        EXPECT_EQ(CTrayInstance::INSTANCE_FIRST, first.Claim());
        const HANDLE seen = OpenMutexW(SYNCHRONIZE, FALSE, names.mutex.c_str());
        ASSERT_NE(nullptr, seen) << "the first start holds the mutex";
        CloseHandle(seen);
    }
    EXPECT_EQ(nullptr, OpenMutexW(SYNCHRONIZE, FALSE, names.mutex.c_str())) << "gone with the process";
    EXPECT_EQ((std::vector<std::string>{"INFO Create tray alive mutex event."}), log.Lines());

    CTrayInstance again(names.mutex, names.event);
    EXPECT_EQ(CTrayInstance::INSTANCE_FIRST, again.Claim()) << "a start after the first ended runs";
}

TEST(TrayInstance, SecondStartWakesTheFirstAndEnds)
{
    const Names names;
    CTrayInstance first(names.mutex, names.event);
    ASSERT_EQ(CTrayInstance::INSTANCE_FIRST, first.Claim());
    CSingletonTask task(names.event);
    ASSERT_TRUE(task.Made());

    LogWatch log;
    CTrayInstance second(names.mutex, names.event);
    EXPECT_EQ(CTrayInstance::INSTANCE_SECOND, second.Claim());
    EXPECT_EQ(1, task.WakesOnceWoken()) << "the running instance was woken";
    EXPECT_EQ((std::vector<std::string>{"INFO Create tray alive mutex event.", "DEBUG Set tray singleton event success.",
                                        "ERROR Tray alive mutex already exists, program abort."}),
              log.Lines());
}

// The wake-up came as the running instance began its quit: its singleton
// task no longer waits, and it closes the event and ends. The start sees
// that the wake-up was not taken, waits for the instance's end and runs.
TEST(TrayInstance, WakeUpThatAQuittingInstanceNeverTakesStartsOnceItHasEnded)
{
    const Names names;
    auto first = std::make_unique<CTrayInstance>(names.mutex, names.event);
    ASSERT_EQ(CTrayInstance::INSTANCE_FIRST, first->Claim());
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, names.event.c_str());
    ASSERT_NE(nullptr, event);
    LogWatch log;
    bool woken = false;
    std::thread quitting([&] {
        woken = WaitForLine(log, "DEBUG Set tray singleton event success.", 20000);
        CloseHandle(event);
        first.reset();
    });

    CTrayInstance second(names.mutex, names.event);
    EXPECT_EQ(CTrayInstance::INSTANCE_FIRST, second.Claim());
    quitting.join();
    EXPECT_TRUE(woken);
    EXPECT_FALSE(log.With("INFO The running instance did not take the wake-up, wait for its end.").empty());
    EXPECT_EQ("INFO The earlier instance ended, this one starts.", log.Lines().back());
}

TEST(TrayInstance, SecondStartWithoutTheEventWaitsForTheFirstThenEnds)
{
    const Names names;
    CTrayInstance first(names.mutex, names.event);
    ASSERT_EQ(CTrayInstance::INSTANCE_FIRST, first.Claim());

    LogWatch log;
    CTrayInstance second(names.mutex, names.event);
    const ULONGLONG began = GetTickCount64();
    EXPECT_EQ(CTrayInstance::INSTANCE_SECOND, second.Claim());
    EXPECT_GE(GetTickCount64() - began, ULONGLONG(CTrayInstance::kQuittingWaitMs)) << "it waited for a quitting first";
    EXPECT_EQ((std::vector<std::string>{"INFO Create tray alive mutex event.", "ERROR Open tray singleton event failed.",
                                        "INFO Tray alive mutex exists without its singleton event, wait for its end.",
                                        "ERROR Tray alive mutex already exists, program abort."}),
              log.Lines());
}

TEST(TrayInstance, StartWhileTheFirstQuitsRunsOnceItHasEnded)
{
    const Names names;
    auto first = std::make_unique<CTrayInstance>(names.mutex, names.event);
    ASSERT_EQ(CTrayInstance::INSTANCE_FIRST, first->Claim());
    // The first has closed its singleton event; it ends once the second
    // start waits for it.
    LogWatch log;
    bool waited = false;
    std::thread ending([&first, &log, &waited] {
        waited = WaitForLine(log, kWaitsLine, 20000);
        first.reset();
    });

    CTrayInstance second(names.mutex, names.event);
    EXPECT_EQ(CTrayInstance::INSTANCE_FIRST, second.Claim());
    ending.join();
    EXPECT_TRUE(waited) << "the second start did not wait for the first";
    EXPECT_EQ((std::vector<std::string>{"INFO Create tray alive mutex event.", "ERROR Open tray singleton event failed.",
                                        "INFO Tray alive mutex exists without its singleton event, wait for its end.",
                                        "INFO The earlier instance ended, this one starts."}),
              log.Lines());
}

TEST(TrayInstance, InstanceThatMakesItsEventDuringTheWaitIsWoken)
{
    // A first still starting has no event yet: the second wakes it once it
    // is there and ends.
    const Names names;
    CTrayInstance first(names.mutex, names.event);
    ASSERT_EQ(CTrayInstance::INSTANCE_FIRST, first.Claim());
    // The first makes its event once the second start waits for it.
    LogWatch log;
    std::unique_ptr<CSingletonTask> task;
    std::thread starting([&task, &names, &log] {
        WaitForLine(log, kWaitsLine, 20000);
        task = std::make_unique<CSingletonTask>(names.event);
    });

    CTrayInstance second(names.mutex, names.event);
    EXPECT_EQ(CTrayInstance::INSTANCE_SECOND, second.Claim());
    starting.join();
    ASSERT_TRUE(task && task->Made());
    EXPECT_EQ(1, task->WakesOnceWoken()) << "the running instance was woken";
    EXPECT_EQ((std::vector<std::string>{"INFO Create tray alive mutex event.", "ERROR Open tray singleton event failed.",
                                        kWaitsLine, "DEBUG Set tray singleton event success.",
                                        "ERROR Tray alive mutex already exists, program abort."}),
              log.Lines())
        << "the event was there before the second start looked: nothing tested";
}

TEST(TrayInstance, MutexThatCannotBeMadeRunsAsTheFirst)
{
    // Another kind of object already carries the name: no mutex can be made.
    const Names names;
    const HANDLE squatter = CreateEventW(nullptr, TRUE, FALSE, names.mutex.c_str());
    ASSERT_NE(nullptr, squatter);

    LogWatch log;
    CTrayInstance instance(names.mutex, names.event);
    EXPECT_EQ(CTrayInstance::INSTANCE_FIRST, instance.Claim());
    EXPECT_EQ((std::vector<std::string>{"INFO Create tray alive mutex event.",
                                        "ERROR Create tray alive mutex failed!%09[Err:00006]"}),
              log.Lines());
    CloseHandle(squatter);
}

// Runs only as the child of the test below: a second program start.
TEST(TrayInstanceChild, DISABLED_SecondStart)
{
    if (EnvironmentValue(kMutexVariable).empty()) GTEST_SKIP() << "runs only as a child process";
    CTrayInstance start(Wide(EnvironmentValue(kMutexVariable)), Wide(EnvironmentValue(kEventVariable)));
    // The exit code tells the parent what the claim said.
    ExitProcess(start.Claim() == CTrayInstance::INSTANCE_SECOND ? 22 : 11);
}

TEST(TrayInstance, StartInAnotherProcessWakesTheFirst)
{
    Names names;
    names.mutex = L"Global\\" + Wide(UniqueName("PondraTrayAlive"));
    names.event = L"Global\\" + Wide(UniqueName("PondraTraySingleton"));
    CTrayInstance first(names.mutex, names.event);
    ASSERT_EQ(CTrayInstance::INSTANCE_FIRST, first.Claim());
    CSingletonTask task(names.event);
    ASSERT_TRUE(task.Made());

    SetEnvironmentVariableA(kEventVariable, Narrow(names.event).c_str());
    ChildProcess child;
    ASSERT_TRUE(child.StartSelf("TrayInstanceChild.DISABLED_SecondStart", kMutexVariable, Narrow(names.mutex)));
    EXPECT_TRUE(child.WaitForOwnEnd(30000, 22)) << "the second start was told to end";
    EXPECT_EQ(1, task.WakesOnceWoken());
}

} // namespace
