// Quitting: the window's timers stopped first, the stop click only while
// casting, the tray icon removed, the temp folder emptied unless an update
// was launched, the good-bye line and WM_CLOSE with wParam 1, on the UI
// thread whichever thread asks; once.
#include "EngineFixture.h"
#include "TrayIconEntry.h"
#include "TrayProgram.h"

#include <thread>

class QuitTrayTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        WriteText(dlg->m_strTempDir + L"Setup.msi", "installer");
        WriteText(dlg->m_strTempDir + L"3.bmp", "qr");
        CreateDirectoryW((dlg->m_strTempDir + L"thumbs").c_str(), nullptr);
        WriteText(dlg->m_strTempDir + L"thumbs\\Notepad.bmp", "thumb");
    }

    // The WM_CLOSE waiting in the main window's queue: wParam, or -1.
    long long TakeClose()
    {
        MSG msg;
        if (!PeekMessageW(&msg, view->GetMainWindow(), WM_CLOSE, WM_CLOSE, PM_REMOVE)) return -1;
        EXPECT_EQ(0, msg.lParam);
        return static_cast<long long>(msg.wParam);
    }

    bool TempHas(const wchar_t* name) const
    {
        return GetFileAttributesW((dlg->m_strTempDir + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
};

TEST_F(QuitTrayTest, QuitWithoutCast)
{
    EXPECT_TRUE(dlg->QuitTray());
    EXPECT_EQ(1, dlg->m_bQuitting);
    EXPECT_EQ((std::vector<std::string>{"StopAllTimers"}), view->Texts());
    EXPECT_EQ(1, TakeClose());
    EXPECT_EQ(-1, TakeClose());
    // A second quit (the installer's task after the user's Exit) does nothing.
    EXPECT_FALSE(dlg->QuitTray());
    EXPECT_EQ(-1, TakeClose());
    EXPECT_EQ(1u, log->With("WARN Quit already under way, not begun again.").size());
    EXPECT_FALSE(TempHas(L"Setup.msi"));
    EXPECT_FALSE(TempHas(L"3.bmp"));
    EXPECT_FALSE(TempHas(L"thumbs"));
    EXPECT_TRUE(TempHas(L"")); // the folder itself stays
    EXPECT_EQ(1u, log->With("INFO Quit tray and good bye!").size());
}

TEST_F(QuitTrayTest, QuitWhileCastingClicksStopFirst)
{
    dlg->m_bCasting = 1;
    EXPECT_TRUE(dlg->QuitTray());
    const auto calls = view->Calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("StopAllTimers", calls[0].text);
    EXPECT_EQ("SendClick stopscreenbtn", calls[1].text);
    EXPECT_EQ(GetCurrentThreadId(), calls[1].thread);
    EXPECT_EQ(1, TakeClose());
}

TEST_F(QuitTrayTest, QuitAfterAnUpdateKeepsTheInstaller)
{
    dlg->m_bUpdateLaunched = 1;
    EXPECT_TRUE(dlg->QuitTray());
    EXPECT_TRUE(TempHas(L"Setup.msi"));
    EXPECT_TRUE(TempHas(L"thumbs\\Notepad.bmp"));
    EXPECT_EQ(1, TakeClose());
}

TEST_F(QuitTrayTest, TheTrayIconIsRemoved)
{
    CWHTrayIcon& icon = view->GetTrayIcon();
    ASSERT_TRUE(icon.CreateHiddenWindow());
    icon.Show(view->GetMainWindow(), 0, CMainWndDlg::kAppIconId);
    ASSERT_TRUE(dlg->StartRetrySetIconTask());
    for (int i = 0; i < 1000 && !IconPresent(icon.GetHwnd()); ++i) Sleep(10);
    ASSERT_TRUE(IconPresent(icon.GetHwnd()));
    // Wine's tray stays shown when the icon goes: its hiding would hold the
    // shell's answer to the removal past the quit's budget.
    const TrayNeighbour neighbour(icon.GetHwnd());
    EXPECT_TRUE(dlg->QuitTray());
    EXPECT_FALSE(IconPresent(icon.GetHwnd()));
}

TEST_F(QuitTrayTest, QuitFromAnotherThreadRunsOnTheUIThread)
{
    dlg->m_bCasting = 1;
    BOOL result = FALSE;
    DWORD worker = 0;
    std::atomic<bool> done{false};
    std::thread quitter([&] {
        worker = GetCurrentThreadId();
        result = dlg->QuitTray();
        done = true;
    });
    // The UI thread keeps its message loop going meanwhile.
    while (!done) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE); // runs messages sent to this thread
        Sleep(5);
    }
    quitter.join();
    EXPECT_TRUE(result);
    const auto calls = view->Calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("SendClick stopscreenbtn", calls[1].text);
    for (const auto& call : calls) {
        EXPECT_EQ(GetCurrentThreadId(), call.thread) << call.text;
        EXPECT_NE(worker, call.thread) << call.text;
    }
    EXPECT_EQ(1, TakeClose());
    EXPECT_FALSE(TempHas(L"Setup.msi"));
    EXPECT_EQ(1u, log->With("INFO Quit tray and good bye!").size());
}

TEST_F(QuitTrayTest, QuitWithTheWindowGoneStillCleansUp)
{
    DestroyWindow(view->GetMainWindow());
    EXPECT_FALSE(dlg->QuitTray());
    EXPECT_FALSE(TempHas(L"Setup.msi"));
    EXPECT_EQ(1u, log->With("INFO Quit tray and good bye!").size());
}

TEST_F(QuitTrayTest, OnceTheQuitBeganOnlyItsOwnStopOfTheCastStarts)
{
    dlg->BeginQuit();
    // What a start, a timer or a click still on its way would start.
    const struct {
        MainWndTask task;
        const char* name;
    } refused[] = {{TASK_CHECK_SINGLETON, "Check singleton"},
                   {TASK_INIT_MIRROR, "Init mirror"},
                   {TASK_APPLY_CODEC, "Apply codec"},
                   {TASK_CHECK_UPDATE, "Check update"},
                   {TASK_CHECK_TPCODE, "Check tpcode"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(dlg->StartTask(r.task)) << r.name;
        EXPECT_EQ(1u, log->With(std::string("WARN ") + r.name + " task not started: quitting.").size()) << r.name;
    }
    EXPECT_EQ(0, dlg->m_bUpdateRunning);
    EXPECT_EQ(0, dlg->m_bInitMirrorRunning);
    // The quit stops a cast that runs.
    dlg->m_nRemoveIndex = 0;
    EXPECT_TRUE(dlg->StartTask(TASK_STOP_CAST));
    EXPECT_TRUE(WaitForLog(*log, "INFO Stop cast task end.", 10000));
}
