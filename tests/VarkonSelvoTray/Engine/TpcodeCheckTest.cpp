// The cast-code check against the stand-in cloud service: the request it
// sends, every result code, and the screen records it fills.
#include "EngineFixture.h"
#include "RecordingServer.h"
#include "UI/UITexts.h"

#include <algorithm>

namespace {
// Runs the cast-code check over real HTTP and compares what it leaves in the window object. A test
// puts codes into the screen records, CheckRepeatCode takes the index and builds the query,
// StartCheckTpcodeTask sends it from a task of its own, and m_bTpcodeRunning falling to zero says
// that m_nTpcodeResult and the records may be read. Index 0 checks the new cast's records
// together, 2 and 5 check one added room, and -1 asks only whether the server answers. The answers
// come from the room table below or from a scripted body, and SetUp puts both back before each
// test.
const char* const kRooms = R"({"rooms":{
  "123456":{"lan_ip":"127.0.0.21","port":"50078","room_name":"会议室 A101","box_status":"1"},
  "234567":{"lan_ip":"127.0.0.22","port":"50090","room_name":"Board room","box_status":"0"},
  "345678":{"lan_ip":"127.0.0.23","port":"50078","room_name":"","box_status":"1"},
  "456789":{"lan_ip":"127.0.0.24","port":"50078","room_name":"Training [B] {west}","box_status":"4"},
  "567890":{"lan_ip":"127.0.0.25","port":"x50","room_name":"Lab","box_status":"5"}}})";
} // namespace

class TpcodeCheckTest : public EngineTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // service that still holds the answers of the one before.
        EngineTest::SetUp();
        ASSERT_TRUE(StandinCloud().Reset()) << StandinCloud().Error();
        ASSERT_TRUE(StandinCloud().SetRooms(kRooms)) << StandinCloud().Error();
        // The language decides the name given to a room without one, and one test ends with the
        // "cn" texts loaded, so each test starts from English again.
        LoadUITexts(L"en");
        dlg->m_strServerUrl =
            CMainWndDlg::BuildServerUrl(L"127.0.0.1:" + std::to_wstring(StandinCloud().HttpPort())).c_str();
    }

    void Codes(std::initializer_list<const wchar_t*> codes)
    {
        // Fills the records from the first one on and resets each before its code is set, so no
        // match from an earlier check remains in them. Records after the last given code, and the
        // spare one, are left as they are.
        int i = 0;
        for (const wchar_t* code : codes) {
            ResetScreenInfo(&dlg->m_Screens[i]);
            dlg->m_Screens[i++].szCode = code;
        }
        // Counts the screens after the first: three codes give 2, and a check with index 0 then
        // covers records 0 to 2. The list must not be empty, or the count would become -1.
        dlg->m_nSubscreenCount = i - 1;
    }

    // Runs the check for `index` as the window half does; the result.
    int Check(int index)
    {
        // CheckRepeatCode has to come first, because it stores the index and the query that the
        // task uses. EXPECT is used here since gtest's ASSERT macros can return only from
        // functions without a result.
        EXPECT_EQ(1, dlg->CheckRepeatCode(index));
        EXPECT_TRUE(dlg->StartCheckTpcodeTask());
        // A bound for a check that never ends: reading a body up to the
        // client's limit takes a while on a busy machine.
        EXPECT_TRUE(WaitForZero(dlg->m_bTpcodeRunning, 120000));
        // Read only after the wait, as the task writes it. If the wait ran out, the test has
        // already failed and this value may be an older one.
        return dlg->m_nTpcodeResult;
    }

    // Scripts the next answer of the code check.
    void Answer(const std::string& body, int status = 200)
    {
        // ASSERT leaves only this helper; the test that called it is marked as failed but goes on.
        ASSERT_TRUE(StandinCloud().Answer("/tumvale/devices/tpcode/", ScriptedAnswer::Body(body, status)));
    }

    std::string LastTarget()
    {
        // Without a request the result is an empty text, so a comparison fails with a readable
        // message instead of calling back() on an empty list.
        const auto requests = StandinCloud().Requests();
        return requests.empty() ? std::string() : requests.back().method + " " + requests.back().target;
    }
};

