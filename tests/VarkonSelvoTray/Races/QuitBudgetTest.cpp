// The quit as a whole within its one budget, whatever it waits for: a task
// that does not return is left (never ended by force), the log says what
// was left and the process ends itself with the exit code README names,
// within the time a start made during the quit waits for it; that start
// runs.
//
// What hangs here: the installer's start (the .msi verb's stand-in that
// never gets ready, so the download task stays inside the shell), the
// broker (held still), the SDK (the stand-in scripted to take a minute over
// stopping and releasing) and the mouse task (its thread held still by the
// test, as a task that does not come back from a call).
#include "RemoteStage.h"
#include "StuckInstallerVerb.h"

#include "Engine/QuitBudget.h"

#include "HarnessSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
// The forced end's exit code as README names it ("... exit code <n>"), -1
// when it names none.
int ReadmeExitCode()
{
    std::ifstream readme(std::string(PONDRA_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << readme.rdbuf();
    std::smatch found;
    const std::string all = text.str();
    // The sentence may break anywhere between its words.
    static const std::regex kSentence("ends\\s+itself\\s+with\\s+exit\\s+code\\s+([0-9]+)");
    return std::regex_search(all, found, kSentence) ? std::atoi(found[1].str().c_str()) : -1;
}

// The thread id of the last line of the process's log with this text (0
// when there is none), read from the log file's "TID" field.
DWORD LoggedThread(DWORD pid, const std::string& text)
{
    std::ifstream file(Narrow(TrayProgram::DataDir() + L"log\\Pondra.log"), std::ios::binary);
    const std::string pidField = "\tPID:" + std::to_string(pid) + "\t";
    DWORD thread = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.find(pidField) == std::string::npos || line.find("LogInfo:" + text) == std::string::npos) continue;
        const size_t at = line.find("\tTID:");
        if (at != std::string::npos) thread = DWORD(std::strtoul(line.c_str() + at + 5, nullptr, 10));
    }
    return thread;
}

// The version the stand-in service offers, with a real installer.
const char kNewVersion[] = R"("version":{"versioncode":"9.9.9","remark":"fixes","installer":{"marker":"quitbudget"}})";

// The user takes the update the notice offers; true once the stand-in
// installer runs, with the program's start of it waiting in the shell.
bool TakeTheUpdate(TrayProgram& program, const StuckInstallerVerb& verb)
{
    return Eventually([&] { return program.Window("NotifyWnd.xml").visible; }, 20000) &&
           program.Click("notifyconfirmbtn") && verb.WaitStarted(30000);
}

// Quits from the tray menu; once the quit has begun (the singleton event is
// closed), a second start is made. True when both happened.
bool QuitAndStartAgain(TrayProgram& program, TrayProgram& next, ULONGLONG& clicked)
{
    if (!program.ChooseFromTrayMenu("trayquitelement", &clicked)) return false;
    if (!program.WaitForLog(program.Pid(), "Singleton event closed: a start waits for this instance to end.", 10000))
        return false;
    next.SetWindowsUnmanaged(true);
    return next.Launch();
}

// The program's exit code once it ended within the time a start waits for
// a quitting instance, counted from the quit's click; -1 when it took longer
// (it is waited for a while more, so that it does not outlive the test).
int ExitWithinTheStartsWait(TrayProgram& program, ULONGLONG clicked)
{
    const ULONGLONG spent = GetTickCount64() - clicked;
    const int left = spent < QuitBudget::kStartWaitsMs ? int(QuitBudget::kStartWaitsMs - spent) : 0;
    const int code = program.WaitForExit(left);
    ReportDuration("quit_ms", (long long)(GetTickCount64() - clicked));
    if (code == -1) program.WaitForExit(15000);
    return code;
}

class QuitBudgetTest : public RemoteControlStageTest {};
} // namespace

