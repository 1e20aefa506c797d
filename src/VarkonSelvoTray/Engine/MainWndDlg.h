#pragma once
// CMainWndDlg, engine half: the state that casting needs and the operations
// on it, without a window. The window half reaches the engine through the
// public fields and operations below; the engine reaches the window only
// through IMainWndView (MainWndView.h).
//
// Sources, by concern:
//   MainWndDlg.cpp         construction, paths, the view, quitting
//   MainWndDlgSystem.cpp   own file version, data folder, Windows version,
//                          virtual monitor driver, master volume
//   MainWndDlgConfig.cpp   "Pondra.ini", the server URL, the start-up settings
//   MainWndDlgScreens.cpp  screen records: selection, duplicate codes, query
//   MainWndDlgAddress.cpp  local address and the screen-record body
//   MainWndDlgTasks.cpp    the worker-task framework and the endless tasks
//   MainWndDlgTpcode.cpp   the cast-code check
//   MainWndDlgUpdate.cpp   the update check
//   MainWndDlgDownload.cpp the installer's download and start
//   MainWndDlgMirror.cpp   the mirroring SDK handle, pause and resume
//   MainWndDlgCast.cpp     the cast tasks: start, add, remove, stop
//   MainWndDlgPairing.cpp  the pairing request
//   MainWndDlgUpload.cpp   the screen-record and cast-rectangle uploads
//   MainWndDlgMouse.cpp    the mouse capture and its UDP socket
//
// Threads: construct the object on the UI thread (the thread that runs the
// message loop); QuitTray called from another thread is carried over to it.
// Worker tasks write result fields and clear their running byte last; the
// window half reads a result only after the running byte went back to 0.
// A task's inputs (screen index, codes, screen type, ...) are taken when it
// is started, on the starting thread; the settings strings are read under
// the settings lock. Every call into the mirroring SDK runs on a cast task
// (its initialisation, the codec, start, stop, rooms, pause, the volume),
// one at a time, in the order they were started; the UI thread never waits
// for them without a bound. The SDK's reports reach the view on the UI
// thread (MainWndView.h).
//
// Quitting: QuitTray begins the quit; from then on every wait of it takes
// what is left of one budget (QuitBudget.h). Nothing is ended by force: a
// task or an SDK that has not returned when the budget is spent is left,
// the log names it, and the process ends itself (EndProcessLeaving).
#include <windows.h>

#include "Net/Socket.h"

#include "MainWndView.h"
#include "MirrorDataCB.h"
#include "MirrorReportQueue.h"
#include "Resource.h"
#include "MirrorReceiver.h"
#include "QuitBudget.h"
#include "ScreenInfo.h"
#include "ScreenTypes.h"
#include "Utils/UIString.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirrorsdk {
class IMirror;
}
class CHttpClient;
class CHttpMgr;
struct cJSON;

// The worker tasks, in the order of their thread-handle fields.
enum MainWndTask {
    TASK_CHECK_SINGLETON,
    TASK_RETRY_SET_ICON,
    TASK_CHECK_TPCODE,
    TASK_START_CAST,
    TASK_STOP_CAST,
    TASK_GET_QRCODE,
    TASK_UPLOAD_SCREEN_RECORD,
    TASK_CHECK_UPDATE,
    TASK_DOWNLOAD_UPDATE,
    TASK_CAPTURE_MOUSE,
    TASK_UPLOAD_CAST_RECT,
    TASK_PAUSE_CAST,
    TASK_INIT_MIRROR,
    TASK_APPLY_CODEC,
    TASK_SET_VOLUME,
    TASK_COUNT
};

// Results of the cast-code check (m_nTpcodeResult).
enum TPCODE_RESULT_EM {
    TPCODE_RESULT_DONE = 0,
    TPCODE_RESULT_NO_REQUEST = 1,     // the request manager could not be made
    TPCODE_RESULT_REQUEST_FAILED = 2, // no answer with HTTP 200
    TPCODE_RESULT_SERVER_STATUS = 3,  // server check: "status" not 200
    TPCODE_RESULT_CODE_STATUS = 4,    // code check: "status" not 200
    TPCODE_RESULT_NO_LIST = 5,        // no usable list, or the added code does not match
};

