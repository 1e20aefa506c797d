// Which adapters and devices make the list, and how the two sources join,
// with made-up records.
#include "FakeAdapterList.h"
#include "NetCardRules.h"
#include "NetCards.h"
#include "TestSupport.h"

#include <cfgmgr32.h>

#include <gmock/gmock.h>

#include <string>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const UINT kEthernet = MIB_IF_TYPE_ETHERNET; // 6
const UINT kWireless = IF_TYPE_IEEE80211;    // 71

// Converts with the machine's ANSI code page, so the expected name of a non-ASCII adapter follows
// that setting instead of being a fixed literal. With length -1 the count includes the terminating
// zero: "USB" gives n = 4, and the final resize cuts the string back to 3 characters.
std::wstring FromAnsi(const char* text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}


// The defaults, no addresses and an empty gateway, are what the tests expect of an entry known
// only from the device walk.
NetCardInfo Card(const wchar_t* name, int kind, const wchar_t* mac, const wchar_t* status,
                 std::vector<std::string> addresses = {}, const char* gateway = "")
{
    return NetCardInfo{name, kind, mac, status, std::move(addresses), gateway};
}

// Compares field by field so that a failure shows which field differs. The card's name is added to
// each message except the name check itself, which already prints both names.
void ExpectCard(const NetCardInfo& want, const NetCardInfo& got)
{
    EXPECT_EQ(want.name, got.name);
    EXPECT_EQ(want.kind, got.kind) << Narrow(want.name);
    EXPECT_EQ(want.mac, got.mac) << Narrow(want.name);
    EXPECT_EQ(want.status, got.status) << Narrow(want.name);
    EXPECT_EQ(want.addresses, got.addresses) << Narrow(want.name);
    EXPECT_EQ(want.gateway, got.gateway) << Narrow(want.name);
}

// The size check must come first and be fatal, because the loop indexes `got` with the positions
// of `want`. ASSERT_EQ leaves only this function; the calling test carries on.
void ExpectCards(const std::vector<NetCardInfo>& want, const std::vector<NetCardInfo>& got)
{
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i)
        ExpectCard(want[i], got[i]);
}

} // namespace

TEST(NetCardRules, AdapterKindByTypeAndDescription)
{
    // The interface type decides first, then the description can rule a card out. "Virtual" in any
    // letter case drops both Ethernet and wireless cards, while "Bluetooth" drops Ethernet ones
    // only: type 6 with a Bluetooth description gives -1, but type 71 with "Qualcomm Bluetooth and
    // Wireless Combo" is still wireless. Other types give -1 even when the description names an
    // ordinary network card.
    const struct {
        UINT type;
        const wchar_t* description;
        int kind;
    } cases[] = {
        {kEthernet, L"Intel(R) Ethernet Connection (7) I219-V", NETCARD_WIRED},
        {kEthernet, L"Realtek PCIe GbE Family Controller", NETCARD_WIRED},
        {kEthernet, L"VirtualBox Host-Only Ethernet Adapter", -1},
        {kEthernet, L"Hyper-V Virtual Ethernet Adapter", -1},
        {kEthernet, L"my vIrTuAl switch", -1},
        {kEthernet, L"virtual0", -1},
        {kEthernet, L"Bluetooth Device (Personal Area Network)", -1},
        {kEthernet, L"bluetooth pan", -1},
        {kEthernet, L"VMware Network Adapter VMnet8", NETCARD_WIRED}, // only the two words count
        {kEthernet, L"\u4ee5\u592a\u7f51", NETCARD_WIRED},          // "Ethernet" in Chinese
        {kEthernet, L"", NETCARD_WIRED},
        {kWireless, L"Intel(R) Wi-Fi 6 AX201 160MHz", NETCARD_WIRELESS},
        {kWireless, L"Microsoft Wi-Fi Direct Virtual Adapter", -1},
        {kWireless, L"Qualcomm Bluetooth and Wireless Combo", NETCARD_WIRELESS},
        {kWireless, L"virtual wlan", -1},
        {MIB_IF_TYPE_LOOPBACK, L"Loopback Pseudo-Interface", -1},
        {MIB_IF_TYPE_PPP, L"WAN Miniport (PPP)", -1},
        {MIB_IF_TYPE_OTHER, L"Realtek PCIe GbE Family Controller", -1},
        {IF_TYPE_TUNNEL, L"Teredo Tunneling Pseudo-Interface", -1},
        {IF_TYPE_IEEE1394, L"1394 Net Adapter", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, AdapterKind(c.type, c.description)) << c.type << " " << Narrow(c.description);
}

TEST(NetCardRules, MacAddressText)
{
    // The expected text has two upper-case hex digits per byte, leading zeros included, with a
    // dash between bytes and none at the end. `length` is kept apart from `bytes` so that a row
    // can claim more than the address field holds.
    const struct {
        std::vector<BYTE> bytes;
        UINT length;
        const wchar_t* text;
    } cases[] = {
        {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 6, L"00-1A-2B-3C-4D-5E"},
        {{0xab, 0xcd, 0xef, 0x01, 0x23, 0x45}, 6, L"AB-CD-EF-01-23-45"},
        {{0xFF}, 1, L"FF"},
        {{}, 0, L""},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 8, L"01-02-03-04-05-06-07-08"},
        // A length beyond the address field reads no further than the field.
        {{1, 2, 3, 4, 5, 6, 7, 8}, 200, L"01-02-03-04-05-06-07-08"},
    };
    for (const auto& c : cases) {
        IP_ADAPTER_INFO adapter = {};
        // The Address field holds 8 bytes, so no row may list more than that; only the claimed
        // length may go beyond it.
        memcpy(adapter.Address, c.bytes.data(), c.bytes.size());
        adapter.AddressLength = c.length;
        EXPECT_EQ(c.text, FormatMacAddress(adapter));
    }
}

