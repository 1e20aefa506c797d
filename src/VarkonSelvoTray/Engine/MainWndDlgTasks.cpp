// The worker-task framework and the two endless tasks (singleton event and
// tray icon).
//
// Every task runs on a thread of its own and reports only through result
// fields. Its thread handle lives in the task's field; a run that ends
// closes its own handle (never that of a newer run) and then clears its
// running byte, so the window half that polls the byte finds the results
// complete. Quitting (StopTasks) takes every handle over, wakes the endless
// tasks through an event and gives the others what is left of the quit;
// none is ended by force.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "Http/HttpCall.h"
#include "ShareRestrictedSD.h"
#include "Tray/WHTrayIcon.h"

#include <cwctype>
#include <exception>

struct CMainWndDlg::TaskInfo {
    const wchar_t* name;
    LPTHREAD_START_ROUTINE wrapper; // null for a task not built yet
    void (CMainWndDlg::*body)();
    HANDLE CMainWndDlg::*handle;
    std::atomic<BYTE> CMainWndDlg::*running; // null: the window waits for no result
    bool closesOwnHandle;                    // else the handle is closed when quitting
    bool endless;                            // ends only when quitting
    bool logsEnd;
    bool duringQuit; // may start once the quit began (the quit's own stop of the cast); no other task does
};

namespace {
const DWORD kRetryIconPeriodMs = 500;

} // namespace