// Results of the start-cast task (m_nStartCastResult).
enum START_CAST_RESULT_EM {
    START_CAST_RESULT_DONE = 0,             // started, or the room added
    START_CAST_RESULT_MAIN_NOT_MATCHED = 1, // the main box was not matched
    START_CAST_RESULT_SUB_NOT_MATCHED = 2,  // the added room was not matched
    START_CAST_RESULT_SCREEN_TYPE = 3,      // the SDK refused the screen type
    START_CAST_RESULT_SDK_REFUSED = 4,      // the SDK refused the start or the added room (or there is no SDK)
    START_CAST_RESULT_LIST_FULL = 5,        // the room was not added: four rooms receive already
};

// Results of the stop-cast task (m_nStopCastResult).
enum STOP_CAST_RESULT_EM {
    STOP_CAST_RESULT_DONE = 0,           // stopped, or the room removed
    STOP_CAST_RESULT_REMOVE_REFUSED = 1, // the SDK refused to remove the room; it still receives
    STOP_CAST_RESULT_NOT_RECEIVING = 2,  // the room to remove is not among the receivers
};

// Results of the pairing request (m_nQrcodeResult).
enum QRCODE_RESULT_EM {
    QRCODE_RESULT_DONE = 0,
    QRCODE_RESULT_NO_REQUEST = 1,     // the request manager could not be made
    QRCODE_RESULT_REQUEST_FAILED = 2, // no answer with HTTP 200
    QRCODE_RESULT_STATUS = 3,         // "status" not 201 (it is in m_nQrcodeStatus)
    QRCODE_RESULT_NO_ADDRESS = 4,     // no local address to pair with; nothing was sent
    QRCODE_RESULT_BAD_ANSWER = 5,     // the answer lacks a member of the pairing settings
};

// Results of the update check (m_nCheckUpdateResult).
enum UPDATE_RESULT_EM {
    UPDATE_RESULT_ANSWERED = 0,   // the service answered; m_bHaveNew tells
    UPDATE_RESULT_NOT_ASKED = 1,  // no thread or no request manager
    UPDATE_RESULT_NO_ANSWER = 2,  // no answer with HTTP 200
    UPDATE_RESULT_BAD_ANSWER = 3, // "status" not 200, or no version in it
};

// Results of the installer download (m_nDownloadResult). Every result but
// the first leaves the program running and no partial file behind.
enum DOWNLOAD_RESULT_EM {
    DOWNLOAD_RESULT_STARTED = 0,     // the installer runs; the program quits
    DOWNLOAD_RESULT_NO_CLIENT = 1,   // no HTTP client could be made
    DOWNLOAD_RESULT_NO_ANSWER = 2,   // no connection, or the request failed
    DOWNLOAD_RESULT_HTTP_STATUS = 3, // answered with an HTTP status other than 200
    DOWNLOAD_RESULT_NOT_SAVED = 4,   // the body was cut off or could not be written
    DOWNLOAD_RESULT_WRONG_SIZE = 5,  // the file's size is not the answer's "filesize"
    DOWNLOAD_RESULT_NOT_OPENED = 6,  // the downloaded installer could not be started
};

class CMainWndDlg {
public:
    // Timers of the window half that the engine arms or kills.
    static constexpr UINT kTimerStartup = 18;     // one-shot, on "closebtn"
    static constexpr UINT kTimerCheckUpdate = 19; // polls the update check, on "configupdatebtn"
    static constexpr UINT kTimerElapseMs = 100;
    static constexpr int kScreenCount = 6;   // main screen, four sub-screens, one never selected
    static constexpr int kReceiverCount = 4;
    static constexpr UINT kAppIconId = IDI_APP_ICON;
    // Text colour of a code edit whose code repeats another one.
    static constexpr DWORD kErrorTextColor = 0xFFFF4962;
    // The key this program holds for the mirroring SDK.
    static const char* const kMirrorSdkKey;
    // Period of the mouse datagrams.
    static constexpr DWORD kMousePeriodMs = 10;
    // Sent for a cursor outside the cast area.
    static constexpr int kOutsidePosition = -20000;

