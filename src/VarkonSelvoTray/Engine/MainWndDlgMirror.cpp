// The mirroring SDK handle: made and initialised with the callback object
// while the window is created, released when it is destroyed; pause and
// resume of the running cast, its volume, the codec setting. Each runs on a
// cast task, in turn with the others: no two SDK calls overlap, and the UI
// thread never waits for the SDK without a bound.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "MirrorSdk/mirrorsdk.h"
#include "SectionLock.h"
#include "StringConvert.h"

int CMainWndDlg::InitMirror()
{
    CMirrorHold hold(*this, L"Init mirror");
    if (m_pMirror) return 1;
    std::string logDir, dataDir;
    Unicode2AnsiS(m_strLogDir, logDir);
    Unicode2AnsiS(m_strDataDir, dataDir);

    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::GetMirrorHandle");
    mirrorsdk::IMirror* handle = nullptr;
    const int created = mirrorsdk::IMirror::CreateMirrorHandle(&handle);
    if (created != mirrorsdk::MIRROR_RETURN_SUCCESS || !handle) {
        ENGINE_LOG(LOG_ERROR, 0, L"Call IMirror::GetMirrorHandle failed.");
        return 0;
    }
    m_pMirror = handle;
    m_MirrorCB.m_hWnd = m_pView ? m_pView->GetMainWindow() : nullptr;
    m_MirrorCB.SetQueue(m_pReportQueue.get());

    m_pMirror->SetDataPath(dataDir);
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Init");
    const int status = m_pMirror->Init(&m_MirrorCB);
    m_pMirror->SetStartupOptionA(0x1E00000, 0);
    m_pMirror->SetStartupOptionB(3, 0);
    m_pMirror->SetStartupOptionC(3);
    m_pMirror->SetLogPath(logDir);
    if (status != mirrorsdk::MIRROR_RETURN_SUCCESS) {
        ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Init failed!");
        return 0;
    }
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Init succeed!");
    return 1;
}

DWORD WINAPI CMainWndDlg::InitMirrorTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_INIT_MIRROR);
}

void CMainWndDlg::InitMirrorTaskProc()
{
    if (!WaitForCastTurn()) {
        ENGINE_LOG(LOG_WARN, 0, L"Init mirror not done: quitting.");
        return;
    }
    if (!InitMirror()) ENGINE_LOG(LOG_ERROR, 0, L"Init mirrorsdk SDK failed!");
}

BOOL CMainWndDlg::StartInitMirror()
{
    if (m_pMirror) return TRUE;
    if (StartTask(TASK_INIT_MIRROR)) return TRUE;
    ENGINE_LOG(LOG_ERROR, 0, L"Create init mirror thread failed!");
    return FALSE;
}

void CMainWndDlg::ReleaseMirror()
{
    if (!ReleaseMirrorWithin(QuitTimeLeft())) EndProcessLeaving(L"the mirroring SDK");
}

bool CMainWndDlg::ReleaseMirrorWithin(DWORD boundMs)
{
    // A release an earlier call left running is waited for again.
    HANDLE thread = m_hReleaseThread;
    if (!thread) {
        // Nothing to release: no handle, and none on its way (the
        // initialisation makes it on its task).
        if (!m_pMirror && !m_bInitMirrorRunning) return true;
        // The release waits for a cast task inside the SDK and then calls
        // the SDK itself: either may never return, and the quit must not
        // wait for it without a bound. The thread is not ended by force: it
        // holds the SDK lock, and the SDK's own locks, while it waits.
        thread = CreateThread(nullptr, 0, ReleaseMirrorThread, this, 0, nullptr);
        if (!thread) {
            // Not released on this thread instead: it would wait for the SDK
            // without a bound. The SDK is left.
            ENGINE_LOG(LOG_ERROR, 1, L"Create release mirror thread failed!");
            return false;
        }
        m_hReleaseThread = thread;
    }
    if (WaitForThread(thread, GetTickCount64() + boundMs)) {
        CloseHandle(thread);
        m_hReleaseThread = nullptr;
        return true;
    }
    const wchar_t* holder = m_pszMirrorHolder.load();
    ENGINE_LOG(LOG_ERROR, 0, L"Mirroring SDK not released in the quit's time (in it: %s).",
               holder ? holder : L"nobody");
    return false;
}

