// Prints the cost of one GET of a 1 KB answer through CHttpClient, a new
// object a request as the program makes them, beside a plain Winsock client
// that sends the very bytes CHttpClient sent, each on the same connection
// terms:
//   - one kept connection: how the program runs. WinHTTP keeps a finished
//     request's connection in one pool for the process and the next
//     CHttpClient takes it from there, so the Winsock client keeps one
//     connection open too;
//   - a new connection a request: the server closes each connection after
//     its answer ("Connection: close"), so both clients connect anew.
// The server is in this process on 127.0.0.1 and answers in microseconds
// from one select loop, so its time does not hide the clients'; it counts
// the connections each side's requests came over, and those counts are
// printed. Both clients check every answer's status and its body, byte for
// byte. CHttpClient also writes a log line a request (the status it got):
// that is part of the program's work and is in its figure. The two clients
// take turns batch by batch (ABAB).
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
#include <string>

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

// One way of connecting, both clients on it; the server's side numbers of
// its two clients are 2 * index and 2 * index + 1.
struct Terms {
    const char* title;
    bool newConnections;
    BenchStats client, plain;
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
        {"one kept connection (as the program runs: WinHTTP pools it for the next request)", false, {}, {}},
        {"a new connection a request (the server closes each after its answer)", true, {}, {}},
    };
    for (int t = 0; t < 2; ++t) {
        Terms& term = terms[t];
        server.SetCloseAfterAnswer(term.newConnections);
        // The kept connection is made before the rounds, as WinHTTP's was.
        SOCKET kept = term.newConnections ? INVALID_SOCKET : ConnectTo(server.Port());
        if (!term.newConnections && kept == INVALID_SOCKET) return fprintf(stderr, "Winsock: no connection\n"), 1;
        for (int batch = 0; batch < batches; ++batch) {
            server.SetSide(2 * t);
            auto start = Clock::now();
            for (int i = 0; i < count; ++i)
                if (!ClientGet(url, body)) return fprintf(stderr, "CHttpClient request %d failed\n", i), 1;
            term.client.Add(Seconds(start) * 1000.0 / count);

            server.SetSide(2 * t + 1);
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
        term.plain.Print("Winsock, the same bytes (ref)", "ms");
        BenchStats::PrintRatio("CHttpClient / Winsock", term.client, term.plain, tickMs);
        printf("  the server: CHttpClient's %d requests came over %d connection(s), Winsock's %d over %d\n",
               server.Requests(2 * t), server.Connections(2 * t), server.Requests(2 * t + 1),
               server.Connections(2 * t + 1));
    }
    printf("  (CHttpClient's figures include its log line a request; the server answered %d requests in all)\n",
           server.Answered());
    return 0;
}
