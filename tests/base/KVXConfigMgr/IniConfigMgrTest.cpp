/*
 * Exercises the ini getters and setters on real files in a scratch folder, from a file that does
 * not exist yet to hand-written ANSI, UTF-8 and UTF-16 ones. The fixture looks at the same file by
 * two routes: through the getters under test, and as raw bytes, so a test can check the encoding
 * on disk as well as the value. Tests that imitate a hand-written file lay down its bytes first
 * and then call the library. The test of refused arguments also counts lines in the KVXConfigMgr
 * log.
 */
#include "IniConfigMgr.h"

#include "LogLines.h"
#include "LogWriter.h"
#include "ScratchFolder.h"
#include "StringConvert.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

const wchar_t* const kSection = L"main";
const std::wstring kChineseName = L"张三@例子.中国";
const std::wstring kChineseRoom = L"无线投屏会议室";

// GoogleTest builds a new fixture object for each test, so no value read or path held here carries
// over from one test to the next.
class IniTest : public testing::Test {
protected:
    void SetUp() override { MakeDirectories(GetLogger()->LogFolder()); }

    std::string Bytes() const
    {
        // Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened yields
        // no characters, so the result is an empty string rather than an error.
        std::ifstream in(std::filesystem::path(ini), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const std::string& bytes) const
    {
        // Without the binary flag each "\r\n" in the test data would reach the disk as "\r\r\n".
        // Truncating drops whatever the case before left in the same file.
        std::ofstream out(std::filesystem::path(ini), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The file's text when it is UTF-16 LE with its mark.
    std::wstring Utf16Text() const
    {
        const std::string bytes = Bytes();
        std::wstring text;
        // A missing file, an empty one and one in another encoding all end here with empty text,
        // so callers can take non-empty text as proof of the mark.
        if (bytes.compare(0, 2, "\xFF\xFE") != 0) return text;
        // Starts behind the two bytes of the mark and joins pairs with the low byte first: 20 5F
        // becomes 0x5F20, the first character of kChineseName. The casts to unsigned char stop
        // bytes from 0x80 up from being sign-extended into the high half. An odd last byte is
        // dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }

    std::wstring Text(const wchar_t* key, const wchar_t* fallback = L"") const
    {
        // A getter that leaves its output alone shows up as "unset", which no test expects,
        // instead of passing for an empty value.
        std::wstring value = L"unset";
        GetIniFileStringW(ini.c_str(), kSection, key, 260, value, fallback);
        return value;
    }
    int Int(const wchar_t* key, int fallback = 0) const { return GetIniFileIntW(ini.c_str(), kSection, key, fallback); }

    // Must stay ahead of folder and ini: members are initialised in the order of declaration, and
    // both take their paths from it.
    ScratchFolder scratch{"IniTest"};
    const std::wstring folder = scratch.Path().wstring();
    const std::wstring ini = scratch.At(L"Pondra.ini");
};

} // namespace

TEST_F(IniTest, NewFileRoundTripsIntegersAndChineseText)
{
    // The defaults read next prove something only if there is no file to read from.
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(ini)));
    EXPECT_EQ(0, Int(L"autostart"));
    EXPECT_EQ(L"hard", Text(L"codecMethod", L"hard"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ini))) << "reading must not create the file";

    EXPECT_TRUE(SetIniFileStringW(ini.c_str(), kSection, L"username", kChineseName.c_str()));
    EXPECT_TRUE(SetIniFileStringW(ini.c_str(), kSection, L"language", L"cn"));
    EXPECT_TRUE(SetIniFileIntW(ini.c_str(), kSection, L"autostart", 1));
    // A negative number has to survive both ways: it is stored as the text "-1" and must come back
    // signed.
    EXPECT_TRUE(SetIniFileIntW(ini.c_str(), kSection, L"private", -1));
    EXPECT_TRUE(SetIniFileIntW(ini.c_str(), kSection, L"big", 1234567));

    EXPECT_EQ(Utf8(kChineseName), Utf8(Text(L"username")));
    EXPECT_EQ(L"cn", Text(L"language"));
    EXPECT_EQ(1, Int(L"autostart"));
    EXPECT_EQ(-1, Int(L"private"));
    EXPECT_EQ(1234567, Int(L"big"));

    // The getters could agree with the setters in any encoding, so the bytes are decoded here
    // independently. The search is for substrings, so neither the order of the lines nor their
    // endings is checked.
    const std::wstring text = Utf16Text();
    ASSERT_FALSE(text.empty()) << "the file must be UTF-16 LE with its mark";
    for (const std::wstring& line :
         {std::wstring(L"[main]"), L"username=" + kChineseName, std::wstring(L"private=-1"), std::wstring(L"big=1234567")})
        EXPECT_NE(std::wstring::npos, text.find(line)) << Utf8(line);
}

