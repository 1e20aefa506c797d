#pragma once
// The byte source under minizip: an open file (a duplicated handle or a
// named file) or a caller's memory buffer. Offsets that minizip sees count
// from the file position the source was made at, so an archive can start
// in the middle of a file.
#include <cstdint>

#include "Doc/SkinFile.h"
#include "Doc/UnZip.h"

namespace SkinUI {

struct ZipSource {
    bool isHandle;           // a file handle or named file; false for memory
    bool seekable;           // a disk file, or memory
    SkinFileHandle handle;   // owned: duplicated or opened here
    bool readError;          // a file read failed
    uint32_t initialOffset;  // the file position at making; 0 for memory
    const uint8_t* buffer;   // memory: the caller's bytes, not owned
    uint32_t length;         // memory: its size
    uint32_t position;       // memory: read position
    uint64_t size;           // bytes from the initial offset to the end
};

// Makes a source of kind ZIP_HANDLE, ZIP_FILENAME or ZIP_MEMORY; the
// result is ZR_OK, ZR_ARGS, ZR_NODUPH or ZR_NOFILE.
ZRESULT ZipSourceMake(unsigned kind, void* source, unsigned length, ZipSource** made);
// Closes the source's handle (when it has one) and frees it.
void ZipSourceFree(ZipSource* source);
// Copies up to `length` bytes from the current position; the count read.
uint32_t ZipSourceRead(ZipSource* source, void* buffer, uint32_t length);
bool ZipSourceSeek(ZipSource* source, uint64_t position);
uint64_t ZipSourceTell(ZipSource* source);

// Fills minizip's table of file functions for reading from ZipSources; the
// "file name" given to minizip's open is then the ZipSource itself.
void ZipSourceFillFunctions(void* zlibFilefunc64Def);

} // namespace SkinUI
