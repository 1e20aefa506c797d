// The zip reader over zips that make_test_zips.py wrote: entries found by
// name from a file, a handle and memory; whole and piecewise extraction;
// names in the ANSI code page; and each refusal with its result.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "Doc/SkinFile.h"
#include "Doc/UnZip.h"
#include "Doc/ZipArchive.h"
#include "ScratchFolder.h"
#include "SkinDocTestSupport.h"

using namespace SkinUI;

namespace {

// UNZ_BADZIPFILE, minizip's status for data that is not a zip.
const ZRESULT kNotAZip = static_cast<ZRESULT>(-103);

// Must equal, byte for byte, the content stored as res/big.txt. Each line is 29 bytes, so the 4000
// lines make 116000 bytes, and the line numbers make pieces taken from different offsets
// distinguishable.
std::string BigText()
{
    std::string s;
    char line[64];
    for (int i = 0; i < 4000; ++i) {
        std::snprintf(line, sizeof line, "line %05d of the long entry\n", i);
        s += line;
    }
    return s;
}

// Four runs of the byte values 0 to 255, 1024 bytes in total. Appending char by char keeps the
// zero bytes, which a C string would end at.
std::string LogoBytes()
{
    std::string s;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

// Keeps what a source needs alive while the archive is open.
struct OpenedZip {
    std::string bytes;
    ZipHandle* zip = nullptr;
    // Runs before `bytes` is destroyed, so a memory archive is closed while its buffer still
    // exists. It also closes the archive when a failed ASSERT leaves a test early. Hand an
    // OpenedZip on by reference: a copy would close the same handle a second time.
    ~OpenedZip()
    {
        if (zip) ZipClose(zip);
    }
};

void OpenFromFile(OpenedZip& z, const std::string& name)
{
    // `path` ends with this function while z.zip stays in use, so the archive must not depend on
    // the caller's string after ZipOpen returns.
    const std::wstring path = FixturePath(name);
    z.zip = ZipOpen(const_cast<wchar_t*>(path.c_str()), 0, ZIP_FILENAME);
}

void OpenFromMemory(OpenedZip& z, const std::string& name)
{
    // The bytes go into `z` before the open, because the address given to ZipOpen has to stay
    // valid until the archive is closed. Don't assign to z.bytes while z.zip is open.
    z.bytes = FixtureBytes(name);
    z.zip = ZipOpen(&z.bytes[0], static_cast<unsigned>(z.bytes.size()), ZIP_MEMORY);
}

// The caller's handle is closed at once: the archive keeps its own.
void OpenFromHandle(OpenedZip& z, const std::string& name, uint64_t offset)
{
    SkinFileHandle file = nullptr;
    ASSERT_TRUE(SkinFileOpenRead(FixturePath(name).c_str(), &file));
    // The handle's position marks where the zip begins: prefixed.bin is opened at offset 1000,
    // past its prefix. A failed ASSERT here returns from this helper alone and leaves z.zip null,
    // so callers check z.zip themselves.
    ASSERT_TRUE(SkinFileSeek(file, offset));
    z.zip = ZipOpen(file, 0, ZIP_HANDLE);
    SkinFileClose(file);
}

const int64_t kDosTime = 1558100730;  // 2019-05-17 13:45:30, as the entries' DOS time
const int64_t kUtModified = 1600000000, kUtAccessed = 1500000000;

TEST(ZipReader, FindsAndExtractsEntriesFromFileMemoryAndHandle)
{
    const std::string mainXml = FixtureBytes("docs/Main.xml");
    ASSERT_FALSE(mainXml.empty());
    // `lookup` differs from `stored` in case and in the direction of the slashes. The find has to
    // accept both differences, yet report the name as the archive spells it.
    const struct {
        const wchar_t* lookup;
        const wchar_t* stored;
        std::string content;
        bool deflated;
    } entries[] = {
        {L"skin/Main.xml", L"skin/Main.xml", mainXml, true},
        {L"SKIN\\main.XML", L"skin/Main.xml", mainXml, true},
        {L"res\\logo.png", L"Res/Logo.PNG", LogoBytes(), false},
        {L"Res/Big.TXT", L"res/big.txt", BigText(), true},
    };
    // Each entry is looked up through each source. The two prefixed.bin rows differ in who finds
    // the start of the zip: with a handle the caller seeks to it, by file name the reader gets no
    // offset and must find it alone.
    const struct {
        const char* label;
        std::function<void(OpenedZip&)> open;
    } sources[] = {
        {"file", [](OpenedZip& z) { OpenFromFile(z, "skin.zip"); }},
        {"memory", [](OpenedZip& z) { OpenFromMemory(z, "skin.zip"); }},
        {"handle", [](OpenedZip& z) { OpenFromHandle(z, "skin.zip", 0); }},
        {"handle after a prefix", [](OpenedZip& z) { OpenFromHandle(z, "prefixed.bin", 1000); }},
        {"file after a prefix", [](OpenedZip& z) { OpenFromFile(z, "prefixed.bin"); }},
    };
    for (const auto& source : sources) {
        OpenedZip z;
        source.open(z);
        ASSERT_NE(nullptr, z.zip) << source.label << ": " << std::hex << ZipGetLastResult();
        EXPECT_EQ(ZR_OK, ZipGetLastResult()) << source.label;
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(source.label) + " " + Narrow(e.lookup));
            // -2 is neither an entry's index nor the -1 reported for a missing name, so an index
            // that was never written cannot pass.
            int index = -2;
            ZipEntry entry;
            ASSERT_EQ(ZR_OK, ZipFindItem(z.zip, e.lookup, true, &index, &entry));
            EXPECT_EQ(index, entry.index);
            EXPECT_EQ(std::wstring(e.stored), entry.name);
            EXPECT_EQ(e.content.size(), entry.unc_size);
            if (e.deflated)
                EXPECT_LT(entry.comp_size, entry.unc_size);
            else
                EXPECT_EQ(entry.unc_size, entry.comp_size);
            // A buffer of exactly the entry's size is filled (ZR_MORE); the
            // next call finds the end and checks the CRC.
            std::string buffer(entry.unc_size, '\0');
            EXPECT_EQ(ZR_MORE, ZipUnzipItem(z.zip, index, &buffer[0], entry.unc_size));
            EXPECT_EQ(e.content, buffer);
            char probe = 0;
            EXPECT_EQ(ZR_OK, ZipUnzipItem(z.zip, index, &probe, 1));
            EXPECT_EQ(ZR_OK, ZipGetLastResult());
        }
    }
}

