// What CHttpClient puts on the wire, and how it follows redirects, accepts
// self-signed certificates, limits URLs and gives up on silent servers.
#include "HttpServerFixture.h"

#include "TestSupport.h"

#include <gmock/gmock.h>

#include <ctime>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

using HttpClientWireTest = HttpServerTest;

// The headers the program sets itself, in the order they arrived.
HeaderList ProgramHeaders(const RecordedRequest& request)
{
    HeaderList own;
    // The outer loop runs over the received headers, which keeps their order and any duplicates.
    // Those that are not in the list, such as Host or User-Agent, are left out.
    for (const auto& h : request.headers)
        for (const char* name : {"Accept", "Content-Type", "Appname", "Date", "Platform"})
            if (h.first == name) own.push_back(h);
    return own;
}

} // namespace

TEST_F(HttpClientWireTest, RequestCarriesTheProgramsHeadersInOrderAndItsBodyInUtf8)
{
    struct Case {
        const char* name;
        bool https;
        HttpMethod method;
        std::wstring body;
        std::vector<std::string> headerOrder; // Date's value is checked apart
        bool hasLength;                       // a Content-Length header of the body's length
    };
    // Content-Type comes second in a GET but last in a POST, so the two methods need separate
    // expected orders.
    const std::vector<std::string> getOrder = {"Accept: */*", "Content-Type: text/plain;charset=UTF-8",
                                               "Appname: pondra", "Date", "Platform: Win"};
    const std::vector<std::string> postOrder = {"Accept: */*", "Appname: pondra", "Date", "Platform: Win",
                                                "Content-Type: application/json;charset=UTF-8"};
    // An empty GET has no Content-Length at all, whereas an empty POST must still announce a
    // length of 0.
    const Case cases[] = {
        {"empty GET", false, METHOD_GET, L"", getOrder, false},
        {"GET with a body", false, METHOD_GET, L"room=会议室", getOrder, true},
        {"POST", false, METHOD_POST, L"{\"room_name\":\"会议室 A\"}", postOrder, true},
        {"empty POST", false, METHOD_POST, L"", postOrder, true},
        {"GET over HTTPS", true, METHOD_GET, L"", getOrder, false},
        {"POST over HTTPS", true, METHOD_POST, L"{\"lan_ip\":\"127.0.0.1\"}", postOrder, true},
    };
    // Set once for all rows: Clear, called before each of them, drops the recorded requests but
    // has to leave this answer in place.
    ASSERT_TRUE(Server().Answer("/devices/tpcode/", ScriptedAnswer::Body("{}")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Server().Clear());
        const std::string path = "/devices/tpcode/?tp_code=123456";
        // Taken just before and just after sending, so the Date header must lie between the two,
        // however slow the machine is.
        const unsigned before = unsigned(_time64(nullptr));
        int sent = 0;
        auto client = Send(c.https ? Server().HttpsUrl(path) : Server().HttpUrl(path), c.method, &sent, c.body);
        const unsigned after = unsigned(_time64(nullptr));
        ASSERT_EQ(1, sent);
        EXPECT_EQ(200, client->QueryHttpResult());

        const RecordedRequest r = OnlyRequest();
        EXPECT_EQ(c.https, r.tls);
        // Compares the complete request line with its line end, so the query string and the HTTP
        // version are checked too.
        EXPECT_EQ(std::string(c.method == METHOD_GET ? "GET " : "POST ") + path + " HTTP/1.1\r\n",
                  r.head.substr(0, r.head.find("\r\n") + 2));
        EXPECT_EQ("Mozilla/4.0 (compatible; )", r.Header("User-Agent"));
        std::vector<std::string> order;
        for (const auto& h : ProgramHeaders(r)) order.push_back(h.first == "Date" ? "Date" : h.first + ": " + h.second);
        EXPECT_EQ(c.headerOrder, order);
        // stoul would accept leading zeros or trailing text. Turning the number back into a string
        // and comparing it rules these out.
        const unsigned date = unsigned(std::stoul(r.Header("Date")));
        EXPECT_LE(before, date);
        EXPECT_GE(after, date);
        EXPECT_EQ(std::to_string(date), r.Header("Date")); // plain decimal seconds
        // The length counts UTF-8 bytes, not characters: the GET body has 8 characters, but its
        // three Chinese ones take 3 bytes each, which makes 5 + 9 = 14 bytes.
        EXPECT_EQ(Utf8(c.body), r.body);
        EXPECT_EQ(c.hasLength, r.HasHeader("Content-Length"));
        if (c.hasLength) {
            EXPECT_EQ(std::to_string(r.body.size()), r.Header("Content-Length"));
        }
        EXPECT_FALSE(r.HasHeader("Transfer-Encoding"));
    }
}

