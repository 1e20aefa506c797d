// The two endless tasks: the singleton task shows the window when a second
// start sets the global event, and the tray-icon task, the only caller of
// the shell, adds the icon the window wants and adds it again when the
// shell lost it. Quitting ends both through an event, the icon task with
// the icon's removal.
#include "ChildProcess.h"
#include "EngineFixture.h"
#include "TestSupport.h"
#include "TrayIconEntry.h"
#include "TrayProgram.h"

#include <shellapi.h>

namespace {
// The singleton event of this test run: a name of its own, so that no
// other program in the same Wine environment (a tray program that a plain
// ctest run starts beside this one, whose task would take the wake-up of
// the auto-reset event) waits on it.
const std::wstring& EventName()
{
    static const std::wstring name = L"Global\\" + Wide(UniqueName("PondraSingletonTest"));
    return name;
}

// Runs the helper that plays a second program start; its exit code.
unsigned long SecondStart()
{
    unsigned long code = 99;
    EXPECT_TRUE(RunProgram(ProgramFolder() + L"SetSingletonEvent.exe", L"\"" + EventName() + L"\"", 20000, code));
    return code;
}

void DeleteIcon(HWND window)
{
    NOTIFYICONDATAW icon = {};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 0;
    Shell_NotifyIconW(NIM_DELETE, &icon);
}
} // namespace

TEST_F(EngineTest, SingletonTaskShowsTheWindowForEveryStartAlsoDuringInitialisation)
{
    dlg->m_strSingletonEventName = EventName();
    ASSERT_TRUE(dlg->StartCheckSingletonTask());
    ASSERT_TRUE(WaitForLog(*log, "INFO Create check singleton event success, wait for single object.", 10000));
    EXPECT_FALSE(dlg->StartCheckSingletonTask()); // runs already
    EXPECT_FALSE(log->With("WARN Check singleton task not started: running.").empty());

    // A second start before the window is ready is not lost: the view is
    // asked, and shows the window once it is there.
    EXPECT_EQ(0ul, SecondStart());
    ASSERT_TRUE(WaitForLog(*log, "INFO Singleton event set before done init, show main window when ready.", 10000));
    ASSERT_TRUE(view->WaitFor("ShowTrayWindow", 10000));
    dlg->m_bInitDone = 1;

    EXPECT_EQ(0ul, SecondStart());
    ASSERT_TRUE(WaitForLog(*log, "INFO Singleton event set, show main windown.", 10000));
    EXPECT_EQ(0ul, SecondStart());
    for (int i = 0; i < 500 && view->Count("ShowTrayWindow") < 3; ++i) Sleep(10);
    EXPECT_EQ(3, view->Count("ShowTrayWindow"));
    for (const auto& call : view->Calls()) EXPECT_NE(GetCurrentThreadId(), call.thread) << "runs on the task's thread";

    // Quitting ends the task at once and closes the event.
    const ULONGLONG before = GetTickCount64();
    dlg->StopTasks();
    ReportDuration("stop_tasks_ms", static_cast<long long>(GetTickCount64() - before));
    EXPECT_EQ(nullptr, dlg->m_hCheckSingletonThread);
    EXPECT_EQ(nullptr, dlg->m_hSingletonEvent);
    EXPECT_TRUE(WaitForLog(*log, "INFO Check singleton task end.", 5000));
    EXPECT_TRUE(log->With("terminate").empty());
    EXPECT_EQ(1ul, SecondStart()); // no instance holds the event any more
}

TEST_F(EngineTest, TrayIconTaskAddsTheIconReAddsItWhenLostAndRemovesItAtTheQuit)
{
    CWHTrayIcon& icon = view->GetTrayIcon();
    ASSERT_TRUE(dlg->StartRetrySetIconTask());
    EXPECT_TRUE(WaitForLog(*log, "INFO Retry set icon task start.", 5000));

    // The window's initialisation makes the icon's window and wants the
    // icon; the task adds it.
    ASSERT_TRUE(icon.CreateHiddenWindow());
    icon.Show(view->GetMainWindow(), 0, CMainWndDlg::kAppIconId);
    const HWND tray = icon.GetHwnd();
    for (int i = 0; i < 1000 && !IconPresent(tray); ++i) Sleep(10);
    ASSERT_TRUE(IconPresent(tray));
    // Wine's tray stays shown when the icon goes: its hiding would hold the
    // shell's answer to the removal past the quit's budget.
    const TrayNeighbour neighbour(tray);
    Sleep(1200); // two rounds of refreshing
    EXPECT_TRUE(log->With("icon failed.").empty()) << "refreshing a present icon fails nothing";
    EXPECT_TRUE(icon.IsAdded());

    // The entry disappears (as when the shell restarts): the next refresh
    // fails, and the icon comes back.
    DeleteIcon(tray);
    ASSERT_TRUE(WaitForLog(*log, "ERROR Retry set icon failed.", 5000));
    for (int i = 0; i < 1000 && !IconPresent(tray); ++i) Sleep(10);
    EXPECT_TRUE(IconPresent(tray));
    EXPECT_TRUE(icon.IsAdded());
    EXPECT_TRUE(log->With("Retry create icon failed.").empty());

    // The quit's removal is the task's last round: nothing adds the icon
    // back afterwards.
    const HANDLE task = dlg->m_hRetrySetIconThread;
    ASSERT_NE(nullptr, task);
    EXPECT_TRUE(dlg->QuitTray());
    EXPECT_FALSE(IconPresent(tray));
    EXPECT_TRUE(icon.IsRemoved());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(task, 5000)) << "the icon's task runs on after the quit";
    EXPECT_TRUE(log->With("did not answer the icon's removal").empty());

    dlg->StopTasks();
    EXPECT_EQ(nullptr, dlg->m_hRetrySetIconThread);
    EXPECT_TRUE(log->With("INFO Retry set icon task end.").empty()); // the task writes its start line only
    EXPECT_TRUE(log->With("terminate").empty());
}

TEST_F(EngineTest, StartingAfterQuittingBeganIsRefused)
{
    dlg->StopTasks();
    EXPECT_FALSE(dlg->StartCheckTpcodeTask());
    EXPECT_EQ(0, dlg->m_bTpcodeRunning);
    EXPECT_FALSE(log->With("WARN Check tpcode task not started: quitting.").empty());
}
