// The update check against the stand-in version service: the query, the
// comparison of versions and how the check ends when nobody answers.
#include "EngineFixture.h"
#include "RecordingServer.h"

namespace {
// Runs the update check against one local version service, which is started at the first call of
// Service() and shared by the tests after it. SetUp resets that service and gives the window
// object its address, an enterprise code and an own version. Run() starts the check and waits
// until m_bUpdateRunning is zero; only then are the result code, the flag for a newer version and
// the data of the offered release read. The answers come from a version table or from a scripted
// body. If the service could not start, each call of Service() adds a failure.
RecordingServer& Service()
{
    static RecordingServer server;
    static const bool started = server.StartCloud();
    if (!started) ADD_FAILURE() << "stand-in service: " << server.Error();
    return server;
}

// The version is put into the JSON as it is, so it must not contain quotes or backslashes. The
// file size is text here and becomes a number in the check.
std::string VersionTable(const std::string& version)
{
    return R"({"version":{"versioncode":")" + version +
           R"(","filesize":"1048576","remark":"修复 fixes","url":"http://127.0.0.1:9/ps/Setup.msi"}})";
}
} // namespace

class UpdateCheckTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(Service().Reset()) << Service().Error();
        dlg->m_strVersionServiceUrl = L"http://127.0.0.1:" + std::to_wstring(Service().HttpPort()) + L"/ps";
        dlg->m_strEnterpriseCode = L"0421";
        // Only 1.2.3 takes part in the comparison, so 1.2.3 is not newer and 1.2.4 would be.
        dlg->m_strFileVersion = L"1.2.3.4";
    }
    void Run()
    {
        dlg->StartCheckUpdate();
        // A timeout leaves only Run(); the test goes on with its checks and is reported as failed.
        ASSERT_TRUE(WaitForZero(dlg->m_bUpdateRunning, 20000));
    }
};

