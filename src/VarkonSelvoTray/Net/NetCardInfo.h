#pragma once
// One network adapter of the PC, as the adapter list gives it.
#include <string>
#include <vector>

// Values of NetCardInfo::kind.
enum NetCardKind {
    NETCARD_WIRELESS = 0,   // IEEE 802.11 (interface type 71)
    NETCARD_WIRED = 1,      // Ethernet (interface type 6)
    NETCARD_DEVICE_ONLY = 2 // found by the device walk only: no MAC, no addresses
};

struct NetCardInfo {
    std::wstring name;                   // the adapter's description
    int kind;                            // NetCardKind
    std::wstring mac;                    // "00-1A-2B-3C-4D-5E", or "unkown" for a device-only record
    std::wstring status;                 // "enable", "disable" or "unknown"
    std::vector<std::string> addresses;  // IPv4 addresses, dotted, in the system's order
    std::string gateway;                 // the first gateway, dotted; empty when none
};
