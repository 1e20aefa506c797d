// Quitting ends the process whatever the mirroring SDK does: the SDK's
// release waits for it only for what is left of the quit, then the log
// names what was left and the process ends itself with the forced end's exit
// code. A start made during such a quit waits for it and runs. The stand-in
// SDK hangs for 60 s, much longer than the quit's budget; so does its
// initialisation in the last case, which the start does not wait for.
#include "RoomsStage.h"

#include "Engine/QuitBudget.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
struct StuckSdk {
    const char* name;
    const char* script;    // the stand-in SDK's commands
    bool cast;             // a cast runs when the user quits
    bool removeRoom;       // a room is being removed when the user quits
    const char* heldBy;    // what the log names as inside the SDK; null: the stop or the release
};

void PrintTo(const StuckSdk& c, std::ostream* out) { *out << c.name; }

class QuitBoundTest : public testing::TestWithParam<StuckSdk> {};

bool SdkCalled(const StagedProgram& staged, const std::string& operation)
{
    for (const std::string& call : staged.SdkCalls())
        if (call.compare(0, operation.size(), operation) == 0) return true;
    return false;
}
} // namespace

TEST_P(QuitBoundTest, TheProcessEndsWhileTheSdkHangsAndTheNextStartRuns)
{
    const StuckSdk& c = GetParam();
    StagedProgram staged(c.script);
    std::string error;
    ASSERT_TRUE(staged.Start(error)) << error;
    if (c.cast) {
        ASSERT_TRUE(staged.Cast(c.removeRoom ? std::vector<int>{1} : std::vector<int>{}, error)) << error;
    }
    TrayProgram& program = staged.Program();
    const DWORD pid = program.Pid();
    // An SDK that does not come back from its initialisation does not hold
    // the start: the window is there (Start waited for its page).
    if (!c.cast) {
        EXPECT_TRUE(program.WaitForLog(pid, "INFO\tCall IMirror::Init", 10000));
        EXPECT_FALSE(program.LogHas(pid, "Call IMirror::Init succeed!"));
    }
    if (c.removeRoom) {
        ASSERT_TRUE(Eventually([&] { return program.Control("subscreenstop1btn").enabled; }, 5000));
        ASSERT_TRUE(program.Click("subscreenstop1btn"));
        ASSERT_TRUE(Eventually([&] { return SdkCalled(staged, "UpdateReceivers"); }, 10000))
            << "the removal did not reach the SDK";
    }

    ULONGLONG clicked = 0;
    ASSERT_TRUE(program.ChooseFromTrayMenu("trayquitelement", &clicked));
    // A start while the quit goes on: it must wait for this process.
    ASSERT_TRUE(program.WaitForLog(pid, "Quit tray and good bye!", 10000));
    TrayProgram next;
    next.SetWindowsUnmanaged(true);
    ASSERT_TRUE(next.Launch()) << next.Error();

    const int exitCode = program.WaitForExit(15000);
    const ULONGLONG took = GetTickCount64() - clicked;
    RecordProperty("quit_ms", int(took));
    std::printf("[ measured ] %s: the process ended %llu ms after the quit was chosen\n", c.name, took);
    EXPECT_EQ(int(QuitBudget::kForcedEndExitCode), exitCode)
        << "the program did not end itself while the SDK hangs" << staged.LogAbout("Mirror");
    const std::string left = "ERROR\tMirroring SDK not released in the quit's time (in it: ";
    EXPECT_TRUE(c.heldBy ? program.LogHas(pid, left + c.heldBy + ").")
                         : program.LogHas(pid, left + "Stop cast task).") ||
                               program.LogHas(pid, left + "IMirror::Release)."))
        << staged.LogAbout("Mirroring SDK");
    EXPECT_TRUE(program.LogHas(pid, "ERROR\tQuit: the mirroring SDK did not return within the quit's 2000 ms; the "
                                    "process ends with exit code " +
                                        std::to_string(QuitBudget::kForcedEndExitCode) + "."));
    EXPECT_TRUE(program.LogHas(pid, "INFO\tSingleton event closed: a start waits for this instance to end."));

    EXPECT_TRUE(next.WaitForProbe(15000)) << "the start during the quit did not run: " << next.Error();
    EXPECT_FALSE(next.LogHas(next.Pid(), "program abort"));
    StagedProgram::QuitByUser(next);
}

INSTANTIATE_TEST_SUITE_P(
    StuckSdk, QuitBoundTest,
    testing::Values(StuckSdk{"HangsInStopAndRelease", "delay Stop 60000;delay Release 60000", true, false, nullptr},
                    StuckSdk{"HangsInARemoval", "delay UpdateReceivers 60000", true, true, "Stop cast task"},
                    StuckSdk{"HangsInItsInitialisation", "delay Init 60000", false, false, "Init mirror"}),
    [](const testing::TestParamInfo<StuckSdk>& info) { return std::string(info.param.name); });
