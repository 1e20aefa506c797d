// CHttpMgr: the operation table, the sorted query, the box port and the
// rule that only HTTP 200 is an answer.
#include "HttpMgr.h"
#include "HttpServerFixture.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::SizeIs;

namespace {

using HttpMgrTest = HttpServerTest;

// Built at run time from the port the recording server has. It ends without a slash because the
// operation paths begin with one.
std::wstring BaseUrl() { return L"http://127.0.0.1:" + std::to_wstring(HttpServerTest::Server().HttpPort()); }

} // namespace


// The names are added as tp_code, os, enterprise and must leave as enterprise, os, tp_code, which
// shows that the order of the calls does not matter.
TEST_F(HttpMgrTest, QueryGoesOutInTheOrderOfTheNamesWithValuesUnescaped)
{
    ASSERT_TRUE(Server().Answer("/ps/versions", ScriptedAnswer::Body("{}")));
    const std::wstring base = BaseUrl() + L"/ps";
    CHttpMgr mgr(HTTP_API_VERSIONS, METHOD_GET, base);
    EXPECT_EQ(1, mgr.AddAdditionalParam(L"tp_code", L"123 456,654&321"));
    EXPECT_EQ(1, mgr.AddAdditionalParam(L"os", L"3"));
    EXPECT_EQ(1, mgr.AddAdditionalParam(L"enterprise", L"0000"));
    // A name that is already present is refused and its first value stays, so the URL below still
    // carries os=3.
    EXPECT_EQ(0, mgr.AddAdditionalParam(L"os", L"4"));

    std::wstring url;
    // Request builds the URL again by itself, which is why the log below holds the wURLAndParam
    // line twice.
    EXPECT_EQ(1, mgr.DumpParmToURl(url));
    const std::wstring expected = base + L"/versions?enterprise=0000&os=3&tp_code=123 456,654&321";
    EXPECT_EQ(expected, url);
    EXPECT_EQ(1, mgr.Request());
    // The space is WinHTTP's to escape on the wire; the "&" goes out as it is.
    EXPECT_EQ("/ps/versions?enterprise=0000&os=3&tp_code=123%20456,654&321", OnlyRequest().target);
    // The complete log in order. The length 6 in the last line is in bytes: the three wide
    // characters of "200" at 2 bytes each.
    EXPECT_THAT(log->Lines(),
                ElementsAre("INFO [CHttpUpload::CHttpUpload] current server is " + Narrow(base),
                            "ERROR CHttpMgr::AddAdditionalParam insert param pair failed! KeyName = [os], KeyValue = [4]",
                            "INFO CHttpMgr::DumpParmToURl wURLAndParam: [" + Narrow(expected) + "]",
                            "INFO CHttpMgr::DumpParmToURl wURLAndParam: [" + Narrow(expected) + "]",
                            "INFO CHttpMgr::Request is [" + Narrow(expected) + "]!",
                            "DEBUG CHttpClient::QueryHttpResult get httpstatus code is 200, statusbufflen is 6"));
}

// With no parameters no "?" may be appended. Some paths end in a slash and some do not, and each
// must come out exactly as listed. Nothing is sent here; only the URL is built.
TEST_F(HttpMgrTest, WithoutParametersTheUrlIsBaseAndPathAlone)
{
    const struct {
        int api;
        const char* path;
    } table[] = {{HTTP_API_TPCODE, "/devices/tpcode/"}, {HTTP_API_MQTT_CLIENT, "/mqtt/client/"},
                 {HTTP_API_SCREEN_RECORD, "/tumvale/screen-record/"}, {HTTP_API_MOUSE, "/tumvale/mouse"},
                 {HTTP_API_VERSIONS, "/versions"}};
    for (const auto& row : table) {
        CHttpMgr mgr(row.api, METHOD_GET, L"http://cloud.example/tumvale");
        std::wstring url;
        mgr.DumpParmToURl(url);
        EXPECT_EQ("http://cloud.example/tumvale" + std::string(row.path), Narrow(url));
    }
}

TEST_F(HttpMgrTest, BoxOperationsGoToPort50102WhateverTheBaseUrlSays)
{
    // The box port is fixed in CHttpMgr, so the server has to listen there as well as on its own
    // port. The test stops here if that port cannot be opened.
    ASSERT_EQ(CHttpMgr::kBoxPort, Server().Listen(CHttpMgr::kBoxPort)) << Server().Error();
    // One rule for all four targets; the test checks where a request arrives and not what it is
    // answered.
    ASSERT_TRUE(Server().Answer("*", ScriptedAnswer::Body("{}")));
    const struct {
        int api;
        int method;
        int port;
        const char* target;
    } table[] = {
        {HTTP_API_SCREEN_RECORD, METHOD_POST, CHttpMgr::kBoxPort, "/tumvale/screen-record/"},
        {HTTP_API_MOUSE, METHOD_POST, CHttpMgr::kBoxPort, "/tumvale/mouse"},
        {HTTP_API_TPCODE, METHOD_GET, Server().HttpPort(), "/tumvale/devices/tpcode/"},
        {HTTP_API_MQTT_CLIENT, METHOD_POST, Server().HttpPort(), "/tumvale/mqtt/client/"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.target);
        ASSERT_TRUE(Server().Clear());
        const bool box = row.port == CHttpMgr::kBoxPort;
        // A box's base URL names no /tumvale; it carries an unrelated port here.
        CHttpMgr mgr(row.api, row.method, box ? L"http://127.0.0.1:8080" : BaseUrl() + L"/tumvale");
        EXPECT_EQ(1, mgr.SetRequestBody(L"{\"is_main\":1}"));
        EXPECT_EQ(1, mgr.Request());
        const RecordedRequest r = OnlyRequest();
        EXPECT_EQ(row.port, r.port);
        EXPECT_EQ(row.target, r.target);
        // The Host header must name the port really used, not the one in the base URL.
        EXPECT_EQ("127.0.0.1:" + std::to_string(row.port), r.Header("Host"));
    }
}

