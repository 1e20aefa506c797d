#pragma once
// Fixture of the HTTP tests: one recording server per test program (plain
// and HTTPS), emptied of rules and requests before each test, and a watch
// on the application's log.
#include "HttpClient.h"
#include "LogLines.h"
#include "RecordingServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class HttpServerTest : public testing::Test {
public:
    static RecordingServer& Server();

protected:
    void SetUp() override;

    // A client given the URL and method, connected and sent; the result of
    // Request in `sent`.
    static std::unique_ptr<CHttpClient> Send(const std::wstring& url, HttpMethod method, int* sent,
                                             const std::wstring& body = L"", DWORD receiveTimeoutMs = 0);
    // Forgets earlier rules and requests, scripts `answer` for `path` and
    // GETs it; null when the request failed.
    static std::unique_ptr<CHttpClient> GetScripted(const std::string& path, const ScriptedAnswer& answer,
                                                    DWORD receiveTimeoutMs);
    // The only request the server recorded (a failure when there is not exactly one).
    static RecordedRequest OnlyRequest();

    std::unique_ptr<LogWatch> log;
};

// 0, 1, 2, ... 255, 0, 1, ...: every byte value, in a recognisable order.
std::string PatternBytes(size_t size);
// A fresh folder under the temp folder (wide path ending in a backslash).
std::wstring FreshTempFolder();