// One request carries all the codes in record order, without their spaces and joined by commas.
// Box states "1" and "0" leave a record free, "4" makes it busy.
TEST_F(TpcodeCheckTest, NewCastFillsEveryRecord)
{
    Codes({L"123 456", L"234 567", L"456 789"});
    EXPECT_EQ(0, Check(0));
    EXPECT_EQ("GET /tumvale/devices/tpcode/?tp_code=123456,234567,456789", LastTarget());

    const ScreenInfo* s = dlg->m_Screens;
    EXPECT_TRUE(s[0].bIpMatched);
    EXPECT_EQ("127.0.0.21", s[0].strLanIp);
    EXPECT_EQ("50078", s[0].strPort);
    // The port is kept twice, as the text that was sent and as the number read from it.
    EXPECT_EQ(50078, s[0].nPort);
    EXPECT_EQ(SkinUI::CUIString(L"会议室 A101"), s[0].szRoomName);
    EXPECT_FALSE(s[0].bBusy);

    EXPECT_TRUE(s[1].bIpMatched);
    EXPECT_EQ("127.0.0.22", s[1].strLanIp);
    EXPECT_EQ(50090, s[1].nPort);
    EXPECT_EQ(SkinUI::CUIString(L"Board room"), s[1].szRoomName);
    EXPECT_FALSE(s[1].bBusy);

    // A room name with brackets and braces is only text.
    EXPECT_TRUE(s[2].bIpMatched);
    EXPECT_EQ(SkinUI::CUIString(L"Training [B] {west}"), s[2].szRoomName);
    EXPECT_TRUE(s[2].bBusy);
    // The check only fills in what the service knows; it neither marks a screen as being in a cast
    // nor turns on its room name.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s[i].bInCast || s[i].bShowRoomName);
}

TEST_F(TpcodeCheckTest, EmptyRoomNameBecomesMeetingRoomInTheCurrentLanguage)
{
    for (const auto& language : {std::make_pair(L"en", L"Meeting Room"), std::make_pair(L"cn", L"会议室")}) {
        // The texts have to be loaded before the check, since the replacement name is written into
        // the record while the answer is read.
        LoadUITexts(language.first);
        Codes({L"345 678"});
        EXPECT_EQ(0, Check(0));
        EXPECT_TRUE(dlg->m_Screens[0].bIpMatched);
        EXPECT_EQ(SkinUI::CUIString(language.second), dlg->m_Screens[0].szRoomName);
    }
}

TEST_F(TpcodeCheckTest, BoxStatesFourAndFiveAreBusy)
{
    // The busy boxes come first and the free one last, so a busy state that slipped into a
    // neighbouring record would show.
    Codes({L"567 890", L"456 789", L"123 456"});
    EXPECT_EQ(0, Check(0));
    EXPECT_TRUE(dlg->m_Screens[0].bBusy);
    EXPECT_TRUE(dlg->m_Screens[1].bBusy);
    EXPECT_FALSE(dlg->m_Screens[2].bBusy);
    // A port that is not a number.
    EXPECT_EQ("x50", dlg->m_Screens[0].strPort);
    // Text that does not parse gives 0. That differs from an answer without any port, which leaves
    // kDefaultPort in the record.
    EXPECT_EQ(0, dlg->m_Screens[0].nPort);
}

// With index 0 a result of 0 means only that the service answered properly. Whoever uses it has to
// look at bIpMatched of each record, because even a check in which no code was found ends with 0.
TEST_F(TpcodeCheckTest, UnknownCodesStayUnmatchedAndTheCheckStillSucceeds)
{
    Codes({L"123 456", L"999 999"});
    EXPECT_EQ(0, Check(0));
    EXPECT_TRUE(dlg->m_Screens[0].bIpMatched);
    EXPECT_FALSE(dlg->m_Screens[1].bIpMatched);
    EXPECT_TRUE(dlg->m_Screens[1].strLanIp.empty());

    Codes({L"999 999"});
    EXPECT_EQ(0, Check(0));
    EXPECT_FALSE(dlg->m_Screens[0].bIpMatched);
}

