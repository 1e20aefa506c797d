// Prints the cost of one GET of a 1 KB answer through CHttpClient (one
// object, so one connection, per request, as the program makes them) beside
// a plain Winsock client that sends the very bytes CHttpClient sent over a
// new connection per request. The server is in this process on 127.0.0.1
// and answers in microseconds from one select loop, so its time does not
// hide the clients'. The two clients take turns batch by batch (ABAB).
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

bool ClientGet(const std::wstring& url, size_t expected)
{
    CHttpClient client;
    client.SetURL(url);
    client.m_eHttpMethod = METHOD_GET;
    std::string body;
    return client.Connect() && client.Request() && client.QueryHttpResult() == 200 &&
           client.Response(body) == int(expected);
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

// Sends the request and reads one answer with a Content-Length body.
bool SocketGet(SOCKET s, const std::string& request, size_t expected)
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
            const size_t at = in.find("Content-Length: ");
            if (at == std::string::npos || at > headEnd) return false;
            total = headEnd + 4 + size_t(atoi(in.c_str() + at + 16));
        }
        if (headEnd != std::string::npos && in.size() >= total) return total - headEnd - 4 == expected;
    }
}
} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int batches = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    std::error_code ec;
    std::filesystem::create_directories(GetLogger()->LogFolder(), ec);

    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    const std::string body(1024, 'x');
    LoopbackHttpServer server;
    if (!server.Start(body)) {
        fprintf(stderr, "HttpBench: cannot listen on 127.0.0.1\n");
        return 1;
    }
    const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/bench";

    // The bytes CHttpClient puts on the wire, replayed by the Winsock client.
    if (!ClientGet(url, body.size())) {
        fprintf(stderr, "HttpBench: the first request failed\n");
        return 1;
    }
    const std::string request = server.FirstRequestHead();

    BenchStats client, plain;
    for (int batch = 0; batch < batches; ++batch) {
        auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            if (!ClientGet(url, body.size())) return fprintf(stderr, "CHttpClient request %d failed\n", i), 1;
        client.Add(Seconds(start) * 1000.0 / count);

        start = Clock::now();
        for (int i = 0; i < count; ++i) {
            SOCKET s = ConnectTo(server.Port());
            const bool ok = s != INVALID_SOCKET && SocketGet(s, request, body.size());
            closesocket(s);
            if (!ok) return fprintf(stderr, "Winsock request %d failed\n", i), 1;
        }
        plain.Add(Seconds(start) * 1000.0 / count);
    }
    server.Stop();
    WSACleanup();

    printf("GET of a %u-byte answer from 127.0.0.1:%d (server in this process), %d batches of %d, "
           "alternating (ms per request):\n",
           unsigned(body.size()), server.Port(), batches, count);
    client.Print("CHttpClient (WinHTTP, a new object a request)", "ms");
    plain.Print("Winsock, same bytes, a new connection (ref)", "ms");
    BenchStats::PrintRatio("CHttpClient / Winsock", client, plain, BenchStats::SteadyClockTick() * 1000.0 / count);
    printf("  the server answered %d requests\n", server.Answered());
    return 0;
}
