/*
 * Checks that a quit of the tray program ends in time and does not block a start made shortly
 * after it. The main check launches a second program while the first may still be ending, then
 * judges the first by its exit code, its log lines and the files left in the temp folder. Only
 * after that does it wait for the second one to run and show a window, and quit it too. The temp
 * folder helpers let a case plant a leftover file before the quit.
 */
#include "QuitChecks.h"

#include "RoomsStage.h"

#include "Engine/QuitBudget.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// A user who starts the program again right after quitting it.
const DWORD kNextStartAfterMs = 500;

// Each match starts with a newline so it reads well after a failure message; no match gives an
// empty string, which the check below uses as "not logged".
std::string LogAbout(const TrayProgram& program, DWORD pid, const char* text)
{
    std::string lines;
    for (const std::string& line : program.LogLines(pid))
        if (line.find(text) != std::string::npos) lines += "\n  " + line;
    return lines;
}

void SleepUntil(ULONGLONG tick)
{
    // The ticks are unsigned, so subtracting a tick already past would wrap into a huge sleep.
    const ULONGLONG now = GetTickCount64();
    if (now < tick) Sleep(DWORD(tick - now));
}
} // namespace

std::wstring TempFolder() { return TrayProgram::DataDir() + L"temp\\"; }

std::vector<std::string> TempFolderNames()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((TempFolder() + L"*").c_str(), &found);
    // A folder that does not exist also gives an empty list and so counts as having nothing left.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(Narrow(name));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

bool LeaveFileInTempFolder()
{
    // CreateDirectoryW makes one level only, so the parent comes first. Its results are ignored
    // because the folders may already exist; the write decides.
    CreateDirectoryW(TrayProgram::DataDir().c_str(), nullptr);
    CreateDirectoryW(TempFolder().c_str(), nullptr);
    return WriteFileBytes(Narrow(TempFolder() + L"leftover.bmp"), "BM");
}

bool LogHasLine(const TrayProgram& program, DWORD pid, const std::string& line)
{
    for (const std::string& logged : program.LogLines(pid))
        if (logged == line) return true;
    return false;
}

void ExpectQuitEndsInTimeAndAStartRuns(TrayProgram& program, ULONGLONG askedAt, int exitCode)
{
    const DWORD pid = program.Pid();
    SleepUntil(askedAt + kNextStartAfterMs);
    TrayProgram next;
    next.SetWindowsUnmanaged(true);
    const bool launched = next.Launch();

    const ULONGLONG deadline = askedAt + QuitBudget::kStartWaitsMs;
    const ULONGLONG now = GetTickCount64();
    // The budget runs from askedAt, not from here: if 700 ms have gone by, 700 ms less are waited.
    const int code = program.WaitForExit(now < deadline ? int(deadline - now) : 0);
    // The result is dropped, so code stays -1 and a late end still fails.
    if (code == -1) program.WaitForExit(30000); // not left running for the next case
    ReportDuration("quit_ms", (long long)(GetTickCount64() - askedAt));
    EXPECT_EQ(exitCode, code) << "(-1: it did not end within " << QuitBudget::kStartWaitsMs
                              << " ms of the quit's start)" << LogAbout(program, pid, "uit");
    EXPECT_TRUE(LogHasLine(program, pid, "INFO\tQuit tray and good bye!")) << LogAbout(program, pid, "uit");
    // The forced exit code and this log line must come together: either one without the other
    // fails.
    const bool leftSomething = !LogAbout(program, pid, "did not return within the quit's").empty();
    EXPECT_EQ(exitCode == int(QuitBudget::kForcedEndExitCode), leftSomething) << LogAbout(program, pid, "Quit");
    const std::vector<std::string> left = TempFolderNames();
    EXPECT_TRUE(left.empty()) << "left in the temp folder: " << (left.empty() ? "" : left.front());

    // ASSERT returns from the function, so it comes after the checks on the first program, which
    // are reported even when the launch failed.
    ASSERT_TRUE(launched) << next.Error();
    EXPECT_TRUE(next.WaitForProbe(15000)) << "the start 0.5 s after the quit did not run: " << next.Error()
                                          << LogAbout(next, next.Pid(), "");
    EXPECT_TRUE(next.WaitForWindowVisible(true)) << "the start 0.5 s after the quit shows no window";
    EXPECT_FALSE(next.LogHas(next.Pid(), "program abort"));
    StagedProgram::QuitByUser(next);
}