    CMainWndDlg();
    virtual ~CMainWndDlg();
    CMainWndDlg(const CMainWndDlg&) = delete;
    CMainWndDlg& operator=(const CMainWndDlg&) = delete;

    // The window half's services; null while there is no window. Set it
    // before the first task starts: the tasks read it without a lock.
    void SetView(IMainWndView* view)
    {
        m_pView = view;
        if (m_pReportQueue) m_pReportQueue->SetView(view);
    }
    IMainWndView* GetView() const { return m_pView; }

    // --- paths (MainWndDlg.cpp) ---
    // Program folder and data folder, each ending in a backslash; fills the
    // other paths from them and creates the data folder and its subfolders.
    void InitPaths(const std::wstring& exeDir, const std::wstring& dataDir);
    // The user's settings file made from the default copy beside the program
    // when it is missing; an existing one is left alone. The window half
    // calls it while it is created, before LoadConfig.
    void CopyDefaultConfig();

    // --- settings (MainWndDlgConfig.cpp) ---
    void LoadConfig();
    // 1 "username", 2 "server", 3 "autostart", 4 "language", 0 all four;
    // any other value writes nothing.
    void SaveConfig(int which);
    void ApplySettings();
    // "http://" + server + "/tumvale", without a second scheme.
    static std::wstring BuildServerUrl(const std::wstring& server);
    // The language when the settings name none: "cn" on a code-page-936
    // system, else "en".
    static const wchar_t* DefaultLanguage(UINT codePage);

    // --- system (MainWndDlgSystem.cpp) ---
    int GetFileVersion();
    static void GetAppDataPath(std::wstring& path);
    static int GetWindowsVersionName(std::wstring& name);
    // The name of a version code of GetWindowsVersion; codes above 12 leave it.
    static void WindowsVersionName(int code, std::wstring& name);
    void CheckVirtualMonitorDriver();

    // --- quitting (MainWndDlg.cpp) ---
    // The quit: the endless tasks and the timers stop, the cast stops, the
    // icon goes, the temp folder is emptied (unless an installer was
    // started), the SDK is released, WM_CLOSE is posted. A second call while
    // one runs or ran does nothing (FALSE).
    BOOL QuitTray();
    // The quit's budget starts now (once): requests in flight are cancelled
    // and the endless tasks end. QuitTray begins it; so do the window's
    // destruction and the object's, for a window closed some other way.
    void BeginQuit();
    bool QuitBegun() const { return m_quitBegan.load() != 0; }
    // What is left of the quit's budget; the whole budget before it began.
    DWORD QuitTimeLeft() const;
    // A wait of `ownMs` bounded by what is left of the quit.
    DWORD QuitWait(DWORD ownMs) const { return ownMs < QuitTimeLeft() ? ownMs : QuitTimeLeft(); }
    // Set once the quit has posted its WM_CLOSE: the window may go now.
    bool QuitClosePosted() const { return m_bQuitClosePosted.load() != 0; }

    // --- screen records (MainWndDlgScreens.cpp) ---
    // m_Screens[index] for 0 to 4, m_SpareScreen for 5 and more (and for a
    // negative index, which selects no real screen).
    ScreenInfo* SelectScreen(int index);
    int IsScreenCodeUnique(int index);
    // Refused (0, nothing changed) while a cast-code check runs.
    int CheckRepeatCode(int index);

    // --- local address and bodies (MainWndDlgAddress.cpp) ---
    static int GetIPAndMacParam(std::wstring& ip, std::wstring& mac);
    static int IsValidIP(const std::string& ip);
    void BuildScreenRecordJson(int isMain, int multiRoom, SkinUI::CUIString code, std::wstring& out);

    // --- settings lock ---
    // A copy of a settings string, taken under the settings lock (the
    // settings are reassigned when they are loaded again).
    SkinUI::CUIString SettingCopy(const SkinUI::CUIString& field);

