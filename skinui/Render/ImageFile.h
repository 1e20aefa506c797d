#pragma once
// The bytes of a skin image file, from a module resource, the resource zip,
// the skin folder or a path, read whole, but only when the file's size,
// known before a byte is read, is within what the caller may hold: a skin
// may name a file of gigabytes.
#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "Utils/UIString.h"

namespace SkinUI {

class CImageFile {
public:
    enum TResult {
        READ,
        // Not there, or not readable: nothing of it was tried.
        MISSING,
        // Larger than allowed (FoundSize() says how large): not read.
        TOO_LARGE,
    };

    CImageFile() = default;
    ~CImageFile() { Release(); }
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    // `name` is a skin file name (relative to the resource folder or zip,
    // else a path), or with `type` a resource name or MAKEINTRESOURCE id
    // in the resource module. At most `most` bytes are read.
    TResult Read(const wchar_t* name, const wchar_t* type, uint64_t most);
    const unsigned char* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    uint64_t FoundSize() const { return m_found; }
    void Release();

    // A name for the log: a resource id reads "#id".
    static CUIString NameForLog(const wchar_t* name);

private:
    bool Allocate(uint64_t size);
    // Checks `size` against `most` first: TOO_LARGE, or the buffer made.
    TResult Fits(uint64_t size, uint64_t most);
    TResult ReadPath(const wchar_t* path, uint64_t most);
    TResult ReadResource(const wchar_t* name, const wchar_t* type, uint64_t most);
    TResult ReadZipEntry(const wchar_t* name, uint64_t most);

    unsigned char* m_data = nullptr;
    size_t m_size = 0;
    uint64_t m_found = 0;
};

} // namespace SkinUI
