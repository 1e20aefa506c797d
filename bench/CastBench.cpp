// Casting with the tray program against the stand-in cloud, boxes and
// mirroring SDK: the time from Enter on the cast code to the casting page
// and to the main box's first frame, then the program's CPU time
// (GetProcessTimes on its process) over the same span idle on the code
// page, casting to one box and casting to five. The idle figure is the
// reference of the run. Run it on a display of its own with no tray program
// running (the program's data folder is that of the Wine prefix):
//   wine64 CastBench.exe [starts] [seconds]     (defaults 3 and 5)
#include "TrayProgram.h"

#include "RecordingServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
const int kBoxes = 5;
const char* const kCodes[kBoxes] = {"111111", "222222", "333333", "444444", "555555"};

double NowMs()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

double CpuMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
    const auto ms = [](const FILETIME& t) {
        return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

std::string ReadUnixFile(const std::wstring& path)
{
    std::string text;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0 && text.size() < 1 << 20)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

// The Linux process that runs the program under this Wine prefix (one
// instance per prefix), seen through Wine's drive Z:; 0 when none is found.
// Wine answers GetProcessTimes for another process from what its server
// knows, which may miss most of the time the process's threads ran, so the
// kernel's own count is printed beside it.
unsigned UnixPidOfProgram()
{
    char prefix[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix)) return 0;
    const std::string ours = std::string("WINEPREFIX=") + prefix + '\0';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    unsigned pid = 0;
    do {
        const unsigned candidate = unsigned(wcstoul(found.cFileName, nullptr, 10));
        if (!candidate) continue;
        const std::wstring folder = L"Z:\\proc\\" + std::wstring(found.cFileName) + L"\\";
        if (ReadUnixFile(folder + L"cmdline").find("VarkonSelvoTray.exe") == std::string::npos) continue;
        if ((ReadUnixFile(folder + L"environ") + '\0').find(ours) == std::string::npos) continue;
        pid = candidate;
    } while (!pid && FindNextFileW(search, &found));
    FindClose(search);
    return pid;
}

// User and system time of a Linux process in ms (clock ticks of 10 ms), -1
// when it cannot be read.
double UnixCpuMs(unsigned pid)
{
    if (!pid) return -1;
    const std::string stat = ReadUnixFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    unsigned long long utime = 0, stime = 0;
    // Fields after the command: state, then 10 numbers before utime and stime.
    if (sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) * 10.0;
}

template <class Check>
bool Until(Check check, int timeoutMs)
{
    for (const double deadline = NowMs() + timeoutMs;; Sleep(5)) {
        if (check()) return true;
        if (NowMs() >= deadline) return false;
    }
}

double Median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Span {
    double cpuMs = 0, wallMs = 0;
    double unixCpuMs = -1; // the kernel's count for the Linux process
    int frames = 0; // at the main box
    double Percent() const { return wallMs > 0 ? 100.0 * cpuMs / wallMs : 0; }
};