    // --- mirroring SDK (MainWndDlgMirror.cpp) ---
    // 1 when the SDK is initialised with the callback object. Calls the SDK
    // on the calling thread, under the cast tasks' lock.
    int InitMirror();
    // InitMirror on a cast task (the first SDK call of all), not waited
    // for: the SDK's later calls wait for it in their turn, and the quit for
    // what is left of its budget. The task logs a failed initialisation.
    // FALSE when the task cannot be started (also once the quit began).
    BOOL StartInitMirror();
    // Releases the handle on a thread of its own, after a running cast
    // task's SDK call; waits for that with what is left of the quit. When
    // that passes, the SDK is left and the process ends (EndProcessLeaving).
    // The quit calls it before it closes the window; the window's
    // destruction calls it again, which then finds nothing to release.
    void ReleaseMirror();
    // The same with a bound of the caller's; false when it passed (the
    // release goes on by itself, the handle is not touched again).
    bool ReleaseMirrorWithin(DWORD boundMs);
    // Logs what is left ("the mirroring SDK", "the Download update task")
    // and why the process ends, then ends it (m_pfnEndProcess) with
    // QuitBudget::kForcedEndExitCode. No thread is ended on its own: one
    // may hold a lock (the log's, the heap's, the loader's) that the rest of
    // the quit would need.
    void EndProcessLeaving(const std::wstring& what);
    // The SDK's status; 0 without a handle. They call the SDK on the calling
    // thread, under the cast tasks' lock: the window half starts them as a
    // task instead (StartPauseTask), so that it never waits for that lock.
    int PauseCast();
    int ResumeCast();
    // Pause (true) or resume the cast that runs now, on a task thread in
    // turn with the other cast tasks; when that cast has ended by the
    // task's turn, nothing is done. FALSE when the task cannot be started.
    BOOL StartPauseTask(bool pause);
    // The cast's volume (the slider; 0 when a cast starts) on a cast task.
    // Requests made while one waits for its turn are taken by it: the last
    // one counts. FALSE when no task could be started.
    BOOL RequestVolume(int volume);

    // --- cast tasks (MainWndDlgCast.cpp) ---
    // Started with StartTask(TASK_START_CAST): a new cast when m_nAddIndex
    // is 0, else the room of that index added to the running cast; the
    // screen type is that of the first selected screen-type option
    // (whole screen when none is). StartTask(TASK_STOP_CAST): the whole
    // cast when m_nRemoveIndex is 0, else the room in m_RemovedScreen, of
    // which it takes a copy when it starts: the task never writes
    // m_RemovedScreen, which belongs to the window half.
    int StartCast(int screenType, HWND appWnd);
    int AddSubscreen(int index);
    void StopCast();
    void RemoveSubscreen(const ScreenInfo& removed);

    // --- mouse capture (MainWndDlgMouse.cpp) ---
    // On cast success, on the UI thread: ends an earlier capture, opens the
    // UDP socket on the local address (null: any) and starts the capture
    // task. FALSE when the socket or the task cannot be made.
    BOOL StartMouseCapture(const char* localIp);
    // When a cast ended: ends the capture task, then closes its socket and
    // forgets the monitors and the window rectangle.
    void ResetMouseCapture();

    // --- worker tasks (MainWndDlgTasks.cpp) ---
    // Starts a task on a thread of its own. FALSE when the thread cannot be
    // made, when a task with a running byte still runs, when an endless task
    // already runs, and once the quit began (BeginQuit; only the quit's own
    // stop of the cast starts after that); the running byte is set before
    // the thread starts.
    BOOL StartTask(MainWndTask task);
    BOOL StartCheckSingletonTask() { return StartTask(TASK_CHECK_SINGLETON); }
    BOOL StartRetrySetIconTask() { return StartTask(TASK_RETRY_SET_ICON); }
    BOOL StartCheckTpcodeTask() { return StartTask(TASK_CHECK_TPCODE); }
    // Arms the window's update poll around the check (MainWndDlgUpdate.cpp).
    void StartCheckUpdate();
    // True when `offered` ("%d.%d.%d", missing parts 0) is newer than `own`
    // (a fourth part of `own` is ignored).
    static bool IsNewerVersion(const wchar_t* own, const wchar_t* offered);
    // Downloads m_strUpdateUrl into the temp folder, opens it and quits
    // (MainWndDlgDownload.cpp); the window half starts it when the user
    // confirms the update and reads m_nDownloadResult once
    // m_bDownloadRunning is 0 again.
    BOOL StartDownloadUpdateTask() { return StartTask(TASK_DOWNLOAD_UPDATE); }
    // Ends the worker tasks: requests are cancelled and the endless ones
    // end through an event; all of them get what is left of the quit. A task
    // still running then is left: the log names it and the process ends
    // (EndProcessLeaving). Safe to call more than once; the destructor calls
    // it too.
    void StopTasks();
    static const wchar_t* TaskName(MainWndTask task);

