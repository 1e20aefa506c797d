// The desktop shell is a peer like the others: the program's calls to the
// notification area may not be answered, at the start or at the icon's
// removal, and the start and the quit still run as they should. The shell
// is a stand-in (standins/shell) found before Wine's own, which answers,
// holds every call, or holds the removal, as a hung shell would; each case
// first checks that the program's calls reach it. A close, the settings
// page's Exit, the session's end or taskkill comes then: the process ends
// within the time a start waits for it, counted from when the quit was
// asked for, with exit code 75 when the icon's removal was left, and a
// start 0.5 s later gets its window.
//
// And without a window manager (as on a bare virtual display), Wine waits
// 2 s for one whenever a window that was activated is hidden: the tray
// menu's Exit is not held by its own menu's going.
#include "QuitChecks.h"
#include "SessionEnd.h"
#include "ShellStandin.h"
#include "TrayProgram.h"

#include "HarnessSupport.h"
#include "TestSupport.h"

#include "Engine/QuitBudget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
enum class Ask { Close, SettingsExit, SessionEnd, Taskkill };

struct ShellCase {
    const char* name;
    ShellStandin::Hold hold;
    Ask ask;
    int exitCode; // 75 when the icon's removal is left
};

void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.name; }

// Ends the process as Wine's taskkill does without /f: WM_CLOSE to every
// top-level window of it, the hidden icon window among them.
bool Taskkill(DWORD pid)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    unsigned long code = 1;
    return RunProgram(std::wstring(system) + L"\\taskkill.exe", L"/pid " + std::to_wstring(pid), 20000, code) &&
           code == 0;
}

class ShellQuitTest : public testing::TestWithParam<ShellCase> {
protected:
    void SetUp() override { TrayProgram::WriteSettings({L"language=en"}); }
};
} // namespace

