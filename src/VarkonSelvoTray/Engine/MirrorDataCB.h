#pragma once
// The program's side of the mirroring SDK's reports. The SDK calls OnData
// on threads of its own; each report is copied there (what the SDK points
// to lives only during the call) and queued for the window half, which
// gets it on the UI thread (CMirrorReportQueue). OnData never waits for
// the UI thread, and makes nothing while nobody receives reports.
#include "MirrorSdk/mirrorsdk.h"

#include <atomic>

class CMirrorReportQueue;

class CMirrorDataCB : public mirrorsdk::IMirrorDataCB {
public:
    int OnData(int type, WPARAM wParam, LPARAM lParam) override;

    // Where reports go (null: nowhere). Set by InitMirror, cleared once the
    // SDK handle is released.
    void SetQueue(CMirrorReportQueue* queue) { m_pQueue = queue; }

    HWND m_hWnd = nullptr; // the main window

private:
    std::atomic<CMirrorReportQueue*> m_pQueue{nullptr};
};