bool CMainWndDlg::WaitForThread(HANDLE thread, ULONGLONG deadline)
{
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD remaining = now < deadline ? DWORD(deadline - now) : 0;
        const DWORD result = MsgWaitForMultipleObjects(1, &thread, FALSE, remaining, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

const CMainWndDlg::TaskInfo& CMainWndDlg::Task(MainWndTask task)
{
    static const TaskInfo kTasks[TASK_COUNT] = {
        {L"Check singleton", CheckSingletonTask, &CMainWndDlg::CheckSingletonTaskProc,
         &CMainWndDlg::m_hCheckSingletonThread, nullptr, false, true, true, false},
        {L"Retry set icon", RetrySetIconTask, &CMainWndDlg::RetrySetIconTaskProc, &CMainWndDlg::m_hRetrySetIconThread,
         nullptr, false, true, false, false},
        {L"Check tpcode", CheckTpcodeTask, &CMainWndDlg::CheckTpcodeTaskProc, &CMainWndDlg::m_hCheckTpcodeThread,
         &CMainWndDlg::m_bTpcodeRunning, true, false, true, false},
        {L"Start cast", StartCastTask, &CMainWndDlg::StartCastTaskProc, &CMainWndDlg::m_hStartCastThread,
         &CMainWndDlg::m_bStartCastRunning, true, false, true, false},
        {L"Stop cast", StopCastTask, &CMainWndDlg::StopCastTaskProc, &CMainWndDlg::m_hStopCastThread,
         &CMainWndDlg::m_bStopCastRunning, true, false, true, true},
        {L"Get qrcode", GetQrcodeTask, &CMainWndDlg::GetQrcodeTaskProc, &CMainWndDlg::m_hGetQrcodeThread,
         &CMainWndDlg::m_bQrcodeRunning, true, false, true, false},
        {L"Upload screen record", UploadScreenRecordTask, &CMainWndDlg::UploadScreenRecordTaskProc,
         &CMainWndDlg::m_hUploadScreenRecordThread, nullptr, true, false, true, false},
        {L"Check update", CheckUpdateTask, &CMainWndDlg::CheckUpdateTaskProc, &CMainWndDlg::m_hCheckUpdateThread,
         &CMainWndDlg::m_bUpdateRunning, true, false, true, false},
        // A failed download keeps the program running and may be tried
        // again: each run closes its own handle. It logs no end line.
        {L"Download update", DownloadUpdateTask, &CMainWndDlg::DownloadUpdateTaskProc,
         &CMainWndDlg::m_hDownloadUpdateThread, &CMainWndDlg::m_bDownloadRunning, true, false, false, false},
        {L"Capture mouse", CaptureMouseTask, &CMainWndDlg::CaptureMouseTaskProc, &CMainWndDlg::m_hCaptureMouseThread,
         nullptr, true, false, true, false},
        {L"Upload cast rect", UploadCastRectTask, &CMainWndDlg::UploadCastRectTaskProc,
         &CMainWndDlg::m_hUploadCastRectThread, nullptr, true, false, true, false},
        {L"Pause cast", PauseCastTask, &CMainWndDlg::PauseCastTaskProc, &CMainWndDlg::m_hPauseCastThread, nullptr,
         true, false, true, false},
        {L"Init mirror", InitMirrorTask, &CMainWndDlg::InitMirrorTaskProc, &CMainWndDlg::m_hInitMirrorThread,
         &CMainWndDlg::m_bInitMirrorRunning, true, false, true, false},
        {L"Apply codec", ApplyCodecTask, &CMainWndDlg::ApplyCodecTaskProc, &CMainWndDlg::m_hApplyCodecThread, nullptr,
         true, false, true, false},
        {L"Set volume", SetVolumeTask, &CMainWndDlg::SetVolumeTaskProc, &CMainWndDlg::m_hSetVolumeThread, nullptr,
         true, false, true, false},
    };
    return kTasks[task];
}

const wchar_t* CMainWndDlg::TaskName(MainWndTask task)
{
    return task >= 0 && task < TASK_COUNT ? Task(task).name : L"";
}

bool CMainWndDlg::TasksStopping()
{
    EnterCriticalSection(&m_csTasks);
    const bool stopping = m_bTasksStopping;
    LeaveCriticalSection(&m_csTasks);
    return stopping;
}

BOOL CMainWndDlg::StartTask(MainWndTask task) { return StartTaskThread(task) == TASK_STARTED; }

CMainWndDlg::StartResult CMainWndDlg::StartTaskThread(MainWndTask task)
{
    if (task < 0 || task >= TASK_COUNT) return TASK_REFUSED;
    const TaskInfo& info = Task(task);
    if (!info.wrapper) {
        ENGINE_LOG(LOG_ERROR, 0, L"%s task is not available.", info.name);
        return TASK_REFUSED;
    }
    // The check rewrites the answer's fields; the download works from them.
    if ((task == TASK_CHECK_UPDATE && m_bDownloadRunning) || (task == TASK_DOWNLOAD_UPDATE && m_bUpdateRunning)) {
        ENGINE_LOG(LOG_WARN, 0, L"%s task not started: %s runs.", info.name,
                   task == TASK_CHECK_UPDATE ? L"the download" : L"the update check");
        return TASK_REFUSED;
    }
    if (info.running && (this->*info.running).exchange(1)) {
        ENGINE_LOG(LOG_WARN, 0, L"%s task is still running, not started again.", info.name);
        return TASK_REFUSED;
    }
    TaskInputs inputs = CaptureInputs(task);
    EnterCriticalSection(&m_csTasks);
    HANDLE& field = this->*info.handle;
    // Once the quit began nothing starts but what the quit itself runs: not
    // what a start-up, a timer or a click still on its way would start.
    const bool quitting = m_bTasksStopping || (QuitBegun() && !info.duringQuit);
    const char* refusal = quitting ? "quitting" : info.endless && field ? "running" : nullptr;
    HANDLE thread = nullptr;
    if (!refusal) {
        // Suspended until its handle is in the field, so that its end always
        // finds it there.
        thread = CreateThread(nullptr, 0, info.wrapper, this, CREATE_SUSPENDED, nullptr);
        if (thread) {
            if (field) m_detachedThreads.emplace_back(task, field); // an earlier run still going
            field = thread;
            const DWORD id = GetThreadId(thread);
            m_taskInputs[id] = std::move(inputs);
            if (IsCastTask(task)) m_castTurns.push_back(id);
            ResumeThread(thread);
        }
    }
    LeaveCriticalSection(&m_csTasks);

    if (refusal) {
        if (info.running) (this->*info.running) = 0;
        ENGINE_LOG(LOG_WARN, 0, L"%s task not started: %S.", info.name, refusal);
        return TASK_REFUSED;
    }
    if (!thread) {
        if (info.running) (this->*info.running) = 0;
        std::wstring lower = info.name;
        for (wchar_t& ch : lower) ch = wchar_t(towlower(ch));
        ENGINE_LOG(LOG_ERROR, 1, L"Create %s thread failed!", lower.c_str());
        return TASK_NO_THREAD;
    }
    return TASK_STARTED;
}

DWORD CMainWndDlg::RunTask(MainWndTask task)
{
    const TaskInfo& info = Task(task);
    ENGINE_LOG(LOG_INFO, 0, L"%s task start.", info.name);
    // Quitting ends the task's requests where they wait, so that the task
    // returns by itself.
    CHttpCall::CancelScope cancel(m_hStopTasksEvent);
    // A task thread ends by its own end, never by an exception.
    try {
        (this->*info.body)();
    } catch (const std::exception& error) {
        ENGINE_LOG(LOG_ERROR, 0, L"%s task failed: %S.", info.name, error.what());
    } catch (...) {
        ENGINE_LOG(LOG_ERROR, 0, L"%s task failed.", info.name);
    }
    FinishTask(task);
    if (info.logsEnd) ENGINE_LOG(LOG_INFO, 0, L"%s task end.", info.name);
    return 0;
}

void CMainWndDlg::FinishTask(MainWndTask task)
{
    const TaskInfo& info = Task(task);
    const DWORD self = GetCurrentThreadId();
    EnterCriticalSection(&m_csTasks);
    m_taskInputs.erase(self);
    // A cast task's turn ends with it (also when it never got its turn).
    for (auto it = m_castTurns.begin(); it != m_castTurns.end(); ++it) {
        if (*it != self) continue;
        m_castTurns.erase(it);
        WakeAllConditionVariable(&m_cvCastTurn);
        break;
    }
    if (info.closesOwnHandle) {
        HANDLE& field = this->*info.handle;
        if (field && GetThreadId(field) == self) {
            CloseHandle(field);
            field = nullptr;
        } else {
            // Replaced by a newer run; once quitting began, StopTasks owns it.
            for (auto it = m_detachedThreads.begin(); it != m_detachedThreads.end(); ++it) {
                if (GetThreadId(it->second) != self) continue;
                CloseHandle(it->second);
                m_detachedThreads.erase(it);
                break;
            }
        }
    }
    if (info.running) (this->*info.running) = 0; // last: the results are complete
    LeaveCriticalSection(&m_csTasks);
}

void CMainWndDlg::StopTasks()
{
    std::vector<std::pair<MainWndTask, HANDLE>> runs;
    EnterCriticalSection(&m_csTasks);
    if (m_bTasksStopping) {
        LeaveCriticalSection(&m_csTasks);
        return;
    }
    m_bTasksStopping = true;
    for (int t = 0; t < TASK_COUNT; ++t) {
        HANDLE& field = this->*Task(MainWndTask(t)).handle;
        if (field) runs.emplace_back(MainWndTask(t), field);
        field = nullptr;
    }
    runs.insert(runs.end(), m_detachedThreads.begin(), m_detachedThreads.end());
    m_detachedThreads.clear();
    WakeAllConditionVariable(&m_cvCastTurn); // waiting cast tasks end without their turn
    LeaveCriticalSection(&m_csTasks);

    if (m_hStopTasksEvent) SetEvent(m_hStopTasksEvent);
    const ULONGLONG deadline = GetTickCount64() + QuitTimeLeft();
    std::vector<std::pair<MainWndTask, HANDLE>> late;
    for (const auto& run : runs) {
        if (WaitForThread(run.second, deadline)) CloseHandle(run.second);
        else late.push_back(run);
    }
    CloseSingletonEvent();
    if (late.empty()) return;
    // Their requests were cancelled and they still did not return. Ending
    // a thread from outside could leave a lock it holds (the log's, the
    // heap's, the loader's) taken for whatever runs after: they are left,
    // and the process ends.
    std::wstring left;
    for (const auto& run : late) {
        ENGINE_LOG(LOG_ERROR, 0, L"Quit: %s task did not end in the quit's time; it is left.", TaskName(run.first));
        // The icon's task ends with the icon's removal: that is what it left.
        const std::wstring what = run.first == TASK_RETRY_SET_ICON ? std::wstring(L"the tray icon's removal")
                                                                   : L"the " + std::wstring(TaskName(run.first)) +
                                                                         L" task";
        left += (left.empty() ? L"" : L", ") + what;
        CloseHandle(run.second);
    }
    EndProcessLeaving(left);
}

CMainWndDlg::TaskInputs CMainWndDlg::TakeInputs()
{
    TaskInputs inputs;
    EnterCriticalSection(&m_csTasks);
    const auto found = m_taskInputs.find(GetCurrentThreadId());
    if (found != m_taskInputs.end()) {
        inputs = std::move(found->second);
        m_taskInputs.erase(found);
    }
    LeaveCriticalSection(&m_csTasks);
    return inputs;
}

bool CMainWndDlg::WaitForCastTurn()
{
    const DWORD self = GetCurrentThreadId();
    EnterCriticalSection(&m_csTasks);
    while (!m_bTasksStopping && !m_castTurns.empty() && m_castTurns.front() != self)
        SleepConditionVariableCS(&m_cvCastTurn, &m_csTasks, INFINITE);
    const bool go = !m_bTasksStopping;
    LeaveCriticalSection(&m_csTasks);
    return go;
}

bool CMainWndDlg::WaitForTaskRuns(MainWndTask task, DWORD timeoutMs)
{
    // Copies of the handles: a run closes its own handle when it ends.
    std::vector<HANDLE> runs;
    const HANDLE process = GetCurrentProcess();
    EnterCriticalSection(&m_csTasks);
    std::vector<HANDLE> owned;
    if (HANDLE field = this->*Task(task).handle) owned.push_back(field);
    for (const auto& run : m_detachedThreads)
        if (run.first == task) owned.push_back(run.second);
    for (HANDLE handle : owned) {
        HANDLE copy = nullptr;
        if (DuplicateHandle(process, handle, process, &copy, SYNCHRONIZE, FALSE, 0)) runs.push_back(copy);
    }
    LeaveCriticalSection(&m_csTasks);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    bool ended = true;
    for (HANDLE run : runs) {
        if (GetThreadId(run) != GetCurrentThreadId() && !WaitForThread(run, deadline)) ended = false;
        CloseHandle(run);
    }
    return ended;
}

DWORD WINAPI CMainWndDlg::CheckSingletonTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_CHECK_SINGLETON);
}

