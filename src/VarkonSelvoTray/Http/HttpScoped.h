#pragma once
// Owners for the resources the HTTP client holds while it moves a body:
// a file handle and a block from the tracked allocator.
#include "Memory.h"

#include <windows.h>

class CScopedFile {
public:
    explicit CScopedFile(HANDLE handle) : m_handle(handle) {}
    ~CScopedFile() { Close(); }
    CScopedFile(const CScopedFile&) = delete;
    CScopedFile& operator=(const CScopedFile&) = delete;

    HANDLE Get() const { return m_handle; }
    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle)
    {
        Close();
        m_handle = handle;
    }
    void Close()
    {
        if (IsValid()) CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

class CTrackedBuffer {
public:
    explicit CTrackedBuffer(DWORD size) : m_bytes(static_cast<char*>(KVMEM_ALLOC(int32_t(size)))) {}
    ~CTrackedBuffer()
    {
        if (m_bytes) KVXMemFree(m_bytes);
    }
    CTrackedBuffer(const CTrackedBuffer&) = delete;
    CTrackedBuffer& operator=(const CTrackedBuffer&) = delete;

    char* Get() const { return m_bytes; }

private:
    char* m_bytes;
};