TEST_F(HttpClientWireTest, StatusIsReportedAsReceivedAndNotJudged)
{
    for (int status : {200, 201, 404, 500}) {
        SCOPED_TRACE(status);
        ASSERT_TRUE(Server().Reset());
        ASSERT_TRUE(Server().Answer("/status", ScriptedAnswer::Body("body", status)));
        // Starts before the request is sent, so the exact match below also shows that a successful
        // send logs nothing.
        LogWatch watch;
        int sent = 0;
        auto client = Send(Server().HttpUrl("/status"), METHOD_GET, &sent);
        ASSERT_EQ(1, sent);
        EXPECT_EQ(status, client->QueryHttpResult());
        // The buffer length is in bytes: three digits of two bytes each, without the terminator,
        // give 6.
        EXPECT_THAT(watch.Lines(), ElementsAre("DEBUG CHttpClient::QueryHttpResult get httpstatus code is " +
                                               std::to_string(status) + ", statusbufflen is 6"));
    }
}

// WinHTTP follows the redirect inside the one request, so the caller sees only the status and body
// of the final answer. That there were two steps shows only in what the server recorded.
TEST_F(HttpClientWireTest, RedirectsAreFollowedAlsoFromHttpsToHttp)
{
    struct Case {
        const char* name;
        bool fromHttps;
        int status;
    };
    // An HTTP request carries no certificate flags, so a redirect from HTTP
    // to a self-signed HTTPS server is not part of this table.
    const Case cases[] = {
        {"301 http to http", false, 301}, {"302 http to http", false, 302},
        {"307 http to http", false, 307}, {"302 https to http", true, 302},
        {"307 https to http", true, 307},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Server().Reset());
        // The target is a plain HTTP address in every row, so the rows that start on HTTPS really
        // change protocol.
        ASSERT_TRUE(Server().Answer("/moved", ScriptedAnswer::Redirect(c.status, Narrow(Server().HttpUrl("/landed")))));
        ASSERT_TRUE(Server().Answer("/landed", ScriptedAnswer::Body("landed")));
        int sent = 0;
        auto client = Send(c.fromHttps ? Server().HttpsUrl("/moved") : Server().HttpUrl("/moved"), METHOD_GET, &sent);
        ASSERT_EQ(1, sent);
        EXPECT_EQ(200, client->QueryHttpResult());
        std::string body;
        EXPECT_EQ(6, client->Response(body));
        EXPECT_EQ("landed", body);
        const auto requests = Server().Requests();
        ASSERT_THAT(requests, SizeIs(2));
        EXPECT_EQ("/moved", requests[0].target);
        EXPECT_EQ(c.fromHttps, requests[0].tls);
        EXPECT_EQ("/landed", requests[1].target);
        // Shows that the second step went over plain HTTP, also when the first one was encrypted.
        EXPECT_FALSE(requests[1].tls);
        EXPECT_EQ("GET", requests[1].method);
    }
}

