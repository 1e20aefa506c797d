#pragma once
// Log entry points. Formats follow Microsoft printf rules on every platform:
// in a wide format %s is a wide string and %S a narrow one. A message is
// formatted into 2048 characters, its terminator included, so at most 2047
// are kept. With addLastError 1 the calling thread's last system error (as
// it was when the entry point was called) is appended as "\t[Err:%05lu]"
// when it is not 0. Logging leaves the caller's last error unchanged.
#include <string>

enum LogLevel { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARN = 2, LOG_ERROR = 3, LOG_FATAL = 4 };

#if defined(__MINGW32__)
#define PONDRA_LOG_FORMAT_A(fmt, args) __attribute__((format(ms_printf, fmt, args)))
#else
#define PONDRA_LOG_FORMAT_A(fmt, args)
#endif

// The application's entry points (record kind 0).
void LogW(int level, const std::wstring& modName, const std::string& codeFile, int codeLine, int addLastError,
          const wchar_t* fmt, ...);
void LogA(int level, const std::string& modName, const std::string& codeFile, int codeLine, int addLastError,
          const char* fmt, ...) PONDRA_LOG_FORMAT_A(6, 7);

// The base libraries' entry points; `kind` selects the record layout
// (0 full record, 1 message as PMInfo without location, others no message).
void KvxLogW(int kind, int level, const std::wstring& modName, const std::string& codeFile, int codeLine,
             int addLastError, const wchar_t* fmt, ...);
void KvxLogA(int kind, int level, const std::string& modName, const std::string& codeFile, int codeLine,
             int addLastError, const char* fmt, ...) PONDRA_LOG_FORMAT_A(7, 8);