TEST(ZipReader, ExtractsInPiecesOfAnySize)
{
    OpenedZip z;
    OpenFromMemory(z, "skin.zip");
    ASSERT_NE(nullptr, z.zip);
    const std::string big = BigText();
    int index = -1;
    ZipEntry entry;
    ASSERT_EQ(ZR_OK, ZipFindItem(z.zip, L"res/big.txt", true, &index, &entry));
    const unsigned size = entry.unc_size;
    // With 116000 bytes, pieces of 7 leave 3 bytes for the last call, size - 1 leaves one, size
    // fills the buffer before the end is noticed, and size + 1 has room to spare. No find comes
    // between rounds, so reaching the end of an entry must also make the next extraction start at
    // its beginning.
    for (unsigned chunk : {1u, 7u, 4096u, size - 1, size, size + 1, 4 * size}) {
        ZRESULT last = ZR_MORE;
        EXPECT_EQ(big, ExtractAll(z.zip, index, size, chunk, &last)) << chunk;
        EXPECT_EQ(ZR_OK, last) << chunk;
    }
}

TEST(ZipReader, FindingOrExtractingAnotherEntryRestartsAnExtraction)
{
    OpenedZip z;
    OpenFromMemory(z, "skin.zip");
    ASSERT_NE(nullptr, z.zip);
    const std::string big = BigText();
    int bigIndex = -1, logoIndex = -1;
    ZipEntry entry;
    ASSERT_EQ(ZR_OK, ZipFindItem(z.zip, L"res/big.txt", true, &bigIndex, &entry));
    ASSERT_EQ(ZR_OK, ZipFindItem(z.zip, L"res/logo.png", true, &logoIndex, &entry));

    // An extraction keeps its position between calls to ZipUnzipItem. Each of these actions must
    // discard that position, even a find of the very entry being read.
    const struct {
        const char* label;
        std::function<void()> interrupt;
    } interruptions[] = {
        {"a find", [&] { ZipFindItem(z.zip, L"skin/main.xml", true, &logoIndex, &entry); }},
        {"a find of the same entry", [&] { ZipFindItem(z.zip, L"res/big.txt", true, &bigIndex, &entry); }},
        {"another extraction", [&] {
             char piece[16];
             ZipUnzipItem(z.zip, logoIndex, piece, sizeof piece);
         }},
    };
    for (const auto& i : interruptions) {
        // Finding the entry starts every round from its beginning.
        ASSERT_EQ(ZR_OK, ZipFindItem(z.zip, L"res/big.txt", true, &bigIndex, &entry));
        std::string piece(100, '\0');
        ASSERT_EQ(ZR_MORE, ZipUnzipItem(z.zip, bigIndex, &piece[0], 100)) << i.label;
        ASSERT_EQ(ZR_MORE, ZipUnzipItem(z.zip, bigIndex, &piece[0], 100)) << i.label;
        // The second piece must be bytes 100 to 199, which proves that the extraction was moving
        // on. Otherwise the restart checked after the interruption would prove nothing.
        EXPECT_EQ(big.substr(100, 100), piece) << i.label;
        i.interrupt();
        ASSERT_EQ(ZR_MORE, ZipUnzipItem(z.zip, bigIndex, &piece[0], 100)) << i.label;
        EXPECT_EQ(big.substr(0, 100), piece) << i.label << ": starts again from the beginning";
    }
}