DWORD WINAPI CMainWndDlg::RetrySetIconTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_RETRY_SET_ICON);
}

void CMainWndDlg::CheckSingletonTaskProc()
{
    SECURITY_ATTRIBUTES* attributes = deskora::GetSharedSA();
    if (!attributes) {
        ENGINE_LOG(LOG_ERROR, 0, L"Call GetSharedSA failed!");
        return;
    }
    const HANDLE event = CreateEventW(attributes, FALSE, FALSE, m_strSingletonEventName.c_str());
    if (!event) {
        ENGINE_LOG(LOG_ERROR, 1, L"Create check singleton event failed!");
        return;
    }
    m_hSingletonEvent = event;
    ENGINE_LOG(LOG_INFO, 0, L"Create check singleton event success, wait for single object.");

    const HANDLE waits[2] = {m_hStopTasksEvent, event};
    for (;;) {
        const DWORD result = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0) {
            // The quit began: a start from now on finds no event and waits
            // for this process to end (CTrayInstance).
            CloseSingletonEvent();
            ENGINE_LOG(LOG_INFO, 0, L"Singleton event closed: a start waits for this instance to end.");
            return;
        }
        if (result == WAIT_FAILED) {
            ENGINE_LOG(LOG_ERROR, 1, L"Wait for singleton event failed!");
            return;
        }
        if (result != WAIT_OBJECT_0 + 1) continue;
        // A second start while the window is still being made is not lost:
        // the view shows the window once it is there.
        if (!m_bInitDone) ENGINE_LOG(LOG_INFO, 0, L"Singleton event set before done init, show main window when ready.");
        else ENGINE_LOG(LOG_INFO, 0, L"Singleton event set, show main windown.");
        if (m_pView) m_pView->ShowTrayWindow();
        ResetEvent(event);
    }
}

