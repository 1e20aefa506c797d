/*
 * Translates a stored report into the name and parameters of a window notification, each method
 * switching on the report's type. The pointers returned refer to the report's own members, so it
 * must stay alive and unchanged until the notification has been handled.
 */
#include "MirrorReport.h"

#include "MirrorSdk/mirrorsdk.h"

const wchar_t* MirrorReport::NotifyType() const
{
    switch (type) {
    case mirrorsdk::MIRROR_REPORT_STATUS: return L"sdkmirrorstatus";
    case mirrorsdk::MIRROR_REPORT_RUNTIME_DATA: return L"sdkruntimedata";
    case mirrorsdk::MIRROR_REPORT_REMOTE_DEVICE: return L"sdkremotedevice";
    case mirrorsdk::MIRROR_REPORT_RUNNING_STATUS: return L"sdkrunningstatusdata";
    default: return L"";
    }
}

WPARAM MirrorReport::NotifyWParam() const
{
    switch (type) {
    case mirrorsdk::MIRROR_REPORT_RUNTIME_DATA: return reinterpret_cast<WPARAM>(runtimeData.data());
    case mirrorsdk::MIRROR_REPORT_REMOTE_DEVICE: return 0;
    case mirrorsdk::MIRROR_REPORT_RUNNING_STATUS: return 4;
    default: return wParam;
    }
}

LPARAM MirrorReport::NotifyLParam() const
{
    switch (type) {
    case mirrorsdk::MIRROR_REPORT_RUNTIME_DATA: return 0;
    case mirrorsdk::MIRROR_REPORT_REMOTE_DEVICE: return reinterpret_cast<LPARAM>(&device);
    case mirrorsdk::MIRROR_REPORT_STATUS:
        // hasReceiver decides, not the text: a receiver named with an empty string still gives a
        // pointer.
        if (wParam == kStatusReceiverError) return hasReceiver ? reinterpret_cast<LPARAM>(&receiver) : 0;
        return lParam;
    default: return lParam;
    }
}
