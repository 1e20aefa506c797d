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
            if (n > 0 && n < MAX_PATH) folder = shortPath;
        }
        CoTaskMemFree(pidl);
    }
    folder += L"\\pondra\\log\\";
    std::string ansi;
    Unicode2AnsiS(folder, ansi);
    return ansi;
}

bool MakeFolder(const std::string& path)
{
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

File::~File()
{
    if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool File::IsOpen() const { return reinterpret_cast<HANDLE>(m_handle) != INVALID_HANDLE_VALUE; }

namespace {
// Writers in all processes take this lock on a byte far past any log's end
// before they write: an append is a seek and a write, and another process
// must not slip between the two and have its line overwritten.
class AppendLock {
public:
    explicit AppendLock(HANDLE file) : m_file(file)
    {
        m_region.Offset = 0;
        m_region.OffsetHigh = 0x7FFFFFFF;
        m_locked = LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &m_region) != FALSE;
    }
    ~AppendLock()
    {
        if (m_locked) UnlockFileEx(m_file, 0, 1, 0, &m_region);
    }
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

private:
    HANDLE m_file;
    OVERLAPPED m_region = {};
    bool m_locked = false;
};
} // namespace

bool File::Open(const std::string& path, uint64_t& size, unsigned long& error)
{
    // Append access: every write lands at the end of the file.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    LARGE_INTEGER li = {};
    GetFileSizeEx(h, &li);
    size = static_cast<uint64_t>(li.QuadPart);
    m_handle = reinterpret_cast<intptr_t>(h);
    m_path = path;
    return true;
}

bool File::Truncate()
{
    const AppendLock lock(reinterpret_cast<HANDLE>(m_handle));
    // Emptying needs write access, which the appending handle lacks.
    HANDLE h = CreateFileA(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const BOOL emptied = SetEndOfFile(h);
    CloseHandle(h);
    return emptied != FALSE;
}

bool File::Write(const char* data, size_t length, unsigned long& error)
{
    const AppendLock lock(reinterpret_cast<HANDLE>(m_handle));
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(m_handle), data, static_cast<DWORD>(length), &written, nullptr)) {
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
