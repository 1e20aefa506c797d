// Prints requests per second for sequential GETs of a 1 KB answer from the
// loopback recording server: through CHttpClient (one object per request,
// as the program makes them) and, in the same run, through a plain Winsock
// client sending the very bytes CHttpClient sent.
//   HttpBench [requests]   (default 500)
#include <winsock2.h>

#include "HttpClient.h"
#include "LogWriter.h"
#include "RecordingServer.h"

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

void Report(const char* what, int count, double seconds)
{
    printf("  %-46s %8.0f requests/s  (%.3f ms each)\n", what, count / seconds, seconds * 1000.0 / count);
}
} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? atoi(argv[1]) : 500;
    std::error_code ec;
    std::filesystem::create_directories(GetLogger()->LogFolder(), ec);

    RecordingServer server;
    if (!server.Start()) {
        fprintf(stderr, "HttpBench: %s\n", server.Error().c_str());
        return 1;
    }
    const std::string body(1024, 'x');
    server.Answer("/bench", ScriptedAnswer::Body(body));
    const std::wstring url = server.HttpUrl("/bench");

    // The bytes CHttpClient puts on the wire, replayed by the Winsock client.
    if (!ClientGet(url, body.size())) {
        fprintf(stderr, "HttpBench: the first request failed\n");
        return 1;
    }
    const std::string request = server.Requests().at(0).head;

    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    printf("Sequential GET of a %u-byte answer from 127.0.0.1:%d, %d requests each\n", unsigned(body.size()),
           server.HttpPort(), count);

    auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        if (!ClientGet(url, body.size())) return fprintf(stderr, "CHttpClient request %d failed\n", i), 1;
    Report("CHttpClient (WinHTTP, one object a request)", count, Seconds(start));
    server.Clear();

    start = Clock::now();
    SOCKET kept = ConnectTo(server.HttpPort());
    for (int i = 0; i < count; ++i)
        if (!SocketGet(kept, request, body.size())) return fprintf(stderr, "Winsock request %d failed\n", i), 1;
    closesocket(kept);
    Report("plain Winsock, one kept-alive connection", count, Seconds(start));
    server.Clear();

    start = Clock::now();
    for (int i = 0; i < count; ++i) {
        SOCKET s = ConnectTo(server.HttpPort());
        const bool ok = s != INVALID_SOCKET && SocketGet(s, request, body.size());
        closesocket(s);
        if (!ok) return fprintf(stderr, "Winsock request %d failed\n", i), 1;
    }
    Report("plain Winsock, a new connection a request", count, Seconds(start));
    WSACleanup();
    return 0;
}
