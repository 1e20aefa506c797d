/*
 * Tests reading attributes from a program's version resource, at two levels.
 * VersionResource::QueryFileVersionInfo returns the text as written, while the global
 * QueryFileVersionInfo also tidies version numbers. Both are run on a fixture program with known
 * tables, and failures on files without a resource, missing files and empty arguments. The two
 * pure steps, cleaning a version string and choosing a language table, are tested on their own
 * with tables of cases and need no file.
 */
#include "File.h"
#include "FileVersionInfo.h"

#include "ChildProcess.h"
#include "LogLines.h"
#include "LogWriter.h"
#include "StringConvert.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class FileVersionTest : public testing::Test {
protected:
    void SetUp() override { MakeDirectories(GetLogger()->LogFolder()); }

    // The name is appended without a separator, so ProgramFolder has to end with one. The fixture
    // must lie beside the test program.
    static std::wstring Fixture() { return ProgramFolder() + L"VersionedFixture.exe"; }
    // This is the test program itself, so giving it a version resource would break the test that
    // expects the query to fail.
    static std::wstring Unversioned() { return ProgramFolder() + L"FileVersionTest.exe"; }

    // The fixture's English table is the one to read unless the user's own
    // language is German, which has a table of its own.
    static bool UserIsGerman() { return PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN; }
};

} // namespace

TEST_F(FileVersionTest, RawQueryReadsTheUsersTableAsWritten)
{
    if (UserIsGerman()) GTEST_SKIP() << "the German table is the right one here";
    std::wstring value;
    EXPECT_TRUE(VersionResource::QueryFileVersionInfo(Fixture().c_str(), L"FileDescription", value));
    EXPECT_EQ(L"Versioned test fixture", value);
    EXPECT_TRUE(VersionResource::QueryFileVersionInfo(Fixture().c_str(), L"FileVersion", value));
    // The raw query keeps commas and spaces; the normalising one below turns the same attribute
    // into 1.2.3.4.
    EXPECT_EQ(L"1, 2, 3, 4", value);

    value = L"untouched"; // the English table has no ProductVersion
    // An attribute missing from the table is no failure: the result is true and the output keeps
    // its old value, so callers must set it beforehand.
    EXPECT_TRUE(VersionResource::QueryFileVersionInfo(Fixture().c_str(), L"ProductVersion", value));
    EXPECT_EQ(L"untouched", value);
}

TEST_F(FileVersionTest, NormalisingQueryCleansVersionNumbersOnly)
{
    if (UserIsGerman()) GTEST_SKIP() << "the German table is the right one here";
    // The description keeps its spaces, which shows that the cleaning applied to FileVersion is
    // not applied to all attributes.
    struct Case {
        const wchar_t* attribute;
        const wchar_t* expected;
    } cases[] = {
        {L"FileVersion", L"1.2.3.4"},
        {L"ProductVersion", L""}, // missing from the table: success, empty
        {L"CompanyName", L"Pondra"},
        {L"FileDescription", L"Versioned test fixture"},
    };
    for (const auto& c : cases) {
        std::wstring value;
        EXPECT_TRUE(QueryFileVersionInfo(Fixture().c_str(), c.attribute, value)) << Narrow(c.attribute);
        EXPECT_EQ(c.expected, value) << Narrow(c.attribute);
    }
}

TEST_F(FileVersionTest, FileWithoutVersionResourceFailsAndIsLogged)
{
    const std::string sizeFailed = "[QueryFileVersionInfo] call GetFileVersionInfoSize failed.%09[Err:";
    const std::string queryFailed =
        "[QueryFileVersionInfo] query file [" + Narrow(Unversioned()) + "], attribute [FileVersion] failed.";
    // One failed query leaves two lines: one about the size call that failed, and one that names
    // the file and the attribute. They are counted separately.
    const size_t before = LogLinesWith("KVXFile", sizeFailed).size();
    const size_t beforeQuery = LogLinesWith("KVXFile", queryFailed).size();

    std::wstring value = L"untouched";
    EXPECT_FALSE(QueryFileVersionInfo(Unversioned().c_str(), L"FileVersion", value));
    // On failure, too, the caller's value is left as it was.
    EXPECT_EQ(L"untouched", value);

    const auto lines = LogLinesWith("KVXFile", sizeFailed);
    ASSERT_EQ(before + 1, lines.size());
    EXPECT_NE(std::string::npos, lines.back().find("LogLevel:ERROR"));
    EXPECT_NE(std::string::npos, lines.back().find("CodeFile:FileVersionInfo.cpp"));
    EXPECT_NE(std::string::npos, lines.back().find("ModName:KVXFile"));
    EXPECT_EQ(beforeQuery + 1, LogLinesWith("KVXFile", queryFailed).size());
}