    // Thread procedures (parameter: the object) and their bodies.
    static DWORD WINAPI CheckSingletonTask(LPVOID param);
    static DWORD WINAPI RetrySetIconTask(LPVOID param);
    static DWORD WINAPI CheckTpcodeTask(LPVOID param);
    static DWORD WINAPI CheckUpdateTask(LPVOID param);
    static DWORD WINAPI DownloadUpdateTask(LPVOID param);
    static DWORD WINAPI StartCastTask(LPVOID param);
    static DWORD WINAPI StopCastTask(LPVOID param);
    static DWORD WINAPI GetQrcodeTask(LPVOID param);
    static DWORD WINAPI UploadScreenRecordTask(LPVOID param);
    static DWORD WINAPI CaptureMouseTask(LPVOID param);
    static DWORD WINAPI UploadCastRectTask(LPVOID param);
    static DWORD WINAPI PauseCastTask(LPVOID param);
    static DWORD WINAPI InitMirrorTask(LPVOID param);
    static DWORD WINAPI ApplyCodecTask(LPVOID param);
    static DWORD WINAPI SetVolumeTask(LPVOID param);
    void CheckSingletonTaskProc();
    void RetrySetIconTaskProc();
    void CheckTpcodeTaskProc();
    void CheckUpdateTaskProc();
    void DownloadUpdateTaskProc();
    void StartCastTaskProc();
    void StopCastTaskProc();
    void GetQrcodeTaskProc();
    void UploadScreenRecordTaskProc();
    void CaptureMouseTaskProc();
    void UploadCastRectTaskProc();
    void PauseCastTaskProc();
    void InitMirrorTaskProc();
    void ApplyCodecTaskProc();
    void SetVolumeTaskProc();

    // ===== fields shared with the window half =====

    // SDK
    mirrorsdk::IMirror* m_pMirror = nullptr;
    CMirrorDataCB m_MirrorCB;
    MirrorReceiver m_Receivers[kReceiverCount];
    int m_nReceiverCount = 0;
    BYTE m_bReceiverFlag = 0;

    // cast
    std::atomic<int> m_bCasting{0};
    // Counts the casts started: a pause or resume belongs to the one it was
    // asked for.
    std::atomic<int> m_nCastId{0};
    int m_eCastScreenType = -1;
    HWND m_hAppWnd = nullptr;
    MONITORINFO m_CastMonitorInfo; // size member set, the rest 0
    MONITORINFO m_ExtMonitorInfo;
    int m_bExtMonitorKnown = 0;
    RECT m_rcAppWnd = {};
    CSocket m_sMouseSocket;

    // update
    int m_bHaveNew = 0;
    // How the last update check ended (UPDATE_RESULT_EM): m_bHaveNew 0 means
    // "up to date" only when the service answered.
    int m_nCheckUpdateResult = 0;
    SkinUI::CUIString m_strNewVersion;
    int m_nNewFileSize = 0;
    SkinUI::CUIString m_strRemark;
    std::string m_strUpdateUrl;
    // Base of the version service ("/versions" is appended).
    std::wstring m_strVersionServiceUrl;
    // How the last download ended (DOWNLOAD_RESULT_EM).
    int m_nDownloadResult = 0;

