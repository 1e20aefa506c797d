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
    // A cast task inside the SDK finishes its call first.
    CSectionLock lock(m_csMirror);
    if (!m_pMirror) return;
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Release");
    m_pMirror->Release();
    mirrorsdk::IMirror::DestroyMirrorHandle(m_pMirror);
    m_pMirror = nullptr;
    m_MirrorCB.SetQueue(nullptr);
}

// Pause and resume go through the cast tasks' lock: an SDK call never
// overlaps a start, an added or removed room, a stop or the release.
int CMainWndDlg::PauseCast()
{
    CSectionLock lock(m_csMirror);
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Pause()");
    return MirrorAvailable(L"Pause") ? int(m_pMirror->Pause()) : 0;
}

int CMainWndDlg::ResumeCast()
{
    CSectionLock lock(m_csMirror);
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Resume()");
    return MirrorAvailable(L"Resume") ? int(m_pMirror->Resume()) : 0;
}
