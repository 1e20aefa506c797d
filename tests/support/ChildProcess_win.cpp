#include "ChildProcess.h"

#include <windows.h>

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
