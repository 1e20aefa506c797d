/*
 * Finds the folder of the running program and runs a helper program to its end, through the
 * Windows API.
 */
#include "HarnessSupport.h"

#include <windows.h>

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Keeps the last backslash, so a file name can be appended directly: C:\t\a.exe gives C:\t\.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

bool RunProgram(const std::wstring& program, const std::wstring& arguments, unsigned long timeoutMs,
                unsigned long& exitCode)
{
    // CreateProcessW may write into its command line, so it gets a string of our own, not a
    // constant.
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
    // After a time-out this is normally the 1 given to TerminateProcess; only the return value
    // tells the two endings apart.
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    exitCode = code;
    CloseHandle(process.hProcess);
    return ended;
}