    // flags
    int m_bUserCheckUpdate = 0;
    std::atomic<int> m_bInitDone{0};
    std::atomic<int> m_bQuitting{0};
    std::atomic<int> m_bUpdateLaunched{0};

    // paths
    std::wstring m_strDefaultIni;
    std::wstring m_strDataDir;
    std::wstring m_strUserIni;
    std::wstring m_strTempDir;
    std::wstring m_strLogDir;
    CRITICAL_SECTION m_csConfig;
    SkinUI::CUIString m_strExeDir;
    SkinUI::CUIString m_strFileVersion;

    // settings
    SkinUI::CUIString m_strUserName;
    SkinUI::CUIString m_strServer;
    SkinUI::CUIString m_strServerUrl;
    SkinUI::CUIString m_strLanguage;
    SkinUI::CUIString m_strCodecMethod;
    SkinUI::CUIString m_strEnterpriseCode;
    SkinUI::CUIString m_strEnterpriseName;
    int m_nAutoStart = 0;
    int m_nPrivate = 0;
    int m_bRegistered = 0;
    int m_bInterrupt = 0;

    // screens
    int m_nSubscreenCount = 0;
    int m_nAddIndex = 0;
    // The rooms the next screen-record upload goes to: the window half adds
    // them on each cast success (AddPendingRecord), the upload takes them
    // when it starts. A room is named by its box and code, not by its row:
    // rows move when a room is removed within the upload's delay.
    void AddPendingRecord(int index);
    // The cast stopped: no record is pending any more.
    void ClearPendingRecords();
    int m_nRemoveIndex = 0;
    ScreenInfo m_Screens[kScreenCount];
    ScreenInfo m_SpareScreen;
    ScreenInfo m_RemovedScreen;

    // results
    int m_nTpcodeResult = 0;
    int m_nStartCastResult = 0;
    int m_nStopCastResult = 0;
    int m_nQrcodeResult = 0;
    int m_nQrcodeStatus = 0;

    // pairing
    std::string m_strMqttServer;
    std::string m_strMqttClientId;
    std::string m_strMqttUserName;
    std::string m_strMqttPassword;
    std::string m_strSubTopic;
    std::string m_strPubTopic;
    std::string m_strQrText;

    // the "tp_code" query value
    std::wstring m_strTpcodeQuery;

    // tasks
    // The global event a second start sets (the program's fixed name; tests
    // give one of their own, so that no other program in the same Wine
    // environment shares their event).
    std::wstring m_strSingletonEventName;
    HANDLE m_hSingletonEvent = nullptr;
    HANDLE m_hCheckSingletonThread = nullptr;
    HANDLE m_hRetrySetIconThread = nullptr;
    HANDLE m_hCheckTpcodeThread = nullptr;
    HANDLE m_hStartCastThread = nullptr;
    HANDLE m_hStopCastThread = nullptr;
    HANDLE m_hGetQrcodeThread = nullptr;
    HANDLE m_hUploadScreenRecordThread = nullptr;
    HANDLE m_hCheckUpdateThread = nullptr;
    HANDLE m_hDownloadUpdateThread = nullptr;
    HANDLE m_hCaptureMouseThread = nullptr;
    HANDLE m_hUploadCastRectThread = nullptr;
    HANDLE m_hPauseCastThread = nullptr;
    std::atomic<BYTE> m_bTpcodeRunning{0};
    std::atomic<BYTE> m_bStartCastRunning{0};
    std::atomic<BYTE> m_bStopCastRunning{0};
    std::atomic<BYTE> m_bQrcodeRunning{0};
    std::atomic<BYTE> m_bUpdateRunning{0};
    std::atomic<BYTE> m_bDownloadRunning{0};
    HANDLE m_hInitMirrorThread = nullptr;
    HANDLE m_hApplyCodecThread = nullptr;
    HANDLE m_hSetVolumeThread = nullptr;
    std::atomic<BYTE> m_bInitMirrorRunning{0};

