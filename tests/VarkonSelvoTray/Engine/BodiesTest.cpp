// The JSON bodies, byte for byte, the record id and the time text; the
// local address as Wine reports this machine's adapters.
#include "EngineFixture.h"
#include "JsonBodies.h"

#include <cwctype>

// Empty values keep their members in the body, and is_box is a bare number, unlike the quoted
// strings beside it.
TEST(JsonBodiesTest, PairingRequest)
{
    std::wstring body;
    BuildClientInfoJson(L"192.168.50.20", L"001A2B3C4D5E", body);
    EXPECT_EQ(L"{\"lan_ip\":\"192.168.50.20\",\"client_mac\":\"001A2B3C4D5E\",\"is_box\":0}", body);
    BuildClientInfoJson(L"", L"", body);
    EXPECT_EQ(L"{\"lan_ip\":\"\",\"client_mac\":\"\",\"is_box\":0}", body);
}

TEST(JsonBodiesTest, CastRectangle)
{
    // The type counts from 0 while ms_type counts from 1, so 0 gives "1" and 2 gives "3". A type
    // outside 0 to 2 gives an empty ms_type, but the sizes are still written as they came, even
    // -5.
    const struct {
        int type, width, height;
        const wchar_t* body;
    } cases[] = {
        {0, 1920, 1080, L"{\"ms_type\":\"1\",\"ms_width\":\"1920\",\"ms_height\":\"1080\"}"},
        {1, 2560, 1440, L"{\"ms_type\":\"2\",\"ms_width\":\"2560\",\"ms_height\":\"1440\"}"},
        {2, 800, 600, L"{\"ms_type\":\"3\",\"ms_width\":\"800\",\"ms_height\":\"600\"}"},
        {-1, 0, 0, L"{\"ms_type\":\"\",\"ms_width\":\"0\",\"ms_height\":\"0\"}"},
        {3, -5, 7, L"{\"ms_type\":\"\",\"ms_width\":\"-5\",\"ms_height\":\"7\"}"},
    };
    for (const auto& c : cases) {
        std::wstring body;
        BuildCastRectJson(c.type, c.width, c.height, body);
        EXPECT_EQ(std::wstring(c.body), body) << c.type;
    }
}

TEST(JsonBodiesTest, StringValuesAreEscaped)
{
    const struct {
        const wchar_t* text;
        const wchar_t* escaped;
    } cases[] = {
        {L"plain 会议室 ~!@#$%^&*()", L"plain 会议室 ~!@#$%^&*()"},
        {L"say \"hi\"", L"say \\\"hi\\\""},
        {L"C:\\temp\\", L"C:\\\\temp\\\\"},
        {L"a\nb\rc\td\be\ff", L"a\\nb\\rc\\td\\be\\ff"},
        {L"\x01\x1f\x7f/", L"\\u0001\\u001f\x7f/"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.escaped), JsonEscape(c.text)) << Utf8(c.text);
    // Once more through a body builder, to show that it escapes its values itself and callers pass
    // them raw.
    std::wstring body;
    BuildClientInfoJson(L"1.2.3.4\"", L"AB\\", body);
    EXPECT_EQ(L"{\"lan_ip\":\"1.2.3.4\\\"\",\"client_mac\":\"AB\\\\\",\"is_box\":0}", body);
}

TEST(JsonBodiesTest, RecordIdsHaveElevenDigitsAndRepeatWithinASecond)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const time_t before = time(nullptr);
        std::wstring first, second;
        MakeRecordId(first);
        MakeRecordId(second);
        // Ids are compared only if both were made within the same second; otherwise the attempt is
        // dropped without judging it.
        if (time(nullptr) != before) continue; // a second boundary fell in between
        ASSERT_EQ(11u, first.size());
        for (wchar_t ch : first) EXPECT_TRUE(iswdigit(ch)) << Utf8(first);
        EXPECT_EQ(first, second);
        return;
    }
    FAIL() << "no two ids made within one second";
}

