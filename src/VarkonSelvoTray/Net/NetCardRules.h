#pragma once
// The decisions behind the adapter list, apart from the system calls that
// feed them: which adapters and devices count as physical network cards,
// how an adapter record becomes a NetCardInfo, and how the adapters and the
// devices join. Kept separate so they can be checked with made-up records.
#include "NetCardInfo.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The MAC text of a device that only the device walk found.
extern const wchar_t* const kUnknownMac;

// Upper-case copy (system case mapping), for the word filters.
std::wstring UpperCopy(const std::wstring& text);

// NETCARD_WIRED for an Ethernet adapter whose description holds neither
// "VIRTUAL" nor "BLUETOOTH", NETCARD_WIRELESS for an IEEE 802.11 adapter
// whose description does not hold "VIRTUAL" (in any letter case); -1 for
// everything else.
int AdapterKind(UINT type, const std::wstring& description);

// Hex byte pairs joined by "-"; at most MAX_ADAPTER_ADDRESS_LENGTH bytes.
std::wstring FormatMacBytes(const BYTE* bytes, UINT length);

// Appends a record (status "unknown") for every adapter of the list that
// AdapterKind keeps, in list order.
void AppendAdapterCards(const IP_ADAPTER_INFO* list, std::vector<NetCardInfo>& cards);

// What the device walk learned about one present device.
struct NetDeviceProbe {
    bool statusRead;      // CM_Get_DevNode_Status succeeded
    ULONG status;
    ULONG problem;
    std::wstring className;
    bool hasDriver;
    bool hasDescription;
    std::wstring description;
};

// A device of class "Net" (exact) with a driver key and a description that
// holds none of "6TO4", "WAN", "ISATAP", "VIRTUAL", "BLUETOOTH", "RAS",
// "TEREDO" (in any letter case), whose status could be read.
bool IsNetCardDevice(const NetDeviceProbe& device);

// DN_HAS_PROBLEM with the problem CM_PROB_DISABLED.
bool IsDisabledDevNode(ULONG status, ULONG problem);

// Joins the device walk into cards[first..]: a record whose name the map
// holds takes the map's status and the entry leaves the map; the devices
// left over are appended as device-only records in ascending order of their
// description.
void JoinNetDevices(std::vector<NetCardInfo>& cards, size_t first, std::map<std::wstring, std::wstring> devices);

// GetAdaptersCaption on a given GetAdaptersInfo (the tests give their own).
using GetAdaptersInfoFn = std::function<ULONG(IP_ADAPTER_INFO* buffer, ULONG* size)>;
int GetAdaptersCaptionWith(const GetAdaptersInfoFn& getAdaptersInfo, IP_ADAPTER_INFO** buffer);