    // Makes the request manager of a task; null when it cannot be made.
    // Tests replace it to see the tasks' answer to that.
    CHttpMgr* (*m_pfnMakeHttpMgr)(int api, int method, const std::wstring& baseUrl);
    // Finds the local address and MAC (GetIPAndMacParam); tests replace it.
    int (*m_pfnGetIPAndMac)(std::wstring& ip, std::wstring& mac) = GetIPAndMacParam;
    // Ends the process when the quit's budget is spent (TerminateProcess of
    // this process with the exit code); `what` is what was left. Tests
    // replace it.
    void (*m_pfnEndProcess)(UINT exitCode, const wchar_t* what);

private:
    // The last screen record in use: m_nSubscreenCount, never past the fourth
    // sub-screen.
    int LastScreenIndex() const { return m_nSubscreenCount < 4 ? m_nSubscreenCount : 4; }

    struct TaskInfo;
    // What a run of a task works on, taken when it is started.
    struct UploadTarget {
        std::string address;
        SkinUI::CUIString code;
        int isMain;
    };
    struct TaskInputs {
        int index = 0;                     // the screen (add or remove index)
        std::wstring query;                // the "tp_code" value
        int screenType = 0;
        HWND appWnd = nullptr;
        ScreenInfo removed;                // the room to remove
        std::string mainAddress;           // the main box
        int width = 0, height = 0;         // the cast area
        int multiRoom = 0;
        std::vector<UploadTarget> targets; // the boxes of a screen-record upload
        std::string url;                   // the installer's address and announced size
        int fileSize = 0;
        bool pause = false;                // pause (else resume) the cast
        int castId = 0;                    // the cast a pause belongs to (0: none ran)
        std::wstring codecMethod;          // "hard", "soft", ...
    };
    // A room a pending screen record goes to.
    struct RecordRoom {
        std::string address;
        SkinUI::CUIString code;
    };
    // The upload's targets: the main box and every room in the cast when
    // `all`, and each named room that is still in the cast, once each.
    void CollectRecordTargets(bool all, const std::vector<RecordRoom>& rooms, std::vector<UploadTarget>& targets);
    static const TaskInfo& Task(MainWndTask task);
    TaskInputs CaptureInputs(MainWndTask task);
    // The inputs of the run on the calling thread (empty when none).
    TaskInputs TakeInputs();
    // Cast tasks: wait until every earlier one has ended; false when
    // quitting began meanwhile.
    bool WaitForCastTurn();
    // The tasks that call the SDK.
    static bool IsCastTask(MainWndTask task)
    {
        return task == TASK_START_CAST || task == TASK_STOP_CAST || task == TASK_PAUSE_CAST ||
               task == TASK_INIT_MIRROR || task == TASK_APPLY_CODEC || task == TASK_SET_VOLUME;
    }
    // Waits for every run of a task to end; false after the time-out.
    bool WaitForTaskRuns(MainWndTask task, DWORD timeoutMs);
    void CastRectSize(int screenType, int& width, int& height) const;
    // The screen type the options select (on the UI thread).
    int SelectedScreenType();
    // The position a datagram carries for the cursor at `cursor`; starts a
    // cast-rectangle upload when the cast area changed size. Mouse task only.
    POINT MousePosition(POINT cursor);
    bool PostToBox(int api, const std::string& address, const std::wstring& body);
    enum StartResult { TASK_STARTED, TASK_REFUSED, TASK_NO_THREAD };
    StartResult StartTaskThread(MainWndTask task);
    DWORD RunTask(MainWndTask task);
    void FinishTask(MainWndTask task);
    bool TasksStopping();

    BOOL QuitTrayOnUIThread();
    static void QuitTrayCall(void* context);
    // The quit's waits for the endless tasks and the installer's start.
    void WaitForEndlessTasks();
    bool TakeQuitGuard();

    // False, with a log line, while there is no SDK handle.
    bool MirrorAvailable(const wchar_t* operation) const;
    // The codec setting to the SDK, on a cast task.
    void ApplyCodecSettings();

    // Cast-code check (MainWndDlgTpcode.cpp).
    int CheckTpcodeAnswer(const std::string& body, int index);
    void ReceiveBox(ScreenInfo* screen, const cJSON* box);