TEST_F(QuitBudgetTest, ATaskStuckPastTheBudgetIsLeftAndTheProcessEndsWithItsOwnExitCode)
{
    const int readmeCode = ReadmeExitCode();
    ASSERT_GT(readmeCode, 0) << "README names no exit code of the forced end";
    StuckInstallerVerb verb;
    ASSERT_TRUE(verb.Set()) << "the .msi verb could not be changed";
    ASSERT_TRUE(SetTableWith(kNewVersion));
    StagedProgram staged;
    TrayProgram& program = staged.Program();
    program.SetVersionService(RoomsStage::Get().VersionService());
    std::string error;
    ASSERT_TRUE(staged.Start(error)) << error;
    const DWORD pid = program.Pid();
    ASSERT_TRUE(TakeTheUpdate(program, verb)) << staged.LogAbout("Download");

    TrayProgram next;
    ULONGLONG clicked = 0;
    ASSERT_TRUE(QuitAndStartAgain(program, next, clicked)) << next.Error();
    const int exitCode = ExitWithinTheStartsWait(program, clicked);
    EXPECT_EQ(readmeCode, exitCode) << "-1: it took longer than a start waits for it" << staged.LogAbout("Quit");
    // The log names the task, and its last line says why the process ended.
    EXPECT_TRUE(program.LogHas(pid, "ERROR\tQuit: Download update task did not end in the quit's time; it is left."))
        << staged.LogAbout("Quit");
    const std::vector<std::string> lines = program.LogLines(pid);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("ERROR\tQuit: the Download update task did not return within the quit's 2000 ms; the process ends "
              "with exit code " + std::to_string(readmeCode) + ".",
              lines.back());
    // No thread was ended by force.
    EXPECT_TRUE(staged.LogWith("terminate").empty()) << staged.LogAbout("terminate");

    EXPECT_TRUE(next.WaitForProbe(15000)) << "the start during the quit did not run: " << next.Error();
    EXPECT_FALSE(next.LogHas(next.Pid(), "program abort"));
    StagedProgram::QuitByUser(next);
}

TEST_F(QuitBudgetTest, WithTheInstallersStartTheBrokerTheMouseTaskAndTheSdkStuckAStartDuringTheQuitRuns)
{
    StuckInstallerVerb verb;
    ASSERT_TRUE(verb.Set()) << "the .msi verb could not be changed";
    StagedProgram staged("delay Stop 60000;delay Release 60000");
    TrayProgram& program = staged.Program();
    program.SetVersionService(RoomsStage::Get().VersionService());
    ASSERT_NO_FATAL_FAILURE(StartRemoteControl(staged));
    const DWORD pid = program.Pid();
    const DWORD mouseTask = LoggedThread(pid, "Capture mouse task start.");
    ASSERT_NE(0u, mouseTask) << "no mouse task runs";

    // An update offered now, taken from the tray menu's check.
    ASSERT_TRUE(SetTableWith(kNewVersion));
    ASSERT_TRUE(program.ChooseFromTrayMenu("trayupdateelement"));
    ASSERT_TRUE(TakeTheUpdate(program, verb)) << staged.LogAbout("Download");
    ASSERT_TRUE(Broker().Freeze()) << Broker().Error();
    const HANDLE mouse = OpenThread(THREAD_SUSPEND_RESUME, FALSE, mouseTask);
    ASSERT_NE(nullptr, mouse);
    ASSERT_NE(DWORD(-1), SuspendThread(mouse));

    TrayProgram next;
    ULONGLONG clicked = 0;
    ASSERT_TRUE(QuitAndStartAgain(program, next, clicked)) << next.Error();
    EXPECT_NE(-1, ExitWithinTheStartsWait(program, clicked)) << "it took longer than a start waits for it"
                                                              << staged.LogAbout("Quit");
    EXPECT_TRUE(next.WaitForProbe(15000)) << "the start during the quit did not run: " << next.Error()
                                          << staged.LogAbout("Quit");
    EXPECT_FALSE(next.LogHas(next.Pid(), "program abort"));
    // What the quit found stuck: the installer's start, the broker (the
    // phone's last status), the mouse task, the SDK.
    EXPECT_TRUE(program.LogHas(pid, "WARN\tQuit: the installer's start holds the quit guard; the temp folder stays."));
    EXPECT_TRUE(program.LogHas(pid, "WARN\tCMqttMgr disconnects with a status message still in flight."));
    EXPECT_FALSE(staged.LogWith("Capture mouse task did not end in").empty()) << staged.LogAbout("mouse");
    EXPECT_TRUE(program.LogHas(pid, "ERROR\tQuit: the mirroring SDK did not return within the quit's 2000 ms; the "
                                    "process ends with exit code " +
                                        std::to_string(QuitBudget::kForcedEndExitCode) + "."));
    EXPECT_FALSE(staged.LogWith("Mirroring SDK not released in the quit's time").empty()) << staged.LogAbout("Quit");

    CloseHandle(mouse);
    StagedProgram::QuitByUser(next);
    ASSERT_TRUE(Broker().Thaw()) << Broker().Error();
}