TEST_F(TpcodeCheckTest, AddedRoomIsMatchedByTheFirstObject)
{
    Codes({L"123 456", L"234 567"});
    // Record 2 lies outside the count that Codes() set, which is 1 here; the check reaches it
    // through its index alone.
    dlg->m_Screens[2].szCode = L"345 678";
    EXPECT_EQ(0, Check(2));
    EXPECT_EQ("GET /tumvale/devices/tpcode/?tp_code=345678", LastTarget());
    EXPECT_TRUE(dlg->m_Screens[2].bIpMatched);
    EXPECT_EQ("127.0.0.23", dlg->m_Screens[2].strLanIp);
    EXPECT_FALSE(dlg->m_Screens[0].bIpMatched); // only the added record is touched

    // Index 5 stands for m_SpareScreen, which is not an element of m_Screens.
    dlg->m_SpareScreen.szCode = L"234 567";
    EXPECT_EQ(0, Check(5));
    EXPECT_TRUE(dlg->m_SpareScreen.bIpMatched);
    EXPECT_EQ(SkinUI::CUIString(L"Board room"), dlg->m_SpareScreen.szRoomName);
}

// For a single added room an unknown code is an error, result 5, while the same code in a new cast
// gives 0.
TEST_F(TpcodeCheckTest, AddedRoomTheServiceDoesNotKnow)
{
    dlg->m_SpareScreen.szCode = L"999 999";
    EXPECT_EQ(5, Check(5));
    EXPECT_FALSE(dlg->m_SpareScreen.bIpMatched);
    EXPECT_FALSE(log->With("ERROR CMainWndDlg::CheckTpcodeTaskProc can't find tpcode result!").empty());
}

TEST_F(TpcodeCheckTest, AddedRoomAnsweredWithAnotherCodeFirst)
{
    // The wanted code is in the list, but second. An added room is compared with the first object
    // only, so this ends with 5 and nothing is taken from the second object.
    Answer(R"({"status":200,"result":[{"tp_code":"123456","lan_ip":"127.0.0.21","room_name":"A","port":"1",)"
           R"("box_status":"1"},{"tp_code":"234567","lan_ip":"127.0.0.22","room_name":"B","port":"2","box_status":"1"}]})");
    dlg->m_SpareScreen.szCode = L"234 567";
    EXPECT_EQ(5, Check(5));
    EXPECT_FALSE(dlg->m_SpareScreen.bIpMatched);
    EXPECT_FALSE(
        log->With("ERROR CMainWndDlg::CheckTpcodeTaskProc find tpcode is different from result!").empty());
}

TEST_F(TpcodeCheckTest, LaterObjectForTheSameCodeWinsAndStrangersAreIgnored)
{
    // Between the two objects for 123456 stand a code nobody asked for, a number, a text and an
    // object whose tp_code is a number instead of text. The check has to pass over them and still
    // reach the last object.
    Answer(R"({"status":200,"result":[)"
           R"({"tp_code":"123456","lan_ip":"127.0.0.31","room_name":"First","port":"1","box_status":"4"},)"
           R"({"tp_code":"777777","lan_ip":"127.0.0.77","room_name":"Stranger","port":"7","box_status":"1"},)"
           R"(42,"text",{"tp_code":123456,"lan_ip":"127.0.0.99"},)"
           R"({"tp_code":"123456","lan_ip":"127.0.0.32","room_name":"Second","port":"2","box_status":"1"}]})");
    Codes({L"123 456", L"234 567"});
    EXPECT_EQ(0, Check(0));
    EXPECT_EQ("127.0.0.32", dlg->m_Screens[0].strLanIp);
    EXPECT_EQ(SkinUI::CUIString(L"Second"), dlg->m_Screens[0].szRoomName);
    EXPECT_EQ(2, dlg->m_Screens[0].nPort);
    EXPECT_TRUE(dlg->m_Screens[0].bBusy); // the first object's busy state is not cleared by the second
    EXPECT_FALSE(dlg->m_Screens[1].bIpMatched);
}

