/*
 * Keeps the file's HANDLE in m_handle and appends each line with a single WriteFile call, inside
 * an exclusive one-byte lock when asked. The same OVERLAPPED names the byte for locking and
 * unlocking.
 */
#include "LineFile.h"

#include <windows.h>

LineFile::LineFile(const std::string& path)
{
    DeleteFileA(path.c_str());
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_handle = reinterpret_cast<intptr_t>(h);
}

LineFile::~LineFile()
{
    if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool LineFile::IsOpen() const { return reinterpret_cast<HANDLE>(m_handle) != INVALID_HANDLE_VALUE; }

bool LineFile::Write(const char* data, size_t length, bool locked)
{
    HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    OVERLAPPED region = {};
    // With the low half zero, the locked byte is at 0x7FFFFFFF00000000, so the lock never covers
    // written text.
    region.OffsetHigh = 0x7FFFFFFF;
    if (locked && !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region)) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, data, static_cast<DWORD>(length), &written, nullptr);
    if (locked) UnlockFileEx(file, 0, 1, 0, &region);
    return ok != FALSE;
}
