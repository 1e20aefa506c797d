// Loading skin documents by name from the resource folder, the resource
// zip file or a zip held in memory, with every load message; and the
// resource settings those loads read.
#include <gtest/gtest.h>

#include <string>

#include "Doc/ResourceSettings.h"
#include "Doc/XmlDocument.h"
#include "ScratchFolder.h"
#include "SkinDocTestSupport.h"

using namespace SkinUI;

namespace {

// Each test starts from the folder and leaves no zip behind.
class XmlLoadFile : public testing::Test {
protected:
    // The settings are static and shared by the whole process, so a zip set elsewhere would
    // otherwise answer the loads of a test that expects the folder.
    void SetUp() override { CResourceSettings::SetZip(nullptr); }
    void TearDown() override
    {
        CResourceSettings::SetZip(nullptr);
        CResourceSettings::SetPath(nullptr);
    }
};

// The resource path is put straight in front of the names, so it needs a separator at its end.
// SetPath keeps a slash that is already there.
std::wstring Folder(const ScratchFolder& f) { return f.Path().wstring() + L"/"; }

// The root's name, or the load message.
std::wstring LoadRoot(const wchar_t* name)
{
    // A new document for each load, so the message can only come from this one.
    CXmlDocument doc;
    if (!doc.LoadFromFile(name)) return std::wstring(L"error: ") + doc.GetLastErrorMessage();
    // A load can succeed without giving a root, as blank text does, and GetName would then be
    // null.
    return doc.GetRoot().IsValid() ? doc.GetRoot().GetName() : L"(no root)";
}

// Either kind of slash at the end counts as a separator; otherwise a backslash is added. An empty
// path stays empty, and null is stored as empty.
TEST_F(XmlLoadFile, ResourcePathGetsASeparatorUnlessItHasOne)
{
    const struct {
        const wchar_t* set;
        const wchar_t* stored;
    } cases[] = {{L"skin", L"skin\\"}, {L"C:\\skin\\", L"C:\\skin\\"}, {L"skin/", L"skin/"},
                 {L"", L""}, {nullptr, L""}};
    for (const auto& c : cases) {
        CResourceSettings::SetPath(c.set);
        EXPECT_EQ(std::wstring(c.stored), CResourceSettings::GetPath()) << (c.set ? Narrow(c.set) : "null");
    }
}

TEST_F(XmlLoadFile, FromTheFolderWithEachMessage)
{
    ScratchFolder folder("skinfolder");
    // The four characters of the root and the blanks make exactly kMaxFileSize bytes, which still
    // loads because blanks after the root are ignored. One more blank gives the file that is too
    // large.
    const std::string limit = "<a/>" + std::string(CXmlDocument::kMaxFileSize - 4, ' ');
    ASSERT_TRUE(WriteFileBytes((folder.Path() / "limit.xml").string(), limit));
    ASSERT_TRUE(WriteFileBytes((folder.Path() / "toolarge.xml").string(), limit + " "));
    ASSERT_TRUE(WriteFileBytes((folder.Path() / "empty.xml").string(), ""));
    // The file can be read but not parsed, which shows that the parser's own message reaches the
    // caller of LoadFromFile.
    ASSERT_TRUE(WriteFileBytes((folder.Path() / "bad.xml").string(), "<a x='1'/>"));
    // The folder serves two cases: as part of a path it leads to a document, and as the name
    // itself it must fail to open like a missing file.
    MakeDirectories((folder.Path() / "sub").string());
    ASSERT_TRUE(WriteFileBytes((folder.Path() / "sub" / "Main.xml").string(), FixtureBytes("docs/Main.xml")));
    ASSERT_TRUE(WriteFileBytes((folder.Path() / "bom.xml").string(), FixtureBytes("docs/MainBom.xml")));
    CResourceSettings::SetPath(Folder(folder).c_str());

    const struct {
        const wchar_t* name;
        const wchar_t* result;
    } cases[] = {
        {L"sub\\Main.xml", L"Window"},
        {L"bom.xml", L"Window"},
        {L"limit.xml", L"a"},
        {L"toolarge.xml", L"error: File too large"},
        {L"empty.xml", L"error: File is empty"},
        {L"missing.xml", L"error: Error opening file"},
        {L"sub", L"error: Error opening file"},
        {L"bad.xml", L"error: Expected attribute value"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.result), LoadRoot(c.name)) << Narrow(c.name);
}

TEST_F(XmlLoadFile, FromTheResourceZipWithEachMessage)
{
    const std::string mainXml = FixtureBytes("docs/Main.xml");
    // Zip names are looked up under this path too, so it has to be set before the archives are
    // opened.
    CResourceSettings::SetPath(Wide(SKINDOC_FIXTURES "/").c_str());
    // The messages tell three stages apart: the archive does not open, it has no such entry, or
    // the entry cannot be unpacked. Entry names match whatever their case and the direction of
    // their slashes.
    const struct {
        const wchar_t* zip;
        const wchar_t* name;
        const wchar_t* result;
    } cases[] = {
        {L"skin.zip", L"skin/Main.xml", L"Window"},
        {L"skin.zip", L"SKIN\\MAIN.XML", L"Window"},
        {L"skin.zip", L"stored.xml", L"Window"},
        {L"skin.zip", L"limit.xml", L"a"},
        {L"skin.zip", L"toolarge.xml", L"error: File too large"},
        {L"skin.zip", L"empty.xml", L"error: File is empty"},
        {L"skin.zip", L"skin/Missing.xml", L"error: Could not find ziped file"},
        // The whole entry is read, so a bad CRC is noticed even though the
        // buffer was filled.
        {L"badcrc.zip", L"stored.xml", L"error: Could not unzip file"},
        {L"badflate.zip", L"skin/Main.xml", L"error: Could not unzip file"},
        {L"short.zip", L"short.xml", L"error: Could not unzip file"},
        {L"badlocal.zip", L"stored.xml", L"error: Could not unzip file"},
        {L"hugesize.zip", L"huge.xml", L"error: Could not unzip file"},
        {L"no-such.zip", L"skin/Main.xml", L"error: Error opening zip file"},
        {L"truncated.zip", L"skin/Main.xml", L"error: Error opening zip file"},
    };
    for (const auto& c : cases) {
        CResourceSettings::SetZip(c.zip);
        // True even for an archive that is missing or damaged. Loads then report the zip error and
        // do not fall back to the folder.
        EXPECT_TRUE(CResourceSettings::UsesZip());
        EXPECT_EQ(std::wstring(c.result), LoadRoot(c.name)) << Narrow(c.zip) << " " << Narrow(c.name);
    }
}

TEST_F(XmlLoadFile, TheResourceZipIsOpenedOnceAndKept)
{
    // The path has no separator at its end here, so finding the zip also relies on SetPath adding
    // one.
    CResourceSettings::SetPath(Wide(SKINDOC_FIXTURES).c_str());
    CResourceSettings::SetZip(L"skin.zip");
    ZipHandle* first = CResourceSettings::GetZipHandle();
    ASSERT_NE(nullptr, first);
    // Naming the current zip again must not reopen it, or the handle taken above would no longer
    // be the current one.
    CResourceSettings::SetZip(L"skin.zip");
    EXPECT_EQ(first, CResourceSettings::GetZipHandle());
    EXPECT_EQ(L"Window", LoadRoot(L"skin/Main.xml"));
    EXPECT_EQ(L"Window", LoadRoot(L"stored.xml"));
    // Loads leave the kept archive open for the next one.
    EXPECT_EQ(first, CResourceSettings::GetZipHandle());
    int index = -1;
    ZipEntry entry;
    // An equal pointer alone does not prove that the archive is open, so an entry is looked up
    // through it.
    EXPECT_EQ(ZR_OK, ZipFindItem(first, L"res/big.txt", true, &index, &entry));

    // Back to the folder.
    CResourceSettings::SetZip(nullptr);
    EXPECT_FALSE(CResourceSettings::UsesZip());
    EXPECT_EQ(nullptr, CResourceSettings::GetZipHandle());
    // The same path now serves as the folder, and the name leads to a plain file under it.
    EXPECT_EQ(L"Window", LoadRoot(L"docs/Main.xml"));
}

TEST_F(XmlLoadFile, FromAZipHeldInMemory)
{
    const std::string skin = FixtureBytes("skin.zip");
    CResourceSettings::SetPath(Wide(SKINDOC_FIXTURES "/").c_str());
    // The bytes are handed over first, and SetZipMemory then makes them the current archive. The
    // order matters, because setting a buffer closes an archive opened over the previous one.
    CResourceSettings::SetZipBuffer(skin.data(), skin.size());
    CResourceSettings::SetZipMemory(static_cast<unsigned>(skin.size()));
    EXPECT_EQ(std::wstring(L"membuffer"), CResourceSettings::GetZipName());
    ZipHandle* zip = CResourceSettings::GetZipHandle();
    ASSERT_NE(nullptr, zip);
    EXPECT_EQ(L"Window", LoadRoot(L"skin\\main.xml"));
    // Asking again while it is current changes nothing.
    CResourceSettings::SetZipMemory(static_cast<unsigned>(skin.size()));
    EXPECT_EQ(zip, CResourceSettings::GetZipHandle());

    // New bytes close the archive over the old ones; opening again reads them.
    const std::string names = FixtureBytes(AnsiCodePage() == 1252 ? "names-cp1252.zip" : "names-utf8.zip");
    CResourceSettings::SetZipBuffer(names.data(), names.size());
    // Until SetZipMemory is called again there is no current zip, so the new bytes are not picked
    // up by themselves.
    EXPECT_EQ(nullptr, CResourceSettings::GetZipHandle());
    EXPECT_FALSE(CResourceSettings::UsesZip());
    // A size beyond the buffer is cut to the buffer.
    CResourceSettings::SetZipMemory(static_cast<unsigned>(names.size() + 1000));
    ASSERT_NE(nullptr, CResourceSettings::GetZipHandle());
    // The message is about the entry, not the archive, so the new bytes did open and the old
    // archive's entries are gone.
    EXPECT_EQ(L"error: Could not find ziped file", LoadRoot(L"skin/Main.xml"));

    // Bytes that are no zip leave no archive: every load then fails.
    CResourceSettings::SetZipBuffer("not a zip", 9);
    // 9 is the full length of the text, so the open fails because of the content and not because
    // of a wrong size.
    CResourceSettings::SetZipMemory(9);
    EXPECT_EQ(nullptr, CResourceSettings::GetZipHandle());
    // The folder path is still set, but the load reports the zip error instead of looking there.
    EXPECT_EQ(L"error: Error opening zip file", LoadRoot(L"skin/Main.xml"));
}

} // namespace
