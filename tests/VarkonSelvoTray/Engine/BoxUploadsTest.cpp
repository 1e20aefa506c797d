// The uploads to the boxes, as the box stand-ins receive them: the screen
// record to every box of the cast (and to no other), the cast rectangle to
// the main box for each screen type.
#include "CastFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <regex>

class BoxUploadsTest : public CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        dlg->m_pfnGetIPAndMac = FixedLocalAddress;
        dlg->m_strUserName = L"ann@corp.example";
        dlg->m_strFileVersion = L"2.1.0.7";
    }

    // Runs one task that has no running byte and waits for its end line.
    void Run(MainWndTask task, const std::string& endLine)
    {
        // The log keeps the lines of earlier runs in the same test, so the end is recognised by a
        // rise in their number, not by the line being there. Clearing the service makes the later
        // checks see the requests of this run alone.
        const size_t ended = log->With(endLine).size();
        ASSERT_TRUE(Service().Clear());
        ASSERT_TRUE(dlg->StartTask(task));
        for (int waited = 0; log->With(endLine).size() == ended; waited += 20) {
            ASSERT_LT(waited, 20000) << "no " << endLine;
            Sleep(20);
        }
    }
    void UploadRecords(int index)
    {
        // Set before the task starts, since the task takes the room to report from it: 0 stands
        // for the whole cast, a higher index for that room alone.
        dlg->m_nAddIndex = index;
        Run(TASK_UPLOAD_SCREEN_RECORD, "INFO Upload screen record task end.");
    }
    void UploadRect(int type)
    {
        dlg->m_eCastScreenType = type;
        Run(TASK_UPLOAD_CAST_RECT, "INFO Upload cast rect task end.");
    }

    // "<box> <is_main> <tp_code> <category>" of each screen record received,
    // after checking the whole body.
    std::vector<std::string> Records()
    {
        // The groups capture category, tp_code and is_main, in the order of the body; everything
        // else is matched without being kept.
        static const std::regex body(
            R"re(\{"record_id":"\d{11}","category":"([12])","username":"ann@corp\.example","tp_code":"(\d{6})",)re"
            R"re("client_soft_ver":"2\.1\.0\.7","client_sys_ver":"Windows 10","client_ip":"192\.168\.5\.20",)re"
            R"re("is_main":"([01])","client_category":3,"tp_time":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"\})re");
        std::vector<std::string> records;
        for (const RecordedRequest& r : Service().Requests()) {
            EXPECT_EQ("POST /tumvale/screen-record/", r.method + " " + r.target);
            EXPECT_EQ(50102, r.port);
            EXPECT_EQ("application/json;charset=UTF-8", r.Header("Content-Type"));
            std::smatch m;
            EXPECT_TRUE(std::regex_match(r.body, m, body)) << r.body;
            // A match has four entries, the whole text and three groups. Without one the fields
            // stay empty, so the test's own comparison fails as well as the check above.
            const std::string fields = m.size() == 4 ? m[3].str() + " " + m[2].str() + " " + m[1].str() : "";
            records.push_back(r.address + " " + fields);
        }
        // Records go to separate boxes, so their order of arrival is not relied on. An expected
        // list with more than one record has to be sorted too.
        std::sort(records.begin(), records.end());
        return records;
    }

    // "<box> <body>" of each cast rectangle received.
    std::vector<std::string> Rects()
    {
        std::vector<std::string> rects;
        for (const RecordedRequest& r : Service().Requests()) {
            EXPECT_EQ("POST /tumvale/mouse", r.method + " " + r.target);
            EXPECT_EQ(50102, r.port);
            rects.push_back(r.address + " " + r.body);
        }
        return rects;
    }
};

TEST_F(BoxUploadsTest, ScreenRecordsGoToEveryBoxOfTheCastAndNoOther)
{
    // Three rooms are matched but only two are in the cast, so the third box shows whether a
    // record goes astray. Category is 2 for both, as more than one room takes part.
    MatchCodes({L"111 111", L"222 222", L"333 333"});
    dlg->m_Screens[0].bInCast = dlg->m_Screens[1].bInCast = true;

    UploadRecords(0);
    std::vector<std::string> expected = {Box(0) + " 1 111111 2", Box(1) + " 0 222222 2"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Records());

    // The third room joins: only its box hears of it.
    dlg->m_Screens[2].bInCast = true;
    UploadRecords(2);
    EXPECT_THAT(Records(), testing::ElementsAre(Box(2) + " 0 333333 2"));

    // A room that does not receive the cast gets nothing.
    dlg->m_Screens[2].bInCast = false;
    UploadRecords(2);
    EXPECT_TRUE(Records().empty());

    // An index with no room behind it sends nothing and leaves an error line.
    UploadRecords(7);
    EXPECT_TRUE(Records().empty());
    EXPECT_FALSE(log->With("ERROR Upload screen record to box have error index 7.").empty());
}

