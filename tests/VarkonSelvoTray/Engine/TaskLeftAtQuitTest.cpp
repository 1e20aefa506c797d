// Quitting while a cast task is stuck inside the SDK, in the program's
// order: the quit's release of the SDK waits for that task with what is left
// of the quit and is left, then the tasks' stop (the window object's
// destruction) finds the task still running. No
// thread is ended by force: the log names what was left, the process would
// end with the forced end's own exit code (recorded here instead), and the
// stuck task ends its own way once the SDK returns. A program of its own:
// the left threads outlive the test, so its object is left alive at the end.
#include "CastFixture.h"

#include <mutex>
#include <string>
#include <vector>

namespace {
std::mutex g_endLock;
std::vector<std::pair<UINT, std::string>> g_ends;
void RecordEnd(UINT exitCode, const wchar_t* what)
{
    std::lock_guard<std::mutex> lock(g_endLock);
    g_ends.emplace_back(exitCode, Utf8(what));
}
std::vector<std::pair<UINT, std::string>> Ends()
{
    std::lock_guard<std::mutex> lock(g_endLock);
    return g_ends;
}
} // namespace

TEST_F(CastTest, AQuitLeavesATaskStuckInTheSdkAndEndsWithItsOwnExitCode)
{
    dlg->m_pfnEndProcess = RecordEnd;
    MatchCodes({L"111 111"});
    StandinCommand("delay SetScreenType 6000");
    dlg->m_nAddIndex = 0;
    ASSERT_TRUE(dlg->StartTask(TASK_START_CAST));
    ASSERT_TRUE(WaitForStandinLine("SetScreenType 0", 10000)) << StandinCalls();

    dlg->QuitTray();
    dlg->StopTasks();
    const UINT code = QuitBudget::kForcedEndExitCode;
    ASSERT_NE(0u, code);
    EXPECT_EQ((std::vector<std::pair<UINT, std::string>>{{code, "the mirroring SDK"}, {code, "the Start cast task"}}),
              Ends());
    EXPECT_EQ(1u, log->With("ERROR Mirroring SDK not released in the quit's time (in it: Start cast task).").size());
    EXPECT_EQ(1u, log->With("ERROR Quit: Start cast task did not end in the quit's time; it is left.").size());
    EXPECT_EQ(1u, log->With("ERROR Quit: the Start cast task did not return within the quit's 2000 ms; the process "
                            "ends with exit code " + std::to_string(code) + ".")
                      .size());
    EXPECT_TRUE(log->With("INFO Call IMirror::Release").empty()) << "the release called the SDK under the task";

    // Left, not ended: the task comes back from the SDK and ends its own
    // way, and only then does the release that waited for it call the SDK.
    EXPECT_TRUE(WaitForLog(*log, "INFO Start cast task end.", 20000)) << "the task was ended by force";
    EXPECT_TRUE(WaitForLog(*log, "INFO Call IMirror::Release", 10000));

    // Its threads were left running: the object stays.
    (void)dlg.release();
    (void)view.release();
}
