/*
 * Gives the logger its Windows services: time, process and thread ids, paths, a log file, debug
 * output and bounded formatting. File keeps its Win32 handle as an integer in m_handle: Open fills
 * it, Truncate and Write use it, and the destructor closes it. Open and Write hand back the Win32
 * error code when they fail and leave the error argument alone on success.
 */
#include "LogPlatform.h"
#include "SystemError.h"

#include "StringConvert.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

namespace LogPlatform {

LocalTime Now()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

uint32_t ProcessId() { return GetCurrentProcessId(); }
uint32_t ThreadId() { return GetCurrentThreadId(); }

std::string ExecutablePath()
{
    // The zeroed buffer makes a failed call yield an empty string.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string LogFolder()
{
    std::wstring folder;
    LPITEMIDLIST pidl = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_LOCAL_APPDATA, &pidl)) && pidl) {
        wchar_t longPath[MAX_PATH] = {};
        if (SHGetPathFromIDListW(pidl, longPath)) {
            wchar_t shortPath[MAX_PATH] = {};
            const DWORD n = GetShortPathNameW(longPath, shortPath, MAX_PATH);
            // For a buffer that is too small the call returns the size it needs, so only a result
            // below MAX_PATH means a path was written.
            if (n > 0 && n < MAX_PATH) folder = shortPath;
        }
        // The shell allocated the item list and the caller has to free it, whether or not a path
        // came out.
        CoTaskMemFree(pidl);
    }
    folder += L"\\pondra\\log\\";
    std::string ansi;
    Unicode2AnsiS(folder, ansi);
    return ansi;
}

File::~File()
{
    if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

// INVALID_HANDLE_VALUE, not zero, marks a file that is not open.
bool File::IsOpen() const { return reinterpret_cast<HANDLE>(m_handle) != INVALID_HANDLE_VALUE; }

bool File::Open(const std::string& path, uint64_t& size, unsigned long& error)
{
    // OPEN_ALWAYS creates a missing file and keeps the content of an existing one; the sharing
    // flags let other processes read and write it meanwhile.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    LARGE_INTEGER li = {};
    GetFileSizeEx(h, &li);
    size = static_cast<uint64_t>(li.QuadPart);
    LARGE_INTEGER zero = {};
    SetFilePointerEx(h, zero, nullptr, FILE_END);
    m_handle = reinterpret_cast<intptr_t>(h);
    return true;
}

bool File::Truncate()
{
    HANDLE h = reinterpret_cast<HANDLE>(m_handle);
    LARGE_INTEGER zero = {};
    // SetEndOfFile cuts at the file pointer, so the pointer must move to the start first.
    return SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

bool File::Write(const char* data, size_t length, unsigned long& error)
{
    // Offset 0xFFFFFFFF:0xFFFFFFFF writes at the file's current end, so
    // several processes logging to one file append instead of overwriting
    // each other's lines from their own stale positions.
    OVERLAPPED atEnd = {};
    atEnd.Offset = 0xFFFFFFFF;
    atEnd.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(m_handle), data, static_cast<DWORD>(length), &written, &atEnd)) {
        error = GetLastError();
        return false;
    }
    return true;
}

void DebugOutput(const std::string& text) { OutputDebugStringA(text.c_str()); }

// msvcrt's own formatters follow Microsoft rules. They do not terminate a
// cut output, so the last slot is reserved for the NUL.
void FormatW(wchar_t* buffer, size_t count, const wchar_t* format, va_list args)
{
    // With a count of 0, count - 1 would wrap to a huge size. With 4, "abcde" becomes "abc" and a
    // NUL at index 3.
    if (count == 0) return;
    _vsnwprintf(buffer, count - 1, format, args);
    buffer[count - 1] = L'\0';
}

void FormatA(char* buffer, size_t count, const char* format, va_list args)
{
    if (count == 0) return;
    _vsnprintf(buffer, count - 1, format, args);
    buffer[count - 1] = '\0';
}

} // namespace LogPlatform

void SetSystemError(unsigned long error) { SetLastError(error); }
unsigned long GetSystemError() { return GetLastError(); }