TEST(VersionCompareTest, OnlyTheFirstThreePartsCount)
{
    // Parts are compared as numbers: 1.10.0 is newer than 1.9.9 because 10 is more than 9, though
    // as text it would sort lower. Missing or unreadable parts act as zero, so 2.0 equals 2.0.0
    // and "x.y" is never an offer. The fourth part is ignored even when it is not a number.
    const struct {
        const wchar_t* own;
        const wchar_t* offered;
        bool newer;
    } cases[] = {
        {L"1.2.3.4", L"1.2.3", false}, {L"1.2.3.4", L"1.2.4", true},  {L"1.9.9", L"1.10.0", true},
        {L"1.10.0", L"1.9.9", false},  {L"1.0.0.x", L"1.0.0", false}, {L"1.0.0.x", L"1.0.1", true},
        {L"2.0.0", L"2.0", false},     {L"1.9.9", L"2.0", true},      {L"2.1.0", L"2", false},
        {L"", L"0.0.1", true},         {L"1.0.0", L"", false},        {L"1.0.0", L"x.y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.newer, CMainWndDlg::IsNewerVersion(c.own, c.offered)) << Utf8(c.own) << " " << Utf8(c.offered);
}

TEST_F(UpdateCheckTest, NewerVersionOffered)
{
    ASSERT_TRUE(Service().SetRooms(VersionTable("1.3.0")));
    Run();
    const auto requests = Service().Requests();
    ASSERT_EQ(1u, requests.size());
    // The two added characters take in the line end, so the whole request line is compared and
    // nothing can follow the version unnoticed.
    EXPECT_EQ("GET /ps/versions?enterprise=0421&os=3 HTTP/1.1\r\n", requests[0].head.substr(0, requests[0].head.find("\r\n") + 2));
    std::vector<std::string> headers;
    // The value of Date changes with each run, so only its name is kept. Comparing the whole list
    // also fixes the order of the headers.
    for (const auto& h : requests[0].headers) headers.push_back(h.first == "Date" ? "Date" : h.first + ": " + h.second);
    EXPECT_EQ((std::vector<std::string>{"Accept: */*", "Content-Type: text/plain;charset=UTF-8", "Appname: pondra", "Date",
                                        "Platform: Win", "User-Agent: Mozilla/4.0 (compatible; )",
                                        "Host: 127.0.0.1:" + std::to_string(Service().HttpPort()),
                                        "Connection: Keep-Alive"}),
              headers);
    EXPECT_EQ("", requests[0].body);
    EXPECT_EQ(1, dlg->m_bHaveNew);
    EXPECT_EQ(UPDATE_RESULT_ANSWERED, dlg->m_nCheckUpdateResult);
    EXPECT_EQ(SkinUI::CUIString(L"1.3.0"), dlg->m_strNewVersion);
    EXPECT_EQ(SkinUI::CUIString(L"修复 fixes"), dlg->m_strRemark);
    EXPECT_EQ(1048576, dlg->m_nNewFileSize);
    EXPECT_EQ("http://127.0.0.1:9/ps/Setup.msi", dlg->m_strUpdateUrl);
    // The polling timer is removed before it is set, so starting a check leaves one timer.
    EXPECT_EQ((std::vector<std::string>{"KillControlTimer configupdatebtn 19", "SetControlTimer configupdatebtn 19 100"}),
              view->Texts());
    // The end line may come after the running byte has cleared, so it is waited for.
    ASSERT_TRUE(WaitForLog(*log, "INFO Check update task end.", 5000));
    EXPECT_FALSE(log->With("INFO Check update task start.").empty());
}

TEST_F(UpdateCheckTest, SameOrOlderVersionIsUpToDate)
{
    for (const char* version : {"1.2.3", "1.2.2", "0.9.9"}) {
        ASSERT_TRUE(Service().SetRooms(VersionTable(version)));
        Run();
        EXPECT_EQ(0, dlg->m_bHaveNew) << version;
        EXPECT_EQ(UPDATE_RESULT_ANSWERED, dlg->m_nCheckUpdateResult) << version;
    }
}

TEST_F(UpdateCheckTest, NoAnswerIsNotUpToDate)
{
    // A failed request gives NO_ANSWER, while an answer that arrived but cannot be used gives
    // BAD_ANSWER. That includes a newer version whose size is no number, such as "12x", or does
    // not fit into 32 bits, such as 99999999999.
    const struct {
        int httpStatus;
        std::string body;
        int result;
    } cases[] = {
        {500, "oops", UPDATE_RESULT_NO_ANSWER},
        {200, R"({"status":500})", UPDATE_RESULT_BAD_ANSWER},
        {200, "not json", UPDATE_RESULT_BAD_ANSWER},
        {200, R"({"status":200,"result":{}})", UPDATE_RESULT_BAD_ANSWER},
        // A newer release without an installer to fetch, or without a size
        // to check it against.
        {200, R"({"status":200,"result":{"versioncode":"9.0.0","filesize":"100"}})", UPDATE_RESULT_BAD_ANSWER},
        {200, R"({"status":200,"result":{"versioncode":"9.0.0","filesize":"12x","url":"http://h/S.msi"}})",
         UPDATE_RESULT_BAD_ANSWER},
        {200, R"({"status":200,"result":{"versioncode":"9.0.0","filesize":"99999999999","url":"http://h/S.msi"}})",
         UPDATE_RESULT_BAD_ANSWER},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Service().Reset());
        ASSERT_TRUE(Service().Answer("/ps/versions", ScriptedAnswer::Body(c.body, c.httpStatus)));
        // The state of an earlier successful check is put in first, so a row fails if the check
        // leaves an old offer standing.
        dlg->m_bHaveNew = 1;
        dlg->m_strUpdateUrl = "http://earlier.answer/Setup.msi";
        Run();
        EXPECT_EQ(0, dlg->m_bHaveNew) << c.body;
        EXPECT_NE("http://earlier.answer/Setup.msi", dlg->m_strUpdateUrl) << c.body;
        EXPECT_EQ(c.result, dlg->m_nCheckUpdateResult) << c.body;
    }
    EXPECT_FALSE(log->With("ERROR CMainWndDlg::CheckUpdateTaskProc HTTP Request failed!").empty());
    EXPECT_FALSE(log->With("ERROR CMainWndDlg::CheckUpdateTaskProc HTTP response status is not 200.").empty());
}

TEST_F(UpdateCheckTest, CheckAskedAgainWhileRunningKeepsPolling)
{
    ScriptedAnswer slow = ScriptedAnswer::Body(R"({"status":200,"result":{"versioncode":"1.2.3"}})");
    // The delay keeps the first check running during the second call.
    slow.delayMs = 800;
    ASSERT_TRUE(Service().Answer("/ps/versions", slow));
    dlg->StartCheckUpdate();
    dlg->m_bUserCheckUpdate = 1;
    dlg->StartCheckUpdate();
    ASSERT_TRUE(WaitForZero(dlg->m_bUpdateRunning, 20000));
    EXPECT_EQ(1u, Service().Requests().size());
    // The second call sends no request of its own but still sets the timer anew, so the caller who
    // asked later also gets to see the end of the running check.
    EXPECT_EQ((std::vector<std::string>{"KillControlTimer configupdatebtn 19", "SetControlTimer configupdatebtn 19 100",
                                        "KillControlTimer configupdatebtn 19", "SetControlTimer configupdatebtn 19 100"}),
              view->Texts());
    EXPECT_EQ(0, view->Count("SendNotify newest 0 0"));
}

// This program's version resource reads "1,0,0,12".
TEST_F(UpdateCheckTest, OwnVersionFromTheResourceIsCompared)
{
    // This replaces the version from SetUp, and the commas of the resource become dots. 0.9.12 is
    // still older than 1.0.0 because the first part decides, and 1.1 is newer because its second
    // part is higher.
    ASSERT_EQ(1, dlg->GetFileVersion());
    EXPECT_EQ(SkinUI::CUIString(L"1.0.0.12"), dlg->m_strFileVersion);
    const struct {
        const char* offered;
        int haveNew;
    } cases[] = {{"1.0.0", 0}, {"1.0.1", 1}, {"0.9.12", 0}, {"1.1", 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Service().SetRooms(VersionTable(c.offered)));
        Run();
        EXPECT_EQ(c.haveNew, dlg->m_bHaveNew) << c.offered;
    }
}
