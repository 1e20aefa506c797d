// Start-up of the tray program: the time from starting the process to the
// first paint of its main window (its centre on the screen no longer shows
// the desktop), beside a bare Win32 window program started and watched the
// same way; runs alternate, bare then tray. In each run, under
// WineProcHarness, the Linux kernel's counters of the program's wine
// process: CPU time to one second after the first paint, CPU time over the
// idle seconds after that, and the resident memory at their end. The bare
// window's figures are what Wine costs any window program; the rest is the
// tray program's own. Run it on a display of its own with no tray program
// running:
//   WineProcHarness wine64 TrayStartBench.exe [runs] [idle seconds]   (defaults 5 and 10)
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
    BenchStats firstPaint, startCpu, idleCpu, resident;
    double tickMs = 0; // of the CPU times
    void Add(const Run& run)
    {
        if (run.firstPaintMs >= 0) firstPaint.Add(run.firstPaintMs);
        if (run.started.valid && run.idle.valid) {
            startCpu.Add(run.started.cpuMs);
            idleCpu.Add(run.idle.cpuMs - run.started.cpuMs);
            resident.Add(run.idle.residentMiB);
            tickMs = run.started.tickMs;
        }
    }
};
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const std::wstring tray = ProgramFolder() + L"VarkonSelvoTray.exe";
    const std::wstring bare = ProgramFolder() + L"BareWindow.exe";
    Figures trayFigures, bareFigures;
    for (int i = 0; i < runs; ++i) {
        bareFigures.Add(Measure(bare, idleSeconds));
        trayFigures.Add(Measure(tray, idleSeconds));
    }
    std::printf("%d runs each, bare window and tray program alternating:\n", runs);
    trayFigures.firstPaint.Print("tray program: start to first paint", "ms", "%.0f");
    bareFigures.firstPaint.Print("bare window: start to first paint (ref)", "ms", "%.0f");
    // A millisecond: the screen is polled every millisecond at best.
    BenchStats::PrintRatio("tray / bare, first paint", trayFigures.firstPaint, bareFigures.firstPaint, 1.0);
    if (!UnderProcHarness()) {
        std::printf("  (CPU and memory: run it under WineProcHarness)\n");
        return 0;
    }
    std::printf("Linux counters of the program's wine process:\n");
    trayFigures.startCpu.Print("tray program: CPU to first paint + 1 s", "ms", "%.0f");
    bareFigures.startCpu.Print("bare window: CPU to first paint + 1 s (ref)", "ms", "%.0f");
    BenchStats::PrintRatio("tray / bare, start CPU", trayFigures.startCpu, bareFigures.startCpu,
                           trayFigures.tickMs);
    char label[96];
    std::snprintf(label, sizeof label, "tray program: CPU over %d idle s", idleSeconds);
    trayFigures.idleCpu.Print(label, "ms", "%.0f");
    std::snprintf(label, sizeof label, "bare window: CPU over %d idle s (ref)", idleSeconds);
    bareFigures.idleCpu.Print(label, "ms", "%.0f");
    BenchStats::PrintRatio("tray / bare, idle CPU", trayFigures.idleCpu, bareFigures.idleCpu, trayFigures.tickMs);
    trayFigures.resident.Print("tray program: resident memory", "MiB", "%.1f");
    bareFigures.resident.Print("bare window: resident memory (ref)", "MiB", "%.1f");
    BenchStats::PrintRatio("tray / bare, resident memory", trayFigures.resident, bareFigures.resident);
    return 0;
}