TEST(ZipReader, DescribesEntryCountAttributesAndTimes)
{
    // Declared before `archive`, so that the buffer outlives the archive that was opened on it.
    const std::string bytes = FixtureBytes("skin.zip");
    CZipArchive archive;
    ASSERT_EQ(ZR_OK, archive.Open(const_cast<char*>(bytes.data()), static_cast<unsigned>(bytes.size()), ZIP_MEMORY));
    // A second open is refused, and the first one must survive it: the rest of the test goes on
    // using this archive.
    EXPECT_EQ(ZR_ALREADY, archive.Open(const_cast<char*>(bytes.data()), static_cast<unsigned>(bytes.size()), ZIP_MEMORY));

    ZipEntry count;
    // Index -1 asks about the archive itself: `index` then carries the number of entries, with an
    // empty name and zero size. With 10 entries the valid indexes are 0 to 9, so 10 and -2 are
    // both refused.
    ASSERT_EQ(ZR_OK, archive.Get(-1, &count));
    EXPECT_EQ(10, count.index);
    EXPECT_EQ(std::wstring(), count.name);
    EXPECT_EQ(0u, count.unc_size);
    EXPECT_EQ(ZR_ARGS, archive.Get(10, &count));
    EXPECT_EQ(ZR_ARGS, archive.Get(-2, &count));

    const struct {
        const wchar_t* name;
        uint32_t attr;
        int64_t modified, accessed, created;
    } cases[] = {
        // Unix mode 0644: writable by its owner.
        {L"skin/Main.xml", 0x80, kDosTime, kDosTime, kDosTime},
        // A folder (Unix 040755 and the DOS folder bit).
        {L"res/", 0x90, kDosTime, kDosTime, kDosTime},
        // DOS bits only: read-only, hidden, archive; no Unix write bit.
        {L"hidden.txt", 0xA3, kDosTime, kDosTime, kDosTime},
        // A "UT" block with modification and access times; creation stays DOS.
        {L"times.txt", 0x80, kUtModified, kUtAccessed, kDosTime},
    };
    // Walked backwards too, so that going to an earlier entry restarts the walk.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 4; ++k) {
            const auto& c = cases[pass == 0 ? k : 3 - k];
            SCOPED_TRACE(Narrow(c.name));
            int index = -1;
            ZipEntry found;
            ASSERT_EQ(ZR_OK, archive.Find(c.name, &index, &found));
            ZipEntry e;
            ASSERT_EQ(ZR_OK, archive.Get(index, &e));
            // Compares whole structures, including any padding and the unused end of `name`.
            // Neither structure is initialised here, so Find and Get must both write those bytes,
            // and write them alike.
            EXPECT_EQ(0, std::memcmp(&found, &e, sizeof e));
            EXPECT_EQ(c.attr, e.attr);
            EXPECT_EQ(UnixTicks(c.modified), Ticks(e.mtime));
            EXPECT_EQ(UnixTicks(c.accessed), Ticks(e.atime));
            EXPECT_EQ(UnixTicks(c.created), Ticks(e.ctime));
        }
    }
}