TEST_F(FileVersionTest, MissingFileFails)
{
    std::wstring value;
    EXPECT_FALSE(QueryFileVersionInfo((ProgramFolder() + L"NoSuchProgram.exe").c_str(), L"FileVersion", value));
}

TEST_F(FileVersionTest, EmptyArgumentsAreRefusedWithError87)
{
    // Held in a variable because the cases keep pointers into it; the string returned by Fixture()
    // itself would be gone by the time the loop runs.
    const std::wstring fixture = Fixture();
    struct Case {
        const wchar_t* path;
        const wchar_t* attribute;
    } cases[] = {{nullptr, L"FileVersion"}, {L"", L"FileVersion"}, {fixture.c_str(), L""}, {fixture.c_str(), nullptr}};
    const std::string message = "[QueryFileVersionInfo] found input param is invalid.";
    for (const auto& c : cases) {
        const size_t before = LogLinesWith("KVXFile", message).size();
        std::wstring value;
        SetLastError(0);
        EXPECT_FALSE(QueryFileVersionInfo(c.path, c.attribute, value));
        EXPECT_EQ(87u, GetLastError());
        EXPECT_EQ(before + 1, LogLinesWith("KVXFile", message).size());
    }
    std::wstring value;
    SetLastError(0);
    // The raw query checks its arguments itself and logs different words. Here the log need only
    // hold such a line, with no count taken before the call.
    EXPECT_FALSE(VersionResource::QueryFileVersionInfo(L"", L"FileVersion", value));
    EXPECT_EQ(87u, GetLastError());
    EXPECT_FALSE(LogLinesWith("KVXFile", "[QueryFileVersionInfo] detect the first parameter is invalid!").empty());
}

TEST(FormatVersionStr, NormalisesOrRefuses)
{
    // Commas turn into dots and spaces vanish, but empty parts stay, so "1,,2" gives "1..2". The
    // limit is 19 characters: the same digits with one more are refused, as are letters and
    // hyphens.
    struct Case {
        const wchar_t* input;
        bool ok;
        const wchar_t* expected; // the input itself when refused
    } cases[] = {
        {L"1, 2, 3, 4", true, L"1.2.3.4"},
        {L"10.0.19041.1", true, L"10.0.19041.1"},
        {L"1 . 2 . 3", true, L"1.2.3"},
        {L"1,,2", true, L"1..2"},
        {L"", true, L""},
        {L"1234567890123456789", true, L"1234567890123456789"}, // 19 characters
        {L"12345678901234567890", false, L"12345678901234567890"},
        {L"1.2.3 beta", false, L"1.2.3 beta"},
        {L"1-2", false, L"1-2"},
    };
    for (const auto& c : cases) {
        // The function edits its argument in place, so it gets a copy. Comparing the copy
        // afterwards also shows that a refused string is unchanged.
        std::wstring version = c.input;
        EXPECT_EQ(c.ok ? TRUE : FALSE, FormatVersionStr(version)) << Narrow(c.input);
        EXPECT_EQ(c.expected, version) << Narrow(c.input);
    }
}

TEST(ChooseTranslation, PrefersTheUsersLanguageThenNeutralThenEnglish)
{
    using VersionResource::ChooseTranslation;
    using T = VersionResource::Translation;
    // The low 10 bits of a language id are the primary language. 0x0804 and 0x0404 both give
    // 0x004, so Taiwan's table serves a user from China; 0x0809 and 0x0409 both give 0x009,
    // English; 0x0400 gives 0, neutral.
    const uint16_t chineseChina = 0x0804, chineseTaiwan = 0x0404, german = 0x0407, english = 0x0409;
    struct Case {
        std::vector<T> list;
        uint16_t user;
        T expected;
    } cases[] = {
        {{{german, 1200}, {chineseChina, 936}}, chineseChina, {chineseChina, 936}},
        {{{german, 1200}, {chineseTaiwan, 950}}, chineseChina, {chineseTaiwan, 950}}, // same primary language
        {{{german, 1200}, {0x0000, 1200}, {english, 1200}}, chineseChina, {0x0000, 1200}},
        {{{german, 1200}, {0x0400, 1200}}, chineseChina, {0x0400, 1200}}, // primary language neutral
        {{{german, 1200}, {0x0809, 1252}, {english, 1200}}, chineseChina, {0x0809, 1252}}, // first English
        {{{german, 1200}, {0x040C, 1252}}, chineseChina, {german, 1200}},
        {{}, chineseChina, {0, 0}},
    };
    // Where neither the user's language, neutral nor English is listed, the first entry wins, as
    // with German before 0x040C. An empty list gives {0, 0} instead of failing.
    for (const auto& c : cases) {
        const T chosen = ChooseTranslation(c.list, c.user);
        EXPECT_EQ(c.expected.language, chosen.language);
        EXPECT_EQ(c.expected.codePage, chosen.codePage);
    }
}
