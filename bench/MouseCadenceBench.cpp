// Prints the cadence of the mouse datagrams as the main box's stand-in
// receives them (arrival times taken by the box): the engine's capture task
// for a whole-screen cast, and in the same run a bare loop that sends the
// same datagrams from the same kind of periodic 10 ms timer. For each: the
// count, the mean interval, and the 99th percentile of the interval's
// deviation from 10 ms.
//   MouseCadenceBench [seconds]   (default 10; needs the display of a Wine environment)
#include <winsock2.h>

#include "LogWriter.h"
#include "MainWndDlg.h"
#include "RecordingServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
void Report(const char* what, const std::vector<BoxDatagram>& datagrams)
{
    std::vector<double> intervals, deviations;
    for (size_t i = 1; i < datagrams.size(); ++i) {
        const double ms = (datagrams[i].arrivalNs - datagrams[i - 1].arrivalNs) / 1e6;
        intervals.push_back(ms);
        deviations.push_back(std::fabs(ms - 10.0));
    }
    if (intervals.empty()) {
        printf("  %-34s no datagrams arrived\n", what);
        return;
    }
    double sum = 0;
    for (double ms : intervals) sum += ms;
    std::sort(deviations.begin(), deviations.end());
    const double p99 = deviations[std::min(deviations.size() - 1, size_t(deviations.size() * 0.99))];
    printf("  %-34s %6u datagrams  mean interval %6.3f ms  p99 |interval - 10 ms| %6.3f ms\n", what,
           unsigned(datagrams.size()), sum / intervals.size(), p99);
}

// The same work as one pass of the capture task, paced by the same timer.
void BareLoop(const std::string& box, int seconds)
{
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(50103);
    target.sin_addr.s_addr = inet_addr(box.c_str());
    HANDLE timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    LARGE_INTEGER first;
    first.QuadPart = -100000;
    SetWaitableTimer(timer, &first, 10, nullptr, nullptr, FALSE);
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds) * 1000;
    while (GetTickCount64() < end) {
        POINT cursor;
        GetCursorPos(&cursor);
        char text[32];
        const int length = snprintf(text, sizeof text, "%ld$%ld", long(cursor.x), long(cursor.y));
        sendto(s, text, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        WaitForSingleObject(timer, INFINITE);
    }
    CloseHandle(timer);
    closesocket(s);
}
} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? atoi(argv[1]) : 10;
    std::error_code ec;
    std::filesystem::create_directories(GetLogger()->LogFolder(), ec);
    RecordingServer server;
    if (!server.Start()) {
        fprintf(stderr, "recording server: %s\n", server.Error().c_str());
        return 1;
    }
    const std::string box = server.StartBoxOnFreeAddress(0);
    if (box.empty()) {
        fprintf(stderr, "no box: %s\n", server.Error().c_str());
        return 1;
    }
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    printf("Mouse datagrams at the box stand-in %s, %d s each:\n", box.c_str(), seconds);

    {
        CMainWndDlg engine;
        engine.m_Screens[0].strLanIp = box;
        engine.m_eCastScreenType = SCREEN_TYPE_EM_MAIN;
        engine.m_bCasting = 1;
        if (!engine.StartMouseCapture(nullptr)) {
            fprintf(stderr, "the capture task did not start\n");
            return 1;
        }
        Sleep(DWORD(seconds) * 1000);
        engine.m_bCasting = 0;
        engine.ResetMouseCapture();
    }
    Sleep(100); // the last datagrams land
    const size_t engineCount = server.Datagrams(box).size();
    Report("capture task (engine)", server.Datagrams(box));

    BareLoop(box, seconds);
    Sleep(100);
    Report("bare loop, same timer", server.Datagrams(box, engineCount));
    return 0;
}
