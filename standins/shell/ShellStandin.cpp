// Stand-in for the desktop shell's notification area, as the program's calls
// reach it: a hidden, topmost top-level window of class "Shell_TrayWnd" in a
// process of its own. Being topmost, it comes before Wine's own tray window
// in the z-order, so Shell_NotifyIconW (which looks the class up and sends
// the record to the first such window with a blocking WM_COPYDATA) reaches
// it instead. It answers each call, or holds it, never answering, as a hung
// shell does:
//
//   ShellStandin.exe --record <file> [--hold none|all|removal]
//                    [--release <event name>] [--max-seconds <s>]
//
//     --record   every call received is appended to <file>, one line each,
//                in order: "call <ADD|MODIFY|DELETE|n> <icon window> <pid>"
//                when it arrives (the icon window is the sender's, in
//                hexadecimal, and the pid its process), "answered ..." with
//                the same fields when the answer goes back; "ready <window>"
//                once the window is there
//     --hold     which calls are held: none (the default), all of them, or
//                only the removals (NIM_DELETE)
//     --release  the named event that, once set, lets a held call and every
//                later one be answered: the shell has come back
//     --max-seconds  the process ends itself after s seconds (default 300),
//                also while it holds a call
//
// The window's thread is the one that holds: while a call is held, no other
// call is taken, as with a shell whose thread hangs.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

enum class Hold { None, All, Removal };

struct Options {
    std::wstring record;
    Hold hold = Hold::None;
    std::wstring release;
    int maxSeconds = 300;
};

Options g_options;
HANDLE g_release = nullptr;

bool ParseOptions(Options& options)
{
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return false;
    bool ok = true;
    for (int i = 1; i < count && ok; ++i) {
        const std::wstring arg = argv[i];
        const bool hasValue = i + 1 < count;
        if (arg == L"--record" && hasValue) {
            options.record = argv[++i];
        } else if (arg == L"--hold" && hasValue) {
            const std::wstring value = argv[++i];
            if (value == L"none") options.hold = Hold::None;
            else if (value == L"all") options.hold = Hold::All;
            else if (value == L"removal") options.hold = Hold::Removal;
            else ok = false;
        } else if (arg == L"--release" && hasValue) {
            options.release = argv[++i];
        } else if (arg == L"--max-seconds" && hasValue) {
            options.maxSeconds = _wtoi(argv[++i]);
        } else {
            ok = false;
        }
    }
    LocalFree(argv);
    return ok && !options.record.empty();
}

// One line, written through at once: the test reads the file while the
// process runs, and may end the process at any time.
void Record(const std::string& line)
{
    const HANDLE file = CreateFileW(g_options.record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string MessageName(ULONG_PTR message)
{
    switch (message) {
    case NIM_ADD: return "ADD";
    case NIM_MODIFY: return "MODIFY";
    case NIM_DELETE: return "DELETE";
    default: return std::to_string(message);
    }
}

std::string Hex(const void* value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(value)));
    return text;
}

bool Held(ULONG_PTR message)
{
    if (g_options.hold == Hold::None) return false;
    if (g_options.hold == Hold::Removal && message != NIM_DELETE) return false;
    // Once released, the shell answers everything again.
    return !g_release || WaitForSingleObject(g_release, 0) != WAIT_OBJECT_0;
}

LRESULT CALLBACK ShellProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COPYDATA) return DefWindowProcW(hwnd, msg, wParam, lParam);
    const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const ULONG_PTR message = data ? data->dwData : ~ULONG_PTR(0);
    const HWND icon = reinterpret_cast<HWND>(wParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(icon, &pid);
    const std::string fields = MessageName(message) + " " + Hex(icon) + " " + std::to_string(pid);
    Record("call " + fields);
    // Held on this thread without taking messages: the caller's SendMessage
    // waits, and so does every later caller.
    if (Held(message)) WaitForSingleObject(g_release ? g_release : GetCurrentProcess(), INFINITE);
    Record("answered " + fields);
    return TRUE;
}

DWORD WINAPI EndAfter(LPVOID seconds)
{
    Sleep(DWORD(reinterpret_cast<UINT_PTR>(seconds)) * 1000);
    ExitProcess(3);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    if (!ParseOptions(g_options)) return 2;
    if (!g_options.release.empty()) g_release = CreateEventW(nullptr, TRUE, FALSE, g_options.release.c_str());
    if (const HANDLE watchdog = CreateThread(nullptr, 0, EndAfter,
                                             reinterpret_cast<LPVOID>(UINT_PTR(g_options.maxSeconds)), 0, nullptr))
        CloseHandle(watchdog);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ShellProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"Shell_TrayWnd";
    if (!RegisterClassW(&wc)) return 1;
    const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"shell stand-in",
                                        WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Record("ready " + Hex(window));

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