TEST(JsonBodiesTest, TimeText)
{
    // The clock is read before and after the call, and either reading may match, because the
    // second can turn in between. The 19 characters are the date (10), a space and the time (8).
    std::wstring text;
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    EXPECT_EQ(1, GetLocalTimeString(text));
    GetLocalTime(&after);
    ASSERT_EQ(19u, text.size());
    wchar_t expected[2][32];
    for (int i = 0; i < 2; ++i) {
        const SYSTEMTIME& t = i ? after : before;
        swprintf(expected[i], 32, L"%04u-%02u-%02u %02u:%02u:%02u", unsigned(t.wYear), unsigned(t.wMonth),
                 unsigned(t.wDay), unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
    }
    EXPECT_TRUE(text == expected[0] || text == expected[1]) << Utf8(text);
}

// The screen record as it goes to a box: every member in its order.
std::wstring ExpectedScreenRecord(const std::wstring& id, const wchar_t* category, const std::wstring& user,
                                  const std::wstring& code, const std::wstring& version, const std::wstring& system,
                                  const std::wstring& ip, const wchar_t* isMain, const std::wstring& time)
{
    // The values are joined as they are, so a caller whose text needs escaping passes it escaped
    // already. Only client_category is an unquoted number.
    return L"{\"record_id\":\"" + id + L"\",\"category\":\"" + category + L"\",\"username\":\"" + user +
           L"\",\"tp_code\":\"" + code + L"\",\"client_soft_ver\":\"" + version + L"\",\"client_sys_ver\":\"" +
           system + L"\",\"client_ip\":\"" + ip + L"\",\"is_main\":\"" + isMain +
           L"\",\"client_category\":3,\"tp_time\":\"" + time + L"\"}";
}

// Builds the record until the id and the time around it agree (no second
// boundary in between); the body and the id and time it must carry.
void BuildRecord(CMainWndDlg& dlg, int isMain, int multiRoom, const wchar_t* code, std::wstring& body,
                 std::wstring& id, std::wstring& time)
{
    // The id and time are taken on both sides of the build. If neither changed, the body must
    // carry the same ones, and the caller can compare it byte for byte.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::wstring id2, time2;
        MakeRecordId(id);
        GetLocalTimeString(time);
        dlg.BuildScreenRecordJson(isMain, multiRoom, code, body);
        MakeRecordId(id2);
        GetLocalTimeString(time2);
        if (id == id2 && time == time2) return;
    }
    ADD_FAILURE() << "no record built within one second";
}

TEST_F(EngineTest, ScreenRecordBody)
{
    dlg->m_strUserName = L"ann@corp.example";
    dlg->m_strFileVersion = L"1.0.0.12";
    std::wstring ip, mac, system;
    // The result is not checked: without an acceptable adapter ip is empty, and the body is then
    // expected to carry an empty client_ip.
    CMainWndDlg::GetIPAndMacParam(ip, mac);
    CMainWndDlg::GetWindowsVersionName(system);
    ASSERT_EQ(L"Windows 10", system);

    std::wstring body, id, time;
    // The main room of a single-room cast: is_main "1" and category "1". The code loses its space,
    // so "123 456" is sent as 123456.
    BuildRecord(*dlg, 1, 0, L"123 456", body, id, time);
    EXPECT_EQ(ExpectedScreenRecord(id, L"1", L"ann@corp.example", L"123456", L"1.0.0.12", system, ip, L"1", time), body);
    // A further room of a cast with several: is_main "0" and category "2".
    BuildRecord(*dlg, 0, 1, L"234 567", body, id, time);
    EXPECT_EQ(ExpectedScreenRecord(id, L"2", L"ann@corp.example", L"234567", L"1.0.0.12", system, ip, L"0", time), body);

    // A user name with a quote and a backslash stays one JSON string.
    dlg->m_strUserName = L"a\"b\\c";
    // The dialog holds the raw name; the expected text below has it escaped.
    BuildRecord(*dlg, 1, 0, L"123 456", body, id, time);
    EXPECT_EQ(ExpectedScreenRecord(id, L"1", L"a\\\"b\\\\c", L"123456", L"1.0.0.12", system, ip, L"1", time), body);
}

TEST_F(EngineTest, LocalAddressAsWineReportsThisMachine)
{
    // Filled with "old" so that the test can tell a cleared result from an untouched one. What is
    // found depends on the machine, so both outcomes are accepted, each with its own checks.
    std::wstring ip = L"old", mac = L"old";
    const int found = CMainWndDlg::GetIPAndMacParam(ip, mac);
    if (!found) {
        EXPECT_EQ(L"", ip);
        EXPECT_EQ(L"", mac);
        return;
    }
    // An address of an adapter that IsValidIP accepts, and its MAC as
    // twelve upper-case hexadecimal digits.
    EXPECT_EQ(1, CMainWndDlg::IsValidIP(std::string(ip.begin(), ip.end())));
    EXPECT_NE(0u, ip.find(L'.'));
    ASSERT_EQ(12u, mac.size()) << Utf8(mac);
    // The second condition rejects a to f but lets digits through, as they are not lower case.
    for (wchar_t ch : mac) EXPECT_TRUE(iswxdigit(ch) && !iswlower(ch)) << Utf8(mac);
    EXPECT_EQ(1u, log->With("INFO CMainWndDlg::GetIPAndMacParam find valid IP [" + Utf8(ip) + "]").size());
}

TEST_F(EngineTest, AnAddressNoAdapterHasIsNotValid)
{
    // This address lies in a block reserved for documentation, so no real adapter should have it.
    EXPECT_EQ(0, CMainWndDlg::IsValidIP("203.0.113.250"));
    EXPECT_EQ(0, CMainWndDlg::IsValidIP(""));
}
