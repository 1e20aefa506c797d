// Prints the cost of one GET of a 1 KB answer through CHttpClient, a new
// object a request as the program makes them, beside two references on the
// same connection terms:
//   - bare WinHTTP: the same requests through the same API with nothing of
//     the client around it, synchronous calls as WinHTTP's documentation
//     shows them (session, connection and request opened and closed for each
//     request as the client does, the same options and headers, the body
//     read as far as WinHttpQueryDataAvailable says it is there), so the
//     client's own cost (its asynchronous calls waited for on the thread,
//     its reads made off the thread, its log line) is told apart from
//     WinHTTP's;
//   - a plain Winsock client that sends the very bytes CHttpClient sent.
// The connection terms:
//   - one kept connection: how the program runs. WinHTTP keeps a finished
//     request's connection in one pool for the process and the next
//     CHttpClient takes it from there, so the Winsock client keeps one
//     connection open too;
//   - a new connection a request: the server closes each connection after
//     its answer ("Connection: close"), so every client connects anew.
// The server is in this process on 127.0.0.1 and answers in microseconds
// from one select loop, so its time does not hide the clients'; it counts
// the connections each side's requests came over, and those counts are
// printed. Every client checks every answer's status and its body, byte for
// byte; the bare WinHTTP client's request is checked equal to CHttpClient's
// (but for the Date header's value). CHttpClient also writes a log line a
// request (the status it got): that is part of the program's work and is
// in its figure. The clients take turns batch by batch (ABCABC).
//   HttpBench [requests per batch] [batches]   (defaults 100 and 9)
#include <winsock2.h>

#include "BenchStats.h"
#include "HttpClient.h"
#include "LogWriter.h"
#include "LoopbackHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <string>

#include <winhttp.h>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool ClientGet(const std::wstring& url, const std::string& expected)
{
    CHttpClient client;
    client.SetURL(url);
    client.m_eHttpMethod = METHOD_GET;
    std::string body;
    return client.Connect() && client.Request() && client.QueryHttpResult() == 200 &&
           client.Response(body) == int(expected.size()) && body == expected;
}

// Owns a WinHTTP handle.
class Handle {
public:
    explicit Handle(HINTERNET handle) : m_handle(handle) {}
    ~Handle()
    {
        if (m_handle) WinHttpCloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET Get() const { return m_handle; }

private:
    HINTERNET m_handle;
};

// The GET CHttpClient makes, in bare synchronous WinHTTP calls: true when
// its status is 200 and its body is `expected`.
bool BareWinHttpGet(int port, const std::string& expected)
{
    const Handle session(WinHttpOpen(L"Mozilla/4.0 (compatible; )", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                      WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session.Get()) return false;
    const struct {
        DWORD option;
        DWORD value;
    } options[] = {
        {WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS},
        {WINHTTP_OPTION_CONNECT_TIMEOUT, CHttpClient::kConnectTimeoutMs},
        {WINHTTP_OPTION_RECEIVE_TIMEOUT, CHttpClient::kDefaultReceiveTimeoutMs},
        {WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, CHttpClient::kDefaultReceiveResponseTimeoutMs},
    };
    for (const auto& o : options) {
        DWORD value = o.value;
        if (!WinHttpSetOption(session.Get(), o.option, &value, sizeof value)) return false;
    }
    const Handle connection(WinHttpConnect(session.Get(), L"127.0.0.1", INTERNET_PORT(port), 0));
    if (!connection.Get()) return false;
    const Handle request(WinHttpOpenRequest(connection.Get(), L"GET", L"/bench", nullptr, WINHTTP_NO_REFERER,
                                            WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    if (!request.Get()) return false;
    const std::wstring date = L"Date: " + std::to_wstring(unsigned(uint64_t(_time64(nullptr)) & 0xFFFFFFFFu)) + L"\r\n";
    for (const std::wstring& header : {std::wstring(L"Accept: */*\r\n"), std::wstring(L"Content-Type: text/plain;charset=UTF-8\r\n"),
                                       std::wstring(L"Appname: pondra\r\n"), date, std::wstring(L"Platform: Win\r\n")})
        if (!WinHttpAddRequestHeaders(request.Get(), header.c_str(), DWORD(-1L),
                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
            return false;
    if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.Get(), nullptr))
        return false;
    wchar_t text[32] = L"";
    DWORD size = sizeof text;
    if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                             WINHTTP_NO_HEADER_INDEX) ||
        wcstol(text, nullptr, 10) != 200)
        return false;
    size = sizeof text;
    if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                             WINHTTP_NO_HEADER_INDEX))
        return false;
    const size_t length = size_t(wcstoll(text, nullptr, 10));
    std::string body;
    char buffer[4096];
    while (body.size() < length) {
        DWORD available = 0, got = 0;
        if (!WinHttpQueryDataAvailable(request.Get(), &available) || available == 0) return false;
        if (!WinHttpReadData(request.Get(), buffer, available < sizeof buffer ? available : DWORD(sizeof buffer), &got))
            return false;
        body.append(buffer, got);
    }
    return body == expected;
}

// A request head with the Date header's value taken out.
std::string WithoutDate(std::string head)
{
    const size_t at = head.find("\r\nDate: ");
    if (at != std::string::npos) head.erase(at + 8, head.find("\r\n", at + 2) - (at + 8));
    return head;
}

SOCKET ConnectTo(int port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(u_short(port));
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    return s;
}