TEST_F(HttpClientWireTest, UrlsUpTo1040CharactersAreSentAndOthersRefusedBeforeConnecting)
{
    const std::wstring start = Server().HttpUrl("/long?q=");
    // Filled up to exactly 1040 characters, scheme, host and port included, so the number of
    // digits in the port does not matter. A start of 30 characters would get 1010 letters.
    const std::wstring longest = start + std::wstring(1040 - start.size(), L'a');
    ASSERT_EQ(1040u, longest.size());
    const std::string setUrlFailed = "ERROR CHttpClient::SetURL call URLParase failed!";
    const std::string connectRefused = "ERROR CHttpClient::Connect found not all http param is set,please check!";
    struct Case {
        const char* name;
        std::wstring url;
        std::vector<std::string> logged; // empty: the URL is sent
    };
    // The longest URL has its bulk in the query, so its path stays short. The third row is the
    // reverse: well under 1040 characters in all, but its path has 606 and does not fit, hence
    // error 122, insufficient buffer. Error 12006 is WinHTTP's unrecognized scheme.
    const Case cases[] = {
        {"1040 characters", longest, {}},
        {"1041 characters", longest + L"a",
         {"WARN CHttpClient::URLParase found parase url is too long, may be parase wrong!", setUrlFailed,
          connectRefused}},
        {"a path that does not fit its 520 characters", Server().HttpUrl("/long/" + std::string(600, 'p')),
         {"ERROR CHttpClient::URLParase call WinHttpCrackUrl failed!%09[Err:00122]", setUrlFailed, connectRefused}},
        {"neither HTTP nor HTTPS", L"ftp://127.0.0.1:" + std::to_wstring(Server().HttpPort()) + L"/long",
         {"ERROR CHttpClient::URLParase call WinHttpCrackUrl failed!%09[Err:12006]", setUrlFailed, connectRefused}},
    };
    // Matches by path alone, so the long query does not keep the request from being answered.
    ASSERT_TRUE(Server().Answer(RequestMatch::Path("/long"), ScriptedAnswer::Body("ok")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Server().Clear());
        LogWatch watch;
        const int accepted = c.logged.empty() ? 1 : 0;
        CHttpClient client;
        EXPECT_EQ(accepted, client.SetURL(c.url));
        client.m_eHttpMethod = METHOD_GET;
        // Called even after SetURL has failed: a caller that ignores that result must still be
        // stopped here, before anything reaches the server.
        EXPECT_EQ(accepted, client.Connect());
        if (accepted) {
            EXPECT_EQ(1, client.Request());
            EXPECT_EQ(Narrow(c.url.substr(c.url.find(L"/long"))), OnlyRequest().target);
        } else {
            EXPECT_THAT(Server().Requests(), IsEmpty());
        }
        // Exact match, so for the accepted URL the empty list means that nothing at all was
        // logged.
        EXPECT_THAT(watch.Lines(), testing::ElementsAreArray(c.logged));
    }
}

TEST_F(HttpClientWireTest, SilentServerFailsTheRequestWithATimeout)
{
    // A server that takes the request and never answers. Windows gives up
    // after its default 90 s; the test waits one second.
    ScriptedAnswer silent;
    silent.silent = true;
    ASSERT_TRUE(Server().Answer("/silent", silent));
    for (HttpMethod method : {METHOD_GET, METHOD_POST}) {
        const std::string name = method == METHOD_GET ? "RequestGet" : "RequestPost";
        SCOPED_TRACE(name);
        LogWatch watch;
        // Starts at 1 so that the 0 expected below must come from the failed request.
        int sent = 1;
        auto client = Send(Server().HttpUrl("/silent"), method, &sent, L"{}", 1000);
        EXPECT_EQ(0, sent);
        // The error code has to survive the logging done on the way out, because callers read it
        // after Request has returned.
        EXPECT_EQ(DWORD(ERROR_WINHTTP_TIMEOUT), GetLastError());
        EXPECT_THAT(watch.Lines(),
                    ElementsAre("ERROR CHttpClient::" + name + " call WinHttpReceiveResponse failed!%09[Err:12002]",
                                "ERROR CHttpClient::Request() call Request get/post/postmulti failed!"));
    }
    // The server is not cleared between the two methods, so two requests mean one each: a timeout
    // does not lead to a second attempt.
    EXPECT_THAT(Server().Requests(), SizeIs(2));
}

// None of these calls has a request handle to work with. Each must return its own failure value, 0
// or -1 depending on the method, instead of crashing, and the log lines are expected in the order
// of the calls.
TEST_F(HttpClientWireTest, CallsOutOfOrderAreRefusedAndLogged)
{
    CHttpClient client;
    std::string out = "stale";
    EXPECT_EQ(0, client.Request());
    // The output string is emptied even though no request was ever made, so old content cannot
    // pass for an answer.
    EXPECT_EQ(-1, client.Response(out));
    EXPECT_EQ(0, client.ResponseDownLoadFile(L"C:\\never.bin"));
    // There is no check of its own in the log here: the WinHTTP call itself fails with error 6,
    // invalid handle.
    EXPECT_EQ(-1, client.QueryHttpResult());
    EXPECT_EQ("", out);
    EXPECT_THAT(log->Lines(), ElementsAre("DEBUG CHttpClient::Request() found m_hConnection is NULL!",
                                          "ERROR CHttpClient::Request() call Request get/post/postmulti failed!",
                                          "ERROR CHttpClient::Response found [m_hRequest] is NULL!",
                                          "ERROR CHttpClient::ResponseDownLoadFile found [m_hRequest] is NULL!",
                                          "ERROR CHttpClient::QueryHttpResult call WinHttpQueryHeaders failed!%09[Err:00006]"));
    // The missing request is noticed before the file is created, so no empty file is left behind.
    EXPECT_FALSE(FileExists("C:\\never.bin"));
}