    // Installer download (MainWndDlgDownload.cpp): false, with
    // m_nDownloadResult set and no file left, when it failed.
    bool FetchInstaller(CHttpClient& client, const std::wstring& target, int announcedSize);
    // Opens the installer under the quit's guard; false (m_nDownloadResult
    // set) when the quit began first or the shell refused it.
    bool StartInstaller(const std::wstring& target);

    IMainWndView* m_pView = nullptr;
    std::unique_ptr<CMirrorReportQueue> m_pReportQueue;
    DWORD m_dwUIThreadId = 0;
    HWND m_hUISink = nullptr;

    // Guards the thread-handle fields, the detached handles and the
    // stopping flag.
    CRITICAL_SECTION m_csTasks;
    // Handles of earlier runs that a newer run of the same task replaced in
    // its field while they still ran.
    std::vector<std::pair<MainWndTask, HANDLE>> m_detachedThreads;
    bool m_bTasksStopping = false;
    // Set when the quit begins (and by StopTasks): requests in flight are
    // cancelled, the endless tasks and the mouse task end.
    HANDLE m_hStopTasksEvent = nullptr;
    // GetTickCount64 when the quit began; 0 before.
    std::atomic<ULONGLONG> m_quitBegan{0};
    std::atomic<int> m_bQuitClosePosted{0};
    // Inputs of the runs not yet taken, by thread id.
    std::map<DWORD, TaskInputs> m_taskInputs;
    // Cast-task runs in the order they were started (thread ids); the first
    // one runs, the others wait (m_cvCastTurn, under m_csTasks).
    std::deque<DWORD> m_castTurns;
    CONDITION_VARIABLE m_cvCastTurn;
    // Held while a cast task calls the SDK, and while the handle is made or
    // released.
    CRITICAL_SECTION m_csMirror;
    // Set to end the mouse task.
    HANDLE m_hMouseStopEvent = nullptr;
    // Taken by the quit and around the installer's start: a quit never
    // empties the temp folder while the installer is being started, and no
    // installer starts once the quit began.
    HANDLE m_hQuitGuard = nullptr;
    // What the next pause task does (UI thread, taken when it starts).
    bool m_bPauseRequest = false;
    // The volume the next volume task sets, and whether one waits for its turn.
    std::atomic<int> m_nVolumeRequest{0};
    std::atomic<bool> m_bVolumePending{false};
    // Pending screen records (UI thread only).
    bool m_bRecordAll = false;
    std::vector<RecordRoom> m_recordRooms;
    // Who holds the SDK lock (a task's name or the release), for the log
    // line of a quit that had to leave the SDK.
    std::atomic<const wchar_t*> m_pszMirrorHolder{nullptr};
    // The SDK lock, held by a caller that names itself for the log line of
    // a quit that had to leave the SDK.
    class CMirrorHold {
    public:
        CMirrorHold(CMainWndDlg& dlg, const wchar_t* who) : m_dlg(dlg)
        {
            EnterCriticalSection(&dlg.m_csMirror);
            dlg.m_pszMirrorHolder = who;
        }
        ~CMirrorHold()
        {
            m_dlg.m_pszMirrorHolder = nullptr;
            LeaveCriticalSection(&m_dlg.m_csMirror);
        }
        CMirrorHold(const CMirrorHold&) = delete;
        CMirrorHold& operator=(const CMirrorHold&) = delete;

    private:
        CMainWndDlg& m_dlg;
    };
    // Waits for a thread while letting messages sent to this thread through,
    // so that a thread that sends to it can finish; false at the deadline.
    static bool WaitForThread(HANDLE thread, ULONGLONG deadline);
    void CloseSingletonEvent();
    // Releases the SDK under the SDK lock (the release thread).
    void ReleaseMirrorNow();
    // The release thread while it runs (UI thread only): a later release
    // waits for it rather than starting another.
    HANDLE m_hReleaseThread = nullptr;
    static DWORD WINAPI ReleaseMirrorThread(LPVOID param);
};

// Sets the master volume of the default audio output to zero; failures are
// silent.
void MuteSystemVolume();
