// The start-up is a state of the quit like any other. While the program
// starts, the mirroring SDK's initialisation is slow (it returns within the
// quit's time) or stuck (it does not return for a minute); a close from
// another program or the session's end comes then. The quit runs within its
// budget counted from when it was asked for, nothing of the start goes on
// after it, and a start made 0.5 s later gets its window. A second start
// during the start-up brings the starting instance's window up.
#include "QuitChecks.h"
#include "SessionEnd.h"
#include "TrayProgram.h"

#include "HarnessSupport.h"
#include "TestSupport.h"

#include "Engine/QuitBudget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// The stand-in SDK's Init: long enough that the quit is asked for while it
// runs, short enough to return within the quit's time; or a minute.
const char kSlowInit[] = "delay Init 1500";
const char kStuckInit[] = "delay Init 60000";
// Logged by the program right before it calls the SDK's Init.
const char kInitCalled[] = "INFO\tCall IMirror::Init";

enum class Ask { Close, SessionEnd };

struct StartCase {
    const char* name;
    const char* sdkScript;
    Ask ask;
    int exitCode; // 75 when the SDK's initialisation is left
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// Starts the program with the stand-in SDK scripted; true once it calls the
// SDK's Init.
bool LaunchIntoInit(TrayProgram& program, const char* sdkScript)
{
    program.SetWindowsUnmanaged(true);
    SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_SCRIPT", Wide(sdkScript).c_str());
    const bool launched = program.Launch();
    SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_SCRIPT", nullptr);
    return launched && Eventually([&] { return LogHasLine(program, program.Pid(), kInitCalled); }, 30000);
}

class StartQuitTest : public testing::TestWithParam<StartCase> {
protected:
    void SetUp() override { TrayProgram::WriteSettings({L"language=en"}); }
};
} // namespace

TEST_P(StartQuitTest, TheQuitEndsTheStartWithinItsBudgetAndTheNextStartRuns)
{
    const StartCase& c = GetParam();
    ASSERT_TRUE(LeaveFileInTempFolder());
    TrayProgram program;
    ASSERT_TRUE(LaunchIntoInit(program, c.sdkScript)) << "the program did not reach the SDK's Init";
    const DWORD pid = program.Pid();
    // Beside the program's icon, so that its removal leaves Wine's tray
    // window, which takes 2 s to hide without a window manager.
    const TrayNeighbour neighbour(program);
    const HWND window = program.MainWindow();
    ASSERT_NE(nullptr, window);

    const ULONGLONG askedAt = GetTickCount64();
    std::unique_ptr<SessionEnd> sessionEnd;
    if (c.ask == Ask::Close) ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    else sessionEnd = std::make_unique<SessionEnd>(window);
    ExpectQuitEndsInTimeAndAStartRuns(program, askedAt, c.exitCode);

    // Nothing of the start went on once the quit began.
    EXPECT_FALSE(program.LogHas(pid, "Create main window failed")) << "the start went on";
    for (const char* task : {"Apply codec task start.", "Check update task start."}) {
        bool afterQuit = false, quitting = false;
        for (const std::string& line : program.LogLines(pid)) {
            quitting = quitting || line.find("Close asked for from outside") != std::string::npos ||
                       line.find("The session ends") != std::string::npos;
            afterQuit = afterQuit || (quitting && line.find(task) != std::string::npos);
        }
        EXPECT_FALSE(afterQuit) << task << " after the quit began";
    }
}

INSTANTIATE_TEST_SUITE_P(
    DuringTheStart, StartQuitTest,
    testing::Values(StartCase{"CloseDuringASlowInitialisation", kSlowInit, Ask::Close, 0},
                    StartCase{"CloseDuringAStuckInitialisation", kStuckInit, Ask::Close,
                              int(QuitBudget::kForcedEndExitCode)},
                    StartCase{"SessionEndDuringASlowInitialisation", kSlowInit, Ask::SessionEnd, 0},
                    StartCase{"SessionEndDuringAStuckInitialisation", kStuckInit, Ask::SessionEnd,
                              int(QuitBudget::kForcedEndExitCode)}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(StartTwiceTest, ASecondStartDuringTheStartBringsTheWindowUp)
{
    TrayProgram::WriteSettings({L"language=en"});
    TrayProgram program;
    ASSERT_TRUE(LaunchIntoInit(program, kSlowInit)) << "the program did not reach the SDK's Init";
    const DWORD pid = program.Pid();

    DWORD second = 0;
    EXPECT_EQ(0, TrayProgram::RunSecondInstance(second));
    EXPECT_TRUE(program.LogHas(second, "DEBUG\tSet tray singleton event success."));
    // The starting instance takes the wake-up and shows its window for it.
    EXPECT_TRUE(program.WaitForLog(pid, "DEBUG\tRequest show tray window.", 10000))
        << "the wake-up was dropped:" << [&] {
               std::string lines;
               for (const std::string& line : program.LogLines(pid))
                   if (line.find("ingleton") != std::string::npos) lines += "\n  " + line;
               return lines;
           }();
    ASSERT_TRUE(program.WaitForProbe(15000)) << program.Error();
    EXPECT_TRUE(program.WaitForWindowVisible(true));
    const TrayNeighbour neighbour(program);
    if (program.Click("configbtn") && program.WaitForPage(4, 3000)) program.Click("configquitbtn");
    EXPECT_EQ(0, program.WaitForExit(20000));
}
