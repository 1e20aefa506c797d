#pragma once
// The crash handler: when an exception escapes every handler, write a
// minidump into "dmpDir\" beside the program and end the process with the
// exception code. Everything here reports through the debugger output
// only (OutputDebugStringW), never through the log files: the heap or the
// logger may be what broke.
#include <windows.h>

#include <cstddef>

// The top-level exception filter. Writes the dump and ends the process;
// gives EXCEPTION_CONTINUE_SEARCH only when the program's own path cannot
// be read.
LONG WINAPI TrayunhandledExceptionHandler(EXCEPTION_POINTERS* exceptionPointers);

// Writes the dump (when dbghelp.dll lies beside the program) and ends the
// process with the exception code; never returns. A dump that cannot be
// written leaves no file behind.
void WriteMiniDump(EXCEPTION_POINTERS* exceptionPointers);

// The steps of WriteMiniDump, each answering success.

// The running program's full path; FALSE when it cannot be read whole.
BOOL GetProgramPath(wchar_t (&path)[MAX_PATH]);

// <program folder>dmpDir\<base name>_<file version>_<YYYYMMDDhhmmssmmm>.dump
// for now; creates "dmpDir" when it is missing.
BOOL CreateMiniDumpFileName(wchar_t* dumpPath, size_t capacity);

// The path above for a given program, version and local time, and the
// folder it lies in (with its final backslash). FALSE when either does not
// fit its buffer of `capacity` characters.
BOOL ComposeMiniDumpPath(const wchar_t* programPath, const wchar_t* version, const SYSTEMTIME& time,
                         wchar_t* folder, wchar_t* dumpPath, size_t capacity);

// "%d.%d.%d.%d" from the fixed file information of `filePath`.
BOOL FindFileVersion(const wchar_t* filePath, wchar_t* version, size_t capacity);

// dbghelp.dll from the program's own folder, never a copy found by search.
BOOL LoadDbgHelpDll(HMODULE* module);

// The thread's token, or the process's when the thread impersonates nobody.
BOOL GetImpersonationToken(HANDLE* token);

// Enables "SeDebugPrivilege" on the token. A token that lacks the
// privilege still counts as success; nothing else depends on it.
BOOL EnablePrivilege(HANDLE token, TOKEN_PRIVILEGES* previous);

// printf-style (Microsoft rules) into 1024 wide characters, then
// OutputDebugStringW.
void DebugPrintW(const wchar_t* format, ...);