TEST_F(TpcodeCheckTest, BracketsInTextBeforeTheListDoNotMatter)
{
    // A search for the first "[" or "]" in the raw body would stop inside the notice or the room
    // name. Only reading it as JSON finds the real list.
    Answer(R"({"status":200,"notice":"] maintenance [ at {night}","result":[)"
           R"({"tp_code":"123456","lan_ip":"127.0.0.41","room_name":"]}[{","port":"50078","box_status":"1"}]})");
    Codes({L"123 456"});
    EXPECT_EQ(0, Check(0));
    EXPECT_EQ("127.0.0.41", dlg->m_Screens[0].strLanIp);
    EXPECT_EQ(SkinUI::CUIString(L"]}[{"), dlg->m_Screens[0].szRoomName);
}

TEST_F(TpcodeCheckTest, ServerCheckReadsOnlyTheStatus)
{
    // The server check sends a fixed code and ignores the records. When it succeeds it sets
    // m_nAddIndex back from -1 to 0; a failed one leaves -1 there, as the table of failures in the
    // next test shows.
    EXPECT_EQ(0, Check(-1));
    EXPECT_EQ("GET /tumvale/devices/tpcode/?tp_code=444444", LastTarget());
    EXPECT_EQ(0, dlg->m_nAddIndex);

    // The list may be missing altogether here, while the same body gives result 5 for a new cast.
    Answer(R"({"status":200})");
    EXPECT_EQ(0, Check(-1));
    EXPECT_EQ(0, dlg->m_nAddIndex);
}

TEST_F(TpcodeCheckTest, AnswersThatAreNotStatus200)
{
    // The HTTP status is judged before the body: the rows with 404 and 201 carry a well-formed
    // body and still give 2. After that, a status that is not the number 200 gives 3 for the
    // server check and 4 for the others; the text "200" does not count. Result 5 means that the
    // status was good but no usable list or object came with it.
    const struct {
        int index;
        std::string body;
        int httpStatus;
        int result;
    } cases[] = {
        // HTTP errors: the request failed.
        {0, "oops", 500, 2},
        {-1, "oops", 503, 2},
        {5, R"({"status":200,"result":[]})", 404, 2},
        {0, R"({"status":200,"result":[]})", 201, 2},
        // The service answered, but not with "status" 200.
        {0, R"({"status":404,"result":[]})", 200, 4},
        {-1, R"({"status":404})", 200, 3},
        {0, R"({"status":"200","result":[]})", 200, 4},
        {-1, R"({"result":[]})", 200, 3},
        // Malformed answers.
        {0, "not json", 200, 4},
        {-1, R"({"status":200,)", 200, 3},
        {5, "", 200, 4},
        {0, R"([{"status":200}])", 200, 4},
        // No list.
        {0, R"({"status":200})", 200, 5},
        {0, R"({"status":200,"result":{"tp_code":"123456"}})", 200, 5},
        {5, R"({"status":200,"result":[]})", 200, 5},
        {5, R"({"status":200,"result":[1,2]})", 200, 5},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(StandinCloud().Reset());
        Answer(c.body, c.httpStatus);
        Codes({L"123 456"});
        // The first record and the spare one hold the same code, so each index in the table has a
        // code to ask for.
        dlg->m_SpareScreen.szCode = L"123 456";
        EXPECT_EQ(c.result, Check(c.index)) << c.index << " " << c.httpStatus << " " << c.body;
        EXPECT_EQ(c.index, dlg->m_nAddIndex);
        // The server check has no record of its own, so for -1 the first record is looked at.
        EXPECT_FALSE(dlg->SelectScreen(c.index < 0 ? 0 : c.index)->bIpMatched);
    }
}