class Bench {
public:
    bool Setup()
    {
        if (!server.StartCloud()) return Fail("cloud: " + server.Error());
        std::string table = "{\"rooms\":{";
        for (int i = 0; i < kBoxes; ++i) {
            boxes[i] = server.StartBoxOnFreeAddress(50078);
            if (boxes[i].empty()) return Fail("box: " + server.Error());
            table += std::string(i ? "," : "") + "\"" + kCodes[i] + "\":{\"lan_ip\":\"" + boxes[i] +
                     "\",\"port\":\"50078\",\"room_name\":\"Room " + std::to_string(i) + "\",\"box_status\":\"1\"}";
        }
        if (!server.SetRooms(table + "}}")) return Fail("rooms: " + server.Error());
        TrayProgram::WriteSettings({L"username=bench@example.com",
                                    L"server=127.0.0.1:" + std::to_wstring(server.HttpPort()), L"language=en"});
        if (!program.Start()) return Fail("program: " + program.Error());
        process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, program.Pid());
        unixPid = UnixPidOfProgram();
        if (!process) return Fail("OpenProcess");
        return program.WaitForPage(1) || Fail("no code page");
    }

    // Enter on the main code: milliseconds to page 2 and to the first new
    // frame at the main box; false when either did not come.
    bool StartCast(double& pageMs, double& frameMs)
    {
        if (!Until([&] { return program.Control("mainscreencodeedit").enabled; }, 10000)) return Fail("code edit");
        if (!program.Click("mainscreencodeedit")) return Fail("code edit click");
        Sleep(200);
        TrayProgram::PressKey(VK_END);
        TrayProgram::PressKey(VK_HOME, false, true);
        TrayProgram::PressKey(VK_DELETE);
        TrayProgram::Type(L"111111");
        if (!program.WaitForText("mainscreencodeedit", "111 111")) return Fail("code not typed");
        const int framesBefore = server.Mirror(boxes[0]).frames;
        pageMs = frameMs = -1;
        const double enter = NowMs();
        TrayProgram::PressKey(VK_RETURN);
        Until(
            [&] {
                if (pageMs < 0 && program.Page() == 2) pageMs = NowMs() - enter;
                if (frameMs < 0 && server.Mirror(boxes[0]).frames > framesBefore) frameMs = NowMs() - enter;
                return pageMs >= 0 && frameMs >= 0;
            },
            30000);
        return (pageMs >= 0 && frameMs >= 0) || Fail("the cast did not start");
    }

    bool AddRoom(int box)
    {
        if (!program.Click("screeningaddroombtn") || !program.WaitForVisible("addsubscreeneditlayout", true))
            return Fail("add room");
        if (!program.Click("addsubscreencodeedit")) return Fail("add room edit");
        Sleep(200);
        std::wstring code(kCodes[box], kCodes[box] + 6);
        TrayProgram::Type(code);
        Sleep(200);
        TrayProgram::PressKey(VK_RETURN);
        return Until([&] { return server.Mirror(boxes[box]).frames > 0; }, 20000) || Fail("room did not join");
    }

    bool Stop()
    {
        return (program.Click("stopscreenbtn") && program.WaitForPage(1)) || Fail("stop");
    }

    Span Measure(int seconds)
    {
        Span span;
        const int frames = server.Mirror(boxes[0]).frames;
        const double cpu = CpuMs(process), unixCpu = UnixCpuMs(unixPid), wall = NowMs();
        Sleep(DWORD(seconds) * 1000);
        span.cpuMs = CpuMs(process) - cpu;
        if (unixCpu >= 0) span.unixCpuMs = UnixCpuMs(unixPid) - unixCpu;
        span.wallMs = NowMs() - wall;
        span.frames = server.Mirror(boxes[0]).frames - frames;
        return span;
    }

    void Quit()
    {
        if (program.Control("stopscreenbtn").visible) Stop();
        Sleep(2500);
        if (program.Click("configbtn") && program.WaitForPage(4, 3000)) program.Click("configquitbtn");
        program.WaitForExit(15000);
        if (process) CloseHandle(process);
        process = nullptr;
    }

    RecordingServer server;
    std::string boxes[kBoxes];
    TrayProgram program;
    HANDLE process = nullptr;
    unsigned unixPid = 0;

private:
    bool Fail(const std::string& what)
    {
        fprintf(stderr, "CastBench: %s\n", what.c_str());
        return false;
    }
};

void Print(const char* what, const Span& span, const Span& reference)
{
    printf("  %-28s GetProcessTimes %6.0f ms (%5.1f %%)", what, span.cpuMs, span.Percent());
    if (span.unixCpuMs >= 0)
        printf("   Linux process %6.0f ms (%5.1f %%, %5.1fx the idle program)", span.unixCpuMs,
               100.0 * span.unixCpuMs / span.wallMs,
               reference.unixCpuMs > 0 ? span.unixCpuMs / reference.unixCpuMs : 0.0);
    printf("   main box %d frames\n", span.frames);
}
} // namespace

int main(int argc, char** argv)
{
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    Bench bench;
    if (!bench.Setup()) return 1;

    // Reference: the program idle on the code page.
    Sleep(1000);
    const Span idle = bench.Measure(seconds);

    std::vector<double> pages, frames;
    Span one, five;
    bool ok = true;
    for (int i = 0; i < starts && ok; ++i) {
        double pageMs, frameMs;
        ok = bench.StartCast(pageMs, frameMs);
        if (!ok) break;
        pages.push_back(pageMs);
        frames.push_back(frameMs);
        printf("start %d: Enter -> casting page %.0f ms, -> first frame at the main box %.0f ms\n", i + 1, pageMs,
               frameMs);
        if (i == 0) {
            Sleep(4000); // past the screen record
            one = bench.Measure(seconds);
            for (int box = 1; box < kBoxes && ok; ++box) ok = bench.AddRoom(box);
            if (!ok) break;
            Sleep(4000);
            five = bench.Measure(seconds);
        }
        ok = bench.Stop();
    }
    bench.Quit();
    if (!ok) return 1;

    printf("\nEnter on the cast code (median of %d starts):\n", int(pages.size()));
    printf("  to the casting page          %6.0f ms\n", Median(pages));
    printf("  to the main box's first frame %5.0f ms\n", Median(frames));
    printf("\nThe program's CPU over %d s (%% of one core):\n", seconds);
    Print("idle on the code page (ref)", idle, idle);
    Print("casting to one box", one, idle);
    Print("casting to five boxes", five, idle);
    return 0;
}