TEST(ZipReader, EntryNamesPassThroughTheAnsiCodePage)
{
    // Narrow names are UTF-8 natively; under Wine the ANSI code page is 1252.
    const unsigned cp = AnsiCodePage();
    // The two archives hold the same names in different bytes: U+00E9 is C3 A9 in UTF-8 but E9 in
    // code page 1252. Under another code page neither archive would decode to the expected names.
    if (cp != 65001 && cp != 1252) GTEST_SKIP() << "no test zip for ANSI code page " << cp;
    OpenedZip z;
    OpenFromMemory(z, cp == 65001 ? "names-utf8.zip" : "names-cp1252.zip");
    ASSERT_NE(nullptr, z.zip);
    int index = -1;
    ZipEntry entry;
    // Letters outside ASCII must match exactly; ASCII ones in any case.
    ASSERT_EQ(ZR_OK, ZipFindItem(z.zip, L"CAF\u00e9\\\u00dcn\u00efcode.XML", true, &index, &entry));
    EXPECT_EQ(std::wstring(L"caf\u00e9/\u00dcn\u00efcode.xml"), entry.name);
    EXPECT_EQ(ZR_NOTFOUND, ZipFindItem(z.zip, L"CAF\u00c9/\u00dcn\u00efcode.xml", true, &index, &entry));
}

TEST(ZipReader, RefusesBadSourcesWithTheirResults)
{
    const std::string skin = FixtureBytes("skin.zip");
    const std::string truncated = FixtureBytes("truncated.zip");
    const std::wstring missing = FixturePath("no-such.zip");
    const std::wstring nullDevice = Wide(NullDevicePath());
    SkinFileHandle device = nullptr;
    ASSERT_TRUE(SkinFileOpenRead(nullDevice.c_str(), &device));
    // Similar inputs get different answers. The null device fails with ZR_SEEK as a handle, but by
    // name it opens and is then no zip. A valid pointer with length 0 is no zip either, while a
    // null pointer with a length is a bad argument. A null file name counts as a missing file.
    // Cutting the buffer short removes bytes from the tail, where a zip keeps its end record.
    const struct {
        const char* label;
        void* source;
        unsigned length;
        unsigned kind;
        ZRESULT result;
    } cases[] = {
        {"unknown kind", const_cast<char*>(skin.data()), static_cast<unsigned>(skin.size()), 4, ZR_ARGS},
        {"kind 0", const_cast<char*>(skin.data()), static_cast<unsigned>(skin.size()), 0, ZR_ARGS},
        {"missing file", const_cast<wchar_t*>(missing.c_str()), 0, ZIP_FILENAME, ZR_NOFILE},
        {"null file name", nullptr, 0, ZIP_FILENAME, ZR_NOFILE},
        {"handle of a device", device, 0, ZIP_HANDLE, ZR_SEEK},
        {"device by name", const_cast<wchar_t*>(nullDevice.c_str()), 0, ZIP_FILENAME, kNotAZip},
        {"truncated zip", const_cast<char*>(truncated.data()), static_cast<unsigned>(truncated.size()), ZIP_MEMORY,
         kNotAZip},
        {"buffer shorter than the archive", const_cast<char*>(skin.data()), static_cast<unsigned>(skin.size() - 30),
         ZIP_MEMORY, kNotAZip},
        {"empty buffer", const_cast<char*>(skin.data()), 0, ZIP_MEMORY, kNotAZip},
        {"null buffer with a length", nullptr, 100, ZIP_MEMORY, ZR_ARGS},
    };
    for (const auto& c : cases) {
        // Neighbouring rows can expect the same result, so it is reset first; otherwise a refusal
        // that recorded nothing could pass on the value left by the row before.
        ZipSetLastResult(ZR_OK);
        EXPECT_EQ(nullptr, ZipOpen(c.source, c.length, c.kind)) << c.label;
        EXPECT_EQ(c.result, ZipGetLastResult()) << c.label << ": " << std::hex << ZipGetLastResult();
    }
    // A refused ZipOpen leaves the caller's handle with the caller, who still has to close it.
    SkinFileClose(device);
}

