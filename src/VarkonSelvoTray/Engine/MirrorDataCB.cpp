/*
 * Turns one SDK callback into a self-contained MirrorReport and posts it to the queue. Unknown
 * types, and runtime-data or remote-device reports with a null pointer, are dropped before
 * anything is allocated. Where lParam points to data, the data is copied into the report's own
 * fields and lParam is zeroed. The SDK gets 0 back whether the report was queued or dropped.
 */
#include "MirrorDataCB.h"

#include "MirrorReportQueue.h"

#include <cstring>
#include <memory>
#include <new>

int CMirrorDataCB::OnData(int type, WPARAM wParam, LPARAM lParam)
{
    // The atomic is read once, so a SetQueue(nullptr) from another thread cannot make the pointer
    // null between this test and the Post below.
    CMirrorReportQueue* queue = m_pQueue;
    if (!queue || !queue->Receiving()) return 0;
    if (type != mirrorsdk::MIRROR_REPORT_STATUS && type != mirrorsdk::MIRROR_REPORT_RUNTIME_DATA &&
        type != mirrorsdk::MIRROR_REPORT_REMOTE_DEVICE && type != mirrorsdk::MIRROR_REPORT_RUNNING_STATUS)
        return 0;
    if ((type == mirrorsdk::MIRROR_REPORT_RUNTIME_DATA || type == mirrorsdk::MIRROR_REPORT_REMOTE_DEVICE) && !lParam)
        return 0;
    // Nothing may leave this call into the SDK's thread, not even a failed
    // allocation.
    try {
        auto report = std::make_unique<MirrorReport>();
        report->type = type;
        report->wParam = wParam;
        report->lParam = lParam;
        if (type == mirrorsdk::MIRROR_REPORT_RUNTIME_DATA) {
            report->runtimeData.resize(mirrorsdk::kRuntimeDataWords);
            memcpy(report->runtimeData.data(), reinterpret_cast<const void*>(lParam),
                   mirrorsdk::kRuntimeDataWords * sizeof(uint32_t));
            report->lParam = 0;
        } else if (type == mirrorsdk::MIRROR_REPORT_REMOTE_DEVICE) {
            const auto* device = reinterpret_cast<const mirrorsdk::RemoteDevice*>(lParam);
            report->device.strName = device->name;
            report->device.strAddress = device->address;
            report->device.strModel = device->model;
            report->device.strVersion = device->version;
            report->device.nPort = device->port;
            report->device.nState = device->state;
            report->lParam = 0;
        } else if (type == mirrorsdk::MIRROR_REPORT_STATUS && wParam == MirrorReport::kStatusReceiverError) {
            // The receiver's text lives only during this call.
            if (lParam) {
                report->receiver = *reinterpret_cast<const std::string*>(lParam);
                report->hasReceiver = true;
            }
            // Status 17 with a null lParam is still queued, with hasReceiver false; other statuses
            // keep the SDK's lParam as it came.
            report->lParam = 0;
        }
        queue->Post(std::move(report));
    } catch (...) {
    }
    return 0;
}
