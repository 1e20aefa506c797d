/*
 * Launches ShellStandin.exe and deals with it through two names fixed in the constructor and
 * passed on its command line: a record file, which it is polled through, and an event that Release
 * sets. Start takes the window handle from the record; the call queries read the whole file afresh
 * each time, so nothing about calls is cached here.
 */
#include "ShellStandin.h"

#include "HarnessSupport.h"
#include "TestSupport.h"
#include "TrayProgram.h"

#include <cstdlib>

ShellStandin::ShellStandin(Hold hold) : m_hold(hold)
{
    const std::string name = UniqueName("shell");
    m_record = ProgramFolder() + Wide(name) + L".record";
    m_releaseName = L"Local\\" + Wide(name) + L"-release";
    // Manual-reset and unset at first: once set it stays set, so later waits pass as well as those
    // already pending.
    m_release = CreateEventW(nullptr, TRUE, FALSE, m_releaseName.c_str());
}

ShellStandin::~ShellStandin()
{
    if (m_process) {
        TerminateProcess(m_process, 9);
        WaitForSingleObject(m_process, 10000);
        CloseHandle(m_process);
    }
    // The window goes with its process; the next test's calls must not
    // find it.
    Eventually([&] { return !m_window || !IsWindow(m_window); }, 5000);
    if (m_release) CloseHandle(m_release);
    DeleteFileW(m_record.c_str());
}

bool ShellStandin::Start()
{
    const wchar_t* hold = m_hold == Hold::All ? L"all" : m_hold == Hold::Removal ? L"removal" : L"none";
    const std::wstring exe = ProgramFolder() + L"ShellStandin.exe";
    std::wstring commandLine = L"\"" + exe + L"\" --record \"" + m_record + L"\" --hold " + hold + L" --release " +
                               m_releaseName + L" --max-seconds 300";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
    // constant.
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        m_error = "ShellStandin.exe could not be started";
        return false;
    }
    CloseHandle(info.hThread);
    // Kept before the waits below, so that the destructor still ends the process when Start
    // returns false.
    m_process = info.hProcess;
    if (!Eventually(
            [&] {
                // The handle follows "ready " in hexadecimal: "ready 1A2B" gives 0x1A2B.
                for (const std::string& line : Lines())
                    if (line.compare(0, 6, "ready ") == 0)
                        m_window = reinterpret_cast<HWND>(UINT_PTR(std::strtoull(line.c_str() + 6, nullptr, 16)));
                return m_window != nullptr;
            },
            10000)) {
        m_error = "the stand-in shell's window did not come";
        return false;
    }
    // The window the system's calls go to: the first of its class.
    if (FindWindowW(L"Shell_TrayWnd", nullptr) != m_window) {
        m_error = "another Shell_TrayWnd window comes before the stand-in's";
        return false;
    }
    return true;
}

void ShellStandin::Release()
{
    if (m_release) SetEvent(m_release);
}

std::vector<std::string> ShellStandin::Lines() const
{
    std::vector<std::string> lines;
    for (std::string line : Split(ReadFileBytes(Narrow(m_record)), "\n")) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

bool ShellStandin::HasCall(const std::string& message, DWORD pid, bool answered) const
{
    const std::string head = std::string(answered ? "answered " : "call ") + message + " ";
    // The leading space makes the pid match whole: for pid 42, "call ADD 1A2B 42" matches and
    // "call ADD 1A2B 142" does not. The size check below keeps the subtraction from wrapping on a
    // short line.
    const std::string tail = " " + std::to_string(pid);
    for (const std::string& line : Lines())
        if (line.compare(0, head.size(), head) == 0 && line.size() > tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}

bool ShellStandin::WaitForCall(const std::string& message, DWORD pid, bool answered, int timeoutMs) const
{
    return Eventually([&] { return HasCall(message, pid, answered); }, timeoutMs);
}
