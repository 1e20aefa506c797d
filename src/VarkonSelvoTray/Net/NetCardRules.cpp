/*
 * Turns raw adapter records and the results of a device walk into one list of network cards,
 * judging each by its type or class and by words in its description. AppendAdapterCards has to
 * come first: it adds the adapters with an unknown status. JoinNetDevices then matches devices to
 * them by name, fills in the status and appends the devices left over. GetAdaptersCaptionWith
 * supplies the adapter list, which its caller must release with free.
 */
#include "NetCardRules.h"

#include "NetCardWords.h"
#include "StringConvert.h"

#include <cfgmgr32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

const wchar_t* const kUnknownMac = L"unkown";

namespace {

// The first request's size; larger lists are asked for once more.
const ULONG kFirstAdapterBufferSize = 648;

bool Contains(const std::wstring& text, const wchar_t* word) { return text.find(word) != std::wstring::npos; }

// Stops at the first zero or at the capacity, so a field filled to its last byte is not read past
// its end.
std::string FixedText(const char* text, size_t capacity) { return std::string(text, strnlen(text, capacity)); }

} // namespace

std::wstring UpperCopy(const std::wstring& text)
{
    std::wstring upper = text;
    if (!upper.empty())
        CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    return upper;
}

int AdapterKind(UINT type, const std::wstring& description)
{
    const std::wstring upper = UpperCopy(description);
    if (type == MIB_IF_TYPE_ETHERNET)
        return Contains(upper, L"VIRTUAL") || Contains(upper, L"BLUETOOTH") ? -1 : NETCARD_WIRED;
    // Only "VIRTUAL" rules out a wireless adapter; "BLUETOOTH" is tested for Ethernet alone.
    if (type == IF_TYPE_IEEE80211)
        return Contains(upper, L"VIRTUAL") ? -1 : NETCARD_WIRELESS;
    return -1;
}

std::wstring FormatMacBytes(const BYTE* bytes, UINT length)
{
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    if (length > MAX_ADAPTER_ADDRESS_LENGTH)
        length = MAX_ADAPTER_ADDRESS_LENGTH;
    std::wstring mac;
    for (UINT i = 0; i < length; ++i) {
        if (i > 0)
            mac += L'-';
        // The high four bits come first: 0x1A gives '1' and then 'A'. A length of 0 yields an
        // empty text.
        mac += kHex[bytes[i] >> 4];
        mac += kHex[bytes[i] & 0x0F];
    }
    return mac;
}

void AppendAdapterCards(const IP_ADAPTER_INFO* list, std::vector<NetCardInfo>& cards)
{
    for (const IP_ADAPTER_INFO* adapter = list; adapter; adapter = adapter->Next) {
        std::wstring description;
        Ansi2UnicodeS(FixedText(adapter->Description, sizeof(adapter->Description)), description);
        const int kind = AdapterKind(adapter->Type, description);
        if (kind < 0)
            continue;
        NetCardInfo card;
        card.name = description;
        card.kind = kind;
        card.mac = FormatMacBytes(adapter->Address, adapter->AddressLength);
        card.status = g_strNetStatusUnknown;
        // The first address entry is part of the record itself, so each card gets at least one
        // address text.
        for (const IP_ADDR_STRING* ip = &adapter->IpAddressList; ip; ip = ip->Next)
            card.addresses.push_back(FixedText(ip->IpAddress.String, sizeof(ip->IpAddress.String)));
        card.gateway = FixedText(adapter->GatewayList.IpAddress.String, sizeof(adapter->GatewayList.IpAddress.String));
        cards.push_back(card);
    }
}

bool IsNetCardDevice(const NetDeviceProbe& device)
{
    if (!device.statusRead || device.className != L"Net" || !device.hasDriver || !device.hasDescription)
        return false;
    const std::wstring upper = UpperCopy(device.description);
    // These are substring matches on the upper-cased text, so "WAN Miniport" is dropped, and so is
    // a name that merely contains "RAS" inside a longer word.
    for (const wchar_t* word : {L"6TO4", L"WAN", L"ISATAP", L"VIRTUAL", L"BLUETOOTH", L"RAS", L"TEREDO"}) {
        if (Contains(upper, word))
            return false;
    }
    return true;
}

bool IsDisabledDevNode(ULONG status, ULONG problem) { return (status & DN_HAS_PROBLEM) && problem == CM_PROB_DISABLED; }

// The map is taken by value, so erasing matches leaves the caller's copy whole. With cards A and B
// and devices A=enable and C=disable, A becomes "enable", B keeps its status and C is appended. Of
// two cards with the same name, only the first finds the entry.
void JoinNetDevices(std::vector<NetCardInfo>& cards, size_t first, std::map<std::wstring, std::wstring> devices)
{
    for (size_t i = first; i < cards.size(); ++i) {
        auto found = devices.find(cards[i].name);
        if (found == devices.end())
            continue;
        cards[i].status = found->second;
        devices.erase(found);
    }
    for (const auto& device : devices) {
        NetCardInfo card;
        card.name = device.first;
        card.kind = NETCARD_DEVICE_ONLY;
        card.mac = kUnknownMac;
        card.status = device.second;
        cards.push_back(card);
    }
}

int GetAdaptersCaptionWith(const GetAdaptersInfoFn& getAdaptersInfo, IP_ADAPTER_INFO** buffer)
{
    *buffer = nullptr;
    ULONG size = kFirstAdapterBufferSize;
    IP_ADAPTER_INFO* list = static_cast<IP_ADAPTER_INFO*>(malloc(size));
    ULONG result = list ? getAdaptersInfo(list, &size) : ERROR_NOT_ENOUGH_MEMORY;
    // The failed call has written the size it needs into `size`, so the second buffer is made to
    // fit. There is one retry; a second overflow counts as failure, leaving *buffer null and
    // returning 0.
    if (result == ERROR_BUFFER_OVERFLOW) {
        free(list);
        list = static_cast<IP_ADAPTER_INFO*>(malloc(size));
        result = list ? getAdaptersInfo(list, &size) : ERROR_NOT_ENOUGH_MEMORY;
    }
    if (result != ERROR_SUCCESS) {
        free(list);
        fputs("[GetAdaptersCaption] get adapters info failed.\n", stdout);
        fflush(stdout);
        return 0;
    }
    *buffer = list;
    return 1;
}
