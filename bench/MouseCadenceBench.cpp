// Prints the cadence of the mouse datagrams as the main box's stand-in
// receives them, from the kernel's receive times (SO_TIMESTAMPNS at the
// box, so the box's own scheduling is not in them): the engine's capture
// task for a whole-screen cast, and in the same run a bare loop that sends
// the same datagrams from the same kind of periodic 10 ms timer. Both
// sockets are bound as the program binds its own, to the LAN address the
// program finds; the two take turns round by round (ABAB). For each round:
// the mean interval and the 99th percentile of the interval's deviation
// from 10 ms.
//   MouseCadenceBench [seconds per round] [rounds]   (defaults 5 and 4)
// Needs the display of a Wine environment, and the local routes of
// scripts/loopback-routes.sh: Wine sends from a socket bound to the LAN
// address through that interface, also to 127.x.y.z.
#include <winsock2.h>

#include "BenchStats.h"
#include "LogWriter.h"
#include "MainWndDlg.h"
#include "RecordingServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {
struct Cadence {
    BenchStats meanInterval, p99Deviation;
    int datagrams = 0;
    std::set<std::string> texts; // what the datagrams said
};

// False when a datagram came without its kernel receive time (the box
// stand-in's SO_TIMESTAMPNS): intervals of zeros would read as a perfect
// cadence.
bool AddRound(Cadence& cadence, const std::vector<BoxDatagram>& datagrams)
{
    for (const BoxDatagram& datagram : datagrams)
        if (datagram.kernelNs == 0) return false;
    std::vector<double> deviations;
    double sum = 0;
    for (size_t i = 1; i < datagrams.size(); ++i) {
        const double ms = double(datagrams[i].kernelNs - datagrams[i - 1].kernelNs) / 1e6;
        sum += ms;
        deviations.push_back(std::fabs(ms - 10.0));
    }
    cadence.datagrams += int(datagrams.size());
    for (const BoxDatagram& datagram : datagrams) cadence.texts.insert(datagram.text);
    if (deviations.empty()) return true;
    std::sort(deviations.begin(), deviations.end());
    cadence.meanInterval.Add(sum / double(deviations.size()));
    cadence.p99Deviation.Add(deviations[std::min(deviations.size() - 1, size_t(double(deviations.size()) * 0.99))]);
    return true;
}

// The same work as one pass of the capture task, paced by the same timer,
// from a socket bound the same way.
void BareLoop(const std::string& box, const std::string& local, int seconds)
{
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in bound = {};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = local.empty() ? htonl(INADDR_ANY) : inet_addr(local.c_str());
    bind(s, reinterpret_cast<const sockaddr*>(&bound), sizeof bound);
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

bool EngineRound(const std::string& box, const std::string& local, int seconds)
{
    CMainWndDlg engine;
    engine.m_Screens[0].strLanIp = box;
    engine.m_eCastScreenType = SCREEN_TYPE_EM_MAIN;
    engine.m_bCasting = 1;
    if (!engine.StartMouseCapture(local.empty() ? nullptr : local.c_str())) return false;
    Sleep(DWORD(seconds) * 1000);
    engine.m_bCasting = 0;
    engine.ResetMouseCapture();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 4;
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
    std::wstring ip, mac;
    std::string local;
    if (CMainWndDlg::GetIPAndMacParam(ip, mac)) local.assign(ip.begin(), ip.end());
    printf("Mouse datagrams at the box stand-in %s from sockets bound to %s, %d rounds of %d s each, in turns:\n",
           box.c_str(), local.empty() ? "no address (the program found none)" : local.c_str(), rounds, seconds);

    Cadence engine, bare;
    for (int round = 0; round < rounds; ++round) {
        size_t from = server.Datagrams(box).size();
        if (!EngineRound(box, local, seconds)) {
            fprintf(stderr, "the capture task did not start\n");
            return 1;
        }
        Sleep(100); // the last datagrams land
        bool timed = AddRound(engine, server.Datagrams(box, from));
        from = server.Datagrams(box).size();
        BareLoop(box, local, seconds);
        Sleep(100);
        timed = AddRound(bare, server.Datagrams(box, from)) && timed;
        if (!timed) {
            fprintf(stderr, "the box stand-in gave datagrams without their kernel receive times\n");
            return 1;
        }
    }
    printf("  datagrams received: %d (capture task), %d (bare loop)\n", engine.datagrams, bare.datagrams);
    engine.meanInterval.Print("capture task: mean interval", "ms");
    bare.meanInterval.Print("bare loop: mean interval (ref)", "ms");
    engine.p99Deviation.Print("capture task: p99 |interval - 10 ms|", "ms");
    bare.p99Deviation.Print("bare loop: p99 |interval - 10 ms| (ref)", "ms");
    // The box's receive times are in nanoseconds.
    BenchStats::PrintRatio("capture task / bare loop, p99 deviation", engine.p99Deviation, bare.p99Deviation, 1e-6);
    if (engine.texts != bare.texts) {
        printf("  the two sides sent different datagrams: %u texts from the capture task, %u from the bare loop\n",
               unsigned(engine.texts.size()), unsigned(bare.texts.size()));
        return 1;
    }
    return engine.datagrams > 0 && bare.datagrams > 0 ? 0 : 1;
}
