// Quitting while a task hangs: the endless tasks end through their event,
// a task that does not end within the bounded wait is ended by force, with
// a log line. A program of its own: a thread ended by force may leave locks
// of this process (WinHTTP's) held.
#include "EngineFixture.h"
#include "RecordingServer.h"

TEST_F(EngineTest, ATaskThatDoesNotEndInTimeIsEndedByForce)
{
    RecordingServer cloud;
    ASSERT_TRUE(cloud.StartCloud()) << cloud.Error();
    ScriptedAnswer silent;
    silent.silent = true; // reads the request, never answers
    ASSERT_TRUE(cloud.Answer("/tumvale/devices/tpcode/", silent));
    dlg->m_strServerUrl = CMainWndDlg::BuildServerUrl(L"127.0.0.1:" + std::to_wstring(cloud.HttpPort())).c_str();
    dlg->m_Screens[0].szCode = L"123 456";

    ASSERT_TRUE(dlg->StartRetrySetIconTask());
    ASSERT_EQ(1, dlg->CheckRepeatCode(0));
    ASSERT_TRUE(dlg->StartCheckTpcodeTask());
    ASSERT_TRUE(cloud.WaitForRequests(1, 20000));

    const ULONGLONG before = GetTickCount64();
    dlg->StopTasks();
    const ULONGLONG waited = GetTickCount64() - before;
    EXPECT_GE(waited, CMainWndDlg::kTaskExitWaitMs - 100);
    EXPECT_LT(waited, CMainWndDlg::kTaskExitWaitMs + 10000);

    EXPECT_EQ(1u, log->With("ERROR Check tpcode task did not end in 5000 ms, terminate it.").size());
    EXPECT_EQ(1u, log->With("terminate").size()) << "the endless task ended by itself";
    EXPECT_EQ(nullptr, dlg->m_hCheckTpcodeThread);
    EXPECT_EQ(nullptr, dlg->m_hRetrySetIconThread);
    dlg->StopTasks(); // a second call changes nothing
    EXPECT_EQ(1u, log->With("terminate").size());
}
