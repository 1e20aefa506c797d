#pragma once
// CMainWnd: the window half of CMainWndDlg. It is the tray program's one
// main window: built from "MainWnd.xml" into its own paint manager, it owns
// the controls, their notifications and timers, the tray icon and the test
// probe, and offers the engine half (its base) the services of
// IMainWndView. The engine's operations and fields are reached directly.
//
// Sources, by concern:
//   MainWnd.cpp          construction, destruction, the engine's services
//   MainWndMessages.cpp  window messages, the tray icon, showing and hiding
//   MainWndCreate.cpp    creation: the skin, its check, the start-up work
//   MainWndTexts.cpp     the texts of the current language on the controls
//   MainWndPages.cpp     pages, the QR-code area, tips, page resets
//   MainWndNotify.cpp    the notification dispatch and the small handlers
//   MainWndTimer.cpp     the timer handler and the control lock
//
// Threads: constructed, created and destroyed on the UI thread, which runs
// the message loop. ShowTrayWindow may be called from any thread (the
// check-singleton task calls it); it carries the work over to the UI
// thread. Everything else runs on the UI thread.
#include <windows.h>

#include "Core/WebBrowserEventHandler.h"
#include "Core/WindowImplBase.h"
#include "Engine/MainWndDlg.h"
#include "Engine/MainWndView.h"
#include "QRCode/QRGenerator.h"
#include "Tray/WHTrayIcon.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

class CTestProbe;
class CSkinProbeSource;
class CMqttMgr;
class CPPTController;

namespace SkinUI {
class CControlUI;
class CLabelUI;
class CButtonUI;
class COptionUI;
class CEditUI;
class CSliderUI;
class CGifLabelUI;
} // namespace SkinUI

