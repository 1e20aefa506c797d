// The mirroring SDK handle: made and initialised with the callback object
// while the window is created, released when it is destroyed; pause and
// resume of the running cast.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "MirrorSdk/mirrorsdk.h"
#include "SectionLock.h"
#include "StringConvert.h"

int CMainWndDlg::InitMirror()
{
    CSectionLock lock(m_csMirror);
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

void CMainWndDlg::ReleaseMirror()
{
    if (!ReleaseMirrorWithin(kQuitBoundMs)) EndProcessLeaving(L"the mirroring SDK");
}

bool CMainWndDlg::ReleaseMirrorWithin(DWORD boundMs)
{
    // Nothing to release; only InitMirror makes a handle, on this thread.
    if (!m_pMirror) return true;
    // The release waits for a cast task inside the SDK and then calls the
    // SDK itself: either may never return, and the quit must not wait for
    // it without a bound. The thread is not ended by force: it holds the
    // SDK lock, and the SDK's own locks, while it waits.
    const HANDLE thread = CreateThread(nullptr, 0, ReleaseMirrorThread, this, 0, nullptr);
    if (!thread) {
        ENGINE_LOG(LOG_ERROR, 1, L"Create release mirror thread failed!");
        ReleaseMirrorNow();
        return true;
    }
    const bool done = WaitForThread(thread, GetTickCount64() + boundMs);
    CloseHandle(thread);
    if (done) return true;
    const wchar_t* holder = m_pszMirrorHolder.load();
    ENGINE_LOG(LOG_ERROR, 0, L"Mirroring SDK not released within %u ms (in it: %s).", unsigned(boundMs),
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

void CMainWndDlg::EndProcessLeaving(const wchar_t* what)
{
    // The log is written through to its file with each line: the lines are
    // there before the process goes.
    ENGINE_LOG(LOG_ERROR, 0, L"Quit: %s did not return; the process ends without it.", what);
    if (m_pfnEndProcess) m_pfnEndProcess(0);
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
    if (in.pause) PauseCast();
    else ResumeCast();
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
