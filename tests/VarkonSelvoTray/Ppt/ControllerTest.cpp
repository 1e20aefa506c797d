// The slide-show controller's status machine, driven step by step: a
// scripted automation gives the programs' state and a step clock lets each
// of the status thread's waits end when the test says so.
#include "Ppt/PPTController.h"
#include "Ppt/PPTTask.h"

#include "LogLines.h"
#include "StatusText.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The programs' state as the test sets it, and what the controller asked.
class CScriptedAutomation : public IPPTAutomation {
public:
    void Set(const PPTStatus& state)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_state = state;
    }
    std::vector<unsigned> Posted()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_posted;
    }
    int Reads() const { return m_reads; }
    // Whether the reading thread was in the multithreaded apartment at its first read.
    int ReaderInMta() const { return m_readerInMta; }

    void PostTask(unsigned task) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posted.push_back(task);
    }
    bool HavePresentation() override
    {
        if (m_readerInMta < 0) {
            // A thread already in the multithreaded apartment cannot change to a single-threaded one.
            const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            m_readerInMta = hr == RPC_E_CHANGED_MODE;
            if (SUCCEEDED(hr)) CoUninitialize();
        }
        ++m_reads;
        std::lock_guard<std::mutex> guard(m_lock);
        return m_state.bHavePPT;
    }
    void ReadShowState(bool& onPlay, int& total, int& current) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        onPlay = m_state.bIsOnPlay;
        total = m_state.iTotalPages;
        current = m_state.iCurPage;
        if (m_flipAfterConfirm && ++m_showReads % 2 == 0) m_state = m_state == m_a ? m_b : m_a;
    }
    // Alternates between `a` and `b`, one stored state after the other.
    void Alternate(const PPTStatus& a, const PPTStatus& b)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_a = a;
        m_b = b;
        m_state = a;
        m_flipAfterConfirm = true;
    }

private:
    std::mutex m_lock;
    PPTStatus m_state;
    std::vector<unsigned> m_posted;
    std::atomic<int> m_reads{0};
    std::atomic<int> m_readerInMta{-1};
    bool m_flipAfterConfirm = false;
    int m_showReads = 0;
    PPTStatus m_a, m_b;
};

// Each wait of the status thread lasts until the test lets it end.
class CStepClock : public IPPTClock {
public:
    CStepClock()
    {
        m_asked = CreateSemaphoreW(nullptr, 0, 1000, nullptr);
        m_go = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    ~CStepClock()
    {
        CloseHandle(m_asked);
        CloseHandle(m_go);
    }
    bool Sleep(DWORD ms, HANDLE stop) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_requests.push_back(ms);
        }
        ReleaseSemaphore(m_asked, 1, nullptr);
        HANDLE handles[2] = {m_go, stop};
        return WaitForMultipleObjects(2, handles, FALSE, 60000) == WAIT_OBJECT_0;
    }
    // The length of the status thread's next wait, once it waits; 0 when it does not.
    DWORD Waiting()
    {
        if (WaitForSingleObject(m_asked, 10000) != WAIT_OBJECT_0) return 0;
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests[m_taken++];
    }
    // Ends the wait.
    void Go() { SetEvent(m_go); }

private:
    std::mutex m_lock;
    std::vector<DWORD> m_requests;
    size_t m_taken = 0;
    HANDLE m_asked;
    HANDLE m_go;
};

// Waits that never last (until the controller stops).
class CFastClock : public IPPTClock {
public:
    bool Sleep(DWORD, HANDLE stop) override { return WaitForSingleObject(stop, 0) == WAIT_TIMEOUT; }
};

class ControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        log = std::make_unique<LogWatch>();
        controller = std::make_unique<CPPTController>(automation, clock);
        ASSERT_EQ(500u, clock.Waiting()); // the first poll's wait
    }
    void TearDown() override { controller.reset(); }

    // Lets the status thread's current wait end and returns the length of
    // the next one.
    DWORD Step()
    {
        clock.Go();
        return clock.Waiting();
    }
    // Sets the programs' state and lets the controller take it up: the
    // waits it asked for on the way, up to the next poll's wait.
    std::vector<DWORD> Change(const PPTStatus& state)
    {
        automation.Set(state);
        std::vector<DWORD> waits;
        for (DWORD ms = Step(); ms && waits.size() < 5; ms = Step()) {
            waits.push_back(ms);
            if (controller->GetStatus() == state && ms == 500 && waits.size() > 1) break;
        }
        return waits;
    }
    std::vector<std::string> ChangeLines() const { return log->With("CPPTController found PPT status changes"); }

    CScriptedAutomation automation;
    CStepClock clock;
    std::unique_ptr<LogWatch> log;
    std::unique_ptr<CPPTController> controller;
};

std::string ChangeLine(const PPTStatus& s) { return "INFO CPPTController found PPT status changes: " + Text(s); }

} // namespace

TEST_F(ControllerTest, UnchangedStateIsReadEveryHalfSecondAndNothingIsStored)
{
    for (int i = 0; i < 3; ++i) EXPECT_EQ(500u, Step());
    EXPECT_EQ(3, automation.Reads());
    PPTStatus status;
    EXPECT_FALSE(controller->TakeStatus(status));
    EXPECT_EQ(Text(PPTStatus()), Text(status));
    EXPECT_TRUE(ChangeLines().empty());
    EXPECT_EQ(0, controller->GetState());
}

TEST_F(ControllerTest, OpenedPresentationIsStoredAfterTheSettleWaitAndTheConfirmingRead)
{
    automation.Set(Status(true, false, 5, 0));
    EXPECT_EQ(2000u, Step()); // a presentation has appeared: let it settle
    PPTStatus status;
    EXPECT_FALSE(controller->TakeStatus(status));
    EXPECT_EQ(500u, Step()); // a change: confirm it
    EXPECT_FALSE(controller->TakeStatus(status));
    EXPECT_EQ(500u, Step()); // stored; the next poll
    // 500 + 2000 + 500 ms after the poll before it: roughly 3 s after the presentation opened.
    EXPECT_TRUE(controller->TakeStatus(status));
    EXPECT_EQ(Text(Status(true, false, 5, 0)), Text(status));
    EXPECT_FALSE(controller->TakeStatus(status)); // taking clears the flag
    EXPECT_EQ((std::vector<std::string>{ChangeLine(status)}), ChangeLines());
    EXPECT_EQ(1, controller->GetState());
}

TEST_F(ControllerTest, ShowThatHasNotSettledOnASlideIsStoredButNotReported)
{
    Change(Status(true, false, 5, 0));
    PPTStatus status;
    controller->TakeStatus(status);

    EXPECT_EQ((std::vector<DWORD>{500, 500}), Change(Status(true, true, 5, 0)));
    EXPECT_FALSE(controller->TakeStatus(status));
    EXPECT_EQ(Text(Status(true, true, 5, 0)), Text(status));
    EXPECT_EQ(2, controller->GetState());

    EXPECT_EQ((std::vector<DWORD>{500, 500}), Change(Status(true, true, 5, 1)));
    EXPECT_TRUE(controller->TakeStatus(status));
    EXPECT_EQ(Text(Status(true, true, 5, 1)), Text(status));
    EXPECT_EQ((std::vector<std::string>{ChangeLine(Status(true, false, 5, 0)), ChangeLine(Status(true, true, 5, 0)),
                                        ChangeLine(Status(true, true, 5, 1))}),
              ChangeLines());
}