TEST(ZipReader, RefusesBadHandlesIndexesAndNames)
{
    OpenedZip z;
    OpenFromMemory(z, "skin.zip");
    ASSERT_NE(nullptr, z.zip);
    // Shares the real archive but carries kind 2. ZipClose must refuse it without touching that
    // archive, since later rows still use it and `z` closes it at the end.
    ZipHandle other = {2, z.zip->archive};
    int index = 5;
    ZipEntry entry;
    char buffer[8];
    const std::wstring longName(256, L'a');
    // The calls are stored as lambdas that capture by reference, so they run inside the loop and
    // see `index` and `entry` as refilled for their row. A missing or overlong name counts as not
    // found, not as a bad argument.
    const struct {
        const char* label;
        std::function<ZRESULT()> call;
        ZRESULT result;
    } cases[] = {
        {"find with no handle", [&] { return ZipFindItem(nullptr, L"a", true, &index, &entry); }, ZR_ARGS},
        {"find with another kind", [&] { return ZipFindItem(&other, L"a", true, &index, &entry); }, ZR_NOTOPEN},
        {"unzip with no handle", [&] { return ZipUnzipItem(nullptr, 0, buffer, 8); }, ZR_ARGS},
        {"unzip with another kind", [&] { return ZipUnzipItem(&other, 0, buffer, 8); }, ZR_NOTOPEN},
        {"unzip past the last entry", [&] { return ZipUnzipItem(z.zip, 10, buffer, 8); }, ZR_ARGS},
        {"unzip index -1", [&] { return ZipUnzipItem(z.zip, -1, buffer, 8); }, ZR_ARGS},
        {"close with no handle", [&] { return ZipClose(nullptr); }, ZR_ARGS},
        {"close another kind", [&] { return ZipClose(&other); }, ZR_NOTOPEN},
        {"unknown name", [&] { return ZipFindItem(z.zip, L"skin/Other.xml", true, &index, &entry); }, ZR_NOTFOUND},
        {"a prefix of a name", [&] { return ZipFindItem(z.zip, L"skin/Main", true, &index, &entry); }, ZR_NOTFOUND},
        {"name of 256 characters", [&] { return ZipFindItem(z.zip, longName.c_str(), true, &index, &entry); },
         ZR_NOTFOUND},
        {"no name", [&] { return ZipFindItem(z.zip, nullptr, true, &index, &entry); }, ZR_NOTFOUND},
    };
    for (const auto& c : cases) {
        // Neither 5 nor bytes of 0x55 look like a "not found" answer, so the -1 values and the
        // empty name checked below must have been written by the call.
        index = 5;
        std::memset(&entry, 0x55, sizeof entry);
        EXPECT_EQ(c.result, c.call()) << c.label;
        EXPECT_EQ(c.result, ZipGetLastResult()) << c.label;
        if (c.result == ZR_NOTFOUND) {
            EXPECT_EQ(-1, index) << c.label;
            EXPECT_EQ(-1, entry.index) << c.label;
            EXPECT_EQ(L'\0', entry.name[0]) << c.label;
        }
    }
}

