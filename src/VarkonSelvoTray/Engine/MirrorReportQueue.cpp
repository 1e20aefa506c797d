/*
 * Carries reports between threads through a mutex-guarded deque and a message-only window. The
 * first Post into an idle queue also posts a wake message; later ones only append until Deliver,
 * called by the window procedure, finds the deque empty. Without a window, Post drops every
 * report.
 */
#include "MirrorReportQueue.h"

#include "EngineLog.h"
#include "MainWndView.h"

namespace {
const wchar_t kClassName[] = L"PondraMirrorReports";
const UINT kWakeMessage = WM_APP + 16;
} // namespace

CMirrorReportQueue::CMirrorReportQueue()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    // A class left registered by an earlier queue of this process is used again.
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        ENGINE_LOG(LOG_ERROR, 1, L"CMirrorReportQueue cannot register its window class.");
        return;
    }
    // A message-only window: the wake messages sent to it can only come
    // from this process's queue, and carry nothing but the wake-up itself.
    m_hWnd = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (!m_hWnd) {
        ENGINE_LOG(LOG_ERROR, 1, L"CMirrorReportQueue cannot create its window; SDK reports are not delivered.");
        return;
    }
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CMirrorReportQueue::~CMirrorReportQueue()
{
    *m_pAlive = false;
    if (m_hWnd) {
        // A wake-up still in the message queue finds no window and is lost.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
}

bool CMirrorReportQueue::Post(std::unique_ptr<MirrorReport> report)
{
    if (!report || !m_hWnd) return false;
    bool wake = false;
    size_t waiting = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        waiting = m_waiting.size();
        if (waiting < kMaxWaiting) {
            m_waiting.push_back(std::move(report));
            // Flag and deque change under one lock, and Deliver clears the flag only on seeing the
            // deque empty. A new report is thus either picked up by the running loop or posts its
            // own wake-up.
            wake = !m_bWakePosted;
            m_bWakePosted = true;
        }
    }
    if (waiting >= kMaxWaiting) {
        ENGINE_LOG(LOG_WARN, 0, L"SDK report dropped: %u reports wait for the UI thread.", unsigned(waiting));
        return false;
    }
    // If posting fails, the report stays queued and still counts as accepted; clearing the flag
    // makes the next Post try again, and that wake-up delivers both.
    if (wake && !PostMessageW(m_hWnd, kWakeMessage, 0, 0)) {
        ENGINE_LOG(LOG_ERROR, 1, L"SDK report cannot wake the UI thread.");
        std::lock_guard<std::mutex> lock(m_lock);
        m_bWakePosted = false;
    }
    return true;
}

LRESULT CALLBACK CMirrorReportQueue::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kWakeMessage) {
        if (auto* queue = reinterpret_cast<CMirrorReportQueue*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)))
            queue->Deliver();
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

void CMirrorReportQueue::Deliver()
{
    // This local copy keeps the flag readable after the view has destroyed the queue, when
    // m_pAlive itself is gone.
    const std::shared_ptr<bool> alive = m_pAlive;
    for (;;) {
        std::unique_ptr<MirrorReport> report;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_waiting.empty()) {
                m_bWakePosted = false;
                return;
            }
            // The report is taken out under the lock but handed over after its release, so SDK
            // threads can post meanwhile and the view may destroy the queue without a held mutex.
            report = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        IMainWndView* view = m_pView;
        if (view) view->DeliverMirrorReport(std::move(report));
        // The view may have destroyed the queue and the window object.
        if (!*alive) return;
    }
}
