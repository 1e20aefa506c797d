// The adapter list on a chosen set of interfaces. This program runs only
// inside a network namespace made by tests/support/netns-run.sh; each test
// group belongs to one ctest entry whose interfaces are listed in
// CMakeLists.txt next to it. What Wine makes of a Linux interface: the
// description is the interface name, the type is Ethernet (6) for every
// Ethernet-like link, the MAC is the link's address, an interface without
// IPv4 address has the one address "0.0.0.0", and the gateway is
// "0.0.0.0" unless a default route goes through the interface.
#include "NetCards.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Set by netns-run.sh; outside a namespace of its own this program would
// look at the host's interfaces.
void ExpectOwnNamespace()
{
    ASSERT_NE("", EnvironmentValue("PONDRA_NETNS_NAME"))
        << "run this program through tests/support/netns-run.sh (see CMakeLists.txt for the interfaces)";
}

} // namespace

// eth5 (two addresses, the default route), virtual0, MyBluetooth0 and lan2
// (down, no address).
TEST(NetnsAdapters, WineReportsEveryInterface)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOwnNamespace());
    IP_ADAPTER_INFO* list = nullptr;
    ASSERT_EQ(1, GetAdaptersCaption(&list));
    const struct {
        const char* description;
        const wchar_t* mac;
        const char* address;
        const char* gateway;
    } want[] = {
        {"eth5", L"00-1A-2B-3C-4D-5E", "192.168.50.20", "192.168.50.1"},
        {"virtual0", L"02-11-22-33-44-55", "10.77.0.5", "0.0.0.0"},
        {"MyBluetooth0", L"02-00-00-00-00-B1", "10.78.0.5", "0.0.0.0"},
        {"lan2", L"0A-0B-0C-0D-0E-0F", "0.0.0.0", "0.0.0.0"},
    };
    const IP_ADAPTER_INFO* adapter = list;
    for (const auto& w : want) {
        ASSERT_NE(nullptr, adapter) << w.description;
        EXPECT_STREQ(w.description, adapter->Description);
        EXPECT_EQ(static_cast<UINT>(MIB_IF_TYPE_ETHERNET), adapter->Type) << w.description;
        EXPECT_EQ(w.mac, FormatMacAddress(*adapter)) << w.description;
        EXPECT_STREQ(w.address, adapter->IpAddressList.IpAddress.String) << w.description;
        EXPECT_STREQ(w.gateway, adapter->GatewayList.IpAddress.String) << w.description;
        adapter = adapter->Next;
    }
    EXPECT_EQ(nullptr, adapter);
    free(list);
}

TEST(NetnsAdapters, VirtualAndBluetoothEthernetCardsAreLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOwnNamespace());
    std::vector<NetCardInfo> cards;
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, GetPhysicalNetCards(cards));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    ASSERT_EQ(2u, cards.size());
    EXPECT_EQ(L"eth5", cards[0].name);
    EXPECT_EQ(NETCARD_WIRED, cards[0].kind);
    EXPECT_EQ(L"00-1A-2B-3C-4D-5E", cards[0].mac);
    EXPECT_EQ(L"unknown", cards[0].status);
    EXPECT_EQ((std::vector<std::string>{"192.168.50.20", "192.168.60.20"}), cards[0].addresses);
    EXPECT_EQ("192.168.50.1", cards[0].gateway);

    EXPECT_EQ(L"lan2", cards[1].name);
    EXPECT_EQ(NETCARD_WIRED, cards[1].kind);
    EXPECT_EQ(L"0A-0B-0C-0D-0E-0F", cards[1].mac);
    EXPECT_EQ(L"unknown", cards[1].status);
    EXPECT_EQ((std::vector<std::string>{"0.0.0.0"}), cards[1].addresses);
    EXPECT_EQ("0.0.0.0", cards[1].gateway);
}

// Loopback only: GetAdaptersInfo has no adapter to report.
TEST(NetnsNoAdapters, FailureIsWrittenToStandardOutput)
{
    ASSERT_NO_FATAL_FAILURE(ExpectOwnNamespace());
    ASSERT_EQ("", EnvironmentValue("PONDRA_NETNS"));
    IP_ADAPTER_INFO* list = reinterpret_cast<IP_ADAPTER_INFO*>(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, GetAdaptersCaption(&list));
    EXPECT_EQ("[GetAdaptersCaption] get adapters info failed.\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, list);

    std::vector<NetCardInfo> cards;
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, GetNetCard(cards));
    EXPECT_EQ("[GetAdaptersCaption] get adapters info failed.\n[GetNetCard] GetLocalAdapterInfo failed!\n",
              testing::internal::GetCapturedStdout());
    EXPECT_TRUE(cards.empty());

    // The join goes on without the adapters.
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, GetPhysicalNetCards(cards));
    EXPECT_EQ("[GetAdaptersCaption] get adapters info failed.\n[GetNetCard] GetLocalAdapterInfo failed!\n",
              testing::internal::GetCapturedStdout());
    EXPECT_TRUE(cards.empty());
}
