/*
 * Serves the logger's operating-system needs with POSIX and Linux calls. File keeps its descriptor
 * in m_handle, and Truncate and Write use it unchecked, so Open must have succeeded first. The
 * formatters translate a Microsoft-style format with MsFormatToIso and then run the C library's
 * formatter under a UTF-8 locale. The system error of the other platforms' interface is errno
 * here.
 */
#include "LogPlatform.h"
#include "SystemError.h"

#include "MsFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace LogPlatform {

LocalTime Now()
{
    const time_t t = time(nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    // struct tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
    // 2024 and 1.
    return {static_cast<unsigned>(tm.tm_year + 1900), static_cast<unsigned>(tm.tm_mon + 1),
            static_cast<unsigned>(tm.tm_mday), static_cast<unsigned>(tm.tm_hour),
            static_cast<unsigned>(tm.tm_min), static_cast<unsigned>(tm.tm_sec)};
}

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }
uint32_t ThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

std::string ExecutablePath()
{
    char path[4096] = {};
    // readlink does not terminate its output, so the string is built from the returned length; a
    // failure gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// The local application-data folder of a Linux user.
std::string LogFolder()
{
    std::string folder;
    // A variable that is set but empty counts as unset. With neither usable the result is
    // "/pondra/log/".
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg) folder = xdg;
    else if (const char* home = getenv("HOME"); home && *home) folder = std::string(home) + "/.local/share";
    return folder + "/pondra/log/";
}

bool MakeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st {};
    // mkdir also fails when the name exists, so stat decides: an existing directory counts as
    // success, a plain file of that name does not.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

File::~File()
{
    if (IsOpen()) close(static_cast<int>(m_handle));
}

bool File::IsOpen() const { return m_handle >= 0; }

bool File::Open(const std::string& path, uint64_t& size, unsigned long& error)
{
    // O_APPEND: several processes logging to one file append instead of
    // overwriting each other's lines from their own stale positions.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = static_cast<unsigned long>(errno);
        return false;
    }
    struct stat st {};
    fstat(fd, &st);
    size = static_cast<uint64_t>(st.st_size);
    lseek(fd, 0, SEEK_END);
    m_handle = fd;
    return true;
}

bool File::Truncate()
{
    const int fd = static_cast<int>(m_handle);
    return lseek(fd, 0, SEEK_SET) == 0 && ftruncate(fd, 0) == 0;
}

bool File::Write(const char* data, size_t length, unsigned long& error)
{
    const ssize_t n = write(static_cast<int>(m_handle), data, length);
    if (n < 0) {
        error = static_cast<unsigned long>(errno);
        return false;
    }
    return true;
}

void DebugOutput(const std::string& text) { fprintf(stderr, "%s\n", text.c_str()); }

namespace {
// Narrow arguments of wide formats (and wide arguments of narrow ones) are
// converted through the thread's locale: make that UTF-8 while formatting,
// whatever the process locale is.
class Utf8LocaleScope {
public:
    Utf8LocaleScope()
    {
        // Created once and kept for the life of the process. If the C library lacks this locale
        // the handle is null and formatting runs in the thread's current one.
        static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (utf8) m_previous = uselocale(utf8);
    }
    ~Utf8LocaleScope()
    {
        // uselocale affects only the calling thread, and putting the earlier locale back limits
        // the change to one formatting call.
        if (m_previous) uselocale(m_previous);
    }

private:
    locale_t m_previous = nullptr;
};
} // namespace

void FormatW(wchar_t* buffer, size_t count, const wchar_t* format, va_list args)
{
    if (count == 0) return;
    const std::wstring iso = MsFormatToIso(format, true);
    Utf8LocaleScope scope;
    // vswprintf reports text that does not fit as an error, not as a length, so the last slot is
    // terminated here: index 2047 for a count of 2048.
    if (vswprintf(buffer, count, iso.c_str(), args) < 0) buffer[count - 1] = L'\0';
}

void FormatA(char* buffer, size_t count, const char* format, va_list args)
{
    if (count == 0) return;
    const std::string iso = MsFormatToIso(format);
    Utf8LocaleScope scope;
    // vsnprintf cuts and terminates by itself when count is not 0, so its result is not needed.
    vsnprintf(buffer, count, iso.c_str(), args);
}

} // namespace LogPlatform

void SetSystemError(unsigned long error) { errno = static_cast<int>(error); }
unsigned long GetSystemError() { return static_cast<unsigned long>(errno); }