// Codes 201 and 202 also report success in HTTP, yet Request returns 0 for them just as for 404
// and 500.
TEST_F(HttpMgrTest, AnswersOtherThan200AreRefusedWithoutReadingTheBody)
{
    for (int status : {201, 202, 404, 500}) {
        SCOPED_TRACE(status);
        // Reset drops the previous rule too, since the same path is answered with another status
        // in each round.
        ASSERT_TRUE(Server().Reset());
        const std::string body = "{\"status\":" + std::to_string(status) + "}";
        ASSERT_TRUE(Server().Answer("/tumvale/mqtt/client/", ScriptedAnswer::Body(body, status)));
        // A watch for this round alone; the fixture's `log` covers the whole test and would also
        // show the lines of earlier rounds.
        LogWatch watch;
        CHttpMgr mgr(HTTP_API_MQTT_CLIENT, METHOD_POST, BaseUrl() + L"/tumvale");
        mgr.SetRequestBody(L"{\"lan_ip\":\"127.0.0.1\",\"client_mac\":\"00-11-22-33-44-55\",\"is_box\":0}");
        EXPECT_EQ(0, mgr.Request());
        EXPECT_THAT(watch.Lines(), Contains("ERROR CHttpMgr::Request call m_pHttpClient->QueryHttpResult() return [" +
                                            std::to_string(status) + "] is not HTTP_STATUS_OK!"));
        // The refused answer's body is still unread.
        std::string out;
        // GetResponseBody still works after the refusal and returns the full body, which would be
        // missing or cut had Request read from it.
        EXPECT_EQ(1, mgr.GetResponseBody(&out));
        EXPECT_EQ(body, out);
    }
}

// The body comes back as the bytes the server sent, with no conversion to wide text; decoding is
// left to the caller. The parameter travels in the query, so the GET itself has an empty body.
TEST_F(HttpMgrTest, AnswerOf200HandsBackTheRawUtf8Body)
{
    const std::string body = u8"{\"status\":200,\"result\":[{\"room_name\":\"一号会议室\"}]}";
    ASSERT_TRUE(Server().Answer("/tumvale/devices/tpcode/", ScriptedAnswer::Body(body)));
    CHttpMgr mgr(HTTP_API_TPCODE, METHOD_GET, BaseUrl() + L"/tumvale");
    mgr.AddAdditionalParam(L"tp_code", L"123456");
    ASSERT_EQ(1, mgr.Request());
    std::string out;
    EXPECT_EQ(1, mgr.GetResponseBody(&out));
    EXPECT_EQ(body, out);
    const RecordedRequest r = OnlyRequest();
    EXPECT_EQ("/tumvale/devices/tpcode/?tp_code=123456", r.target);
    EXPECT_EQ("", r.body);
}

TEST_F(HttpMgrTest, FailuresOnTheWayAreLoggedAndRefused)
{
    // A port without a listener makes the connection fail at once with 12029, WinHTTP's "cannot
    // connect", instead of running into a timeout.
    const std::wstring closed = L"http://127.0.0.1:" + std::to_wstring(ClosedLoopbackPort());

    CHttpMgr refused(HTTP_API_VERSIONS, METHOD_GET, closed);
    EXPECT_EQ(0, refused.Request());
    // `log` collects over the whole test, so these checks ask only that the lines are present,
    // whatever their order and whatever else was logged.
    EXPECT_THAT(log->Lines(), IsSupersetOf({"ERROR CHttpClient::RequestGet call WinHttpSendRequest failed%09[Err:12029]",
                                            "ERROR CHttpMgr::Request call m_pHttpClient->Request() is failed!"}));

    // The overlong URL is already refused in Connect, one step before the failure above, so no
    // request is sent.
    CHttpMgr tooLong(HTTP_API_VERSIONS, METHOD_GET, L"http://127.0.0.1/" + std::wstring(1100, L'a'));
    EXPECT_EQ(0, tooLong.Request());
    EXPECT_THAT(log->Lines(), Contains("ERROR CHttpMgr::Request call m_pHttpClient->Connect() is failed!"));

    // Null pointers are refused before any request has been made, so this object needs no scripted
    // answer.
    CHttpMgr mgr(HTTP_API_TPCODE, METHOD_GET, BaseUrl());
    EXPECT_EQ(0, mgr.SetRequestBody(nullptr));
    EXPECT_EQ(0, mgr.GetResponseBody(nullptr));
    EXPECT_THAT(log->Lines(), IsSupersetOf({"ERROR CHttpMgr::SetRequestBody param [pRequestBody] is NULL!",
                                            "ERROR CHttpMgr::GetResponseBody found param [psResponse] is NULL!"}));
}
