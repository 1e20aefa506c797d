#pragma once
// The PC's physical network adapters: the wired and wireless adapters that
// have IP configuration (IP Helper), joined with the enabled or disabled
// state of the network devices (SetupAPI and the configuration manager).
// Nothing here goes through the application's log: the IP Helper failures
// are written to the standard output, the device-walk failures to the
// debugger output.
#include "NetCardInfo.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <map>
#include <string>
#include <vector>

// Appends the adapters with IP configuration, then the network devices that
// only the device walk found (in ascending order of their description).
// Returns 1.
int GetPhysicalNetCards(std::vector<NetCardInfo>& cards);

// Appends the wired and wireless adapters of GetAdaptersInfo that are not
// virtual (status "unknown"). Returns 1, or 0 when GetAdaptersInfo failed
// (after writing "[GetNetCard] GetLocalAdapterInfo failed!" to stdout).
int GetNetCard(std::vector<NetCardInfo>& cards);

// Fills *buffer with the GetAdaptersInfo list. Returns 1 on success; the
// caller frees *buffer with free(). On failure writes
// "[GetAdaptersCaption] get adapters info failed." to stdout, leaves
// *buffer null and returns 0.
int GetAdaptersCaption(IP_ADAPTER_INFO** buffer);

// Adds description -> "enable" or "disable" for every present network
// device that is not a tunnel, WAN, virtual or Bluetooth device.
void EnumPhysicalNetDevices(std::map<std::wstring, std::wstring>& devices);

// The adapter's hardware address: upper-case hex byte pairs joined by "-".
std::wstring FormatMacAddress(const IP_ADAPTER_INFO& adapter);
