/*
 * Turns an exception nobody caught into a minidump and then ends the process. The filter first
 * checks that the program's path can be read, then hands the exception to WriteMiniDump, which
 * runs WriteDump and terminates the process whatever came of it. WriteDump works in a fixed order:
 * token, dump name, dbghelp.dll, its entry point, the file, the privilege, the dump. The file is
 * created only when the name and the function are in hand, so an earlier failure has nothing to
 * delete.
 */
#include "CrashHandler.h"

#include <dbghelp.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib> // _countof
#include <memory>

namespace {
using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// 520 characters: room for a program path of up to 259 plus "dmpDir\", the version and the time.
// CreateMiniDumpFileName holds its folder in a buffer of the same size.
constexpr size_t kPathChars = 2 * MAX_PATH;
// ERROR_UNHANDLED_EXCEPTION, which MinGW's headers do not name.
constexpr UINT kUnhandledException = 574;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;
// CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null. Mapping it to null makes
// `if (!file)` work and keeps the closer from running on it, since unique_ptr skips its deleter
// for null.
Handle Adopt(HANDLE handle) { return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

// A crash is not a clean exit: whoever started the process must see it.
UINT ExitCodeFor(const EXCEPTION_POINTERS* exceptionPointers)
{
    // An access violation gives 0xC0000005. Null pointers or a code of 0 fall through to 574, so
    // the exit code is never 0.
    if (exceptionPointers && exceptionPointers->ExceptionRecord && exceptionPointers->ExceptionRecord->ExceptionCode)
        return exceptionPointers->ExceptionRecord->ExceptionCode;
    return kUnhandledException;
}

void EnableDebugPrivilege(HANDLE token)
{
    TOKEN_PRIVILEGES previous = {};
    if (EnablePrivilege(token, &previous))
        DebugPrintW(L"WriteMiniDump call EnablePrivilege success!");
    else // a process may dump itself without it
        DebugPrintW(L"WriteMiniDump call EnablePrivilege failed!");
}

// Every step up to the dump; each failure ends the attempt with no file left.
void WriteDump(EXCEPTION_POINTERS* exceptionPointers)
{
    HANDLE tokenHandle = nullptr;
    const bool haveToken = GetImpersonationToken(&tokenHandle) != FALSE;
    // The handle is adopted only on success and is then closed on every return below.
    const Handle token = Adopt(haveToken ? tokenHandle : nullptr);
    DebugPrintW(haveToken ? L"WriteMiniDump call GetImpersonationToken success!"
                          : L"WriteMiniDump call GetImpersonationToken failed! ");

    wchar_t dumpPath[kPathChars];
    if (!CreateMiniDumpFileName(dumpPath, kPathChars)) {
        DebugPrintW(L"WriteMiniDump call CreateMiniDumpFileName failed! ");
        return;
    }
    DebugPrintW(L"WriteMiniDump call CreateMiniDumpFileName success!");

    HMODULE dbghelp = nullptr;
    if (!LoadDbgHelpDll(&dbghelp)) {
        DebugPrintW(L"WriteMiniDump call LoadDbgHelpDll failed! ");
        return;
    }
    DebugPrintW(L"WriteMiniDump call LoadDbgHelpDll success!");

    // The step through void* avoids compiler warnings about casting between unlike function
    // pointer types.
    const auto writeDump = reinterpret_cast<MiniDumpWriteDumpFn>(
        reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
    if (!writeDump) {
        DebugPrintW(L"WriteMiniDump call GetProcAddress failed! GetLastError = %d", static_cast<int>(GetLastError()));
        return;
    }
    DebugPrintW(L"WriteMiniDump call GetProcAddress success!");

    Handle file = Adopt(CreateFileW(dumpPath, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        DebugPrintW(L"WriteMiniDump call CreateFile for dump file failed! GetLastError = %d",
                    static_cast<int>(GetLastError()));
        return;
    }
    // The privilege is optional: without a token the dump is still tried.
    if (token) EnableDebugPrivilege(token.get());

    // The filter runs on the thread that faulted, so the current thread id matches the exception
    // pointers. ClientPointers is FALSE because they lie in this process's own memory. With null
    // pointers the structure is not passed at all, and the dump carries no exception.
    MINIDUMP_EXCEPTION_INFORMATION exception = {};
    exception.ThreadId = GetCurrentThreadId();
    exception.ExceptionPointers = exceptionPointers;
    exception.ClientPointers = FALSE;
    const BOOL written = writeDump(GetCurrentProcess(), GetCurrentProcessId(), file.get(), MiniDumpNormal,
                                   exceptionPointers ? &exception : nullptr, nullptr, nullptr);
    // Read before the file is closed, because later calls may overwrite the last error.
    const DWORD error = GetLastError();
    // The file was opened without FILE_SHARE_DELETE, so DeleteFileW below would fail while this
    // handle is open.
    file.reset();
    if (written) {
        DebugPrintW(L"WriteMiniDump call MiniDumpWriteDump write dump file success!");
        return;
    }
    DebugPrintW(L"WriteMiniDump call MiniDumpWriteDump write dump file failed! GetLastError = %d",
                static_cast<int>(error));
    DeleteFileW(dumpPath); // an empty or partial dump only misleads
}
} // namespace

LONG WINAPI TrayunhandledExceptionHandler(EXCEPTION_POINTERS* exceptionPointers)
{
    wchar_t programPath[MAX_PATH];
    // The path serves only the message here; CreateMiniDumpFileName reads it again for itself.
    if (!GetProgramPath(programPath)) {
        DebugPrintW(L"TrayunhandledExceptionHandler call GetModuleFileName failed!");
        return EXCEPTION_CONTINUE_SEARCH;
    }
    DebugPrintW(L"sorry! you program %s crash\uFF0Cso quit!", programPath);
    WriteMiniDump(exceptionPointers);
    return EXCEPTION_EXECUTE_HANDLER; // not reached: the process has ended
}

void WriteMiniDump(EXCEPTION_POINTERS* exceptionPointers)
{
    // WriteDump reports no result, so the process ends either way. TerminateProcess runs no static
    // destructors or atexit handlers, which could trip over the broken state.
    WriteDump(exceptionPointers);
    TerminateProcess(GetCurrentProcess(), ExitCodeFor(exceptionPointers));
}

BOOL GetProgramPath(wchar_t (&path)[MAX_PATH])
{
    // On success the length leaves out the terminator, so 259 is the longest path accepted.
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length != 0 && length < MAX_PATH; // MAX_PATH itself means cut short
}

BOOL LoadDbgHelpDll(HMODULE* module)
{
    wchar_t path[MAX_PATH];
    if (!GetProgramPath(path)) {
        DebugPrintW(L"LoadDbgHelpDll call GetModuleFileName failed!");
        return FALSE;
    }
    wchar_t* slash = wcsrchr(path, L'\\');
    const wchar_t name[] = L"dbghelp.dll";
    // The folder length counts its backslash and _countof(name) counts the terminator: "C:\App\"
    // needs 7 + 12 = 19 characters. A folder of 248 just fits; a longer one would make wcscpy run
    // past the buffer.
    if (!slash || static_cast<size_t>(slash + 1 - path) + _countof(name) > MAX_PATH) {
        DebugPrintW(L"LoadDbgHelpDll call GetModuleFileName failed!");
        return FALSE;
    }
    wcscpy(slash + 1, name);
    // A full path: the loader takes this file or nothing, no search order.
    *module = LoadLibraryW(path);
    if (!*module) {
        DebugPrintW(L"LoadDbgHelpDll call LoadLibrary failed! GetLastError = %d", static_cast<int>(GetLastError()));
        return FALSE;
    }
    return TRUE;
}

void DebugPrintW(const wchar_t* format, ...)
{
    wchar_t buffer[1024];
    va_list args;
    va_start(args, format);
    // _vsnwprintf writes no terminator when the text fills the count. Passing 1023 keeps the last
    // slot free for the one set below, and longer messages are cut there.
    _vsnwprintf(buffer, 1023, format, args);
    va_end(args);
    buffer[1023] = L'\0';
    OutputDebugStringW(buffer);
}