class CMainWnd : public CMainWndDlg,
                 public SkinUI::WindowImplBase,
                 public SkinUI::CWebBrowserEventHandler,
                 public IMainWndView {
public:
    // Pages as SwitchPage numbers them.
    enum Page {
        PAGE_REGISTER = 0,
        PAGE_CAST_CODE = 1,
        PAGE_CASTING = 2,
        PAGE_QRCODE = 3,
        PAGE_CONFIG = 4,
        PAGE_HELP = 5,
        PAGE_ABOUT = 6,
        PAGE_COUNT = 7,
    };
    // States of the QR-code area as ShowQrcodeState numbers them.
    enum QrcodeState { QRCODE_LOADING = 0, QRCODE_IMAGE = 1, QRCODE_FAILED = 2, QRCODE_EXPIRED = 3 };

    // Timer ids on the window's own controls.
    static constexpr UINT kTimerHideTip = 10;
    static constexpr UINT kTimerCheckTpcode = 11;
    static constexpr UINT kTimerStartCast = 12;
    static constexpr UINT kTimerQrcode = 13;
    static constexpr UINT kTimerPptStatus = 14;
    static constexpr UINT kTimerMqttCommand = 15;
    static constexpr UINT kTimerElapsed = 16;
    static constexpr UINT kTimerScreenRecord = 17;
    static constexpr UINT kTimerEnableControls = 21;
    static constexpr UINT kTimerRestartCast = 20;
    static constexpr UINT kTimerDownload = 22; // polls the installer's download, on "configupdatebtn"
    static constexpr UINT kTimerStopQueue = 23; // starts the queued stop tasks, on "underscreenpagelayout"
    static constexpr UINT kTipMs = 3000;
    static constexpr UINT kPptStatusMs = 500;
    static constexpr UINT kElapsedMs = 1000;
    static constexpr UINT kScreenRecordDelayMs = 3000;
    static constexpr UINT kEnableControlsMs = 2000;

    // Colours shared by the handlers (ARGB).
    static constexpr DWORD kIdleEditColor = 0xFF333A4F;
    static constexpr DWORD kFocusEditBkColor = 0xFF232941;
    static constexpr DWORD kAccentColor = 0xFF00C7B0;
    static constexpr DWORD kErrorColor = 0xFFFF4962;
    static constexpr DWORD kRuleColor = 0xFF404559;
    static constexpr DWORD kSecondaryTextColor = 0xFF9B9FB0;
    static constexpr DWORD kHoverTextColor = 0xFFFFFFFF;

    // The window's skin.
    static const wchar_t* const kSkinFolder;
    static const wchar_t* const kSkinFile;
    // The title CreateWindowExW gets.
    static const wchar_t* const kWindowTitle;

    CMainWnd();
    ~CMainWnd() override;

    // Creates the window as the program's entry point does: overlapped,
    // visible, at the default position; the skin decides its size. Null,
    // logged, when the window could not be made (for instance a skin that
    // lacks a control the program uses); null too, with no problem named,
    // when a quit began while it was being made (StartEndedByQuit tells).
    HWND CreateMainWindow();
    // The last CreateMainWindow failed because a quit began during the
    // start: the quit ran, and there is nothing to tell the user.
    bool StartEndedByQuit() const { return m_bStartEndedByQuit; }
    // Why the last CreateMainWindow failed; empty after a success.
    const std::wstring& GetStartupProblem() const { return m_startupProblem; }

    // ---- CWindowWnd / WindowImplBase
    const wchar_t* GetWindowClassName() const override { return L"CMainWndDlg"; }
    SkinUI::CUIString GetSkinFolder() override;
    SkinUI::CUIString GetSkinFile() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // A close asked for by anyone (a task manager's "End task", another
    // program) runs the quit; the quit's own close destroys the window.
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnTrayIconMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled);

    // ---- INotifyUI: every notification of the window's paint manager.
    void Notify(SkinUI::TNotifyMsg& msg) override;

    // ---- IMainWndView
    HWND GetMainWindow() const override { return m_hWnd; }
    CWHTrayIcon& GetTrayIcon() override { return m_TrayIcon; }
    void ShowTrayWindow() override;
    void ShowTipText(const SkinUI::CUIString& text, const SkinUI::CUIString& prefix) override;
    void SwitchPage(int page) override;
    void SetControlTextColor(const wchar_t* name, DWORD argb) override;
    void SetControlVisible(const wchar_t* name, bool visible) override;
    bool IsControlSelected(const wchar_t* name) override;
    void SetControlTimer(const wchar_t* name, UINT timerId, UINT elapseMs) override;
    void KillControlTimer(const wchar_t* name, UINT timerId) override;
    void StopAllTimers() override;
    void SendClick(const wchar_t* name) override;
    void SendNotify(const wchar_t* type, WPARAM wParam, LPARAM lParam) override;
    void DeliverMirrorReport(std::unique_ptr<MirrorReport> report) override;

    // ---- showing and hiding (MainWndMessages.cpp)
    void HideTrayWindow();
    void CenterInWorkArea();

    // ---- start-up (MainWndCreate.cpp)
    void InitMainWindow();
    void InitControlLook();
    // The settings' effects at start (ApplySettings), with the version
    // service a test names.
    void ApplyStartSettings();

    // ---- texts (MainWndTexts.cpp)
    void SetLanguageTexts();

    // ---- pages, tips, rows (MainWndPages.cpp)
    void ShowQrcodeState(int state);
    void FormatElapsedTime(unsigned long hours, unsigned long minutes, unsigned long seconds);
    void ShowCheckTpcodeError();
    void ShowStartCastError();
    void ShowQrcodeError();
    void UpdateSubscreenItems();
    void UpdateCastButtons();
    void RefreshConfigPage();
    void RemoveSubscreenItem(const std::string& address);
    // The page shown, as SwitchPage numbers it; -1 when none is.
    int CurrentPage();

    // ---- notifications (MainWndNotify.cpp)
    void OnSelectChanged(SkinUI::TNotifyMsg& msg);
    void OnTextChanged(SkinUI::TNotifyMsg& msg);
    void OnSetFocusNotify(SkinUI::TNotifyMsg& msg);
    void OnKillFocusNotify(SkinUI::TNotifyMsg& msg);
    void OnMouseEnter(SkinUI::TNotifyMsg& msg);
    void OnMouseLeave(SkinUI::TNotifyMsg& msg);
    void OnItemClick(SkinUI::TNotifyMsg& msg);
    // A tray-menu row by its name. The tray menu hands its choice over by
    // name once it has closed, so nothing reads a row that is gone.
    void OnTrayMenuItem(const SkinUI::CUIString& item);
    // The click handler of the buttons other than the title bar's.
    void OnClickNotify(SkinUI::TNotifyMsg& msg);
    void OnSdkNotify(SkinUI::TNotifyMsg& msg);
    void OnCustomNotify(SkinUI::TNotifyMsg& msg);

    // ---- timers (MainWndTimer.cpp)
    void OnTimer(SkinUI::TNotifyMsg& msg);
    void DisableControls();
    void EnableControls();

    // The window's own paint manager: every control, timer and
    // notification of the main window goes through it.
    SkinUI::CPaintManagerUI m_PaintManager;

    // The phone remote-control channel and the slide-show controller,
    // made when the user first asks for remote control.
    std::unique_ptr<CMqttMgr> m_pMqttMgr;
    std::unique_ptr<CPPTController> m_pPPTController;
    int m_nQRImageIndex = 0;

    // 1 while the window is shown.
    int m_bWindowShown = 1;
    // The question the warning shows: 1 a box of the cast is busy.
    int m_nWarningType = 0;
    // Seconds the running cast has lasted.
    unsigned long m_nCastSeconds = 0;
    // Window-side flags of the code rows (index as m_Screens; kAddingRow
    // for the room added while casting): its edit has the focus, the mouse
    // is over its row.
    static constexpr int kAddingRow = 5;
    bool m_bEditFocused[6] = {};
    bool m_bRowHovered[6] = {};