TEST(NetCardRules, AdapterRecordsKeepWiredAndWirelessCardsInOrder)
{
    // Of these seven records four are kept. The Hyper-V adapter, the WAN Miniport and the
    // Bluetooth network are dropped from the start and the middle of the chain, so the walk has to
    // go on past a rejected record.
    FakeAdapterList list({
        {kEthernet, "Hyper-V Virtual Ethernet Adapter", {0x00, 0x15, 0x5D, 1, 2, 3}, {"172.20.0.1"}, "0.0.0.0"},
        {kEthernet, "Intel(R) Ethernet Connection I219-V", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
         {"192.168.1.20", "10.0.0.7", "169.254.3.4"}, "192.168.1.1"},
        {MIB_IF_TYPE_PPP, "WAN Miniport", {}, {"10.8.0.2"}, "10.8.0.1"},
        {kWireless, "Intel(R) Wi-Fi 6 AX201", {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}, {"0.0.0.0"}, "0.0.0.0"},
        {kEthernet, "Bluetooth Device (Personal Area Network)", {0xB8, 0, 0, 0, 0, 1}, {"0.0.0.0"}, "0.0.0.0"},
        {kWireless, "Bluetooth Wireless Combo", {0xC0, 0, 0, 0, 0, 2}, {"192.168.43.9"}, "192.168.43.1"},
        {kEthernet, "R\xE9seau USB", {0x02, 0, 0, 0, 0, 3}, {"192.168.2.2"}, "192.168.2.1"},
    });
    // The vector starts with one entry to show that cards are added behind what is already there
    // and the old content is left alone.
    std::vector<NetCardInfo> cards = {Card(L"already there", NETCARD_WIRED, L"", L"enable")};
    AppendAdapterCards(list.Head(), cards);
    ExpectCards({Card(L"already there", NETCARD_WIRED, L"", L"enable"),
                 Card(L"Intel(R) Ethernet Connection I219-V", NETCARD_WIRED, L"00-1A-2B-3C-4D-5E", L"unknown",
                      {"192.168.1.20", "10.0.0.7", "169.254.3.4"}, "192.168.1.1"),
                 Card(L"Intel(R) Wi-Fi 6 AX201", NETCARD_WIRELESS, L"A0-B1-C2-D3-E4-F5", L"unknown", {"0.0.0.0"},
                      "0.0.0.0"),
                 Card(L"Bluetooth Wireless Combo", NETCARD_WIRELESS, L"C0-00-00-00-00-02", L"unknown",
                      {"192.168.43.9"}, "192.168.43.1"),
                 Card(FromAnsi("R\xE9seau USB").c_str(), NETCARD_WIRED, L"02-00-00-00-00-03", L"unknown",
                      {"192.168.2.2"}, "192.168.2.1")},
                cards);
}

