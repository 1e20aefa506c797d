#pragma once
// One consistent reading of a settings file. The private-profile functions
// read a file without a UTF-16 mark in the ANSI code page, so a file
// written by hand in UTF-8 would show its text garbled until some write
// re-encodes it (see IniFileEncoding.h), and a reader that writes a key
// half way would see the keys before the write one way and those after it
// another. A reader that wants every key read the same way reads through
// this object: for such a file it holds a UTF-16 copy in the temporary
// folder, made once, and deletes it at the end; any other file (already
// UTF-16, missing, not text) is read as it is.
#include <string>

class CIniReadCopy {
public:
    explicit CIniReadCopy(const std::wstring& path);
    ~CIniReadCopy();
    CIniReadCopy(const CIniReadCopy&) = delete;
    CIniReadCopy& operator=(const CIniReadCopy&) = delete;

    // The file to read the keys from.
    const std::wstring& Path() const { return m_copy.empty() ? m_path : m_copy; }

private:
    std::wstring m_path;
    std::wstring m_copy;
};
