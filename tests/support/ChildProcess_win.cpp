/*
 * Starts the child with CreateProcess and keeps its process handle in m_handle as an integer, -1
 * meaning none. Wait leaves the handle open after the child has ended, so a later call finds it
 * still signalled and reads the same code again. EndChild closes it, after terminating a child
 * that still runs.
 */
#include "ChildProcess.h"

#include <windows.h>

#include "TestSupport.h"

namespace {

std::wstring FromUtf8(const std::string& text)
{
    // UTF-16 needs no more units than UTF-8 has bytes, so this is room enough: a two-byte "é"
    // becomes one unit, and the resize below cuts the rest.
    std::wstring out(text.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                      static_cast<int>(out.size()));
    out.resize(n > 0 ? n : 0);
    return out;
}

} // namespace

// The environment goes through UTF-8 and back as a whole, so no value is
// lost to the ANSI code page on its way to the child.
std::vector<std::string> ChildProcess::CurrentEnvironment()
{
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    if (!block) return entries;
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) entries.push_back(Utf8(entry));
    FreeEnvironmentStringsW(block);
    return entries;
}

bool ChildProcess::Launch(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // The quotes keep a program path with spaces in one piece.
    std::string command = std::string("\"") + exe + "\"";
    for (const std::string& argument : arguments) command += " " + argument;
    // An environment block: each entry ends in a 0, the block in another.
    std::wstring block;
    for (const std::string& entry : environment) block += FromUtf8(entry) + L'\0';
    block += L'\0';
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Without CREATE_UNICODE_ENVIRONMENT the wide block would be read as ANSI text.
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, &block[0],
                        nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    m_handle = static_cast<long long>(reinterpret_cast<intptr_t>(pi.hProcess));
    return true;
}

void ChildProcess::EndChild()
{
    if (m_handle != -1) {
        HANDLE h = reinterpret_cast<HANDLE>(static_cast<intptr_t>(m_handle));
        // A wait of 0 ms only asks whether the child still runs.
        if (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) TerminateProcess(h, 1);
        CloseHandle(h);
        m_handle = -1;
    }
}

int ChildProcess::Wait(int timeoutMs)
{
    if (m_handle == -1) return m_exitCode;
    HANDLE h = reinterpret_cast<HANDLE>(static_cast<intptr_t>(m_handle));
    // On a timeout the handle stays, so the caller may wait again or let EndChild finish the
    // child.
    if (WaitForSingleObject(h, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    m_exitCode = static_cast<int>(code);
    return m_exitCode;
}
