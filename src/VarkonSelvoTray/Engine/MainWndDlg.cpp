// Construction, paths, the view and quitting.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "File.h"
#include "Http/HttpMgr.h"
#include "SectionLock.h"
#include "Core/UIThreadSink.h"
#include "Tray/WHTrayIcon.h"

#include <shellapi.h>

#include <new>

namespace {
CHttpMgr* MakeHttpMgr(int api, int method, const std::wstring& baseUrl)
{
    return new (std::nothrow) CHttpMgr(api, method, baseUrl);
}

// The program's folder, ending in a backslash.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length < MAX_PATH ? length : 0);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The version service of the product. The deployment names its own host
// here; by default it is the local stand-in that the run command starts.
const wchar_t* const kVersionServiceUrl = L"http://127.0.0.1:50180/ps";

// The event a second start sets (CTrayInstance opens it by the same name).
const wchar_t* const kSingletonEventName = L"Global\\DESKORA_{68D86F44-167E-403b-967A-074E39AD8B33}";

// The deployment's key for the mirroring SDK: sixteen decimal digits.
const char* const kSdkKey = "3141592653589793";

// Not ExitProcess: that ends the other threads first and then runs the
// modules' detach code, which waits for any lock a left thread holds.
void EndThisProcess(UINT exitCode, const wchar_t*) { TerminateProcess(GetCurrentProcess(), exitCode); }

// A quit carried over to the UI thread.
struct QuitCall {
    CMainWndDlg* self;
    BOOL result;
};
} // namespace

const char* const CMainWndDlg::kMirrorSdkKey = kSdkKey;

CMainWndDlg::CMainWndDlg() : m_pfnMakeHttpMgr(MakeHttpMgr), m_pfnEndProcess(EndThisProcess)
{
    InitializeCriticalSection(&m_csConfig);
    InitializeCriticalSection(&m_csTasks);
    InitializeCriticalSection(&m_csMirror);
    InitializeConditionVariable(&m_cvCastTurn);
    m_hStopTasksEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hMouseStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hQuitGuard = CreateMutexW(nullptr, FALSE, nullptr);
    m_dwUIThreadId = GetCurrentThreadId();
    m_hUISink = SkinUI::CUIThreadSink::ForCurrentThread();
    m_pReportQueue = std::make_unique<CMirrorReportQueue>();
    m_CastMonitorInfo = MONITORINFO{};
    m_CastMonitorInfo.cbSize = sizeof(MONITORINFO);
    m_ExtMonitorInfo = m_CastMonitorInfo;
    m_strLanguage = L"cn";
    m_strVersionServiceUrl = kVersionServiceUrl;
    m_strSingletonEventName = kSingletonEventName;
    for (ScreenInfo& screen : m_Screens) ResetScreenInfo(&screen);
    ResetScreenInfo(&m_SpareScreen);
    ResetScreenInfo(&m_RemovedScreen);

    std::wstring dataDir;
    GetAppDataPath(dataDir);
    InitPaths(ProgramFolder(), dataDir);
}

CMainWndDlg::~CMainWndDlg()
{
    // The end of the object is the end of a quit, whichever way it began.
    BeginQuit();
    // No report may reach a callback object that is going away.
    ReleaseMirror();
    m_MirrorCB.SetQueue(nullptr);
    StopTasks(); // the mouse socket closes after this, with no task left to send on it
    if (m_hStopTasksEvent) CloseHandle(m_hStopTasksEvent);
    if (m_hMouseStopEvent) CloseHandle(m_hMouseStopEvent);
    if (m_hQuitGuard) CloseHandle(m_hQuitGuard);
    DeleteCriticalSection(&m_csMirror);
    DeleteCriticalSection(&m_csTasks);
    DeleteCriticalSection(&m_csConfig);
}

SkinUI::CUIString CMainWndDlg::SettingCopy(const SkinUI::CUIString& field)
{
    CSectionLock lock(m_csConfig);
    return field;
}

void CMainWndDlg::InitPaths(const std::wstring& exeDir, const std::wstring& dataDir)
{
    m_strExeDir = exeDir.c_str();
    m_strDefaultIni = exeDir + L"config\\Pondra.ini";
    m_strDataDir = dataDir;
    m_strUserIni = dataDir + L"config\\Pondra.ini";
    m_strTempDir = dataDir + L"temp\\";
    m_strLogDir = dataDir + L"log\\";
    // An existing folder is the usual case; a folder that cannot be made
    // shows up with the first file written into it.
    CreateDirectoryW(m_strDataDir.c_str(), nullptr);
    CreateDirectoryW((dataDir + L"config\\").c_str(), nullptr);
    CreateDirectoryW(m_strTempDir.c_str(), nullptr);
    CreateDirectoryW(m_strLogDir.c_str(), nullptr);
}

void CMainWndDlg::CopyDefaultConfig()
{
    if (IsFileExist(m_strUserIni.c_str())) return;
    if (!CopyFileW(m_strDefaultIni.c_str(), m_strUserIni.c_str(), FALSE))
        ENGINE_LOG(LOG_WARN, 1, L"Copy default config [%s] to [%s] failed.", m_strDefaultIni.c_str(),
                   m_strUserIni.c_str());
}

