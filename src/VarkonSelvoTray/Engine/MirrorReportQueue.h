#pragma once
// Takes the mirroring SDK's reports from the SDK's threads to the window
// half on the UI thread. Post never waits for the UI thread: it queues the
// report and wakes the UI thread with a posted message; the UI thread hands
// the reports to the view one by one, in the order they were posted.
//
// Make and destroy it on the UI thread (the one that runs the message
// loop). Reports still queued when it is destroyed are dropped; a view
// that destroys the queue (or the window object) while it handles a report
// ends the delivery there.
#include "MirrorReport.h"

#include <windows.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class IMainWndView;

class CMirrorReportQueue {
public:
    // Reports beyond this many waiting for the UI thread are dropped (logged).
    static constexpr size_t kMaxWaiting = 256;

    CMirrorReportQueue();
    ~CMirrorReportQueue();
    CMirrorReportQueue(const CMirrorReportQueue&) = delete;
    CMirrorReportQueue& operator=(const CMirrorReportQueue&) = delete;

    // Where reports go; null: nobody receives them.
    void SetView(IMainWndView* view) { m_pView = view; }
    // True when a report posted now has a receiver: callers make no report
    // otherwise.
    bool Receiving() const { return m_pView != nullptr && m_hWnd != nullptr; }
    // Any thread. False when the report was dropped.
    bool Post(std::unique_ptr<MirrorReport> report);

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void Deliver();

    HWND m_hWnd = nullptr;
    std::atomic<IMainWndView*> m_pView{nullptr};
    std::mutex m_lock;
    std::deque<std::unique_ptr<MirrorReport>> m_waiting;
    bool m_bWakePosted = false;
    // Cleared when the queue goes, so a delivery can tell.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