// Sends the request and reads one answer with a Content-Length body: true
// when its status is 200 and its body is `expected`, with nothing after it.
bool SocketGet(SOCKET s, const std::string& request, const std::string& expected)
{
    if (send(s, request.data(), int(request.size()), 0) != int(request.size())) return false;
    std::string in;
    char buffer[8192];
    size_t headEnd = std::string::npos, total = 0;
    for (;;) {
        const int got = recv(s, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        in.append(buffer, size_t(got));
        if (headEnd == std::string::npos && (headEnd = in.find("\r\n\r\n")) != std::string::npos) {
            if (in.compare(0, 13, "HTTP/1.1 200 ") != 0) return false;
            const size_t at = in.find("\r\nContent-Length: ");
            if (at == std::string::npos || at > headEnd) return false;
            total = headEnd + 4 + size_t(atoi(in.c_str() + at + 18));
        }
        if (headEnd != std::string::npos && in.size() >= total)
            return in.size() == total && in.compare(headEnd + 4, std::string::npos, expected) == 0;
    }
}

// One way of connecting, the three clients on it; the server's side
// numbers of its clients are 3 * index (CHttpClient), + 1 (bare WinHTTP)
// and + 2 (Winsock).
struct Terms {
    const char* title;
    bool newConnections;
    BenchStats client, bare, plain;
};
} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int batches = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    std::error_code ec;
    std::filesystem::create_directories(GetLogger()->LogFolder(), ec);

    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    std::string body(1024, ' ');
    for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
    LoopbackHttpServer server;
    if (!server.Start(body)) {
        fprintf(stderr, "HttpBench: cannot listen on 127.0.0.1\n");
        return 1;
    }
    const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/bench";

    // The bytes CHttpClient puts on the wire, replayed by the Winsock client.
    // This first request is counted for no side.
    if (!ClientGet(url, body)) {
        fprintf(stderr, "HttpBench: the first request failed\n");
        return 1;
    }
    const std::string request = server.FirstRequestHead();

    Terms terms[] = {
        {"one kept connection (as the program runs: WinHTTP pools it for the next request)", false, {}, {}, {}},
        {"a new connection a request (the server closes each after its answer)", true, {}, {}, {}},
    };
    for (int t = 0; t < 2; ++t) {
        Terms& term = terms[t];
        server.SetCloseAfterAnswer(term.newConnections);
        // The kept connection is made before the rounds, as WinHTTP's was.
        SOCKET kept = term.newConnections ? INVALID_SOCKET : ConnectTo(server.Port());
        if (!term.newConnections && kept == INVALID_SOCKET) return fprintf(stderr, "Winsock: no connection\n"), 1;
        for (int batch = 0; batch < batches; ++batch) {
            server.SetSide(3 * t);
            auto start = Clock::now();
            for (int i = 0; i < count; ++i)
                if (!ClientGet(url, body)) return fprintf(stderr, "CHttpClient request %d failed\n", i), 1;
            term.client.Add(Seconds(start) * 1000.0 / count);

            server.SetSide(3 * t + 1);
            start = Clock::now();
            for (int i = 0; i < count; ++i)
                if (!BareWinHttpGet(server.Port(), body))
                    return fprintf(stderr, "bare WinHTTP request %d failed (%lu)\n", i, GetLastError()), 1;
            term.bare.Add(Seconds(start) * 1000.0 / count);

            server.SetSide(3 * t + 2);
            start = Clock::now();
            for (int i = 0; i < count; ++i) {
                bool ok = false;
                if (term.newConnections) {
                    SOCKET s = ConnectTo(server.Port());
                    ok = s != INVALID_SOCKET && SocketGet(s, request, body);
                    if (s != INVALID_SOCKET) closesocket(s);
                } else {
                    ok = SocketGet(kept, request, body);
                }
                if (!ok) return fprintf(stderr, "Winsock request %d failed\n", i), 1;
            }
            term.plain.Add(Seconds(start) * 1000.0 / count);
        }
        server.SetSide(-1);
        if (kept != INVALID_SOCKET) closesocket(kept);
        // The bare calls made the very request the client made.
        if (WithoutDate(server.LastRequestHead(3 * t)) != WithoutDate(server.LastRequestHead(3 * t + 1))) {
            fprintf(stderr, "bare WinHTTP's request differs from CHttpClient's:\n%s---\n%s", server.LastRequestHead(3 * t).c_str(),
                    server.LastRequestHead(3 * t + 1).c_str());
            return 1;
        }
    }
    server.Stop();
    WSACleanup();

    printf("GET of a %u-byte answer from 127.0.0.1:%d (server in this process), %d batches of %d a side, "
           "in turns; every answer's status and body checked on both sides (ms per request):\n",
           unsigned(body.size()), server.Port(), batches, count);
    const double tickMs = BenchStats::SteadyClockTick() * 1000.0 / count;
    for (int t = 0; t < 2; ++t) {
        const Terms& term = terms[t];
        printf(" %s:\n", term.title);
        term.client.Print("CHttpClient, a new object a request", "ms");
        term.bare.Print("bare WinHTTP, the same calls and handles (ref)", "ms");
        BenchStats::PrintRatio("CHttpClient / bare WinHTTP", term.client, term.bare, tickMs);
        term.plain.Print("Winsock, the same bytes (ref)", "ms");
        BenchStats::PrintRatio("CHttpClient / Winsock", term.client, term.plain, tickMs);
        BenchStats::PrintRatio("bare WinHTTP / Winsock", term.bare, term.plain, tickMs);
        printf("  the server: CHttpClient's %d requests came over %d connection(s), bare WinHTTP's %d over %d, "
               "Winsock's %d over %d\n",
               server.Requests(3 * t), server.Connections(3 * t), server.Requests(3 * t + 1),
               server.Connections(3 * t + 1), server.Requests(3 * t + 2), server.Connections(3 * t + 2));
    }
    printf("  (CHttpClient's figures include its log line a request; the server answered %d requests in all)\n",
           server.Answered());
    return 0;
}
