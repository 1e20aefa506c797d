// Start-up of the tray program: the time from starting the process to the
// first paint of its main window (its centre on the screen no longer shows
// the desktop), beside a bare Win32 window program started and watched the
// same way; runs alternate, bare then tray. In each run, under
// WineProcHarness, the Linux kernel's counters of the program's wine
// process: CPU time to one second after the first paint, CPU time over the
// idle seconds after that, and the resident memory at their end. The bare
// window does not do the tray program's work: its figures are a floor, what
// Wine costs any window program, printed beside the tray program's without
// a ratio. Every start of the tray program begins from the same settings,
// written by this bench before it (a registered user, English, no server),
// whatever the prefix held. A run whose first paint was not seen, or whose
// counters were refused, is printed and left out, and the bench then ends
// with a failure. Run it on a display of its own with no tray program
// running:
//   WineProcHarness wine64 TrayStartBench.exe [runs] [idle seconds]   (defaults 5 and 10)
#include "TrayProgram.h"

#include <windows.h>

#include "BenchStats.h"
#include "HarnessSupport.h"
#include "ProcCounters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
COLORREF CentrePixel()
{
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, (work.right - work.left) / 2, (work.bottom - work.top) / 2);
    ReleaseDC(nullptr, screen);
    return c;
}

struct Run {
    double firstPaintMs = -1;
    ProcCounters started, idle; // one second after the first paint; after the idle seconds
};

HWND WindowOf(DWORD pid)
{
    struct Search {
        DWORD pid;
        HWND found;
    } search = {pid, nullptr};
    EnumWindows(
        [](HWND hWnd, LPARAM param) -> BOOL {
            Search* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hWnd, &owner);
            if (owner == s->pid && IsWindowVisible(hWnd) && GetWindow(hWnd, GW_OWNER) == nullptr) {
                RECT rc;
                GetWindowRect(hWnd, &rc);
                if (rc.right - rc.left >= 300) s->found = hWnd;
            }
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Starts the program, times its first paint, reads its counters one second
// later and again after the idle seconds, then closes its window and waits
// for its end.
Run Measure(const std::wstring& program, int idleSeconds)
{
    Run run;
    const COLORREF desktop = CentrePixel();
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, ProgramFolder().c_str(),
                        &startup, &info))
        return run;
    for (int i = 0; i < 30000; ++i) {
        if (CentrePixel() != desktop) {
            QueryPerformanceCounter(&now);
            run.firstPaintMs = double(now.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
            break;
        }
        if (WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    const std::string name = Narrow(program.substr(program.find_last_of(L'\\') + 1));
    Sleep(1000);
    run.started = ReadProcCounters(name);
    Sleep(DWORD(idleSeconds) * 1000);
    run.idle = ReadProcCounters(name);
    if (HWND window = WindowOf(info.dwProcessId)) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    Sleep(500); // the screen shows the desktop again
    return run;
}

// The figures of one program over its runs.
struct Figures {
    const char* name;
    BenchStats firstPaint, startCpu, idleCpu, resident;
    int dropped = 0;
    // Adds a run's figures; prints what of it was dropped, and why.
    void Add(int index, const Run& run)
    {
        if (run.firstPaintMs >= 0) {
            firstPaint.Add(run.firstPaintMs);
        } else {
            ++dropped;
            std::printf("  run %d, %s: no first paint seen at the screen's centre: dropped\n", index + 1, name);
            return;
        }
        if (!UnderProcHarness()) return;
        if (run.started.valid && run.idle.valid) {
            startCpu.Add(run.started.cpuMs);
            idleCpu.Add(run.idle.cpuMs - run.started.cpuMs);
            resident.Add(run.idle.residentMiB);
        } else {
            ++dropped;
            std::printf("  run %d, %s: %d and %d processes ran the program, not one: its counters dropped\n",
                        index + 1, name, run.started.processes, run.idle.processes);
        }
    }
};

// The program's start-up update check asks this address; an answer there
// would give its starts work that the bench does not mean to measure.
bool VersionServiceAnswers()
{
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(50180);
    const bool answers = s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    return answers;
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const std::wstring tray = ProgramFolder() + L"VarkonSelvoTray.exe";
    const std::wstring bare = ProgramFolder() + L"BareWindow.exe";
    if (VersionServiceAnswers())
        std::printf("note: something listens on 127.0.0.1:50180, where the program's start-up update check asks\n");
    Figures trayFigures{"tray program", {}, {}, {}, {}}, bareFigures{"bare window", {}, {}, {}, {}};
    double tickMs = 0; // of the CPU times
    for (int i = 0; i < runs; ++i) {
        const Run bareRun = Measure(bare, idleSeconds);
        bareFigures.Add(i, bareRun);
        TrayProgram::WriteSettings({L"username=bench@example.com", L"language=en"});
        const Run trayRun = Measure(tray, idleSeconds);
        trayFigures.Add(i, trayRun);
        if (trayRun.started.valid) tickMs = trayRun.started.tickMs;
    }
    std::printf("%d runs each, bare window and tray program alternating; the bare window is a floor (what Wine "
                "costs any window program), so no ratios:\n",
                runs);
    trayFigures.firstPaint.Print("tray program: start to first paint", "ms", "%.0f");
    bareFigures.firstPaint.Print("floor, bare window: start to first paint", "ms", "%.0f");
    if (UnderProcHarness()) {
        std::printf("Linux counters of the program's wine process (one tick: %.0f ms):\n", tickMs);
        trayFigures.startCpu.Print("tray program: CPU to first paint + 1 s", "ms", "%.0f");
        bareFigures.startCpu.Print("floor, bare window: CPU to first paint + 1 s", "ms", "%.0f");
        char label[96];
        std::snprintf(label, sizeof label, "tray program: CPU over %d idle s", idleSeconds);
        trayFigures.idleCpu.Print(label, "ms", "%.0f");
        std::snprintf(label, sizeof label, "floor, bare window: CPU over %d idle s", idleSeconds);
        bareFigures.idleCpu.Print(label, "ms", "%.0f");
        trayFigures.resident.Print("tray program: resident memory", "MiB", "%.1f");
        bareFigures.resident.Print("floor, bare window: resident memory", "MiB", "%.1f");
    } else {
        std::printf("  (CPU and memory: run it under WineProcHarness)\n");
    }
    const int dropped = trayFigures.dropped + bareFigures.dropped;
    if (dropped) std::printf("  %d run(s) dropped, printed above\n", dropped);
    return dropped ? 1 : 0;
}
