/*
 * Lets minizip read an archive through callbacks from either an open file or a block of memory.
 * The stream minizip hands back to each callback is the ZipSource itself, and the read, seek and
 * tell functions branch on isHandle. A file's position lives in its handle, a memory block's in
 * the source. Since minizip's close leaves the source alive, ZipSourceFree has to follow it.
 */
#include "Doc/ZipSource.h"

#include <ioapi.h>

#include <cstring>
#include <new>

namespace SkinUI {

ZRESULT ZipSourceMake(unsigned kind, void* source, unsigned length, ZipSource** made)
{
    *made = nullptr;
    if (kind != ZIP_HANDLE && kind != ZIP_FILENAME && kind != ZIP_MEMORY) return ZR_ARGS;
    // The parentheses zero every field, so readError, position and initialOffset need no setting
    // below.
    ZipSource* s = new (std::nothrow) ZipSource();
    if (!s) return ZR_ARGS;
    if (kind == ZIP_MEMORY) {
        // A null pointer with length 0 is accepted and makes an empty source.
        if (!source && length) {
            delete s;
            return ZR_ARGS;
        }
        s->seekable = true;
        s->buffer = static_cast<const uint8_t*>(source);
        s->length = length;
        s->size = length;
        *made = s;
        return ZR_OK;
    }
    s->isHandle = true;
    if (kind == ZIP_HANDLE) {
        if (!SkinFileDuplicate(source, &s->handle)) {
            delete s;
            return ZR_NODUPH;
        }
    } else if (!source || !SkinFileOpenRead(static_cast<const wchar_t*>(source), &s->handle)) {
        delete s;
        return ZR_NOFILE;
    }
    s->seekable = SkinFileIsDisk(s->handle);
    uint64_t at = 0, size = 0;
    // The start has to fit the 32-bit initialOffset. If a step fails, the source is still made,
    // but only for reading forward, with size 0. A 1000-byte file at position 200 gets
    // initialOffset 200 and size 800.
    if (s->seekable && SkinFileTell(s->handle, &at) && at <= UINT32_MAX && SkinFileSize(s->handle, &size) &&
        size >= at) {
        s->initialOffset = static_cast<uint32_t>(at);
        s->size = size - at;
    } else {
        s->seekable = false;
    }
    *made = s;
    return ZR_OK;
}

void ZipSourceFree(ZipSource* source)
{
    if (!source) return;
    if (source->isHandle) SkinFileClose(source->handle);
    delete source;
}

uint32_t ZipSourceRead(ZipSource* source, void* buffer, uint32_t length)
{
    if (!source->isHandle) {
        // Reads and seeks both keep position at or below length, so this cannot wrap.
        const uint32_t left = source->length - source->position;
        const uint32_t n = length < left ? length : left;
        if (n) std::memcpy(buffer, source->buffer + source->position, n);
        source->position += n;
        return n;
    }
    uint32_t total = 0;
    // A read may deliver less than asked, so it is repeated until the buffer is full or a read
    // brings nothing. After a failure the bytes already read still count, and readError stays set
    // for ErrorSource.
    while (total < length) {
        uint32_t done = 0;
        if (!SkinFileRead(source->handle, static_cast<uint8_t*>(buffer) + total, length - total, &done)) {
            source->readError = true;
            break;
        }
        if (done == 0) break;
        total += done;
    }
    return total;
}

bool ZipSourceSeek(ZipSource* source, uint64_t position)
{
    // A position equal to the size is allowed: it is the end, where reads return 0.
    if (!source->seekable || position > source->size) return false;
    if (!source->isHandle) {
        source->position = static_cast<uint32_t>(position);
        return true;
    }
    return SkinFileSeek(source->handle, source->initialOffset + position);
}

uint64_t ZipSourceTell(ZipSource* source)
{
    if (!source->isHandle) return source->position;
    uint64_t at = 0;
    if (!SkinFileTell(source->handle, &at) || at < source->initialOffset) return 0;
    return at - source->initialOffset;
}

namespace {

voidpf ZCALLBACK OpenSource(voidpf, const void* filename, int) { return const_cast<void*>(filename); }

uLong ZCALLBACK ReadSource(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* source = static_cast<ZipSource*>(stream);
    uLong total = 0;
    while (total < size) {
        // uLong can be 64 bits wide, so large requests are split into pieces that fit the uint32_t
        // length of ZipSourceRead.
        const uLong chunk = size - total > 0x40000000u ? 0x40000000u : size - total;
        const uint32_t n = ZipSourceRead(source, static_cast<uint8_t*>(buf) + total, static_cast<uint32_t>(chunk));
        total += n;
        if (n < chunk) break;
    }
    return total;
}

// The source is read-only; a count of 0 tells minizip that nothing was written.
uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf stream) { return ZipSourceTell(static_cast<ZipSource*>(stream)); }

long ZCALLBACK SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* source = static_cast<ZipSource*>(stream);
    uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = ZipSourceTell(source); break;
    case ZLIB_FILEFUNC_SEEK_END: base = source->size; break;
    default: return -1;
    }
    // The offset is unsigned, so a step back arrives wrapped and the sum wraps it right again:
    // size 100 plus 2^64 - 22 gives 78. Results past the size are refused by ZipSourceSeek.
    const uint64_t to = base + offset;
    return ZipSourceSeek(source, to) ? 0 : -1;
}

// The archive object closes its source itself, after minizip is done.
int ZCALLBACK CloseSource(voidpf, voidpf) { return 0; }

int ZCALLBACK ErrorSource(voidpf, voidpf stream) { return static_cast<ZipSource*>(stream)->readError ? 1 : 0; }

} // namespace

void ZipSourceFillFunctions(void* def)
{
    auto* f = static_cast<zlib_filefunc64_def*>(def);
    f->zopen64_file = OpenSource;
    f->zread_file = ReadSource;
    f->zwrite_file = WriteSource;
    f->ztell64_file = TellSource;
    f->zseek64_file = SeekSource;
    f->zclose_file = CloseSource;
    f->zerror_file = ErrorSource;
    f->opaque = nullptr;
}

} // namespace SkinUI