DWORD WINAPI CMainWndDlg::ReleaseMirrorThread(LPVOID param)
{
    static_cast<CMainWndDlg*>(param)->ReleaseMirrorNow();
    return 0;
}

void CMainWndDlg::ReleaseMirrorNow()
{
    // A cast task inside the SDK finishes its call first.
    CSectionLock lock(m_csMirror);
    if (!m_pMirror) return;
    m_pszMirrorHolder = L"IMirror::Release";
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Release");
    m_pMirror->Release();
    m_pszMirrorHolder = L"IMirror::DestroyMirrorHandle";
    mirrorsdk::IMirror::DestroyMirrorHandle(m_pMirror);
    m_pMirror = nullptr;
    m_MirrorCB.SetQueue(nullptr);
    m_pszMirrorHolder = nullptr;
}

void CMainWndDlg::EndProcessLeaving(const std::wstring& what)
{
    // The log is written through to its file with each line: the line is
    // there before the process goes, and it is the last one.
    ENGINE_LOG(LOG_ERROR, 0, L"Quit: %s did not return within the quit's %u ms; the process ends with exit code %u.",
               what.c_str(), unsigned(QuitBudget::kBudgetMs), unsigned(QuitBudget::kForcedEndExitCode));
    if (m_pfnEndProcess) m_pfnEndProcess(QuitBudget::kForcedEndExitCode, what.c_str());
}

DWORD WINAPI CMainWndDlg::PauseCastTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_PAUSE_CAST);
}

BOOL CMainWndDlg::StartPauseTask(bool pause)
{
    m_bPauseRequest = pause;
    return StartTask(TASK_PAUSE_CAST);
}

void CMainWndDlg::PauseCastTaskProc()
{
    const TaskInputs in = TakeInputs();
    if (!WaitForCastTurn()) {
        ENGINE_LOG(LOG_WARN, 0, L"%s cast not done: quitting.", in.pause ? L"Pause" : L"Resume");
        return;
    }
    // A pause asked for during a stop that took its time belongs to the cast
    // that ended: it must not reach the SDK after the stop, nor the next cast.
    if (!in.castId || !m_bCasting || m_nCastId != in.castId) {
        ENGINE_LOG(LOG_WARN, 0, L"%s cast not done: the cast it was asked for has ended.",
                   in.pause ? L"Pause" : L"Resume");
        return;
    }
    if (in.pause) PauseCast();
    else ResumeCast();
}

DWORD WINAPI CMainWndDlg::SetVolumeTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_SET_VOLUME);
}

BOOL CMainWndDlg::RequestVolume(int volume)
{
    m_nVolumeRequest = volume;
    // A task waiting for its turn sets the latest value when it gets it.
    if (m_bVolumePending.exchange(true)) return TRUE;
    if (StartTask(TASK_SET_VOLUME)) return TRUE;
    m_bVolumePending = false;
    return FALSE;
}

void CMainWndDlg::SetVolumeTaskProc()
{
    const bool turn = WaitForCastTurn();
    // From here on a request starts a task of its own.
    m_bVolumePending = false;
    if (!turn) {
        ENGINE_LOG(LOG_WARN, 0, L"Set volume not done: quitting.");
        return;
    }
    CMirrorHold hold(*this, L"Set volume task");
    const int volume = m_nVolumeRequest;
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::SetVolume(%d)", volume);
    if (MirrorAvailable(L"SetVolume")) {
        const int status = m_pMirror->SetVolume(volume);
        if (status != mirrorsdk::MIRROR_RETURN_SUCCESS)
            ENGINE_LOG(LOG_ERROR, 0, L"Call IMirror::SetVolume failed return [%d]", status);
    }
}

// Pause and resume go through the cast tasks' lock: an SDK call never
// overlaps a start, an added or removed room, a stop or the release.
int CMainWndDlg::PauseCast()
{
    CMirrorHold hold(*this, L"Pause cast");
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Pause()");
    return MirrorAvailable(L"Pause") ? int(m_pMirror->Pause()) : 0;
}

int CMainWndDlg::ResumeCast()
{
    CMirrorHold hold(*this, L"Resume cast");
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Resume()");
    return MirrorAvailable(L"Resume") ? int(m_pMirror->Resume()) : 0;
}