TEST_F(ControllerTest, ChangeThatRevertsDuringTheConfirmationIsStoredRevertedAndStillReported)
{
    Change(Status(true, false, 5, 0));
    PPTStatus status;
    controller->TakeStatus(status);
    const size_t linesBefore = ChangeLines().size();

    automation.Set(Status(true, true, 5, 1));
    EXPECT_EQ(500u, Step()); // seen: confirming
    automation.Set(Status(true, false, 5, 0));
    EXPECT_EQ(500u, Step());
    EXPECT_TRUE(controller->TakeStatus(status));
    EXPECT_EQ(Text(Status(true, false, 5, 0)), Text(status));
    ASSERT_EQ(linesBefore + 1, ChangeLines().size());
    EXPECT_EQ(ChangeLine(Status(true, false, 5, 0)), ChangeLines().back());
}

TEST_F(ControllerTest, ClosedPresentationNeedsNoSettleWait)
{
    Change(Status(true, false, 5, 0));
    EXPECT_EQ((std::vector<DWORD>{500, 500}), Change(Status(false, false, 0, 0)));
    PPTStatus status;
    EXPECT_TRUE(controller->TakeStatus(status));
    EXPECT_EQ(Text(PPTStatus()), Text(status));
    EXPECT_EQ(0, controller->GetState());
}

TEST_F(ControllerTest, StateCodeFollowsTheShowFirstThenThePresentation)
{
    struct Case {
        PPTStatus status;
        int state;
    };
    const Case cases[] = {
        {Status(true, false, 3, 0), 1},
        {Status(true, true, 3, 2), 2},
        {Status(false, true, 0, 2), 2}, // a running show counts whatever the presentation reads
        {Status(false, false, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.status));
        Change(c.status);
        EXPECT_EQ(Text(c.status), Text(controller->GetStatus()));
        EXPECT_EQ(c.state, controller->GetState());
    }
}

TEST_F(ControllerTest, StatusThreadLogsItsStartAndJoinsTheMultithreadedApartmentBeforeReading)
{
    EXPECT_EQ(500u, Step());
    EXPECT_EQ(1, automation.ReaderInMta());
    EXPECT_EQ(1u, log->With("INFO Check PPT status task start.").size());
}

TEST_F(ControllerTest, CommandsPostTheirTasksInOrder)
{
    controller->StartShow();
    controller->NextPage();
    controller->NextPage();
    controller->PrevPage();
    controller->ExitShow();
    EXPECT_EQ((std::vector<unsigned>{PPT_TASK_START_SHOW, PPT_TASK_NEXT, PPT_TASK_NEXT, PPT_TASK_PREVIOUS,
                                     PPT_TASK_EXIT}),
              automation.Posted());
}

TEST_F(ControllerTest, DestroyingTheControllerEndsItsStatusThreadEvenInTheSettleWait)
{
    automation.Set(Status(true, false, 5, 0));
    EXPECT_EQ(2000u, Step());
    const int reads = automation.Reads();
    controller.reset(); // returns only once the status thread has ended
    EXPECT_EQ(reads, automation.Reads());
    EXPECT_TRUE(ChangeLines().empty());
}

TEST(PptControllerSnapshot, ReadersAlwaysGetOneStoredStateWhole)
{
    CScriptedAutomation automation;
    CFastClock clock;
    const PPTStatus a = Status(true, true, 10, 3);
    const PPTStatus b = Status(false, false, 20, 7);
    automation.Alternate(a, b);
    CPPTController controller(automation, clock);
    int mixed = 0, seenA = 0, seenB = 0;
    const ULONGLONG deadline = GetTickCount64() + 1500;
    while (GetTickCount64() < deadline || seenA == 0 || seenB == 0) {
        PPTStatus status;
        if (GetTickCount64() % 2)
            status = controller.GetStatus();
        else
            controller.TakeStatus(status);
        if (status == a)
            ++seenA;
        else if (status == b)
            ++seenB;
        else if (status != PPTStatus())
            ++mixed;
        if (GetTickCount64() > deadline + 10000) break;
    }
    EXPECT_EQ(0, mixed);
    EXPECT_LT(0, seenA);
    EXPECT_LT(0, seenB);
}
