// The pairing request against the stand-in cloud service: the body it
// sends, the MQTT settings and QR text taken from a 201 answer, and a
// result code and log line for each way it can fail.
#include "CastFixture.h"

#include <gmock/gmock.h>

namespace {
// Plays an address lookup that finds nothing: both texts come back empty and the return value is
// 0.
int NoLocalAddress(std::wstring& ip, std::wstring& mac)
{
    ip.clear();
    mac.clear();
    return 0;
}
} // namespace

class PairingTest : public CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        dlg->m_pfnGetIPAndMac = FixedLocalAddress;
        dlg->m_Screens[0].strLanIp = Box(0);
    }
    // Runs one pairing to its end: the result is read only after the task's running flag has
    // dropped to 0, for which it waits up to 20 seconds. A failed start or a time-out is reported
    // but does not stop the test, so the value returned then need not belong to this run.
    int Pair()
    {
        EXPECT_TRUE(dlg->StartTask(TASK_GET_QRCODE));
        EXPECT_TRUE(WaitForZero(dlg->m_bQrcodeRunning, 20000));
        return dlg->m_nQrcodeResult;
    }
    // The pairing fields as one text, to see that a failure leaves them.
    std::string Settings()
    {
        return dlg->m_strMqttServer + "|" + dlg->m_strMqttClientId + "|" + dlg->m_strMqttUserName + "|" +
               dlg->m_strMqttPassword + "|" + dlg->m_strSubTopic + "|" + dlg->m_strPubTopic + "|" + dlg->m_strQrText;
    }
};

TEST_F(PairingTest, A201AnswerGivesTheMqttSettingsAndTheQrText)
{
    ASSERT_EQ(0, Pair());
    EXPECT_EQ(201, dlg->m_nQrcodeStatus);
    const auto requests = Service().Requests();
    // Stops the test here when nothing arrived, because requests[0] below would otherwise index an
    // empty vector.
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST /tumvale/mqtt/client/", requests[0].method + " " + requests[0].target);
    EXPECT_EQ("application/json;charset=UTF-8", requests[0].Header("Content-Type"));
    EXPECT_EQ(R"({"lan_ip":"192.168.5.20","client_mac":"001A2B3C4D5E","is_box":0})", requests[0].body);
    // The last part is the QR text: the address from the answer with boxip added, whose value is
    // the address SetUp gave screen 0.
    EXPECT_EQ("127.0.0.1:1883|pc-client|pc|secret|ppt/pc|ppt/phone|https://pair.example/q/8f3a?boxip=" + Box(0),
              Settings());
    EXPECT_THAT(log->Lines(), testing::IsSupersetOf({"INFO Get qrcode task start.", "INFO Get qrcode task end."}));
}