TEST_F(BoxUploadsTest, OneRoomAloneIsCategoryOneAndUnreachableBoxesAreLogged)
{
    MatchCodes({L"111 111"});
    dlg->m_Screens[0].bInCast = true;
    UploadRecords(0);
    EXPECT_THAT(Records(), testing::ElementsAre(Box(0) + " 1 111111 1"));

    MatchCodes({L"111 111", L"222 222"});
    // The addresses are replaced only after the match, which needs the real boxes. The main room
    // and the other room have separate error lines, so both are checked.
    dlg->m_Screens[0].strLanIp = "127.0.0.99";
    dlg->m_Screens[1].strLanIp = "127.0.0.98";
    dlg->m_Screens[0].bInCast = dlg->m_Screens[1].bInCast = true;
    UploadRecords(0);
    EXPECT_TRUE(Records().empty());
    EXPECT_FALSE(log->With("ERROR Upload main screen record to box 127.0.0.99 failed!").empty());
    EXPECT_FALSE(log->With("ERROR Upload sub screen record to box 127.0.0.98 failed!").empty());
}

TEST_F(BoxUploadsTest, TheUserNameIsReadUnderTheSettingsLock)
{
    MatchCodes({L"111 111"});
    dlg->m_Screens[0].bInCast = true;
    dlg->m_strUserName = L"someone.else@corp.example";
    ASSERT_TRUE(Service().Clear());
    dlg->m_nAddIndex = 0;
    // The test holds the lock while the task starts, so the task has to wait before it can read
    // the name. Run() cannot be used here: it would wait for the end of a task that this thread is
    // holding up.
    EnterCriticalSection(&dlg->m_csConfig);
    ASSERT_TRUE(dlg->StartTask(TASK_UPLOAD_SCREEN_RECORD));
    Sleep(300);
    const size_t early = Service().Requests().size();
    // The name is changed while the lock is still held. A record with the first name would mean
    // that the task read it without waiting.
    dlg->m_strUserName = L"ann@corp.example";
    LeaveCriticalSection(&dlg->m_csConfig);
    EXPECT_EQ(0u, early);
    ASSERT_TRUE(Service().WaitForRequests(1, 10000));
    EXPECT_THAT(Records(), testing::ElementsAre(Box(0) + " 1 111111 1"));
}

TEST_F(BoxUploadsTest, TheCastRectangleGoesToTheMainBoxForEachScreenType)
{
    MatchCodes({L"111 111", L"222 222"});
    dlg->m_CastMonitorInfo.rcMonitor = {0, 0, 1280, 1024};
    // Type 0 takes the size of the cast monitor, 1 that of the extended monitor and 2 that of the
    // application window. Sizes are differences of edges: 2560 - 1280 = 1280 wide, 400 - 100 = 300
    // wide. An empty extended monitor gives 1920 by 1080.
    const struct {
        int type;
        RECT ext;
        RECT app;
        std::string body;
    } cases[] = {
        {0, {}, {}, R"({"ms_type":"1","ms_width":"1280","ms_height":"1024"})"},
        {1, {}, {}, R"({"ms_type":"2","ms_width":"1920","ms_height":"1080"})"},
        {1, {1280, 0, 2560, 720}, {}, R"({"ms_type":"2","ms_width":"1280","ms_height":"720"})"},
        {2, {}, {100, 100, 400, 300}, R"({"ms_type":"3","ms_width":"300","ms_height":"200"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        dlg->m_ExtMonitorInfo.rcMonitor = c.ext;
        dlg->m_rcAppWnd = c.app;
        UploadRect(c.type);
        EXPECT_THAT(Rects(), testing::ElementsAre(Box(0) + " " + c.body));
    }

    // The failed upload has to be logged, and the task still has to reach its end line, or
    // UploadRect would time out.
    dlg->m_Screens[0].strLanIp = "127.0.0.99";
    UploadRect(0);
    EXPECT_TRUE(Rects().empty());
    EXPECT_FALSE(log->With("ERROR Upload cast rect to box 127.0.0.99 failed!").empty());
}