TEST_P(ShellQuitTest, TheQuitEndsWithinItsBudgetAndTheNextStartRuns)
{
    const ShellCase& c = GetParam();
    ShellStandin shell(c.hold);
    ASSERT_TRUE(shell.Start()) << shell.Error();
    ASSERT_TRUE(LeaveFileInTempFolder());
    TrayProgram program;
    program.SetWindowsUnmanaged(true);
    ASSERT_TRUE(program.Launch()) << program.Error();
    const DWORD pid = program.Pid();

    // The program's icon reaches the stand-in: answered, or held while the
    // window comes all the same.
    if (c.hold == ShellStandin::Hold::All) {
        ASSERT_TRUE(shell.WaitForCall("ADD", pid, false, 30000)) << "the program's icon did not reach the shell";
        ASSERT_TRUE(program.WaitForProbe(15000)) << "no window while the shell holds the icon: " << program.Error();
        EXPECT_TRUE(program.WaitForWindowVisible(true)) << "no window while the shell holds the icon";
        EXPECT_FALSE(shell.HasCall("ADD", pid, true));
    } else {
        ASSERT_TRUE(program.WaitForProbe(30000)) << program.Error();
        ASSERT_TRUE(shell.WaitForCall("ADD", pid, true, 15000)) << "the program's icon did not reach the shell";
    }
    const HWND window = program.MainWindow();
    ASSERT_NE(nullptr, window);

    ULONGLONG askedAt = 0;
    std::unique_ptr<SessionEnd> sessionEnd;
    switch (c.ask) {
    case Ask::Close:
        askedAt = GetTickCount64();
        ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
        break;
    case Ask::SettingsExit:
        ASSERT_TRUE(program.Click("configbtn"));
        ASSERT_TRUE(program.WaitForPage(4));
        askedAt = GetTickCount64();
        ASSERT_TRUE(program.Click("configquitbtn"));
        break;
    case Ask::SessionEnd:
        askedAt = GetTickCount64();
        sessionEnd = std::make_unique<SessionEnd>(window);
        break;
    case Ask::Taskkill:
        askedAt = GetTickCount64();
        ASSERT_TRUE(Taskkill(pid));
        break;
    }
    ExpectQuitEndsInTimeAndAStartRuns(program, askedAt, c.exitCode);
    if (c.exitCode == int(QuitBudget::kForcedEndExitCode))
        EXPECT_TRUE(program.LogHas(pid, "the tray icon's removal did not return within the quit's"))
            << "the log does not say that the icon's removal was left";
    else
        EXPECT_TRUE(shell.HasCall("DELETE", pid, true)) << "the icon was not removed";
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellQuitTest,
    testing::Values(
        ShellCase{"CloseWithAShellThatAnswers", ShellStandin::Hold::None, Ask::Close, 0},
        ShellCase{"CloseWhileTheShellHangsAtTheRemoval", ShellStandin::Hold::Removal, Ask::Close,
                  int(QuitBudget::kForcedEndExitCode)},
        ShellCase{"SettingsExitWhileTheShellHangsAtTheRemoval", ShellStandin::Hold::Removal, Ask::SettingsExit,
                  int(QuitBudget::kForcedEndExitCode)},
        ShellCase{"TaskkillWhileTheShellHangsAtTheRemoval", ShellStandin::Hold::Removal, Ask::Taskkill,
                  int(QuitBudget::kForcedEndExitCode)},
        ShellCase{"CloseDuringAStartTheShellDoesNotAnswer", ShellStandin::Hold::All, Ask::Close,
                  int(QuitBudget::kForcedEndExitCode)},
        ShellCase{"SessionEndDuringAStartTheShellDoesNotAnswer", ShellStandin::Hold::All, Ask::SessionEnd,
                  int(QuitBudget::kForcedEndExitCode)}),
    [](const testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

TEST(ShellAnswersLateTest, TheIconComesWhenTheShellAnswersAndGoesAtTheQuit)
{
    TrayProgram::WriteSettings({L"language=en"});
    ShellStandin shell(ShellStandin::Hold::All);
    ASSERT_TRUE(shell.Start()) << shell.Error();
    TrayProgram program;
    program.SetWindowsUnmanaged(true);
    ASSERT_TRUE(program.Launch()) << program.Error();
    const DWORD pid = program.Pid();
    ASSERT_TRUE(shell.WaitForCall("ADD", pid, false, 30000)) << "the program's icon did not reach the shell";
    ASSERT_TRUE(program.WaitForProbe(15000)) << "no window while the shell holds the icon: " << program.Error();
    EXPECT_TRUE(program.WaitForWindowVisible(true));

    shell.Release();
    EXPECT_TRUE(shell.WaitForCall("ADD", pid, true, 10000)) << "the icon did not come once the shell answered";
    ASSERT_TRUE(program.Click("configbtn"));
    ASSERT_TRUE(program.WaitForPage(4));
    const ULONGLONG askedAt = GetTickCount64();
    ASSERT_TRUE(program.Click("configquitbtn"));
    ExpectQuitEndsInTimeAndAStartRuns(program, askedAt, 0);
    EXPECT_TRUE(shell.HasCall("DELETE", pid, true)) << "the icon was not removed";
}

// Wine's own shell here, and the program's windows handed to a window
// manager that is not there. The user keeps the window in the tray and
// quits from the tray menu.
TEST(WithoutAWindowManagerTest, TheTrayMenusExitEndsInTimeAndTheNextStartRuns)
{
    TrayProgram::WriteSettings({L"language=en"});
    ASSERT_TRUE(LeaveFileInTempFolder());
    TrayProgram program;
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_TRUE(program.Click("closebtn"));
    ASSERT_TRUE(program.WaitForWindowVisible(false));
    // Beside the program's icon, so that its removal leaves Wine's tray
    // window, which takes 2 s to hide without a window manager.
    const TrayNeighbour neighbour(program);
    ASSERT_TRUE(neighbour.Added());

    const POINT trayIcon = {13, 32};
    TrayProgram::ClickAt(trayIcon, true);
    ASSERT_TRUE(Eventually([&] { return program.Window("TrayMenu.xml").visible; }, 5000)) << "no tray menu";
    const ProbedControl exit = program.PlacedControl("trayquitelement");
    ASSERT_TRUE(exit.visible);
    const ULONGLONG askedAt = GetTickCount64();
    TrayProgram::ClickAt(exit.Centre());
    ExpectQuitEndsInTimeAndAStartRuns(program, askedAt, 0);
}
