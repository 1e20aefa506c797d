// Quitting while a task waits for an answer that never comes: the endless
// tasks end through their event, the request is cancelled where it waits and
// the task returns by itself within the bounded wait; nothing is ended by
// force (which the log would say). A program of its own: a thread ended by force may leave locks of
// this process (WinHTTP's) held.
#include "EngineFixture.h"
#include "RecordingServer.h"

TEST_F(EngineTest, ATaskWaitingForAnAnswerEndsByItselfWhenQuitting)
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
    ReportDuration("stop_tasks_ms", static_cast<long long>(GetTickCount64() - before));

    EXPECT_EQ(1u, log->With("WARN CHttpClient request to [127.0.0.1] cancelled.").size());
    EXPECT_EQ(1u, log->With("INFO Check tpcode task end.").size());
    EXPECT_TRUE(log->With("terminate").empty());
    EXPECT_EQ(nullptr, dlg->m_hCheckTpcodeThread);
    EXPECT_EQ(nullptr, dlg->m_hRetrySetIconThread);
    EXPECT_EQ(0, dlg->m_bTpcodeRunning);
    dlg->StopTasks(); // a second call changes nothing
    EXPECT_TRUE(log->With("terminate").empty());
}