TEST(ZipReader, RefusesCorruptEntriesWithTheirResults)
{
    // Damage to an entry's headers or place is reported by the find already. Damage to its data
    // passes the find and appears as ZR_FLATE once the entry is read; a wrong CRC, for instance,
    // is noticed only at the end of the data.
    const struct {
        const char* zip;
        const wchar_t* name;
        ZRESULT find;     // what finding the entry answers
        ZRESULT extract;  // what reading it to its end answers
    } cases[] = {
        {"badlocal.zip", L"stored.xml", ZR_CORRUPT, ZR_CORRUPT},
        {"pastend.zip", L"a.txt", ZR_READ, ZR_READ},
        {"hugesize.zip", L"huge.xml", ZR_CORRUPT, ZR_CORRUPT},
        {"badcrc.zip", L"stored.xml", ZR_OK, ZR_FLATE},
        {"badflate.zip", L"skin/Main.xml", ZR_OK, ZR_FLATE},
        {"short.zip", L"short.xml", ZR_OK, ZR_FLATE},
    };
    // The entries' places, from the intact archives they were made like.
    OpenedZip good;
    OpenFromMemory(good, "skin.zip");
    ASSERT_NE(nullptr, good.zip);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zip);
        OpenedZip z;
        OpenFromMemory(z, c.zip);
        ASSERT_NE(nullptr, z.zip);
        int goodIndex = 0;
        ZipEntry entry;
        // Where the find in the damaged archive is refused, it gives no index to extract by. The
        // index of the same name in skin.zip stands in, or 0 if skin.zip has no such name.
        if (ZipFindItem(good.zip, c.name, true, &goodIndex, &entry) != ZR_OK) goodIndex = 0;
        int index = -1;
        EXPECT_EQ(c.find, ZipFindItem(z.zip, c.name, true, &index, &entry));
        // A refused find describes no entry, so its unc_size can't be used; 64 merely gives the
        // extraction a buffer to be refused with.
        const size_t size = c.find == ZR_OK ? entry.unc_size : 64;
        // No row expects ZR_MORE, so a result that was never written fails the comparison.
        ZRESULT last = ZR_MORE;
        ExtractAll(z.zip, c.find == ZR_OK ? index : goodIndex, size, static_cast<unsigned>(size), &last);
        EXPECT_EQ(c.extract, last) << std::hex << last;
        // Refused entries leave the archive usable.
        EXPECT_EQ(ZR_NOTFOUND, ZipFindItem(z.zip, L"nothing", true, &index, &entry));
    }
}

TEST(ZipReader, RootFolderIsKeptOnlyWhenItsSeparatorFits)
{
    const std::filesystem::path before = std::filesystem::current_path();
    ScratchFolder scratch("zipcwd");
    const std::string bytes = FixtureBytes("skin.zip");
    // Grows by 41 characters a step, a separator and 40 letters, until the path has at least 300:
    // a base of 60 takes six steps and ends at 306. Short parts keep each folder name valid while
    // the whole path becomes too long for the root folder to be kept.
    std::filesystem::path deep = scratch.Path();
    const std::string part(40, 'd');
    while (deep.wstring().size() < 300) deep /= part;
    std::error_code ec;
    // A failure here is not checked at once. The change into the folder below then fails too, and
    // the test is skipped with that reason.
    std::filesystem::create_directories(deep, ec);
    const struct {
        std::filesystem::path folder;
        bool kept;
    } cases[] = {{scratch.Path(), true}, {deep, false}};
    for (const auto& c : cases) {
        // Has to come before the open: the archive is read from memory and has no path of its own,
        // so its root folder is the current one.
        std::filesystem::current_path(c.folder, ec);
        if (ec) GTEST_SKIP() << "cannot change into " << c.folder.string() << ": " << ec.message();
        CZipArchive archive;
        ASSERT_EQ(ZR_OK, archive.Open(const_cast<char*>(bytes.data()), static_cast<unsigned>(bytes.size()), ZIP_MEMORY));
        const std::wstring root = archive.GetRootFolder();
        // Compared with what the system now reports, not with c.folder, since the two may spell
        // the same folder differently. The separator is a backslash on every platform, and a
        // folder that does not fit gives an empty root, not a shortened one.
        if (c.kept)
            EXPECT_EQ(std::filesystem::current_path().wstring() + L"\\", root);
        else
            EXPECT_EQ(std::wstring(), root);
        // Undone in each round, so that the process no longer stands in the scratch folder when
        // `scratch` goes out of scope.
        std::filesystem::current_path(before);
    }
}

} // namespace
