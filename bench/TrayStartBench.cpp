// Start-up of the tray program: the time from starting the process to the
// first paint of its main window (its centre on the screen no longer shows
// the desktop), beside a bare Win32 window program started and watched the
// same way; then the tray program's working set and CPU time after 10 idle
// seconds, beside the bare program's. Run it on a display of its own with
// no tray program running:
//   wine64 TrayStartBench.exe [runs]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
std::wstring Folder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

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
    SIZE_T workingSet = 0;
    double cpuMs = 0;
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

// Starts the program, times its first paint, optionally idles and measures,
// then closes its window and waits for its end.
Run Measure(const std::wstring& program, bool idle)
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
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, Folder().c_str(),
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
    if (idle) {
        Sleep(10000);
        PROCESS_MEMORY_COUNTERS memory = {};
        memory.cb = sizeof(memory);
        if (GetProcessMemoryInfo(info.hProcess, &memory, sizeof(memory))) run.workingSet = memory.WorkingSetSize;
        FILETIME created, exited, kernel, user;
        if (GetProcessTimes(info.hProcess, &created, &exited, &kernel, &user)) {
            auto ms = [](const FILETIME& t) {
                return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
            };
            run.cpuMs = ms(kernel) + ms(user);
        }
    }
    if (HWND window = WindowOf(info.dwProcessId)) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    Sleep(500); // the screen shows the desktop again
    return run;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::wstring tray = Folder() + L"VarkonSelvoTray.exe";
    const std::wstring bare = Folder() + L"BareWindow.exe";
    std::vector<double> trayMs, bareMs;
    for (int i = 0; i < runs; ++i) {
        bareMs.push_back(Measure(bare, false).firstPaintMs);
        trayMs.push_back(Measure(tray, false).firstPaintMs);
    }
    std::printf("start to first paint, median of %d (ms): tray program %.1f, bare window %.1f\n", runs,
                Median(trayMs), Median(bareMs));
    const Run trayIdle = Measure(tray, true);
    const Run bareIdle = Measure(bare, true);
    std::printf("after 10 idle seconds: tray program working set %.1f MiB, CPU %.0f ms; "
                "bare window working set %.1f MiB, CPU %.0f ms\n",
                double(trayIdle.workingSet) / 1048576.0, trayIdle.cpuMs, double(bareIdle.workingSet) / 1048576.0,
                bareIdle.cpuMs);
    return 0;
}
