/*
 * Turns the four variadic entry points into one narrow message and hands it to the process-wide
 * logger. Each entry point takes the thread's system error first, then passes its va_list to
 * WriteW or WriteA, which format into a stack buffer and call Write. The wide path converts module
 * name and message to narrow text before that call. LogW and LogA fix the record kind at 0, while
 * the Kvx pair lets the caller choose it.
 */
#include "Log.h"

#include "LogPlatform.h"
#include "LogWriter.h"
#include "StringConvert.h"
#include "SystemError.h"

#include <cstdarg>

namespace {
constexpr size_t kMessageChars = 2048;

// Logging leaves the caller's last error as it found it: callers set an
// error, log the failure and return, and their callers read the error.
// It is taken before anything else runs, so formatting and conversion
// cannot replace the error the caller asked to report.
class PreservedError {
public:
    PreservedError() : m_error(GetSystemError()) {}
    ~PreservedError() { SetSystemError(m_error); }
    // The flag must be exactly 1 to report the error; other values give 0, which Write takes as
    // nothing to append.
    unsigned long For(int addLastError) const { return addLastError == 1 ? m_error : 0; }

private:
    unsigned long m_error;
};

void WriteW(int kind, int level, const std::wstring& modName, const std::string& codeFile, int codeLine,
            unsigned long error, const wchar_t* fmt, va_list args)
{
    wchar_t buffer[kMessageChars];
    // Terminated up front, so a null format logs an empty message instead of whatever the stack
    // held.
    buffer[0] = L'\0';
    if (fmt) LogPlatform::FormatW(buffer, kMessageChars, fmt, args);
    std::string module, message;
    Unicode2AnsiS(modName, module);
    Unicode2AnsiS(buffer, message);
    GetLogger()->Write(level, module, message, codeFile, codeLine, error, kind);
}

void WriteA(int kind, int level, const std::string& modName, const std::string& codeFile, int codeLine,
            unsigned long error, const char* fmt, va_list args)
{
    char buffer[kMessageChars];
    buffer[0] = '\0';
    if (fmt) LogPlatform::FormatA(buffer, kMessageChars, fmt, args);
    GetLogger()->Write(level, modName, buffer, codeFile, codeLine, error, kind);
}
} // namespace

void LogW(int level, const std::wstring& modName, const std::string& codeFile, int codeLine, int addLastError,
          const wchar_t* fmt, ...)
{
    // Declared first so that it is destroyed last: the error is put back after the logger has run
    // and the va_list is closed.
    const PreservedError preserved;
    const unsigned long error = preserved.For(addLastError);
    va_list args;
    va_start(args, fmt);
    WriteW(0, level, modName, codeFile, codeLine, error, fmt, args);
    va_end(args);
}

void LogA(int level, const std::string& modName, const std::string& codeFile, int codeLine, int addLastError,
          const char* fmt, ...)
{
    const PreservedError preserved;
    const unsigned long error = preserved.For(addLastError);
    va_list args;
    va_start(args, fmt);
    WriteA(0, level, modName, codeFile, codeLine, error, fmt, args);
    va_end(args);
}

void KvxLogW(int kind, int level, const std::wstring& modName, const std::string& codeFile, int codeLine,
             int addLastError, const wchar_t* fmt, ...)
{
    const PreservedError preserved;
    const unsigned long error = preserved.For(addLastError);
    va_list args;
    va_start(args, fmt);
    WriteW(kind, level, modName, codeFile, codeLine, error, fmt, args);
    va_end(args);
}

void KvxLogA(int kind, int level, const std::string& modName, const std::string& codeFile, int codeLine,
             int addLastError, const char* fmt, ...)
{
    const PreservedError preserved;
    // With addLastError 1 and a last error of 5 this is 5, and a message of kind 0 or 1 gets the
    // suffix for 00005.
    const unsigned long error = preserved.For(addLastError);
    va_list args;
    va_start(args, fmt);
    WriteA(kind, level, modName, codeFile, codeLine, error, fmt, args);
    va_end(args);
}
