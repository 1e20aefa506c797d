/*
 * Wraps one CZipArchive in a heap-allocated handle and forwards each operation to it once the
 * handle has passed its check. Outcomes go through Remember, so the return value and the last
 * result agree.
 */
#include "Doc/UnZip.h"

#include <new>

#include "Doc/ZipArchive.h"

namespace SkinUI {

namespace {

ZRESULT g_lastResult = ZR_OK;

ZRESULT Remember(ZRESULT result)
{
    g_lastResult = result;
    return result;
}

// ZR_OK when the handle is an archive opened for reading.
ZRESULT CheckHandle(const ZipHandle* zip)
{
    // The check reads the handle's own memory, so it cannot recognise one already freed by
    // ZipClose.
    if (!zip) return ZR_ARGS;
    if (zip->kind != ZIP_HANDLE_ARCHIVE || !zip->archive) return ZR_NOTOPEN;
    return ZR_OK;
}

} // namespace

ZipHandle* ZipOpen(void* source, unsigned length, unsigned kind)
{
    CZipArchive* archive = new (std::nothrow) CZipArchive();
    if (!archive) {
        Remember(ZR_ARGS);
        return nullptr;
    }
    // Remembered before the archive is deleted, so the caller can still learn why opening failed.
    const ZRESULT opened = Remember(archive->Open(source, length, kind));
    if (opened != ZR_OK) {
        delete archive;
        return nullptr;
    }
    // If this allocation fails, ZR_ARGS replaces the ZR_OK that Open has just left as the last
    // result.
    ZipHandle* zip = new (std::nothrow) ZipHandle{ZIP_HANDLE_ARCHIVE, archive};
    if (!zip) {
        delete archive;
        Remember(ZR_ARGS);
    }
    return zip;
}

ZRESULT ZipFindItem(ZipHandle* zip, const wchar_t* name, bool, int* index, ZipEntry* entry)
{
    const ZRESULT valid = CheckHandle(zip);
    if (valid != ZR_OK) return Remember(valid);
    // Refused before Find runs, so neither output is written.
    if (!index || !entry) return Remember(ZR_ARGS);
    return Remember(zip->archive->Find(name, index, entry));
}

ZRESULT ZipUnzipItem(ZipHandle* zip, int index, void* buffer, unsigned length)
{
    const ZRESULT valid = CheckHandle(zip);
    if (valid != ZR_OK) return Remember(valid);
    return Remember(zip->archive->ExtractEntry(index, buffer, length));
}

ZRESULT ZipClose(ZipHandle* zip)
{
    const ZRESULT valid = CheckHandle(zip);
    if (valid != ZR_OK) return Remember(valid);
    // The handle owns the archive, so both go here; a handle that fails the check is left as it
    // is.
    zip->archive->Close();
    delete zip->archive;
    delete zip;
    return Remember(ZR_OK);
}

ZRESULT ZipGetLastResult() { return g_lastResult; }

void ZipSetLastResult(ZRESULT result) { g_lastResult = result; }

} // namespace SkinUI
