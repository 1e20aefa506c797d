#pragma once
// What the logger needs of the operating system, behind one neutral header.
// LogPlatform_win.cpp uses Win32; LogPlatform_posix.cpp serves the natively
// built parts of the program (and their tests).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace LogPlatform {

struct LocalTime {
    unsigned year, month, day, hour, minute, second;
};

LocalTime Now();
uint32_t ProcessId();
uint32_t ThreadId();

// Full path of the running executable, narrow (ANSI code page).
std::string ExecutablePath();

// Folder of the log files, ending in a path separator: the short form of the
// local application-data folder followed by "\pondra\log\". When the folder
// cannot be located its part stays empty.
std::string LogFolder();

// Creates one folder; true when it exists afterwards.
bool MakeFolder(const std::string& path);

// A log file opened for appending. Invalid until Open succeeds.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool IsOpen() const;
    // Opens or creates the file for reading and writing (others may read and
    // write too), reads its size and moves to its end. On failure returns
    // false with the system error in `error`.
    bool Open(const std::string& path, uint64_t& size, unsigned long& error);
    // Cuts the file to zero bytes and moves to its start.
    bool Truncate();
    // One write call; false with the system error on failure.
    bool Write(const char* data, size_t length, unsigned long& error);

private:
    intptr_t m_handle = -1;
    std::string m_path;
};

void DebugOutput(const std::string& text);

// printf-style formatting with Microsoft rules on every platform: in a wide
// format %s is a wide string and %S a narrow one; in a narrow format %s is
// narrow and %S wide. Output longer than the buffer is cut and always
// terminated.
void FormatW(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
void FormatA(char* buffer, size_t count, const char* format, va_list args);

} // namespace LogPlatform