TEST_F(TpcodeCheckTest, AnswerCutShortIsAFailedRequest)
{
    ScriptedAnswer cut = ScriptedAnswer::Body(R"({"status":200,"result":[)");
    // The body has 24 characters while the length is set to 400, and the connection closes after
    // it. The check reports 2, a failed request, and not 4, which a complete but malformed body
    // would give.
    cut.length = 400;
    cut.after = ScriptedAnswer::After::Close;
    ASSERT_TRUE(StandinCloud().Answer("/tumvale/devices/tpcode/", cut));
    Codes({L"123 456"});
    EXPECT_EQ(2, Check(0));
}

TEST_F(TpcodeCheckTest, NoListenerIsAFailedRequest)
{
    dlg->m_strServerUrl = CMainWndDlg::BuildServerUrl(L"127.0.0.1:" + std::to_wstring(ClosedLoopbackPort())).c_str();
    Codes({L"123 456"});
    EXPECT_EQ(2, Check(0));
    // A failed request gives 2 for the server check as well; the two kinds of check differ only
    // once an answer has been received.
    EXPECT_EQ(2, Check(-1));
    EXPECT_FALSE(log->With("ERROR CMainWndDlg::CheckTpcodeTaskProc HTTP Request failed!").empty());
}

TEST_F(TpcodeCheckTest, NoRequestManager)
{
    // Replaces the function that makes the request manager. The check has to end with 1 and still
    // clear its running byte, or Check() would wait until its bound.
    dlg->m_pfnMakeHttpMgr = [](int, int, const std::wstring&) -> CHttpMgr* { return nullptr; };
    Codes({L"123 456"});
    EXPECT_EQ(1, Check(0));
    EXPECT_TRUE(StandinCloud().Requests().empty());
    EXPECT_FALSE(log->With("ERROR CMainWndDlg::CheckTpcodeTaskProc construct CHttpMgr object failed!").empty());
}

TEST_F(TpcodeCheckTest, ANewCheckForgetsTheOldBusyAndMatchedState)
{
    Codes({L"456 789", L"123 456"});
    EXPECT_EQ(0, Check(0));
    ASSERT_TRUE(dlg->m_Screens[0].bBusy && dlg->m_Screens[0].bIpMatched && dlg->m_Screens[1].bIpMatched);

    // The box is free now, and the second room is gone from the service.
    ASSERT_TRUE(StandinCloud().SetRooms(
        R"({"rooms":{"456789":{"lan_ip":"127.0.0.24","port":"50078","room_name":"T","box_status":"1"}}})"));
    // Codes() is deliberately not called again: it would reset the records, and this test has to
    // show that the check itself clears the old state. 456789 goes from state "4" to "1", and
    // 123456 is no longer in the table.
    EXPECT_EQ(0, Check(0));
    EXPECT_FALSE(dlg->m_Screens[0].bBusy);
    EXPECT_TRUE(dlg->m_Screens[0].bIpMatched);
    EXPECT_FALSE(dlg->m_Screens[1].bIpMatched);

    // A failed check leaves nothing matched either.
    Answer("oops", 500);
    EXPECT_EQ(2, Check(0));
    EXPECT_FALSE(dlg->m_Screens[0].bIpMatched);
}

