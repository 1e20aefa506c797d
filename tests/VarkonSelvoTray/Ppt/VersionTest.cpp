// The programs' version texts: PowerPoint's from its application, WPS's
// from the registry, as a terminated text whatever its stored length.
#include "PresentationFixture.h"

#include "Ppt/PowerPointMgrImpl.h"

namespace {
const wchar_t* const kKey = L"Software\\Kingsoft\\Office\\6.0\\common";

// Writes the bytes exactly as given, with their own count, so a missing terminator or an odd
// length reaches the registry unchanged. The ASSERT leaves only this helper; the calling test goes
// on.
void StoreVersion(DWORD type, const std::string& bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"Version", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                            DWORD(bytes.size())));
    RegCloseKey(key);
}

// The result is ignored, so a call with no value stored is fine.
void RemoveVersion() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"Version"); }

// UTF-16 LE bytes of an ASCII text, without a terminator.
std::string Utf16(const std::string& text)
{
    std::string bytes;
    // The braces build a string of two characters; a literal would end at the zero. "12.0" becomes
    // 8 bytes.
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

// Makes a new driver for each call, because a driver keeps the first version it reads that is not
// empty.
std::wstring WpsVersion()
{
    CPowerPointMgrImpl driver(CPowerPointMgrImpl::KIND_WPS, nullptr);
    return driver.GetVersion();
}
} // namespace

TEST_F(PresentationTest, WpsVersionIsATerminatedTextWhateverItsStoredLength)
{
    struct Case {
        const char* what;
        DWORD type;
        std::string bytes;
        std::wstring expected;
    };
    // "0123456789ABCDEF" fills 32 bytes exactly, leaving no room for a terminator. The odd case
    // has 8 bytes of text and one more, which is dropped. The long text has 37 characters, 74
    // bytes, and must come back whole.
    const Case cases[] = {
        {"terminated", REG_SZ, Utf16("11.1.0.9999") + std::string(2, '\0'), L"11.1.0.9999"},
        {"32 bytes, no terminator", REG_SZ, Utf16("0123456789ABCDEF"), L"0123456789ABCDEF"},
        {"odd byte count", REG_SZ, Utf16("12.0") + "7", L"12.0"},
        {"longer than 32 bytes", REG_SZ, Utf16("12.1.0.17827 build 20240101 release x"),
         L"12.1.0.17827 build 20240101 release x"},
        {"expandable text", REG_EXPAND_SZ, Utf16("9.1") + std::string(2, '\0'), L"9.1"},
        {"terminator inside", REG_SZ, Utf16("10.8") + std::string(2, '\0') + Utf16("junk"), L"10.8"},
        {"empty", REG_SZ, "", L""},
        {"not a text", REG_DWORD, std::string("\x0b\x00\x00\x00", 4), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreVersion(c.type, c.bytes);
        EXPECT_EQ(c.expected, WpsVersion());
    }
    // A missing value reads as empty, like a stored empty one.
    RemoveVersion();
    EXPECT_EQ(L"", WpsVersion());
}

// An empty result is not kept, so the same driver finds 11.2 once it is stored; after that the
// change to 11.3 goes unnoticed.
TEST_F(PresentationTest, VersionIsKeptOnceReadAndReadAgainWhileEmpty)
{
    RemoveVersion();
    CPowerPointMgrImpl driver(CPowerPointMgrImpl::KIND_WPS, nullptr);
    EXPECT_EQ(L"", driver.GetVersion());
    StoreVersion(REG_SZ, Utf16("11.2") + std::string(2, '\0'));
    EXPECT_EQ(L"11.2", driver.GetVersion());
    StoreVersion(REG_SZ, Utf16("11.3") + std::string(2, '\0'));
    EXPECT_EQ(L"11.2", driver.GetVersion());
}

TEST_F(PresentationTest, ProgramsGiveTheirVersionsWhenAttached)
{
    // Clears what an earlier test stored, so the WPS version can only come from the start below.
    RemoveVersion();
    Install(true, true);
    ASSERT_TRUE(powerPoint->Start(2));
    ASSERT_TRUE(wps->Start(2)); // writes its version as it starts
    auto mgr = StartAutomation({powerPoint.get(), wps.get()});
    // Declared after the manager, so the lock is released before the manager is destroyed.
    CPowerPointMgr::CLock lock(*mgr);
    EXPECT_EQ(L"16.0", mgr->PowerPoint().GetVersion());
    EXPECT_EQ(L"12.1.0.17827", mgr->Wps().GetVersion());
}
