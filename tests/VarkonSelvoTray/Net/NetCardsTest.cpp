// The adapter list on what Wine reports for the machine it runs on. Wine
// lists the host's interfaces through GetAdaptersInfo (the description is
// the interface name) but has no devices of class "Net" for the device walk.
// The chosen-adapter cases run in a network namespace: NetCardsNetnsTest.
#include "NetCards.h"

#include <setupapi.h>

#include <gtest/gtest.h>

namespace {

// Present devices and how many of them are of class "Net".
void CountPresentDevices(int& present, int& net)
{
    present = net = 0;
    HDEVINFO list = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    ASSERT_NE(INVALID_HANDLE_VALUE, list);
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof(device);
    for (DWORD i = 0; SetupDiEnumDeviceInfo(list, i, &device); ++i) {
        ++present;
        wchar_t cls[64] = {};
        if (SetupDiGetDeviceRegistryPropertyW(list, &device, SPDRP_CLASS, nullptr, reinterpret_cast<BYTE*>(cls),
                                              sizeof(cls) - sizeof(wchar_t), nullptr) &&
            wcscmp(cls, L"Net") == 0)
            ++net;
    }
    SetupDiDestroyDeviceInfoList(list);
}

} // namespace

TEST(NetCards, WineHasNoNetDevicesForTheDeviceWalk)
{
    int present = 0, net = 0;
    CountPresentDevices(present, net);
    EXPECT_GT(present, 0);
    EXPECT_EQ(0, net);

    std::map<std::wstring, std::wstring> devices = {{L"kept", L"enable"}};
    EnumPhysicalNetDevices(devices);
    EXPECT_EQ((std::map<std::wstring, std::wstring>{{L"kept", L"enable"}}), devices);
}

TEST(NetCards, PhysicalCardsAreTheAdapterRecordsAppended)
{
    std::vector<NetCardInfo> fromAdapters;
    testing::internal::CaptureStdout();
    const int ok = GetNetCard(fromAdapters);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(1, ok) << output;
    EXPECT_EQ("", output);

    const NetCardInfo earlier{L"earlier", NETCARD_WIRED, L"", L"enable", {}, ""};
    std::vector<NetCardInfo> cards = {earlier};
    EXPECT_EQ(1, GetPhysicalNetCards(cards));
    ASSERT_EQ(fromAdapters.size() + 1, cards.size());
    EXPECT_EQ(L"earlier", cards[0].name);
    for (size_t i = 0; i < fromAdapters.size(); ++i) {
        const NetCardInfo& card = cards[i + 1];
        EXPECT_EQ(fromAdapters[i].name, card.name);
        EXPECT_EQ(fromAdapters[i].mac, card.mac);
        EXPECT_EQ(L"unknown", card.status);
        EXPECT_EQ(NETCARD_WIRED, card.kind); // Wine reports Ethernet only
        EXPECT_EQ(17u, card.mac.size());
        EXPECT_FALSE(card.addresses.empty());
    }
}

TEST(NetCards, CaptionBufferHoldsTheAdapterList)
{
    IP_ADAPTER_INFO* list = nullptr;
    ASSERT_EQ(1, GetAdaptersCaption(&list));
    ASSERT_NE(nullptr, list);
    int count = 0;
    for (const IP_ADAPTER_INFO* a = list; a; a = a->Next) {
        ++count;
        EXPECT_EQ(6u, a->AddressLength) << a->Description;
        EXPECT_EQ(17u, FormatMacAddress(*a).size()) << a->Description;
    }
    EXPECT_GT(count, 0);
    free(list);
}
