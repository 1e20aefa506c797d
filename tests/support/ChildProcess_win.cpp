#include "ChildProcess.h"

#include <windows.h>

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

bool RunProgram(const std::wstring& program, const std::wstring& arguments, unsigned long timeoutMs,
                unsigned long& exitCode)
{
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    const bool ended = WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    exitCode = code;
    CloseHandle(process.hProcess);
    return ended;
}

ChildProcess::~ChildProcess()
{
    if (m_handle != -1) {
        HANDLE h = reinterpret_cast<HANDLE>(static_cast<intptr_t>(m_handle));
        if (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) TerminateProcess(h, 1);
        CloseHandle(h);
    }
}

bool ChildProcess::StartSelf(const std::string& gtestFilter, const std::string& envName, const std::string& envValue)
{
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string command = std::string("\"") + exe + "\" --gtest_filter=" + gtestFilter;
    SetEnvironmentVariableA(envName.c_str(), envValue.c_str()); // inherited by the child
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const BOOL ok = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableA(envName.c_str(), nullptr);
    if (!ok) return false;
    CloseHandle(pi.hThread);
    m_handle = static_cast<long long>(reinterpret_cast<intptr_t>(pi.hProcess));
    return true;
}

int ChildProcess::Wait(int timeoutMs)
{
    if (m_handle == -1) return -1;
    HANDLE h = reinterpret_cast<HANDLE>(static_cast<intptr_t>(m_handle));
    if (WaitForSingleObject(h, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    return static_cast<int>(code);
}