protected:
    // The control of that name, of the kind the skin check made sure of;
    // null only for a name the window does not use.
    SkinUI::CControlUI* Control(const wchar_t* name);
    SkinUI::CLabelUI* Label(const wchar_t* name);
    SkinUI::CButtonUI* Button(const wchar_t* name);
    SkinUI::COptionUI* Option(const wchar_t* name);
    SkinUI::CEditUI* Edit(const wchar_t* name);
    SkinUI::CSliderUI* Slider(const wchar_t* name);
    SkinUI::CGifLabelUI* GifLabel(const wchar_t* name);
    void ShowControl(const wchar_t* name, bool visible);
    void EnableControl(const wchar_t* name, bool enabled);
    void SetControlText(const wchar_t* name, const SkinUI::CUIString& text);
    // A label's font (an index of the skin's font list) and text.
    void SetLabelFont(const wchar_t* name, int font);
    // Background or border colour, repainted only when it changes.
    void SetControlBkColor(const wchar_t* name, DWORD argb);
    void SetControlBorderColor(const wchar_t* name, DWORD argb);
    // A button's normal, hot, pushed and (when given) disabled images.
    void SetButtonImages(const wchar_t* name, const SkinUI::CUIString& normal, const SkinUI::CUIString& hot,
                         const SkinUI::CUIString* pushed = nullptr, const SkinUI::CUIString* disabled = nullptr);
    void HideAllPages();

    // How a start of the cast-code check went.
    enum CheckStart { CHECK_STARTED, CHECK_REFUSED, CHECK_NO_THREAD };
    // Starts the check for screen `index` (-1 the server only, 0 every
    // screen, 1-4 a sub-screen, 5 the room being added) and its timer on
    // `host`. A repeated code refuses it (with its tip).
    CheckStart StartCheckTask(int index, const wchar_t* host);
    // The pairing request for the QR code, with its timer.
    void StartQrcodeTask(bool userAsked);
    // The server setting and its URL, under the settings lock.
    void SetServerSetting(const SkinUI::CUIString& server);
    // Page 2 while a cast runs, else page 1.
    void ShowCastCodePageOrCasting();
    // Every code in use has its full length.
    bool CodesComplete();
    // Auto-start in the registry; false when the registry was not changed
    // as asked (then the setting stays as it was).
    bool SetAutoRun(bool on);
    // What a cast's end puts back: the master volume, the mouse capture.
    void EndCastSideEffects();

    // ---- the cast flow (MainWndCastFlow.cpp)
    void StartButtonBack();
    // The room being added (index 5) moved into the next row; the row the
    // current run concerns (-1 when no row is left).
    int TakeInAddedScreen();
    // Row 1-4 of the casting page as connected (green) or failed (retry).
    void ShowRow(int row, bool connected);
    void SetRemoteControlButtons(bool on);
    // The pause and continue buttons of both casting layouts: "Resume"
    // shown while paused, "Pause" otherwise.
    void ShowPaused(bool paused);
    // Ends the phone remote control: the exit status over a connected
    // session, then the disconnect (within the quit's time while quitting).
    void EndRemoteControl();
    void PublishPptStatus();
    // The tray menu's update item and the settings page's update button: no
    // check while the installer downloads (the check's answer is what the
    // download works from); the user is told why.
    void RequestUpdateCheck();
    void OnStartCastRefused();
    void ShowQrcodeFailed();
    void OnQrcodeAnswer();
    // After the pairing: a broker that refuses the login takes the QR code away.
    void WatchPairing();
    // The QR code shown, not yet confirmed by the phone, over a channel that
    // is gone: the failed state in its place.
    void WithdrawQrcode();
    void OnCastSuccess();
    void OnCastInterrupt();
    // Once the stop of an interrupted cast has run: the start again, with
    // the screen type (or window) now chosen.
    void RestartInterruptedCast();

    bool m_bPairingPending = false;
    // Removals (and a stop of the whole cast) asked for while a stop task
    // ran: each runs in turn once the one before has ended.
    struct StopRequest {
        int removeIndex;
        ScreenInfo removed;
    };
    std::deque<StopRequest> m_stopQueue;
    // Starts the stop task for m_nRemoveIndex and m_RemovedScreen, or queues
    // it while another stop task runs.
    void StartStopTask();
    void StartQueuedStopTask();
    // The master volume before a cast muted it.
    bool m_bVolumeSaved = false;
    float m_fSavedVolume = 0.0f;