TEST_F(PairingTest, EachFailureHasItsOwnResultAndLeavesTheSettings)
{
    // A good pairing comes first so that the fields hold real values; a failure that cleared or
    // overwrote one of them then shows as a difference.
    ASSERT_EQ(0, Pair());
    const std::string paired = Settings();
    const std::string good =
        R"({"status":201,"result":{"qrcode":"q","mqtt":{"server":"s","port":1},"pptserver":{"clientid":"c",)"
        R"("username":"u","password":"p","topic":"t"},"pptclient":{"topic":"t2"}}})";
    // Swaps one member for "other":0, so the commas around it still fit and the body stays valid
    // JSON. The member must be spelled exactly as in the good body: if it is not found, replace
    // throws std::out_of_range.
    auto without = [&](const std::string& member) {
        std::string body = good;
        body.replace(body.find(member), member.size(), "\"other\":0");
        return body;
    };
    // The status column is the one inside the JSON body, not the HTTP one: "busy" sent with HTTP
    // 200 gives 0. Result 2 stands for an HTTP error even with a good body, 3 for a body status
    // other than 201, and 5 for a member that is missing or of the wrong type.
    const struct {
        const char* name;
        std::string body;
        int httpStatus;
        int result;
        int status;
        std::string logged;
    } cases[] = {
        {"HTTP error", good, 500, 2, 0, "ERROR CMainWndDlg::GetQrcodeTaskProc HTTP Request failed!"},
        {"status 200", R"({"status":200,"result":{}})", 200, 3, 200,
         "ERROR CMainWndDlg::GetQrcodeTaskProc HTTP response status [200] is not 201."},
        {"no JSON", "busy", 200, 3, 0, "ERROR CMainWndDlg::GetQrcodeTaskProc HTTP response status [0] is not 201."},
        {"no result", R"({"status":201})", 200, 5, 201,
         "ERROR CMainWndDlg::GetQrcodeTaskProc answer has no usable [result]!"},
        {"no qrcode", without(R"("qrcode":"q")"), 200, 5, 201,
         "ERROR CMainWndDlg::GetQrcodeTaskProc answer has no usable [qrcode]!"},
        {"no broker", without(R"("server":"s")"), 200, 5, 201,
         "ERROR CMainWndDlg::GetQrcodeTaskProc answer has no usable [server]!"},
        {"port as text", R"({"status":201,"result":{"qrcode":"q","mqtt":{"server":"s","port":"1"},"pptserver":)"
                         R"({"clientid":"c","username":"u","password":"p","topic":"t"},"pptclient":{"topic":"t2"}}})",
         200, 5, 201, "ERROR CMainWndDlg::GetQrcodeTaskProc answer has no usable [port]!"},
        {"no password", without(R"("password":"p")"), 200, 5, 201,
         "ERROR CMainWndDlg::GetQrcodeTaskProc answer has no usable [password]!"},
        {"no phone topic", without(R"("pptclient":{"topic":"t2"})"), 200, 5, 201,
         "ERROR CMainWndDlg::GetQrcodeTaskProc answer has no usable [topic]!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Service().Reset());
        ASSERT_TRUE(Service().Answer("/tumvale/mqtt/client/", ScriptedAnswer::Body(c.body, c.httpStatus)));
        EXPECT_EQ(c.result, Pair());
        EXPECT_EQ(c.status, dlg->m_nQrcodeStatus);
        EXPECT_FALSE(log->With(c.logged).empty());
        EXPECT_EQ(paired, Settings());
    }

    // No local address: nothing is sent.
    ASSERT_TRUE(Service().Reset());
    dlg->m_pfnGetIPAndMac = NoLocalAddress;
    EXPECT_EQ(QRCODE_RESULT_NO_ADDRESS, Pair());
    EXPECT_TRUE(Service().Requests().empty());
    EXPECT_FALSE(log->With("ERROR CMainWndDlg::GetQrcodeTaskProc find no local IP address, nothing sent!").empty());

    // The address lookup still finds nothing at this point, so this result also shows that a
    // missing request object is reported ahead of a missing address.
    dlg->m_pfnMakeHttpMgr = [](int, int, const std::wstring&) -> CHttpMgr* { return nullptr; };
    EXPECT_EQ(QRCODE_RESULT_NO_REQUEST, Pair());
    EXPECT_FALSE(log->With("ERROR CMainWndDlg::GetQrcodeTaskProc construct CHttpMgr object failed!").empty());
    EXPECT_EQ(paired, Settings());
}

TEST_F(PairingTest, TheServerUrlIsReadUnderTheSettingsLock)
{
    const SkinUI::CUIString right = dlg->m_strServerUrl;
    // Nothing listens on this port, so a task that read the URL too early would fail instead of
    // ending with result 0.
    dlg->m_strServerUrl = CMainWndDlg::BuildServerUrl(L"127.0.0.1:" + std::to_wstring(ClosedLoopbackPort())).c_str();
    EnterCriticalSection(&dlg->m_csConfig);
    ASSERT_TRUE(dlg->StartTask(TASK_GET_QRCODE));
    // Gives the task time to reach the lock. Its flag must still be set afterwards, and it is
    // sampled before the lock is released, since the task may finish at any time from then on.
    Sleep(300);
    const bool waited = dlg->m_bQrcodeRunning != 0;
    dlg->m_strServerUrl = right;
    LeaveCriticalSection(&dlg->m_csConfig);
    EXPECT_TRUE(waited);
    ASSERT_TRUE(WaitForZero(dlg->m_bQrcodeRunning, 20000));
    EXPECT_EQ(0, dlg->m_nQrcodeResult);
    EXPECT_EQ(1u, Service().Requests().size());
}