BOOL CMainWndDlg::QuitTray()
{
    if (GetCurrentThreadId() == m_dwUIThreadId) return QuitTrayOnUIThread();
    // The window half's handlers (the stop click) and the window calls below
    // belong on the UI thread: carry the quit over and wait for it there.
    if (TasksStopping()) {
        ENGINE_LOG(LOG_WARN, 0, L"QuitTray called while the tasks are being stopped, ignored.");
        return FALSE;
    }
    QuitCall call = {this, FALSE};
    if (!SkinUI::CUIThreadSink::SendCall(m_hUISink, QuitTrayCall, &call)) {
        ENGINE_LOG(LOG_ERROR, 0, L"QuitTray cannot reach the UI thread, quit not done.");
        return FALSE;
    }
    return call.result;
}

void CMainWndDlg::QuitTrayCall(void* context)
{
    QuitCall* call = static_cast<QuitCall*>(context);
    // It may arrive while the UI thread waits for the tasks to end.
    if (call->self->TasksStopping()) {
        ENGINE_LOG(LOG_WARN, 0, L"QuitTray called while the tasks are being stopped, ignored.");
        call->result = FALSE;
        return;
    }
    call->result = call->self->QuitTrayOnUIThread();
}

void CMainWndDlg::BeginQuit()
{
    ULONGLONG expected = 0;
    if (!m_quitBegan.compare_exchange_strong(expected, GetTickCount64())) return;
    // Requests in flight end where they wait, the endless tasks and the
    // mouse task end: nothing of them may use up the quit's budget. The
    // singleton task closes its event, so that a start from now on waits
    // for this process to end rather than waking a window that is going.
    if (m_hStopTasksEvent) SetEvent(m_hStopTasksEvent);
}

DWORD CMainWndDlg::QuitTimeLeft() const
{
    const ULONGLONG began = m_quitBegan.load();
    if (!began) return QuitBudget::kBudgetMs;
    const ULONGLONG spent = GetTickCount64() - began;
    return spent >= QuitBudget::kBudgetMs ? 0 : DWORD(QuitBudget::kBudgetMs - spent);
}

void CMainWndDlg::WaitForEndlessTasks()
{
    // The singleton task closes its event. (The icon's task ends with the
    // icon's removal, which the quit waits for in its own step.)
    if (!WaitForTaskRuns(TASK_CHECK_SINGLETON, QuitWait(QuitBudget::kStepMs)))
        ENGINE_LOG(LOG_WARN, 0, L"Quit: the singleton task did not end in time.");
}

bool CMainWndDlg::TakeQuitGuard()
{
    // The installer's start and the quit exclude each other: once the quit
    // began no installer starts, and an installer being started keeps its
    // folder. An installer start that does not return in time keeps it too.
    const DWORD guard = m_hQuitGuard ? WaitForSingleObject(m_hQuitGuard, QuitWait(QuitBudget::kStepMs)) : WAIT_FAILED;
    if (guard != WAIT_OBJECT_0 && guard != WAIT_ABANDONED) {
        ENGINE_LOG(LOG_WARN, 0, L"Quit: the installer's start holds the quit guard; the temp folder stays.");
        return false;
    }
    return true;
}

BOOL CMainWndDlg::QuitTrayOnUIThread()
{
    if (m_bQuitting.exchange(1)) {
        ENGINE_LOG(LOG_WARN, 0, L"Quit already under way, not begun again.");
        return FALSE;
    }
    BeginQuit();
    // Nothing the window polls or delays acts any more.
    if (m_pView) m_pView->StopAllTimers();
    WaitForEndlessTasks();

    bool keepTemp = true;
    if (TakeQuitGuard()) {
        keepTemp = m_bUpdateLaunched != 0;
        ReleaseMutex(m_hQuitGuard);
    }

    // The phone hears that remote control ended; the cast stops.
    if (m_bCasting && m_pView) m_pView->SendClick(L"stopscreenbtn");

    // The icon's task took the removal to the shell as the quit began; the
    // quit goes on after its step, and the removal keeps what is left of
    // the budget (StopTasks): not answered by then, it is left.
    if (m_pView && !m_pView->GetTrayIcon().RemoveIcon(QuitWait(QuitBudget::kStepMs)))
        ENGINE_LOG(LOG_WARN, 0, L"Quit: the shell did not answer the icon's removal in time.");
    // A downloaded installer waits there for its start.
    if (!keepTemp) EmptyDirectory(m_strTempDir.c_str(), nullptr, true);

    ENGINE_LOG(LOG_INFO, 0, L"Quit tray and good bye!");
    // The SDK goes within the quit's time, before the window does: the
    // system may take a while of its own over a shown window's end, and the
    // window's destruction then finds nothing left to release.
    ReleaseMirror();
    const HWND window = m_pView ? m_pView->GetMainWindow() : nullptr;
    m_bQuitClosePosted = 1;
    if (!window || !IsWindow(window)) return FALSE;
    return PostMessageW(window, WM_CLOSE, 1, 0);
}
