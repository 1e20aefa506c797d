/*
 * Builds the dump's path and makes sure its folder exists; the dump file itself is created by the
 * caller. CreateMiniDumpFileName gathers the program path, the version and the local time, and
 * ComposeMiniDumpPath joins them using string work alone. A missing version is tolerated, while a
 * path that does not fit or a folder that cannot be created ends the attempt.
 */
#include "CrashHandler.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib> // _countof
#include <cwchar>

namespace {
// Formats into `out`; false when the text does not fit.
bool FormatInto(wchar_t* out, size_t capacity, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = _vsnwprintf(out, capacity, format, args);
    va_end(args);
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        if (capacity) out[0] = L'\0';
        return false;
    }
    return true;
}
} // namespace

BOOL ComposeMiniDumpPath(const wchar_t* programPath, const wchar_t* version, const SYSTEMTIME& time,
                         wchar_t* folder, wchar_t* dumpPath, size_t capacity)
{
    const wchar_t* slash = wcsrchr(programPath, L'\\');
    const wchar_t* fileName = slash ? slash + 1 : programPath;
    const size_t folderChars = static_cast<size_t>(fileName - programPath);
    // Searched from the file name on, so a dot in a folder name is not taken for the extension.
    const wchar_t* dot = wcsrchr(fileName, L'.');
    const size_t baseChars = dot ? static_cast<size_t>(dot - fileName) : wcslen(fileName);
    if (!FormatInto(folder, capacity, L"%.*sdmpDir\\", static_cast<int>(folderChars), programPath)) return FALSE;
    // The zero-padded fields make 17 digits, so dumps of one version sort by time.
    return FormatInto(dumpPath, capacity, L"%s%.*s_%s_%04u%02u%02u%02u%02u%02u%03u.dump", folder,
                      static_cast<int>(baseChars), fileName, version, time.wYear, time.wMonth, time.wDay, time.wHour,
                      time.wMinute, time.wSecond, time.wMilliseconds)
               ? TRUE
               : FALSE;
}

BOOL CreateMiniDumpFileName(wchar_t* dumpPath, size_t capacity)
{
    wchar_t programPath[MAX_PATH];
    if (!GetProgramPath(programPath)) {
        DebugPrintW(L"CreateMiniDumpFileName call GetModuleFileName failed!");
        return FALSE;
    }
    DebugPrintW(L"CreateMiniDumpFileName get apppath is %s !", programPath);

    wchar_t version[64] = L"";
    if (!FindFileVersion(programPath, version, _countof(version))) {
        DebugPrintW(L"CreateMiniDumpFileName call FindFileVersion failed!");
        // The dump matters more than its version: the name then has two underscores in a row, as
        // in "tray__<time>.dump".
        version[0] = L'\0';
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t folder[2 * MAX_PATH];
    // ComposeMiniDumpPath applies one capacity to both buffers, so it must not exceed the smaller.
    if (capacity > _countof(folder)) capacity = _countof(folder);
    if (!ComposeMiniDumpPath(programPath, version, now, folder, dumpPath, capacity)) {
        DebugPrintW(L"CreateMiniDumpFileName dump file name of %s is too long!", programPath);
        return FALSE;
    }
    // An existing folder is the normal case after an earlier dump.
    if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        DebugPrintW(L"CreateMiniDumpFileName call CreateDirectory for path %s failed!", folder);
        return FALSE;
    }
    DebugPrintW(L"CreateMiniDumpFileName create minidump file name is %s !", dumpPath);
    return TRUE;
}

BOOL FindFileVersion(const wchar_t* filePath, wchar_t* version, size_t capacity)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(filePath, &ignored);
    if (size == 0) {
        DebugPrintW(L"FindFileVersion call GetFileVersionInfoSize failed.");
        return FALSE;
    }
    // Global memory rather than the C heap, which may be what crashed.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    // Movable memory is only a handle until it is locked. A failed allocation and a failed lock
    // both leave `block` null.
    void* block = memory ? GlobalLock(memory) : nullptr;
    BOOL found = FALSE;
    if (!block) {
        DebugPrintW(L"FindFileVersion call GetFileVersionInfo failed.");
    } else if (!GetFileVersionInfoW(filePath, 0, size, block)) {
        DebugPrintW(L"FindFileVersion call GetFileVersionInfo failed.");
    } else {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // `fixed` points into `block`, so it must be used before the memory is freed below.
        if (!VerQueryValueW(block, L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) {
            DebugPrintW(L"FindFileVersion call VerQueryValue failed.");
        } else {
            // Each 32-bit half packs two numbers: 0x00010002 in dwFileVersionMS gives "1.2".
            found = FormatInto(version, capacity, L"%d.%d.%d.%d", HIWORD(fixed->dwFileVersionMS),
                               LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                               LOWORD(fixed->dwFileVersionLS))
                        ? TRUE
                        : FALSE;
        }
    }
    if (block) GlobalUnlock(memory);
    if (memory) GlobalFree(memory);
    return found;
}
