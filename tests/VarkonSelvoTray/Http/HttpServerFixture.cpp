/*
 * Lends the HTTP tests one shared recording server and drives CHttpClient against it. SetUp
 * empties the server, a test scripts answers and sends, and OnlyRequest reads back what arrived.
 * The helpers report failures without stopping the test, so callers check what they get.
 */
#include "HttpServerFixture.h"

#include "StringConvert.h"
#include "TestSupport.h"

#include <windows.h>

RecordingServer& HttpServerTest::Server()
{
    static RecordingServer server;
    // Static, so the start is tried once per program; a failed start is reported again at each
    // use.
    static const bool started = server.Start(true);
    if (!started) ADD_FAILURE() << "recording server: " << server.Error();
    return server;
}

void HttpServerTest::SetUp()
{
    // A failure here ends SetUp before `log` exists, and GoogleTest then skips the test body.
    ASSERT_TRUE(Server().Reset()) << Server().Error();
    log = std::make_unique<LogWatch>();
}

std::unique_ptr<CHttpClient> HttpServerTest::Send(const std::wstring& url, HttpMethod method, int* sent,
                                                  const std::wstring& body, DWORD receiveTimeoutMs)
{
    auto client = std::make_unique<CHttpClient>();
    EXPECT_EQ(1, client->SetURL(url));
    client->m_eHttpMethod = method;
    client->m_wsRequestBody = body;
    // 0 keeps the client's own timeouts.
    if (receiveTimeoutMs) client->m_dwReceiveTimeoutMs = client->m_dwReceiveResponseTimeoutMs = receiveTimeoutMs;
    EXPECT_EQ(1, client->Connect());
    *sent = client->Request();
    return client;
}

std::unique_ptr<CHttpClient> HttpServerTest::GetScripted(const std::string& path, const ScriptedAnswer& answer,
                                                         DWORD receiveTimeoutMs)
{
    if (!Server().Reset() || !Server().Answer(path, answer)) {
        ADD_FAILURE() << "recording server: " << Server().Error();
        return nullptr;
    }
    int sent = 0;
    auto client = Send(Server().HttpUrl(path), METHOD_GET, &sent, L"", receiveTimeoutMs);
    EXPECT_EQ(1, sent);
    return sent ? std::move(client) : nullptr;
}

RecordedRequest HttpServerTest::OnlyRequest()
{
    const auto requests = Server().Requests();
    EXPECT_EQ(1u, requests.size());
    // The empty record lets the caller's checks run on without reading past an empty list.
    return requests.empty() ? RecordedRequest() : requests.front();
}



std::string PatternBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i & 0xFF);
    return bytes;
}

std::wstring FreshTempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = temp;
    const std::string name = UniqueName("http");
    // Widening char by char is right for ASCII names only.
    folder += std::wstring(name.begin(), name.end()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}
