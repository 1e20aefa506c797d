// Quitting while the phone drives the slide show: the phone learns that
// remote control ended before the program leaves the broker, and a broker
// that hangs (held still with SIGSTOP) does not hold the quit: the program
// waits for its answer only briefly, then leaves it, and a start made during
// the quit runs. A close asked for by another program (a task manager's
// "End task", taskkill, a program closing the window it sees) and the end of
// the user's session run the same quit as the menu's Exit.
#include "RemoteStage.h"

#include "TestSupport.h"
#include "TrayIconEntry.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

namespace {
// The index of the last line with the text, -1 if none.
int LastIndexOf(const std::vector<std::string>& lines, const std::string& text)
{
    int found = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) found = int(i);
    return found;
}

class RemoteControlQuitTest : public RemoteControlStageTest {};

bool FolderEmpty(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        if (wcscmp(entry.cFileName, L".") != 0 && wcscmp(entry.cFileName, L"..") != 0) empty = false;
    } while (empty && FindNextFileW(find, &entry));
    FindClose(find);
    return empty;
}

// How another program ends the tray program; false when it could not ask.
struct OutsideClose {
    const char* name;
    bool (*close)(TrayProgram& program);
};

void PrintTo(const OutsideClose& c, std::ostream* out) { *out << c.name; }

// Wine's taskkill without /f: WM_CLOSE posted to every top-level window of
// the process, the hidden ones too.
bool TaskKill(TrayProgram& program)
{
    unsigned long code = 99;
    return RunProgram(L"C:\\windows\\system32\\taskkill.exe", L"/pid " + std::to_wstring(program.Pid()), 30000,
                      code) &&
           code == 0;
}

// A program that closes the window it sees.
bool CloseTheWindow(TrayProgram& program)
{
    const HWND window = program.MainWindow();
    return window && PostMessageW(window, WM_CLOSE, 0, 0);
}

// The user's session ends: the system asks, then tells, each window.
bool EndTheSession(TrayProgram& program)
{
    const HWND window = program.MainWindow();
    DWORD_PTR answer = 0;
    if (!window || !SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 20000, &answer))
        return false;
    if (!answer) return false; // the program kept the session from ending
    return SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 20000, &answer) != 0;
}

class CloseFromOutsideTest : public RemoteControlStageTest, public testing::WithParamInterface<OutsideClose> {};
} // namespace

TEST_F(RemoteControlQuitTest, WithTheBrokerAnsweringThePhoneGetsTheExitStatusBeforeTheDisconnect)
{
    StagedProgram staged;
    ASSERT_NO_FATAL_FAILURE(StartRemoteControl(staged));
    TrayProgram& program = staged.Program();
    ULONGLONG clicked = 0;
    ASSERT_TRUE(program.ChooseFromTrayMenu("trayquitelement", &clicked));
    EXPECT_EQ(0, program.WaitForExit(15000));
    std::printf("[ measured ] the process ended %llu ms after the quit was chosen\n", GetTickCount64() - clicked);

    EXPECT_TRUE(Eventually([&] { return PhoneGot(ExitStatus()); }, 10000)) << "the phone was not told";
    ASSERT_EQ(1, Broker().WaitLog("Received DISCONNECT from " + clientId, 1, 10000));
    const std::vector<std::string> lines = Broker().LogLines();
    // The last status (the exit status) went on to the phone, and its QoS 2
    // exchange was complete, before the program's DISCONNECT.
    const int disconnect = LastIndexOf(lines, "Received DISCONNECT from " + clientId);
    const int toPhone = LastIndexOf(lines, "Sending PUBLISH to phone-" + clientId);
    const int completed = LastIndexOf(lines, "Sending PUBCOMP to " + clientId);
    EXPECT_TRUE(toPhone >= 0 && toPhone < disconnect) << "no status went to the phone before the disconnect";
    EXPECT_TRUE(completed >= 0 && completed < disconnect) << "the last status was not through before the disconnect";
    EXPECT_FALSE(program.LogHas(program.Pid(), "still in flight"));
}

TEST_F(RemoteControlQuitTest, ABrokerThatHangsDoesNotHoldTheQuit)
{
    StagedProgram staged;
    ASSERT_NO_FATAL_FAILURE(StartRemoteControl(staged));
    TrayProgram& program = staged.Program();
    const DWORD pid = program.Pid();

    // The broker stops answering; the program's connection stays open, and
    // the broker stays held until the program is gone.
    ASSERT_TRUE(Broker().Freeze()) << Broker().Error();
    ULONGLONG clicked = 0;
    ASSERT_TRUE(program.ChooseFromTrayMenu("trayquitelement", &clicked));
    // A start while the quit waits for the broker: it waits for this process.
    ASSERT_TRUE(program.WaitForLog(pid, "Singleton event closed: a start waits for this instance to end.", 10000));
    TrayProgram next;
    next.SetWindowsUnmanaged(true);
    ASSERT_TRUE(next.Launch()) << next.Error();
    EXPECT_EQ(0, program.WaitForExit(15000)) << "the program did not end while the broker hangs";
    const ULONGLONG took = GetTickCount64() - clicked;
    RecordProperty("quit_ms", int(took));
    std::printf("[ measured ] the process ended %llu ms after the quit was chosen\n", took);
    // It told the phone, gave up on the broker's answer and went on.
    EXPECT_TRUE(program.LogHas(pid, "WARN\tCMqttMgr disconnects with a status message still in flight."))
        << staged.LogAbout("CMqttMgr");
    EXPECT_TRUE(program.LogHas(pid, "INFO\tQuit tray and good bye!"));
    EXPECT_TRUE(program.LogHas(pid, "INFO\tMQTT channel left to end with the process."));
    EXPECT_TRUE(next.WaitForProbe(15000)) << "the start during the quit did not run: " << next.Error();
    EXPECT_FALSE(next.LogHas(next.Pid(), "program abort"));
    StagedProgram::QuitByUser(next);
    ASSERT_TRUE(Broker().Thaw()) << Broker().Error();
}

TEST_P(CloseFromOutsideTest, RunsTheQuitAsTheMenusExitDoes)
{
    const OutsideClose& c = GetParam();
    StagedProgram staged;
    ASSERT_NO_FATAL_FAILURE(StartRemoteControl(staged));
    TrayProgram& program = staged.Program();
    const DWORD pid = program.Pid();
    // The QR code's bitmap lies in the temp folder.
    const std::wstring temp = TrayProgram::DataDir() + L"temp\\";
    ASSERT_FALSE(FolderEmpty(temp));
    const HWND icon = program.IconWindow();
    ASSERT_TRUE(IconPresent(icon)) << "no tray icon to begin with";

    ASSERT_TRUE(c.close(program)) << "the close could not be asked for";
    EXPECT_EQ(0, program.WaitForExit(15000));
    EXPECT_TRUE(program.LogHas(pid, "INFO\tQuit tray and good bye!")) << staged.LogAbout("Quit");
    EXPECT_TRUE(Eventually([&] { return PhoneGot(ExitStatus()); }, 10000)) << "the phone was not told";
    EXPECT_FALSE(IconPresent(icon)) << "the tray icon stayed";
    EXPECT_TRUE(FolderEmpty(temp)) << "the temp folder was not emptied";
}

INSTANTIATE_TEST_SUITE_P(
    Closes, CloseFromOutsideTest,
    testing::Values(OutsideClose{"TaskKill", TaskKill}, OutsideClose{"CloseTheWindow", CloseTheWindow},
                    OutsideClose{"EndTheSession", EndTheSession}),
    [](const testing::TestParamInfo<OutsideClose>& info) { return std::string(info.param.name); });