TEST(NetCardRules, DeviceWalkKeepsPresentNetCardsOnly)
{
    const ULONG started = DN_STARTED | DN_DRIVER_LOADED;
    // The two flags after the class tell whether the driver key and the description could be read,
    // as the rows named after them show. A disabled card is kept because the list has to report it
    // as disabled. The class must match "Net" exactly, whereas the excluded words match in any
    // letter case.
    const struct {
        const char* what;
        NetDeviceProbe device;
        bool kept;
    } cases[] = {
        {"network card", {true, started, 0, L"Net", true, true, L"Intel(R) Ethernet Connection I219-V"}, true},
        {"disabled card", {true, DN_HAS_PROBLEM, CM_PROB_DISABLED, L"Net", true, true, L"Realtek PCIe GbE"}, true},
        {"status unreadable", {false, 0, 0, L"Net", true, true, L"Intel(R) Ethernet"}, false},
        {"other class", {true, started, 0, L"Display", true, true, L"Intel(R) UHD Graphics"}, false},
        {"class in other case", {true, started, 0, L"net", true, true, L"Intel(R) Ethernet"}, false},
        {"no driver key", {true, started, 0, L"Net", false, true, L"Intel(R) Ethernet"}, false},
        {"no description", {true, started, 0, L"Net", true, false, L""}, false},
        {"6to4", {true, started, 0, L"Net", true, true, L"Microsoft 6to4 Adapter"}, false},
        {"WAN miniport", {true, started, 0, L"Net", true, true, L"WAN Miniport (IKEv2)"}, false},
        {"ISATAP", {true, started, 0, L"Net", true, true, L"Microsoft ISATAP Adapter"}, false},
        {"virtual", {true, started, 0, L"Net", true, true, L"Hyper-V Virtual Ethernet Adapter"}, false},
        {"bluetooth", {true, started, 0, L"Net", true, true, L"Bluetooth Device (RFCOMM Protocol TDI)"}, false},
        {"RAS", {true, started, 0, L"Net", true, true, L"RAS Async Adapter"}, false},
        {"teredo", {true, started, 0, L"Net", true, true, L"Teredo Tunneling Pseudo-Interface"}, false},
        // The words are looked for anywhere, so "wan" inside a name counts too.
        {"word inside a name", {true, started, 0, L"Net", true, true, L"Swansea Wireless"}, false},
        {"wireless card", {true, started, 0, L"Net", true, true, L"Intel(R) Wi-Fi 6 AX201 160MHz"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, IsNetCardDevice(c.device)) << c.what;
}

TEST(NetCardRules, DisabledMeansProblemDisabled)
{
    // Both parts are needed: the DN_HAS_PROBLEM bit in the status and CM_PROB_DISABLED as the
    // problem number. Without the bit the number is ignored, so a started device with
    // CM_PROB_DISABLED is not disabled. Further status bits, such as DN_DRIVER_LOADED, change
    // nothing.
    const struct {
        ULONG status;
        ULONG problem;
        bool disabled;
    } cases[] = {
        {DN_HAS_PROBLEM, CM_PROB_DISABLED, true},
        {DN_HAS_PROBLEM | DN_DRIVER_LOADED, CM_PROB_DISABLED, true},
        {DN_HAS_PROBLEM, CM_PROB_FAILED_START, false},
        {DN_HAS_PROBLEM, 0, false},
        {DN_STARTED, CM_PROB_DISABLED, false},
        {0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.disabled, IsDisabledDevNode(c.status, c.problem)) << c.status << " " << c.problem;
}

TEST(NetCardRules, JoinTakesTheDeviceStateAndAppendsTheRestInOrder)
{
    std::vector<NetCardInfo> cards = {
        Card(L"Before the join", NETCARD_WIRED, L"00-00-00-00-00-09", L"unknown"),
        Card(L"Intel(R) Ethernet", NETCARD_WIRED, L"00-1A-2B-3C-4D-5E", L"unknown", {"192.168.1.20"}, "192.168.1.1"),
        Card(L"Intel(R) Wi-Fi 6", NETCARD_WIRELESS, L"A0-B1-C2-D3-E4-F5", L"unknown", {"0.0.0.0"}, "0.0.0.0"),
        Card(L"USB LAN", NETCARD_WIRED, L"02-00-00-00-00-03", L"unknown", {"10.1.1.1"}, "0.0.0.0"),
        Card(L"Intel(R) Ethernet", NETCARD_WIRED, L"00-1A-2B-3C-4D-5F", L"unknown", {"10.2.2.2"}, "0.0.0.0"),
    };
    const std::map<std::wstring, std::wstring> devices = {
        {L"Before the join", L"disable"},        // outside the joined range: stays in the map
        {L"Intel(R) Ethernet", L"enable"},       // matched once: the second card of that name keeps "unknown"
        {L"intel(r) wi-fi 6", L"enable"},        // names match exactly, so this is another device
        {L"Zyxel USB Ethernet", L"disable"},
        {L"Realtek PCIe GbE", L"disable"},
        {L"Atheros Wireless", L"enable"},
    };
    // The 1 is the index of the first card to join, so card 0 is left as it is although a device
    // has its name. Card 1 takes "enable" and uses up the "Intel(R) Ethernet" entry; card 4 has
    // the same name but finds nothing left and stays "unknown".
    JoinNetDevices(cards, 1, devices);
    // The leftover order is that of the map's keys, which compare by character code: upper-case
    // letters sort before lower-case ones, so "intel(r) wi-fi 6" comes after "Zyxel USB Ethernet".
    // These entries carry "unkown" in the mac field, a different spelling from the status
    // "unknown", and the comparison is exact.
    ExpectCards(
        {
            Card(L"Before the join", NETCARD_WIRED, L"00-00-00-00-00-09", L"unknown"),
            Card(L"Intel(R) Ethernet", NETCARD_WIRED, L"00-1A-2B-3C-4D-5E", L"enable", {"192.168.1.20"},
                 "192.168.1.1"),
            Card(L"Intel(R) Wi-Fi 6", NETCARD_WIRELESS, L"A0-B1-C2-D3-E4-F5", L"unknown", {"0.0.0.0"}, "0.0.0.0"),
            Card(L"USB LAN", NETCARD_WIRED, L"02-00-00-00-00-03", L"unknown", {"10.1.1.1"}, "0.0.0.0"),
            Card(L"Intel(R) Ethernet", NETCARD_WIRED, L"00-1A-2B-3C-4D-5F", L"unknown", {"10.2.2.2"}, "0.0.0.0"),
            // Left over, in ascending order of description.
            Card(L"Atheros Wireless", NETCARD_DEVICE_ONLY, L"unkown", L"enable"),
            Card(L"Before the join", NETCARD_DEVICE_ONLY, L"unkown", L"disable"),
            Card(L"Realtek PCIe GbE", NETCARD_DEVICE_ONLY, L"unkown", L"disable"),
            Card(L"Zyxel USB Ethernet", NETCARD_DEVICE_ONLY, L"unkown", L"disable"),
            Card(L"intel(r) wi-fi 6", NETCARD_DEVICE_ONLY, L"unkown", L"enable"),
        },
        cards);
}

TEST(NetCardRules, JoinWithoutDevicesOrWithoutAdapters)
{
    std::vector<NetCardInfo> cards = {Card(L"USB LAN", NETCARD_WIRED, L"02-00-00-00-00-03", L"unknown")};
    // With no devices to match, the card keeps the status it came with.
    JoinNetDevices(cards, 0, {});
    ExpectCards({Card(L"USB LAN", NETCARD_WIRED, L"02-00-00-00-00-03", L"unknown")}, cards);

    // With no adapters the start index 0 equals the vector's size, so nothing is matched and each
    // device is appended.
    std::vector<NetCardInfo> none;
    JoinNetDevices(none, 0, {{L"Disabled card", L"disable"}});
    ExpectCards({Card(L"Disabled card", NETCARD_DEVICE_ONLY, L"unkown", L"disable")}, none);
}

namespace {

// Answers GetAdaptersInfo calls from a script: each call gets the next
// result, and an overflow asks for `askedSize` bytes.
struct ScriptedGetAdaptersInfo {
    // Needs one entry for each call the test expects, since the number of calls made so far picks
    // the result.
    std::vector<ULONG> results;
    ULONG askedSize;
    const IP_ADAPTER_INFO* content;
    std::vector<ULONG> sizesGiven;

    ULONG operator()(IP_ADAPTER_INFO* buffer, ULONG* size)
    {
        // The size is noted before an overflow overwrites it, so the list shows what the caller
        // passed in, not what it was told to use.
        sizesGiven.push_back(*size);
        const ULONG result = results[sizesGiven.size() - 1];
        if (result == ERROR_BUFFER_OVERFLOW)
            *size = askedSize;
        else if (result == ERROR_SUCCESS) {
            // Clears as many bytes as the caller claims to have, so the buffer must really be that
            // large: 648 at first, 4096 on the retry.
            memset(buffer, 0, *size);
            strcpy(buffer->Description, content->Description);
        }
        return result;
    }
};

} // namespace

TEST(NetCardRules, AdapterBufferStartsAt648BytesAndGrowsOnce)
{
    IP_ADAPTER_INFO one = {};
    strcpy(one.Description, "Intel(R) Ethernet");
    const char* const kFailure = "[GetAdaptersCaption] get adapters info failed.\n";
    // Traced for "grows once": the first call passes 648 and is told 4096, the second passes 4096
    // and succeeds. A second overflow counts as failure, and `sizes` with just two entries shows
    // that no third call is made. Any other error on the first call ends it without a retry.
    const struct {
        const char* what;
        std::vector<ULONG> results;
        int ok;
        std::vector<ULONG> sizes;
        const char* output;
    } cases[] = {
        {"fits", {ERROR_SUCCESS}, 1, {648}, ""},
        {"grows once", {ERROR_BUFFER_OVERFLOW, ERROR_SUCCESS}, 1, {648, 4096}, ""},
        {"still too small", {ERROR_BUFFER_OVERFLOW, ERROR_BUFFER_OVERFLOW}, 0, {648, 4096}, kFailure},
        {"grows, then fails", {ERROR_BUFFER_OVERFLOW, ERROR_NO_DATA}, 0, {648, 4096}, kFailure},
        {"no adapters", {ERROR_NO_DATA}, 0, {648}, kFailure},
        {"not supported", {ERROR_NOT_SUPPORTED}, 0, {648}, kFailure},
    };
    for (const auto& c : cases) {
        ScriptedGetAdaptersInfo script{c.results, 4096, &one, {}};
        // A non-null start value makes the check for null after a failure meaningful: the function
        // has to reset the pointer itself.
        IP_ADAPTER_INFO* buffer = reinterpret_cast<IP_ADAPTER_INFO*>(1);
        testing::internal::CaptureStdout();
        // std::ref passes the script itself, not a copy, so the sizes it records can be read here
        // after the call.
        const int ok = GetAdaptersCaptionWith(std::ref(script), &buffer);
        // Ends the capture begun above in every round, because GoogleTest allows only one stdout
        // capture at a time. The failure text is expected once, even after two failed calls.
        EXPECT_EQ(c.output, testing::internal::GetCapturedStdout()) << c.what;
        EXPECT_EQ(c.ok, ok) << c.what;
        EXPECT_EQ(c.sizes, script.sizesGiven) << c.what;
        if (ok) {
            ASSERT_NE(nullptr, buffer) << c.what;
            EXPECT_STREQ("Intel(R) Ethernet", buffer->Description) << c.what;
            // On success the caller owns the buffer and releases it with free, so it must come
            // from malloc or its relatives.
            free(buffer);
        } else {
            EXPECT_EQ(nullptr, buffer) << c.what;
        }
    }
}
