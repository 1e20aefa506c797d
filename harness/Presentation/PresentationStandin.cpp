#include "PresentationStandin.h"

#include "HarnessSupport.h"

#include <objbase.h>

namespace {
const wchar_t* const kControlClass = L"PondraPresentationStandin";

// Does nothing when the window is already gone, since its process id then stays 0. Otherwise it
// blocks for at most 10 s on the process and 2 s more (200 times 10 ms) on the window, so that a
// later window lookup does not return the dead one.
void EndProcessOf(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (!pid) return;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!process) return;
    TerminateProcess(process, 9);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
    // The window goes with its process; give Wine a moment to notice.
    for (int i = 0; i < 200 && IsWindow(window); ++i) Sleep(10);
}
} // namespace

CPresentationStandin::CPresentationStandin(bool wps, const std::wstring& recordFile)
    : m_wps(wps), m_recordFile(recordFile)
{
    GUID clsid = {};
    CoCreateGuid(&clsid);
    // A GUID in braces takes 38 characters and the terminator, so 40 are enough.
    wchar_t text[40] = L"";
    StringFromGUID2(clsid, text, 40);
    m_clsid = text;
}

CPresentationStandin::~CPresentationStandin() = default;

std::wstring CPresentationStandin::Exe() const { return ProgramFolder() + L"PresentationStandin.exe"; }

bool CPresentationStandin::Register(const std::wstring& progId)
{
    // The record path is quoted because it may hold blanks; the class id and the ProgID go in
    // bare.
    std::wstring arguments = std::wstring(m_wps ? L"wps" : L"powerpoint") + L" /RegServer --clsid " + m_clsid +
                             L" --record \"" + m_recordFile + L"\"";
    if (!progId.empty()) arguments += L" --progid " + progId;
    unsigned long code = 99;
    return RunProgram(Exe(), arguments, 20000, code) && code == 0;
}

// Done here rather than by the program's /UnregServer: one Wine process
// less for every test that wants a program absent.
bool CPresentationStandin::Unregister()
{
    const std::vector<std::wstring> progIds =
        m_wps ? std::vector<std::wstring>{L"KWPP.Application", L"WPP.Application"}
              : std::vector<std::wstring>{L"PowerPoint.Application"};
    for (const std::wstring& progId : progIds) {
        wchar_t id[64] = L"";
        // RegQueryValueW counts this size in bytes, not in characters.
        LONG size = sizeof id;
        // The class id is read from the registry instead of taken from m_clsid, because the entry
        // may come from another object with an id of its own. It has to be read before the ProgID
        // key, which holds it, is deleted below.
        if (RegQueryValueW(HKEY_CLASSES_ROOT, (progId + L"\\CLSID").c_str(), id, &size) == ERROR_SUCCESS && id[0])
            RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + id).c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
    }
    // The deletions' results are ignored; what counts is that COM no longer resolves any of the
    // names.
    CLSID clsid;
    for (const std::wstring& progId : progIds)
        if (SUCCEEDED(CLSIDFromProgID(progId.c_str(), &clsid))) return false;
    return true;
}

bool CPresentationStandin::Start(int openSlides)
{
    std::wstring commandLine = L"\"" + Exe() + L"\" " + (m_wps ? L"wps" : L"powerpoint") + L" --record \"" +
                               m_recordFile + L"\" --max-seconds 300 --clsid " + m_clsid;
    if (openSlides > 0) commandLine += L" --open " + std::to_wstring(openSlides);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, hence the pointer to the string's own
    // buffer.
    if (!CreateProcessW(Exe().c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // Closing the handles does not end the process; from here on it is reached through its control
    // window.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return WaitRunning(20000);
}

HWND CPresentationStandin::ControlWindow() const { return FindWindowW(kControlClass, m_wps ? L"WPS" : L"PowerPoint"); }

bool CPresentationStandin::WaitRunning(int timeoutMs) const
{
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);
    while (!ControlWindow()) {
        // Tested after the lookup, so even a timeout of 0 looks once.
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    return true;
}

bool CPresentationStandin::Send(const std::wstring& command) const
{
    HWND control = ControlWindow();
    if (!control) return false;
    COPYDATASTRUCT data = {};
    data.dwData = 1;
    // The length is in bytes and leaves out the terminator: "quit" is sent as 8 bytes. The
    // receiver has to go by cbData.
    data.cbData = DWORD(command.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(command.data());
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 10000, &answer))
        return false;
    // Delivery alone is not success; the program must also answer 1.
    return answer == 1;
}

DWORD CPresentationStandin::ProcessId() const
{
    DWORD pid = 0;
    if (HWND control = ControlWindow()) GetWindowThreadProcessId(control, &pid);
    return pid;
}

void CPresentationStandin::Kill()
{
    if (HWND control = ControlWindow()) EndProcessOf(control);
}

std::vector<std::string> CPresentationStandin::Calls(size_t from) const
{
    std::vector<std::string> lines;
    const std::string text = ReadFileBytes(Narrow(m_recordFile));
    size_t start = 0;
    // Only lines closed by a line feed count, so a line still being written is left for a later
    // call: "a\nb\nc" gives "a" and "b".
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (from >= lines.size()) return {};
    return std::vector<std::string>(lines.begin() + long(from), lines.end());
}

std::vector<std::string> CPresentationStandin::ObjectCalls(size_t from) const
{
    std::vector<std::string> calls;
    for (const std::string& line : Calls(from)) {
        // An object call has a dot with no blank before it. "View.Next" passes, a line whose first
        // blank precedes its first dot does not, and ConnectionPoint calls are dropped by name.
        // Since `from` counts lines of the record, not object calls, take it from CallCount.
        const size_t dot = line.find('.');
        if (dot == std::string::npos || line.find(' ') < dot || line.compare(0, 16, "ConnectionPoint.") == 0)
            continue;
        calls.push_back(line);
    }
    return calls;
}

bool CPresentationStandin::WaitForCall(const std::string& line, int timeoutMs, size_t from) const
{
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);
    for (;;) {
        // The whole line must be equal, arguments included.
        for (const std::string& call : Calls(from))
            if (call == line) return true;
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
}

HWND CPresentationStandin::ShowWindow() const
{
    const DWORD pid = ProcessId();
    if (!pid) return nullptr;
    // Other programs can have top-level windows of the same class, so the owning process decides
    // below.
    const wchar_t* className = m_wps ? L"QWidget" : L"screenClass";
    for (HWND window = FindWindowExW(nullptr, nullptr, className, nullptr); window;
         window = FindWindowExW(nullptr, window, className, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == pid) return window;
    }
    return nullptr;
}

void EndAllStandins()
{
    // Handles are gathered before anything is asked to quit, because the search continues from the
    // previous window and that one must still exist. The class alone is matched, which finds both
    // program kinds.
    std::vector<HWND> controls;
    for (HWND control = FindWindowExW(nullptr, nullptr, kControlClass, nullptr); control;
         control = FindWindowExW(nullptr, control, kControlClass, nullptr))
        controls.push_back(control);
    const std::wstring quit = L"quit";
    for (HWND control : controls) {
        COPYDATASTRUCT data = {1, DWORD(quit.size() * sizeof(wchar_t)), const_cast<wchar_t*>(quit.data())};
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000, &answer);
    }
    // All have been asked by now and shut down side by side; each gets up to 5 s (250 times 20 ms)
    // before its process is ended.
    for (HWND control : controls) {
        for (int i = 0; i < 250 && IsWindow(control); ++i) Sleep(20);
        if (IsWindow(control)) EndProcessOf(control);
    }
}