TEST_F(IniTest, HandWrittenFilesKeepTheirContentAndTakeChineseText)
{
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"ANSI", "; written by hand\r\n[main]\r\nserver=10.1.2.3\r\ncodecMethod=soft\r\n"},
        {"UTF-8", "; written by hand\r\n[main]\r\nserver=10.1.2.3\r\nenterpriseName=" + Utf8(kChineseRoom) + "\r\n"},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF; written by hand\r\n[main]\r\nserver=10.1.2.3\r\nenterpriseName=" + Utf8(kChineseRoom) + "\r\n"},
    };
    // All cases use the same path, and each starts by replacing the whole file, so keys written
    // for one case cannot help the next.
    for (const auto& c : cases) {
        WriteBytes(c.bytes);
        EXPECT_TRUE(SetIniFileStringW(ini.c_str(), kSection, L"username", kChineseName.c_str())) << c.what;
        EXPECT_TRUE(SetIniFileIntW(ini.c_str(), kSection, L"autostart", 1)) << c.what;

        EXPECT_EQ(Utf8(kChineseName), Utf8(Text(L"username"))) << c.what;
        EXPECT_EQ(1, Int(L"autostart")) << c.what;
        EXPECT_EQ(L"10.1.2.3", Text(L"server")) << c.what;
        // The ANSI case has no enterpriseName line and is checked by its codecMethod instead. For
        // the two UTF-8 cases the Chinese room name must survive the writes made above.
        if (c.bytes.find("enterpriseName") != std::string::npos)
            EXPECT_EQ(Utf8(kChineseRoom), Utf8(Text(L"enterpriseName"))) << c.what;
        else
            EXPECT_EQ(L"soft", Text(L"codecMethod")) << c.what;
        // Utf16Text is empty unless the file begins with the UTF-16 mark, so this checks two
        // things: the setters converted the file, and the comment line came through.
        EXPECT_NE(std::wstring::npos, Utf16Text().find(L"; written by hand")) << c.what;
    }
}

TEST_F(IniTest, HandWrittenUtf16FileIsReadAsItIs)
{
    std::string bytes = "\xFF\xFE";
    // Writes the low byte first, as the mark announces: U+65E0, the first character of the room
    // name, becomes E0 65. Iterating over a std::wstring leaves out the terminator.
    for (wchar_t ch : L"[main]\r\nenterpriseName=" + kChineseRoom + L"\r\nprivate=1\r\n") {
        bytes += static_cast<char>(ch & 0xFF);
        bytes += static_cast<char>(ch >> 8);
    }
    WriteBytes(bytes);
    EXPECT_EQ(Utf8(kChineseRoom), Utf8(Text(L"enterpriseName")));
    EXPECT_EQ(1, Int(L"private"));
    EXPECT_EQ(bytes, Bytes()) << "reading must not change the file";
}

TEST_F(IniTest, LongValuesAreCutToTheBuffer)
{
    // 300 characters against a buffer of 260: one place goes to the terminator, which leaves 259.
    // The returned count leaves the terminator out.
    const std::wstring longText(300, L'x');
    ASSERT_TRUE(SetIniFileStringW(ini.c_str(), kSection, L"server", longText.c_str()));
    std::wstring value;
    EXPECT_EQ(259u, GetIniFileStringW(ini.c_str(), kSection, L"server", 260, value, L""));
    EXPECT_EQ(std::wstring(259, L'x'), value);
}

TEST_F(IniTest, WritingIntoAMissingFolderFails)
{
    const std::wstring nowhere = folder + L"\\missing\\Pondra.ini";
    EXPECT_FALSE(SetIniFileStringW(nowhere.c_str(), kSection, L"server", L"10.1.2.3"));
    EXPECT_FALSE(SetIniFileIntW(nowhere.c_str(), kSection, L"autostart", 1));
    // The setters must fail without creating the parent folder on the way.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder + L"\\missing")));
}

TEST_F(IniTest, EmptyArgumentsGiveTheDefaultWithError87AndAWarning)
{
    const wchar_t* file = ini.c_str();
    // Each call carries its own expectations on the result, while the loop below checks what the
    // cases share: the error code and the log line.
    struct Case {
        std::string message;
        std::function<void()> call;
    } cases[] = {
        {"[GetIniFileIntW] Parameter is invalid, return the default value!",
         [&] { EXPECT_EQ(42, GetIniFileIntW(file, kSection, L"", 42)); }},
        {"[GetIniFileIntW] Parameter is invalid, return the default value!",
         [&] { EXPECT_EQ(-7, GetIniFileIntW(L"", kSection, L"autostart", -7)); }},
        {"[GetIniFileStringW] Parameter is invalid, return the default value!",
         [&] {
             std::wstring value = L"unset";
             // The default is handed out even when the arguments are refused, and the count is its
             // length: 4 for "hard", 0 for the empty default in the next case.
             EXPECT_EQ(4u, GetIniFileStringW(file, kSection, L"", 260, value, L"hard"));
             EXPECT_EQ(L"hard", value);
         }},
        {"[GetIniFileStringW] Parameter is invalid, return the default value!",
         [&] {
             std::wstring value = L"unset";
             EXPECT_EQ(0u, GetIniFileStringW(file, nullptr, L"server", 260, value, L""));
             EXPECT_EQ(L"", value);
         }},
        {"[SetIniFileIntW] Parameter is invalid!", [&] { EXPECT_FALSE(SetIniFileIntW(file, L"", L"autostart", 1)); }},
        {"[SetIniFileStringW] Parameter is invalid!",
         [&] { EXPECT_FALSE(SetIniFileStringW(nullptr, kSection, L"server", L"x")); }},
    };
    for (const auto& c : cases) {
        // Cases share messages, and the log may hold lines from before, so only growth by exactly
        // one shows that this call was logged.
        const size_t before = LogLinesWith("KVXConfigMgr", c.message).size();
        // Clears the 87 (ERROR_INVALID_PARAMETER) left by the case before, which would otherwise
        // satisfy the check. The code is read before the log is searched, because that search may
        // change it.
        SetLastError(0);
        c.call();
        EXPECT_EQ(87u, GetLastError()) << c.message;
        const auto lines = LogLinesWith("KVXConfigMgr", c.message);
        ASSERT_EQ(before + 1, lines.size()) << c.message;
        EXPECT_NE(std::string::npos, lines.back().find("LogLevel:WARN"));
        EXPECT_NE(std::string::npos, lines.back().find("CodeFile:IniConfigMgr.cpp"));
        EXPECT_NE(std::string::npos, lines.back().find("ModName:KVXConfigMgr"));
    }
    // One refused setter was given the real path with an empty section; it must not have created
    // the file either.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ini)));
}
