/*
 * Gives indexed and named access to a zip archive through minizip, which has a single current
 * entry that moves only forward or back to the first. Open must succeed before the other calls,
 * and Close makes the object ready for another Open. Get and Find describe entries, remembering
 * the last one described, while ExtractEntry hands out data piece by piece. They all share the one
 * current entry, so Get and Find end an extraction in progress, and the next ExtractEntry starts
 * that entry from its beginning.
 */
#include "Doc/ZipArchive.h"

#include <unzip.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Doc/SkinFile.h"
#include "Doc/ZipEntryRecord.h"
#include "Doc/ZipSource.h"

namespace SkinUI {

namespace {

const size_t kNameBytes = 260;   // a stored or looked-up name, with its terminator
const size_t kLookupLimit = 256; // a name this long or longer is never found
// Deflate cannot expand data by more than about 1032 to 1; an entry that
// claims more is refused before anyone allocates for it.
const uint64_t kMaxRatio = 1032, kRatioSlack = 1024;

unzFile Unz(void* p) { return static_cast<unzFile>(p); }

char FoldName(char c)
{
    if (c == '\\') return '/';
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// Folds only ASCII letters and the separator, so "Skin\Main.XML" equals "skin/main.xml" while
// other bytes must match exactly. The final test is true only when both names end together: "ab"
// does not match "abc".
bool SameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (FoldName(*a) != FoldName(*b)) return false;
    return *a == *b;
}

// The stored name, read in the ANSI code page, cut to 259 characters.
void WideName(const char* stored, wchar_t* out)
{
    // Clearing first supplies the terminator after the copied characters, and leaves an empty name
    // if conversion fails.
    std::memset(out, 0, kNameBytes * sizeof(wchar_t));
    // The first call measures and the second converts in full; n counts the terminator, so the
    // name has n - 1 characters.
    const int n = CodePageToWide(CodePage::Ansi, false, stored, -1, nullptr, 0);
    if (n <= 0) return;
    std::vector<wchar_t> all(static_cast<size_t>(n));
    if (CodePageToWide(CodePage::Ansi, false, stored, -1, all.data(), n) != n) return;
    const size_t keep = static_cast<size_t>(n - 1) < kNameBytes - 1 ? static_cast<size_t>(n - 1) : kNameBytes - 1;
    std::wmemcpy(out, all.data(), keep);
}

} // namespace

CZipArchive::CZipArchive()
    : m_unz(nullptr), m_source(nullptr), m_count(0), m_position(0), m_currentEntry(-1), m_delivered(0),
      m_expected(0), m_cached(), m_cachedIndex(-1), m_rootFolder()
{
}

CZipArchive::~CZipArchive() { Close(); }

ZRESULT CZipArchive::Open(void* source, unsigned length, unsigned kind)
{
    if (m_unz || m_currentEntry != -1) return ZR_ALREADY;

    // The separator is appended only when it fits beside the terminator.
    std::wstring folder;
    m_rootFolder[0] = L'\0';
    // A folder of 258 characters just fits, filling all 260; one of 259 leaves the root folder
    // empty, and opening goes on regardless.
    if (SkinCurrentFolder(&folder) && folder.size() + 2 <= sizeof(m_rootFolder) / sizeof(m_rootFolder[0])) {
        std::wmemcpy(m_rootFolder, folder.c_str(), folder.size());
        m_rootFolder[folder.size()] = L'\\';
        m_rootFolder[folder.size() + 1] = L'\0';
    }

    if (kind == ZIP_HANDLE && !SkinFileIsDisk(source)) return ZR_SEEK;
    const ZRESULT made = ZipSourceMake(kind, source, length, &m_source);
    if (made != ZR_OK) return made;

    zlib_filefunc64_def functions;
    ZipSourceFillFunctions(&functions);
    m_unz = unzOpen2_64(m_source, &functions);
    if (!m_unz) {
        // The source knows whether reading failed or the content was no zip, so it must be asked
        // before it is freed.
        const int status = m_source->readError ? UNZ_ERRNO : UNZ_BADZIPFILE;
        ZipSourceFree(m_source);
        m_source = nullptr;
        return static_cast<ZRESULT>(status);
    }
    unz_global_info64 info;
    if (unzGetGlobalInfo64(Unz(m_unz), &info) != UNZ_OK) info.number_entry = 0;
    // Entries are addressed by int, so the count is clamped to what an index can reach.
    m_count = info.number_entry > static_cast<ZPOS64_T>(INT_MAX) ? INT_MAX : static_cast<int>(info.number_entry);
    m_position = 0;
    m_cachedIndex = -1;
    return ZR_OK;
}

ZRESULT CZipArchive::GoTo(int index)
{
    // Minizip cannot step backwards: going from entry 5 to 2 means returning to the first and
    // taking two steps.
    if (index < m_position) {
        m_position = 0;
        if (unzGoToFirstFile(Unz(m_unz)) != UNZ_OK) {
            m_position = INT_MAX;  // unknown: start again next time
            return ZR_CORRUPT;
        }
    }
    while (m_position < index) {
        if (unzGoToNextFile(Unz(m_unz)) != UNZ_OK) {
            // INT_MAX is above every valid index, so the next call takes the branch that starts
            // from the first entry.
            m_position = INT_MAX;
            return ZR_CORRUPT;
        }
        ++m_position;
    }
    return ZR_OK;
}

ZRESULT CZipArchive::OpenCurrent()
{
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(Unz(m_unz), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return ZR_CORRUPT;
    // The size tests come first so that the product cannot overflow 64 bits. With 100 packed
    // bytes, the largest unpacked size accepted is 100 * 1032 + 1024 = 104224.
    if (info.compressed_size > UINT32_MAX || info.uncompressed_size > UINT32_MAX ||
        info.uncompressed_size > info.compressed_size * kMaxRatio + kRatioSlack)
        return ZR_CORRUPT;
    if (unzOpenCurrentFile(Unz(m_unz)) != UNZ_OK) return ZR_CORRUPT;
    const ZPOS64_T data = unzGetCurrentFileZStreamPos64(Unz(m_unz));
    // The first test guards the subtraction in the second, which would wrap around if the data
    // began beyond the end of the archive.
    if (data > m_source->size || info.compressed_size > m_source->size - data) {
        unzCloseCurrentFile(Unz(m_unz));
        return ZR_READ;
    }
    // Describe gets here too and overwrites this value, which is why its callers first close any
    // entry being extracted.
    m_expected = static_cast<uint32_t>(info.uncompressed_size);
    return ZR_OK;
}

void CZipArchive::CloseCurrent()
{
    if (m_currentEntry == -1) return;
    unzCloseCurrentFile(Unz(m_unz));
    m_currentEntry = -1;
}

ZRESULT CZipArchive::Describe(int index, ZipEntry* entry)
{
    unz_file_info64 info;
    // Minizip adds no terminator when a name fills the space it is given, so the last byte is held
    // back and stays zero.
    char name[kNameBytes] = {0};
    if (unzGetCurrentFileInfo64(Unz(m_unz), &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZR_CORRUPT;
    // The entry is opened though none of its data is read: this runs the header and bounds checks,
    // and minizip gives the local extra field only for an open entry.
    const ZRESULT opened = OpenCurrent();
    if (opened != ZR_OK) return opened;
    std::vector<uint8_t> extra;
    // With a null buffer the call returns the size of the field.
    const int extraSize = unzGetLocalExtrafield(Unz(m_unz), nullptr, 0);
    bool readable = extraSize >= 0 && m_source->seekable;
    if (readable && extraSize > 0) {
        extra.resize(static_cast<size_t>(extraSize));
        readable = unzGetLocalExtrafield(Unz(m_unz), extra.data(), static_cast<unsigned>(extraSize)) == extraSize;
    }
    unzCloseCurrentFile(Unz(m_unz));
    if (!readable) return ZR_READ;

    ZipEntry e;
    std::memset(&e, 0, sizeof(e));
    e.index = index;
    WideName(name, e.name);
    e.comp_size = static_cast<uint32_t>(info.compressed_size);
    e.unc_size = static_cast<uint32_t>(info.uncompressed_size);
    e.attr = ZipFileAttributes(static_cast<uint32_t>(info.external_fa));
    ZipFileTime dos = {0, 0};
    // The upper 16 bits of dosDate are the date, the lower 16 the time.
    ZipDosTimeToFileTime(static_cast<uint16_t>(info.dosDate >> 16), static_cast<uint16_t>(info.dosDate), &dos);
    e.atime = e.ctime = e.mtime = dos;
    ZipApplyExtraTimes(extra.data(), extra.size(), &e);

    // Stored only after every check has passed, so a failed description never replaces the
    // remembered one.
    m_cached = e;
    m_cachedIndex = index;
    *entry = e;
    return ZR_OK;
}

ZRESULT CZipArchive::Get(int index, ZipEntry* entry)
{
    if (!m_unz) return ZR_NOTOPEN;
    if (!entry || index < -1 || index >= m_count) return ZR_ARGS;
    // Comes before the count and cache answers too, so every Get with valid arguments ends an
    // extraction.
    CloseCurrent();
    if (index == -1) {
        std::memset(entry, 0, sizeof(*entry));
        entry->index = m_count;
        return ZR_OK;
    }
    if (index == m_cachedIndex) {
        *entry = m_cached;
        return ZR_OK;
    }
    const ZRESULT at = GoTo(index);
    return at != ZR_OK ? at : Describe(index, entry);
}

ZRESULT CZipArchive::Find(const wchar_t* name, int* index, ZipEntry* entry)
{
    *index = -1;
    std::memset(entry, 0, sizeof(*entry));
    entry->index = -1;
    if (!m_unz) return ZR_NOTOPEN;
    CloseCurrent();
    if (!name || std::wcslen(name) >= kLookupLimit) return ZR_NOTFOUND;
    char wanted[kNameBytes] = {0};
    const int n = WideToCodePage(CodePage::Ansi, false, name, -1, wanted, static_cast<int>(sizeof(wanted)));
    if (n <= 0) return ZR_NOTFOUND;

    int found = -1;
    int i = 0;
    for (int status = unzGoToFirstFile(Unz(m_unz)); status == UNZ_OK; status = unzGoToNextFile(Unz(m_unz)), ++i) {
        unz_file_info64 info;
        char stored[kNameBytes] = {0};
        if (unzGetCurrentFileInfo64(Unz(m_unz), &info, stored, sizeof(stored) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // size_filename is the full stored length. A name of 260 bytes or more was cut when read,
        // and is passed over rather than matched by its beginning. Of several matching entries the
        // first wins.
        if (info.size_filename < sizeof(stored) && SameName(stored, wanted)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        // The walk has moved minizip without tracking it, so the position is marked unknown.
        m_position = INT_MAX;
        return ZR_NOTFOUND;
    }
    m_position = found;
    // The walk has left minizip on the found entry, so Describe needs no GoTo; an entry already
    // remembered is copied below instead.
    const ZRESULT described = found == m_cachedIndex ? ZR_OK : Describe(found, entry);
    if (described != ZR_OK) {
        std::memset(entry, 0, sizeof(*entry));
        entry->index = -1;
        return described;
    }
    if (found == m_cachedIndex) *entry = m_cached;
    *index = found;
    return ZR_OK;
}

// Repeated calls with the same index continue where the last one stopped. A 10-byte entry read
// with a 4-byte buffer yields 4, 4 and 2 bytes, each with ZR_MORE, and a fourth call returns
// ZR_OK. The call after that starts the entry again.
ZRESULT CZipArchive::ExtractEntry(int index, void* buffer, unsigned length)
{
    if (!m_unz) return ZR_NOTOPEN;
    if (!buffer && length) return ZR_ARGS;
    // The test for a negative index is needed because -1 equals m_currentEntry when nothing is
    // open. Passing -1 thus closes the open entry and returns ZR_ARGS.
    if (index != m_currentEntry || index < 0) {
        CloseCurrent();
        if (index < 0 || index >= m_count) return ZR_ARGS;
        ZRESULT r = GoTo(index);
        if (r == ZR_OK) r = OpenCurrent();
        if (r != ZR_OK) return r;
        m_currentEntry = index;
        m_delivered = 0;
    }
    // Nothing asked for: the entry stays open while it has bytes to give.
    if (length == 0 && m_delivered < m_expected) return ZR_MORE;

    const int n = unzReadCurrentFile(Unz(m_unz), buffer, length);
    if (n > 0) {
        m_delivered += static_cast<uint32_t>(n);
        return ZR_MORE;
    }
    // The end: minizip checks the CRC on closing once the whole entry was
    // read; a stream that ended short of the declared size is bad as well.
    const int closed = unzCloseCurrentFile(Unz(m_unz));
    m_currentEntry = -1;
    return n == 0 && closed == UNZ_OK && m_delivered == m_expected ? ZR_OK : ZR_FLATE;
}

// A second call only returns ZR_NOTOPEN, so the destructor may follow an explicit Close.
ZRESULT CZipArchive::Close()
{
    if (!m_unz) return ZR_NOTOPEN;
    CloseCurrent();
    // Minizip reads through the source, so it is closed before the source is freed.
    unzClose(Unz(m_unz));
    m_unz = nullptr;
    ZipSourceFree(m_source);
    m_source = nullptr;
    m_count = 0;
    m_position = 0;
    m_cachedIndex = -1;
    return ZR_OK;
}

} // namespace SkinUI