void CMainWndDlg::CloseSingletonEvent()
{
    // The singleton task and StopTasks may both come here.
    if (HANDLE event = InterlockedExchangePointer(&m_hSingletonEvent, nullptr)) CloseHandle(event);
}

void CMainWndDlg::RetrySetIconTaskProc()
{
    // The only caller of the shell: what the window wants of the icon is
    // carried out here, at once, and the entry is looked at every period
    // (the shell may have lost it). The shell may hold any call as long as
    // it likes; nothing on the UI thread waits for that without a bound.
    if (!m_pView) return;
    CWHTrayIcon& icon = m_pView->GetTrayIcon();
    const HANDLE waits[2] = {m_hStopTasksEvent, icon.WishChanged()};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kRetryIconPeriodMs);
        if (woke == WAIT_OBJECT_0) break;
        if (woke == WAIT_FAILED) {
            ENGINE_LOG(LOG_ERROR, 1, L"Wait for the tray icon's changes failed!");
            break;
        }
        const CWHTrayIcon::Round round = icon.CarryOut(woke == WAIT_TIMEOUT);
        if (round.lost) ENGINE_LOG(LOG_ERROR, 1, L"Retry set icon failed.");
        if (round.addFailed) ENGINE_LOG(LOG_ERROR, 1, L"Retry create icon failed.");
    }
    // The quit began: the icon goes, and nothing adds it again. This is the
    // quit's removal; the quit waits for it within its budget.
    icon.Withdraw();
    icon.CarryOut(false);
}

