#pragma once
// One archive opened for reading over minizip: walks the central
// directory, describes entries and inflates one entry at a time into the
// caller's buffer, possibly over several calls. Behind the flat Zip*
// functions of UnZip.h. Not thread-safe.
#include <cstdint>

#include "Doc/UnZip.h"

namespace SkinUI {

struct ZipSource;

class CZipArchive {
public:
    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    ZRESULT Open(void* source, unsigned length, unsigned kind);
    // Index -1: the record's index holds the number of entries.
    ZRESULT Get(int index, ZipEntry* entry);
    ZRESULT Find(const wchar_t* name, int* index, ZipEntry* entry);
    ZRESULT ExtractEntry(int index, void* buffer, unsigned length);
    ZRESULT Close();

    // The current folder when the archive was opened, with a trailing
    // separator; empty when that would not fit in 260 characters.
    const wchar_t* GetRootFolder() const { return m_rootFolder; }

private:
    // Moves minizip's current entry to `index`.
    ZRESULT GoTo(int index);
    // Opens the current entry's data after checking that its headers agree
    // and that its data lies inside the archive.
    ZRESULT OpenCurrent();
    void CloseCurrent();
    ZRESULT Describe(int index, ZipEntry* entry);

    void* m_unz;  // minizip's unzFile
    ZipSource* m_source;
    int m_count;
    int m_position;       // minizip's current entry
    int m_currentEntry;   // the entry open for reading, -1 when none
    uint32_t m_delivered; // bytes of it handed out so far
    uint32_t m_expected;  // its unpacked size
    ZipEntry m_cached;
    int m_cachedIndex;
    wchar_t m_rootFolder[260];
};

} // namespace SkinUI
