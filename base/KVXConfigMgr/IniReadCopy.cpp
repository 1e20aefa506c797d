/*
 * Settles in the constructor which file is read: m_copy is set only once the copy is written.
 */
#include "IniReadCopy.h"

#include "IniFileEncoding.h"

#include <windows.h>

CIniReadCopy::CIniReadCopy(const std::wstring& path) : m_path(path)
{
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t copy[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || !GetTempFileNameW(folder, L"ini", 0, copy)) return;
    // GetTempFileNameW has already created the file, so an unused one must be deleted.
    if (WriteUnicodeIniCopy(path.c_str(), copy)) m_copy = copy;
    else DeleteFileW(copy);
}

CIniReadCopy::~CIniReadCopy()
{
    if (!m_copy.empty()) DeleteFileW(m_copy.c_str());
}
