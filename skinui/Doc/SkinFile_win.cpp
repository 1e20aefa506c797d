/*
 * Serves the skin file calls with Win32 handles, which fit the void* slot unchanged. Each call
 * turns the API's own way of reporting failure into a bool, and only the read touches its out
 * parameter when it fails.
 */
#include "Doc/SkinFile.h"

#include <windows.h>

namespace SkinUI {

bool SkinFileOpenRead(const wchar_t* path, SkinFileHandle* file)
{
    // Sharing for reading only: while this handle is open, nobody can open the file for writing.
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, which is not null.
    if (h == INVALID_HANDLE_VALUE) return false;
    *file = h;
    return true;
}

bool SkinFileDuplicate(SkinFileHandle file, SkinFileHandle* copy)
{
    HANDLE h = nullptr;
    // The copy shares the file pointer with the original, so a seek through one moves both.
    if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &h, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    *copy = h;
    return true;
}

void SkinFileClose(SkinFileHandle file) { CloseHandle(file); }

bool SkinFileIsDisk(SkinFileHandle file) { return GetFileType(file) == FILE_TYPE_DISK; }

bool SkinFileTell(SkinFileHandle file, uint64_t* position)
{
    LARGE_INTEGER zero = {}, at = {};
    // Moving by zero from the current place reports the position without changing it.
    if (!SetFilePointerEx(file, zero, &at, FILE_CURRENT)) return false;
    *position = static_cast<uint64_t>(at.QuadPart);
    return true;
}

bool SkinFileSeek(SkinFileHandle file, uint64_t position)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

bool SkinFileSize(SkinFileHandle file, uint64_t* size)
{
    LARGE_INTEGER n = {};
    if (!GetFileSizeEx(file, &n)) return false;
    *size = static_cast<uint64_t>(n.QuadPart);
    return true;
}

bool SkinFileRead(SkinFileHandle file, void* buffer, uint32_t length, uint32_t* done)
{
    DWORD n = 0;
    const BOOL ok = ReadFile(file, buffer, length, &n, nullptr);
    *done = ok ? n : 0;
    return ok != FALSE;
}

bool SkinCurrentFolder(std::wstring* folder)
{
    // Without a buffer the size includes the terminating null, while the second call returns the
    // length without it: 8, then 7 for "C:\skin". A second result of `need` or more means the
    // folder changed to a longer one in between.
    const DWORD need = GetCurrentDirectoryW(0, nullptr);
    if (need == 0) return false;
    std::wstring text(need, L'\0');
    const DWORD n = GetCurrentDirectoryW(need, &text[0]);
    if (n == 0 || n >= need) return false;
    text.resize(n);
    *folder = text;
    return true;
}

} // namespace SkinUI
