// The local-address choice on chosen adapters. This program runs only
// inside a network namespace made by tests/support/netns-run.sh; each test
// group belongs to the ctest entry whose interfaces CMakeLists.txt lists.
// Wine describes each Linux interface by its name.
#include "EngineFixture.h"
#include "JsonBodies.h"
#include "TestSupport.h"

namespace {
void ExpectOwnNamespace()
{
    ASSERT_NE("", EnvironmentValue("PONDRA_NETNS_NAME"))
        << "run this program through tests/support/netns-run.sh (see CMakeLists.txt for the interfaces)";
}
} // namespace

// Virtual0, Loopback0, Teredo0 and linklocal0 come before eth8 and eth9.
class NetnsAddress : public EngineTest {};

TEST_F(NetnsAddress, FirstAcceptableAdapterGivesAddressAndMac)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOwnNamespace());
    std::wstring ip, mac;
    ASSERT_EQ(1, CMainWndDlg::GetIPAndMacParam(ip, mac));
    EXPECT_EQ(L"192.168.80.20", ip);
    EXPECT_EQ(L"001A2B3C4D5E", mac);
    EXPECT_EQ((std::vector<std::string>{"INFO CMainWndDlg::GetIPAndMacParam find valid IP [192.168.80.20]"}),
              log->With("GetIPAndMacParam"));
}

TEST_F(NetnsAddress, AdapterWordsDecideValidity)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOwnNamespace());
    const struct {
        const char* address;
        int valid;
    } cases[] = {
        {"10.4.0.5", 0},      // Virtual0 (the adapter list leaves it out anyway)
        {"10.1.0.5", 0},      // Loopback0
        {"10.2.0.5", 0},      // Teredo0
        {"169.254.3.4", 1},   // linklocal0: only the address choice skips 169.
        {"192.168.80.20", 1}, // eth8
        {"192.168.90.20", 1}, // eth9
        {"192.168.80.21", 0}, // no adapter has it
    };
    for (const auto& c : cases) EXPECT_EQ(c.valid, CMainWndDlg::IsValidIP(c.address)) << c.address;
}

TEST_F(NetnsAddress, BodiesCarryTheChosenAddress)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOwnNamespace());
    std::wstring body;
    dlg->BuildScreenRecordJson(1, 0, L"123 456", body);
    EXPECT_NE(std::wstring::npos, body.find(L",\"client_ip\":\"192.168.80.20\",\"is_main\":\"1\",")) << Utf8(body);

    std::wstring ip, mac;
    ASSERT_EQ(1, CMainWndDlg::GetIPAndMacParam(ip, mac));
    BuildClientInfoJson(ip, mac, body);
    EXPECT_EQ(L"{\"lan_ip\":\"192.168.80.20\",\"client_mac\":\"001A2B3C4D5E\",\"is_box\":0}", body);
}

// Only adapters the choice refuses: an "ISATAP" name passes the adapter list
// but not the address check, a link-local address is skipped.
class NetnsNoAddress : public EngineTest {};

TEST_F(NetnsNoAddress, NothingAcceptableLeavesBothEmpty)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOwnNamespace());
    std::wstring ip = L"old", mac = L"old";
    EXPECT_EQ(0, CMainWndDlg::GetIPAndMacParam(ip, mac));
    EXPECT_EQ(L"", ip);
    EXPECT_EQ(L"", mac);
    EXPECT_TRUE(log->With("GetIPAndMacParam").empty());

    std::wstring body;
    dlg->BuildScreenRecordJson(0, 1, L"123 456", body);
    EXPECT_NE(std::wstring::npos, body.find(L",\"client_ip\":\"\",\"is_main\":\"0\",")) << Utf8(body);
}
