// Worker tasks read the settings strings under the settings lock, so a
// reload of the settings (a language switch) never meets a task reading
// them: while another thread holds the lock a task waits, and it then
// uses the value the lock holder left.
#include "EngineFixture.h"
#include "RecordingServer.h"

#include <functional>

class SettingsLockTest : public EngineTest {
protected:
    std::wstring CloudBase() { return L"127.0.0.1:" + std::to_wstring(StandinCloud().HttpPort()); }
};

TEST_F(SettingsLockTest, TasksWaitForTheLockAndUseWhatItsHolderLeft)
{
    const std::wstring closed = L"127.0.0.1:" + std::to_wstring(ClosedLoopbackPort());
    const struct {
        const char* name;
        std::function<void()> wrong, right;
        std::function<bool()> start;
        std::atomic<BYTE>* running;
        std::string target;
    } cases[] = {
        {"cast-code check, server URL",
         [&] { dlg->m_strServerUrl = CMainWndDlg::BuildServerUrl(closed).c_str(); },
         [&] { dlg->m_strServerUrl = CMainWndDlg::BuildServerUrl(CloudBase()).c_str(); },
         [&] { return dlg->CheckRepeatCode(0) == 1 && dlg->StartCheckTpcodeTask(); }, &dlg->m_bTpcodeRunning,
         "GET /tumvale/devices/tpcode/?tp_code=123456"},
        {"update check, enterprise code", [&] { dlg->m_strEnterpriseCode = L"WRONG"; },
         [&] { dlg->m_strEnterpriseCode = L"8888"; },
         [&] {
             dlg->StartCheckUpdate();
             return dlg->m_bUpdateRunning != 0;
         },
         &dlg->m_bUpdateRunning, "GET /ps/versions?enterprise=8888&os=3"},
    };
    dlg->m_strVersionServiceUrl = (L"http://" + CloudBase() + L"/ps").c_str();
    dlg->m_Screens[0].szCode = L"123 456";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StandinCloud().Reset());
        c.wrong();
        EnterCriticalSection(&dlg->m_csConfig);
        const bool started = c.start();
        Sleep(300);
        const bool waited = *c.running != 0;
        const size_t early = StandinCloud().Requests().size();
        c.right();
        LeaveCriticalSection(&dlg->m_csConfig);
        ASSERT_TRUE(started);
        EXPECT_TRUE(waited);
        EXPECT_EQ(0u, early);
        ASSERT_TRUE(WaitForZero(*c.running, 20000));
        const auto requests = StandinCloud().Requests();
        EXPECT_EQ(1u, requests.size());
        if (!requests.empty()) {
            EXPECT_EQ(c.target, requests.back().method + " " + requests.back().target);
        }
    }
}
