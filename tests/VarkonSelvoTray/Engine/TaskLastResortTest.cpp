// Quitting while a cast task is stuck inside the SDK: the bounded wait for
// the tasks passes, the log names the task and only then is its thread ended
// by force (the last resort). The SDK's release then cannot get the SDK lock
// that the ended thread held; it is left after its own bound, the log says
// so and the process would end (here the ending is recorded instead). A
// program of its own: the ended thread leaves the SDK lock of its object
// held for good, so the object is left alive at the end.
#include "CastFixture.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<int> g_endCalls{0};
std::atomic<UINT> g_exitCode{99};
void RecordEnd(UINT exitCode)
{
    g_exitCode = exitCode;
    ++g_endCalls;
}
} // namespace

TEST_F(CastTest, ATaskStuckInTheSdkIsEndedByForceWithALogLineAndTheReleaseIsLeftAfterItsBound)
{
    dlg->m_pfnEndProcess = RecordEnd;
    MatchCodes({L"111 111"});
    StandinCommand("delay SetScreenType 60000");
    dlg->m_nAddIndex = 0;
    ASSERT_TRUE(dlg->StartTask(TASK_START_CAST));
    ASSERT_TRUE(WaitForStandinLine("SetScreenType 0", 10000)) << StandinCalls();

    dlg->StopTasks();
    EXPECT_EQ(1u, log->With("ERROR Start cast task did not end in 1000 ms, terminate it (last resort).").size());
    EXPECT_TRUE(log->With("INFO Start cast task end.").empty());
    EXPECT_EQ(0u, g_endCalls.load()) << "the tasks' stop ended the process";

    const ULONGLONG before = GetTickCount64();
    dlg->ReleaseMirror();
    std::printf("[ measured ] the release was left after %llu ms\n", GetTickCount64() - before);
    EXPECT_EQ(1u, log->With("ERROR Mirroring SDK not released within 1200 ms (in it: Start cast task).").size());
    EXPECT_EQ(1u, log->With("ERROR Quit: the mirroring SDK did not return; the process ends without it.").size());
    EXPECT_EQ(1, g_endCalls.load());
    EXPECT_EQ(0u, g_exitCode.load());
    EXPECT_TRUE(log->With("INFO Call IMirror::Release").empty()) << "the release called the SDK";

    // Its release thread waits for the lock for good: the object stays.
    (void)dlg.release();
    (void)view.release();
}
