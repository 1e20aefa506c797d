// The mouse capture: while a cast runs, the cursor position in the cast
// area goes to the main box every 10 ms as one UDP datagram "x$y"
// (-20000$-20000 outside the area).
//
// The period comes from a periodic waitable timer: a sleep of 10 ms each
// pass would add the time of the pass (and, under Wine, a quarter of a
// millisecond more) to every interval. The capture task is ended and waited
// for before its socket is closed, so no datagram goes to a closed socket.
#include "MainWndDlg.h"

#include "EngineLog.h"

#include <cstdio>

namespace {
const DWORD kMouseStopWaitMs = 2000;
} // namespace

DWORD WINAPI CMainWndDlg::CaptureMouseTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_CAPTURE_MOUSE);
}

BOOL CMainWndDlg::StartMouseCapture(const char* localIp)
{
    SetEvent(m_hMouseStopEvent);
    if (!WaitForTaskRuns(TASK_CAPTURE_MOUSE, kMouseStopWaitMs))
        ENGINE_LOG(LOG_ERROR, 0, L"Capture mouse task did not end in %u ms.", unsigned(kMouseStopWaitMs));
    if (m_sMouseSocket.IsOpen()) m_sMouseSocket.CloseSocket();
    if (!m_sMouseSocket.CreateSocket()) return FALSE;
    if (!m_sMouseSocket.BindSocket(localIp)) {
        m_sMouseSocket.CloseSocket();
        return FALSE;
    }
    ResetEvent(m_hMouseStopEvent);
    return StartTask(TASK_CAPTURE_MOUSE);
}

void CMainWndDlg::ResetMouseCapture()
{
    SetEvent(m_hMouseStopEvent);
    // A quit's stop waits only a step of what is left of the quit: the
    // socket then stays open, and the tasks' stop names a task that hangs.
    const DWORD waitMs = QuitBegun() ? QuitWait(QuitBudget::kStepMs) : kMouseStopWaitMs;
    if (!WaitForTaskRuns(TASK_CAPTURE_MOUSE, waitMs)) {
        // Closing now could hand a running send a closed (or reused) socket.
        ENGINE_LOG(LOG_ERROR, 0, L"Capture mouse task did not end in %u ms, its socket stays open.",
                   unsigned(waitMs));
    } else if (m_sMouseSocket.IsOpen()) {
        m_sMouseSocket.CloseSocket();
    }
    m_CastMonitorInfo = MONITORINFO{};
    m_CastMonitorInfo.cbSize = sizeof(MONITORINFO);
    m_ExtMonitorInfo = m_CastMonitorInfo;
    m_bExtMonitorKnown = 0;
    m_rcAppWnd = RECT{};
}

POINT CMainWndDlg::MousePosition(POINT cursor)
{
    const POINT outside = {kOutsidePosition, kOutsidePosition};
    switch (m_eCastScreenType) {
    case SCREEN_TYPE_EM_MAIN:
        return cursor;
    case SCREEN_TYPE_EM_EXT: {
        const LONG right = m_CastMonitorInfo.rcMonitor.right;
        if (cursor.x <= right) return outside;
        if (!m_bExtMonitorKnown) {
            MONITORINFO info = {};
            info.cbSize = sizeof info;
            GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info);
            m_ExtMonitorInfo = info;
            m_bExtMonitorKnown = 1;
            StartTask(TASK_UPLOAD_CAST_RECT);
        }
        return POINT{cursor.x - right, cursor.y};
    }
    case SCREEN_TYPE_EM_WND: {
        RECT window;
        if (!m_hAppWnd || !GetWindowRect(m_hAppWnd, &window)) return outside;
        const bool resized = window.right - window.left != m_rcAppWnd.right - m_rcAppWnd.left ||
                             window.bottom - window.top != m_rcAppWnd.bottom - m_rcAppWnd.top;
        m_rcAppWnd = window;
        if (resized) StartTask(TASK_UPLOAD_CAST_RECT);
        if (cursor.x < window.left || cursor.x > window.right || cursor.y < window.top || cursor.y > window.bottom)
            return outside;
        return POINT{cursor.x - window.left, cursor.y - window.top};
    }
    default:
        return outside;
    }
}

void CMainWndDlg::CaptureMouseTaskProc()
{
    const TaskInputs in = TakeInputs();
    HANDLE timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    LARGE_INTEGER first;
    first.QuadPart = -LONGLONG(kMousePeriodMs) * 10000;
    if (timer && !SetWaitableTimer(timer, &first, LONG(kMousePeriodMs), nullptr, nullptr, FALSE)) {
        CloseHandle(timer);
        timer = nullptr;
    }
    if (!timer) ENGINE_LOG(LOG_WARN, 1, L"Capture mouse task has no periodic timer; it waits 10 ms each pass.");
    const HANDLE waits[3] = {m_hMouseStopEvent, m_hStopTasksEvent, timer};

    while (m_bCasting) {
        POINT cursor = {};
        GetCursorPos(&cursor);
        const POINT position = MousePosition(cursor);
        char text[32];
        const int length = snprintf(text, sizeof text, "%ld$%ld", long(position.x), long(position.y));
        m_sMouseSocket.SendTo(text, length, in.mainAddress.c_str()); // a lost datagram is followed by the next
        const DWORD woke = WaitForMultipleObjects(timer ? 3 : 2, waits, FALSE, timer ? INFINITE : kMousePeriodMs);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_OBJECT_0 + 1 || woke == WAIT_FAILED) break;
    }
    if (timer) {
        CancelWaitableTimer(timer);
        CloseHandle(timer);
    }
}