CMainWndDlg::TaskInputs CMainWndDlg::CaptureInputs(MainWndTask task)
{
    // Taken on the starting thread, so that what the window half changes
    // later (another room typed, another row removed) leaves the run alone.
    TaskInputs in;
    switch (task) {
    case TASK_CHECK_TPCODE:
        in.index = m_nAddIndex;
        in.query = m_strTpcodeQuery;
        break;
    case TASK_START_CAST:
        in.index = m_nAddIndex;
        if (in.index == 0) in.screenType = SelectedScreenType();
        in.appWnd = m_hAppWnd;
        break;
    case TASK_STOP_CAST:
        in.index = m_nRemoveIndex;
        in.removed = m_RemovedScreen;
        break;
    case TASK_GET_QRCODE:
    case TASK_CAPTURE_MOUSE:
        in.mainAddress = m_Screens[0].strLanIp;
        break;
    case TASK_UPLOAD_SCREEN_RECORD: {
        in.index = m_nAddIndex;
        in.multiRoom = m_nSubscreenCount > 0 ? 1 : 0;
        bool all = m_bRecordAll;
        std::vector<RecordRoom> rooms;
        rooms.swap(m_recordRooms);
        m_bRecordAll = false;
        if (!all && rooms.empty()) {
            // Nothing pending: the room of m_nAddIndex (0: all of them).
            const ScreenInfo* screen = SelectScreen(in.index);
            if (in.index == 0) all = true;
            else if (in.index > 0 && in.index <= 4) rooms.push_back({screen->strLanIp, screen->szCode});
        }
        CollectRecordTargets(all, rooms, in.targets);
        break;
    }
    case TASK_PAUSE_CAST:
        in.pause = m_bPauseRequest;
        in.castId = m_bCasting ? m_nCastId.load() : 0;
        break;
    case TASK_APPLY_CODEC:
        in.codecMethod = SettingCopy(m_strCodecMethod).GetData();
        break;
    case TASK_DOWNLOAD_UPDATE:
        // The answer's fields belong to the update check, which may run again.
        in.url = m_strUpdateUrl;
        in.fileSize = m_nNewFileSize;
        break;
    case TASK_UPLOAD_CAST_RECT:
        in.mainAddress = m_Screens[0].strLanIp;
        in.screenType = m_eCastScreenType;
        CastRectSize(in.screenType, in.width, in.height);
        break;
    default:
        break;
    }
    return in;
}