TEST_F(TpcodeCheckTest, ResultIsCompleteWhenTheRunningByteClears)
{
    Answer(R"({"status":404})");
    Codes({L"123 456"});
    // No check ends with -7, so a byte that fell before the result was written would be noticed.
    dlg->m_nTpcodeResult = -7;
    ASSERT_EQ(1, dlg->CheckRepeatCode(0));
    ASSERT_TRUE(dlg->StartCheckTpcodeTask());
    // The byte is polled as the window half's timer does; the result read
    // right after it fell is the final one.
    while (dlg->m_bTpcodeRunning) Sleep(1);
    EXPECT_EQ(4, dlg->m_nTpcodeResult);
    // The handle is already gone when the byte falls, so a new check can be started at once.
    EXPECT_EQ(nullptr, dlg->m_hCheckTpcodeThread);
    // The end line may be written after the byte has fallen, so it is waited for before the log is
    // copied.
    ASSERT_TRUE(WaitForLog(*log, "INFO Check tpcode task end.", 5000));
    const auto lines = log->Lines();
    const auto start = std::find(lines.begin(), lines.end(), "INFO Check tpcode task start.");
    const auto end = std::find(lines.begin(), lines.end(), "INFO Check tpcode task end.");
    // A missing start line makes start equal to lines.end(), which is not before end, so the
    // comparison fails in that case too.
    EXPECT_TRUE(start < end);
}

TEST_F(TpcodeCheckTest, ASecondStartWhileRunningIsRefused)
{
    ScriptedAnswer slow = ScriptedAnswer::Body(R"({"status":200,"result":[]})");
    // The delay keeps the first check running while the second start is tried.
    slow.delayMs = 800;
    ASSERT_TRUE(StandinCloud().Answer("/tumvale/devices/tpcode/", slow));
    Codes({L"123 456"});
    ASSERT_EQ(1, dlg->CheckRepeatCode(0));
    ASSERT_TRUE(dlg->StartCheckTpcodeTask());
    const HANDLE first = dlg->m_hCheckTpcodeThread;
    EXPECT_FALSE(dlg->StartCheckTpcodeTask());
    // The refused start must not replace the handle, or the running thread could no longer be
    // waited for.
    EXPECT_EQ(first, dlg->m_hCheckTpcodeThread);
    EXPECT_EQ(1, dlg->m_bTpcodeRunning);
    EXPECT_FALSE(log->With("WARN Check tpcode task is still running, not started again.").empty());
    ASSERT_TRUE(WaitForZero(dlg->m_bTpcodeRunning, 20000));
    EXPECT_EQ(1u, StandinCloud().Requests().size());
}

// A request for another check while one runs: the running check keeps the
// screen and the codes it started with, and the request changes nothing.
TEST_F(TpcodeCheckTest, ARequestWhileACheckRunsIsRefusedAndChangesNothing)
{
    // 234567 comes first because an added room is compared with the first object only. 123456 is
    // in the list as well, so record 2 would find its code here if the refused request had had an
    // effect.
    ScriptedAnswer slow = ScriptedAnswer::Body(
        R"({"status":200,"result":[{"tp_code":"234567","lan_ip":"127.0.0.22","room_name":"Board room",)"
        R"("port":"50078","box_status":"1"},{"tp_code":"123456","lan_ip":"127.0.0.21","room_name":"A",)"
        R"("port":"50078","box_status":"1"}]})");
    slow.delayMs = 700;
    const struct {
        const char* name;
        int running;   // the index of the running check
        int requested; // the index asked for meanwhile
    } cases[] = {
        {"another room while an added room is checked", 5, 2},
        {"a server check while a new cast is checked", 0, -1},
        {"a new cast while an added room is checked", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StandinCloud().Reset());
        ASSERT_TRUE(StandinCloud().Answer("/tumvale/devices/tpcode/", slow));
        Codes({L"234 567", L"123 456", L"123 456"});
        // Codes() left 2 here; with 0 a new cast covers only the first record, and record 2
        // belongs to no running check.
        dlg->m_nSubscreenCount = 0;
        dlg->m_SpareScreen.szCode = L"234 567";
        ResetScreenInfo(&dlg->m_Screens[2]);
        dlg->m_Screens[2].szCode = L"123 456";
        ASSERT_EQ(1, dlg->CheckRepeatCode(c.running));
        // A copy taken between the two calls, to compare with the member after the refused
        // request.
        const std::wstring query = dlg->m_strTpcodeQuery;
        ASSERT_TRUE(dlg->StartCheckTpcodeTask());

        EXPECT_EQ(0, dlg->CheckRepeatCode(c.requested));
        EXPECT_EQ(c.running, dlg->m_nAddIndex);
        EXPECT_EQ(query, dlg->m_strTpcodeQuery);
        EXPECT_FALSE(log->With("WARN CheckRepeatCode() refused: a cast-code check is running.").empty());

        ASSERT_TRUE(WaitForZero(dlg->m_bTpcodeRunning, 20000));
        EXPECT_EQ(0, dlg->m_nTpcodeResult);
        const ScreenInfo* checked = dlg->SelectScreen(c.running);
        // Record 0 and the spare record both hold 234 567, so the same address is right whichever
        // of them the running check had.
        EXPECT_TRUE(checked->bIpMatched);
        EXPECT_EQ("127.0.0.22", checked->strLanIp);
        EXPECT_FALSE(dlg->m_Screens[2].bIpMatched); // the requested room was not checked
    }
}