private:
    // Posted to the window to carry ShowTrayWindow over to the UI thread.
    static const UINT kMsgShowTrayWindow = WM_APP + 1;
    // Posted by a close from outside: the quit runs from the message loop,
    // not inside whatever wait the close was sent into.
    static const UINT kMsgQuitAsked = WM_APP + 2;

    // The user's session ends: the whole quit runs before this returns,
    // since the process may be ended right after.
    void OnEndSession();

    void ShowTrayWindowOnUIThread();
    // Starts the test probe when the environment asks for it.
    void StartProbe();
    // Stops the probe; it reads the controls, so it goes before them.
    void StopProbe();

    CWHTrayIcon m_TrayIcon;
    // Renders the pairing QR code into the temp folder.
    QRGenerator m_QRGenerator;
    const DWORD m_dwWindowThreadId;
    // The controls the skin check found, by name.
    std::map<std::wstring, SkinUI::CControlUI*> m_controls;
    std::wstring m_startupProblem;
    // While WM_CREATE runs: a session's end that comes in then runs the quit
    // and leaves the window's end to the failed creation.
    bool m_bCreating = false;
    bool m_bStartEndedByQuit = false;
    std::unique_ptr<CSkinProbeSource> m_pProbeSource;
    std::unique_ptr<CTestProbe> m_pProbe;
};
