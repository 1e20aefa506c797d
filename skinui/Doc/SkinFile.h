#pragma once
// The little of the file system that skin documents need, behind one
// neutral interface: SkinFile_win.cpp (Win32 handles) and SkinFile_posix.cpp
// (file descriptors, carried in the same void* slot).
#include <cstddef>
#include <cstdint>
#include <string>

namespace SkinUI {

typedef void* SkinFileHandle;

// Opens an existing file for reading, others may read it too.
bool SkinFileOpenRead(const wchar_t* path, SkinFileHandle* file);
// A second handle of this process to the same open file, same access.
bool SkinFileDuplicate(SkinFileHandle file, SkinFileHandle* copy);
void SkinFileClose(SkinFileHandle file);
// True for a file on disk (not a pipe, console or device).
bool SkinFileIsDisk(SkinFileHandle file);
bool SkinFileTell(SkinFileHandle file, uint64_t* position);
bool SkinFileSeek(SkinFileHandle file, uint64_t position);
bool SkinFileSize(SkinFileHandle file, uint64_t* size);
// Reads up to `length` bytes; false on a read error (*done is then 0).
bool SkinFileRead(SkinFileHandle file, void* buffer, uint32_t length, uint32_t* done);

// The process's current folder; false when it cannot be had.
bool SkinCurrentFolder(std::wstring* folder);

} // namespace SkinUI