TEST_F(TpcodeCheckTest, ALaterAnswerWithoutTheBoxLeavesNothingOfTheEarlierOne)
{
    Codes({L"123 456", L"234 567"});
    EXPECT_EQ(0, Check(0));
    ASSERT_EQ("127.0.0.22", dlg->m_Screens[1].strLanIp);

    // The service now names the codes without their box.
    Answer(R"({"status":200,"result":[{"tp_code":"123456","box_status":"1"},{"tp_code":"234567"}]})");
    // The records are not reset by the test in between, so the empty fields below are the work of
    // the check.
    EXPECT_EQ(0, Check(0));
    for (int i = 0; i < 2; ++i) {
        const ScreenInfo& s = dlg->m_Screens[i];
        EXPECT_FALSE(s.bIpMatched) << i;
        EXPECT_EQ("", s.strLanIp) << i;
        EXPECT_EQ("", s.strPort) << i;
        // A missing room_name leaves the name empty; only one that is present but empty is
        // replaced by the meeting room text.
        EXPECT_EQ(SkinUI::CUIString(L""), s.szRoomName) << i;
        EXPECT_EQ(ScreenInfo::kDefaultPort, s.nPort) << i;
    }

    // The same for one added room.
    ASSERT_TRUE(StandinCloud().Reset());
    dlg->m_SpareScreen.szCode = L"234 567";
    EXPECT_EQ(0, Check(5));
    ASSERT_TRUE(dlg->m_SpareScreen.bIpMatched);
    Answer(R"({"status":200,"result":[{"tp_code":"234567","room_name":"Moved"}]})");
    // The code is found, so the result is 0, but without lan_ip the record does not count as
    // matched. The room name is taken over all the same.
    EXPECT_EQ(0, Check(5));
    EXPECT_FALSE(dlg->m_SpareScreen.bIpMatched);
    EXPECT_EQ("", dlg->m_SpareScreen.strLanIp);
    EXPECT_EQ(SkinUI::CUIString(L"Moved"), dlg->m_SpareScreen.szRoomName);
}

TEST_F(TpcodeCheckTest, AnAnswerWithoutEndIsAFailedRequest)
{
    // Spaces are legal between JSON values, so it is the size and not the content that ends the
    // reading. The client gives up at 4194304 bytes (4 MiB), and the check reports a failed
    // request.
    ScriptedAnswer endless = ScriptedAnswer::Body(R"({"status":200,"result":[)" + std::string(4096, ' '));
    endless.length = -2;
    endless.repeat = -1;
    ASSERT_TRUE(StandinCloud().Answer("/tumvale/devices/tpcode/", endless));
    Codes({L"123 456"});
    EXPECT_EQ(2, Check(0));
    EXPECT_FALSE(
        log->With("ERROR CHttpClient::ResponseForNoContentLen body is over the limit of 4194304 bytes!").empty());
    EXPECT_FALSE(log->With("ERROR CMainWndDlg::CheckTpcodeTaskProc HTTP Request failed!").empty());
}
