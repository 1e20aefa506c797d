#pragma once
// One report of the mirroring SDK as the window half receives it: a copy
// made on the SDK's thread, owned by whoever holds it, so it stays valid
// however late the UI thread gets to it.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The record of a remote-device report: four texts, then two numbers.
struct RemoteDeviceInfo {
    std::string strName;
    std::string strAddress;
    std::string strModel;
    std::string strVersion;
    int nPort = 0;
    int nState = 0;
};

struct MirrorReport {
    static const WPARAM kStatusReceiverError = 17; // MIRROR_STATUS_EM: lParam is the receiver's std::string*
    int type = 0; // mirrorsdk::MIRROR_REPORT_TYPE_EM
    // The SDK's values for status and running-status reports.
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::vector<uint32_t> runtimeData; // runtime-data report: the 36 words
    RemoteDeviceInfo device;           // remote-device report
    std::string receiver;              // status 17: the receiver it names
    bool hasReceiver = false;

    // The notification the report becomes, with its parameters:
    //   status          "sdkmirrorstatus"      the SDK's wParam (MIRROR_STATUS_EM) and lParam;
    //                                          for 17 (receiver device error) the std::string*
    //                                          of the receiver, 0 when the SDK named none
    //   runtime data    "sdkruntimedata"       the words (const uint32_t*), 0
    //   remote device   "sdkremotedevice"      0, the RemoteDeviceInfo*
    //   running status  "sdkrunningstatusdata" 4, the SDK's lParam
    // The pointers point into this report.
    const wchar_t* NotifyType() const;
    WPARAM NotifyWParam() const;
    LPARAM NotifyLParam() const;
};
