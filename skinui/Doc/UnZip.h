#pragma once
// Read-only access to zipped skins: a skin delivered as a zip file next to
// the program, or as a zip held in memory (a resource loaded into a
// buffer). Four flat functions with numeric results; each also leaves its
// result in a process-wide "last result" (UI thread only, not locked).
#include <cstdint>

namespace SkinUI {

class CZipArchive;

typedef uint32_t ZRESULT;

const ZRESULT ZR_OK = 0x00000000;
const ZRESULT ZR_NODUPH = 0x00000100;    // the given file handle cannot be duplicated
const ZRESULT ZR_NOFILE = 0x00000200;    // the named file cannot be opened
const ZRESULT ZR_NOTFOUND = 0x00000500;  // no entry of that name
const ZRESULT ZR_MORE = 0x00000600;      // the caller's buffer was filled; more data may follow
const ZRESULT ZR_CORRUPT = 0x00000700;   // the entry's headers are inconsistent
const ZRESULT ZR_READ = 0x00000800;      // the entry's data cannot be read
const ZRESULT ZR_ARGS = 0x00010000;      // null handle, unknown source kind, index out of range
const ZRESULT ZR_NOTOPEN = 0x00080000;   // the handle is not an archive opened for reading
const ZRESULT ZR_ALREADY = 0x01000000;   // the archive object is open already
const ZRESULT ZR_SEEK = 0x02000000;      // a handle source that is not a disk file
const ZRESULT ZR_FLATE = 0x05000000;     // inflating the entry failed (its CRC included)

// Source kinds of ZipOpen.
const unsigned ZIP_HANDLE = 1;    // an open file handle (duplicated: the caller keeps its own)
const unsigned ZIP_FILENAME = 2;  // a file name (const wchar_t*)
const unsigned ZIP_MEMORY = 3;    // a buffer of `length` bytes, which must outlive the archive

// A FILETIME: 100-nanosecond intervals since 1601-01-01, in two halves.
struct ZipFileTime {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

struct ZipEntry {
    int index;                 // position in the central directory; for index -1 the number of entries
    wchar_t name[260];         // the stored name, read in the ANSI code page
    uint32_t attr;             // Windows file attributes
    ZipFileTime atime, ctime, mtime;
    uint32_t comp_size;
    uint32_t unc_size;
};

// What callers hold: an archive opened for reading (kind ZIP_HANDLE_ARCHIVE).
struct ZipHandle {
    unsigned kind;
    CZipArchive* archive;
};
const unsigned ZIP_HANDLE_ARCHIVE = 1;

// Opens an archive from a file handle, a file name or a memory buffer;
// null on failure (the last result says why: a code above, or the negative
// status of the central-directory reader when the data is not a zip).
ZipHandle* ZipOpen(void* source, unsigned length, unsigned kind);
// Finds an entry by name, ignoring case, with "\" taken as "/". Ends an
// extraction in progress. `ignoreCase` is not consulted: the lookup always
// ignores case. On failure *index is -1 and the record holds index -1.
ZRESULT ZipFindItem(ZipHandle* zip, const wchar_t* name, bool ignoreCase, int* index, ZipEntry* entry);
// Inflates entry `index` into the buffer. ZR_MORE: the buffer was filled
// (possibly with the entry's last byte); call again for the rest. ZR_OK:
// the entry was read to its end and its CRC checked. ZR_FLATE: the data
// was bad. Asking for another entry, finding or closing starts over.
ZRESULT ZipUnzipItem(ZipHandle* zip, int index, void* buffer, unsigned length);
ZRESULT ZipClose(ZipHandle* zip);

// The result of the last zip operation of the process.
ZRESULT ZipGetLastResult();
// Readers built on the functions above record their own outcome here.
void ZipSetLastResult(ZRESULT result);

} // namespace SkinUI
