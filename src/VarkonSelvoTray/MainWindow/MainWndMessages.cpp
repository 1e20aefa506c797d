// CMainWnd: window messages, the tray icon's notifications, and showing,
// hiding and placing the window.
#include "MainWnd.h"

#include "Controls/ButtonUI.h"
#include "Core/ControlUI.h"
#include "Core/NcHitTest.h"
#include "Engine/EngineLog.h"
#include "TrayMenu/UITrayMenu.h"

#include <cwchar>

namespace {
// Controls in the caption area that take a press themselves instead of
// dragging the window.
bool TakesPress(const SkinUI::CControlUI* control)
{
    static const wchar_t* const kClasses[] = {L"ButtonUI", L"OptionUI", L"TextUI", L"EditUI",
                                              L"GifButtonUI", L"ListContainerElementUI", L"ScrollBarUI"};
    const wchar_t* cls = control->GetClass();
    for (const wchar_t* c : kClasses)
        if (cls && std::wcscmp(cls, c) == 0) return true;
    return false;
}
} // namespace

LRESULT CMainWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    bool handled = true;
    switch (uMsg) {
    case WM_CREATE: result = OnCreate(uMsg, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(uMsg, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(uMsg, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(uMsg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(uMsg, wParam, lParam, handled); break;
    case WM_NOTIFY: result = OnTrayIconMessage(uMsg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(uMsg, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(uMsg, wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(uMsg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(uMsg, wParam, lParam, handled); break;
    // The caption's double click neither maximises nor restores.
    case WM_NCLBUTTONDBLCLK: return 0;
    case WM_KEYDOWN: result = OnKeyDown(uMsg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(uMsg, wParam, lParam, handled); break;
    case kMsgShowTrayWindow:
        ShowTrayWindowOnUIThread();
        return 0;
    case kMsgQuitAsked:
        QuitTray();
        return 0;
    // The program never keeps the session from ending.
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
        if (wParam) OnEndSession();
        return 0;
    default: handled = false; break;
    }
    if (handled) return result;
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
    // The base's own paint manager is never bound to this window, and its
    // slot dispatch would run the handlers above a second time: what none of
    // them took goes to the default window procedure.
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CMainWnd::OnFinalMessage(HWND)
{
    // WinMain owns and deletes the object after the message loop.
    m_PaintManager.RemoveNotifier(this);
}

LRESULT CMainWnd::OnClose(UINT, WPARAM, LPARAM, bool& handled)
{
    // The quit's own close (it posts it last): the window goes.
    if (QuitClosePosted()) {
        handled = false;
        return 0;
    }
    // Anyone else's: the same quit as the menu's Exit, which closes the
    // window in its turn. Its budget starts now; the quit's steps run from
    // the message loop. A close that comes while the quit runs waits for it.
    if (!m_bQuitting && !QuitBegun()) {
        ENGINE_LOG(LOG_INFO, 0, L"Close asked for from outside: quit.");
        BeginQuit();
        PostMessageW(m_hWnd, kMsgQuitAsked, 0, 0);
    }
    return 0;
}

void CMainWnd::OnEndSession()
{
    ENGINE_LOG(LOG_INFO, 0, L"The session ends: quit.");
    // A quit under way has posted (or will post) its close; the session's
    // end takes the process with it.
    if (m_bQuitting) return;
    QuitTray();
    // Inside WM_CREATE the window goes with its failed creation (OnCreate).
    if (!m_bCreating && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, bool& handled)
{
    // A window destroyed without the quit still ends within its time.
    BeginQuit();
    ReleaseMirror();
    PostQuitMessage(0);
    handled = false;
    return 0;
}

LRESULT CMainWnd::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&)
{
    static const SkinUI::TNcHitRules kRules = {true, true, TakesPress};
    return SkinUI::NcHitTest(m_PaintManager, lParam, kRules);
}

LRESULT CMainWnd::OnSize(UINT, WPARAM, LPARAM, bool& handled)
{
    // Its skin names no corners: the window still takes a region, its rectangle.
    m_PaintManager.ApplyRoundCorner(true);
    handled = false; // the paint manager lays the controls out too
    return 0;
}

LRESULT CMainWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& handled)
{
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (info && GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        info->ptMaxPosition.x = 0;
        info->ptMaxPosition.y = 0;
        info->ptMaxSize.x = monitor.rcWork.right - monitor.rcWork.left;
        info->ptMaxSize.y = monitor.rcWork.bottom - monitor.rcWork.top;
    }
    handled = false;
    return 0;
}

LRESULT CMainWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&)
{
    // Closing only hides: the program lives on in the tray.
    if (wParam == SC_CLOSE) {
        HideTrayWindow();
        return 0;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CMainWnd::OnKeyDown(UINT, WPARAM, LPARAM, bool&)
{
    // No key sent to the window itself acts (Escape does not close it); the
    // edits' own windows receive their keys.
    return 0;
}

LRESULT CMainWnd::OnTrayIconMessage(UINT, WPARAM, LPARAM lParam, bool&)
{
    // Tooltips and controls notify this window too: only the tray icon's own
    // record is read, and only after its header has told it apart.
    const CWHTrayIcon::NotifyRecord* record = m_TrayIcon.RecordOf(lParam);
    if (!record) return 0;
    switch (LOWORD(record->mouseMessage)) {
    case WM_RBUTTONUP: {
        POINT at = {};
        GetCursorPos(&at);
        SetForegroundWindow(m_hWnd);
        // A new menu for every right click; it deletes itself when its
        // window is gone and hands the choice over as "itemclick".
        auto shown = [this](const wchar_t* name) {
            SkinUI::CControlUI* c = Control(name);
            return c && c->IsVisibleSelf();
        };
        const int paused = shown(L"screeningcontinuebtn") || shown(L"appingcontinuebtn") ? 1 : 0;
        (new CUITrayMenu(m_pProbeSource.get()))->ShowMenu(&m_PaintManager, m_bCasting ? 1 : 0, paused, at.x, at.y);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ShowTrayWindow(); break;
    default: break;
    }
    return 0;
}

void CMainWnd::ShowTrayWindow()
{
    if (GetCurrentThreadId() == m_dwWindowThreadId) {
        ShowTrayWindowOnUIThread();
        return;
    }
    // Another thread (a second program start wakes the singleton task): the
    // window's calls belong to the UI thread, which may itself be waiting
    // for that task to end, so the request is posted, never sent.
    if (IsWindow(m_hWnd)) PostMessageW(m_hWnd, kMsgShowTrayWindow, 0, 0);
}

void CMainWnd::ShowTrayWindowOnUIThread()
{
    // A window that is going is not brought up: a start that woke it waits
    // for this process's end instead (CTrayInstance).
    if (QuitBegun()) return;
    ENGINE_LOG(LOG_DEBUG, 0, L"Request show tray window.");
    if (m_bWindowShown && !IsIconic(m_hWnd)) {
        SetForegroundWindow(m_hWnd);
        return;
    }
    if (IsWindow(m_hWnd)) ShowWindow(m_hWnd, SW_SHOWNORMAL);
    CenterInWorkArea();
    m_bWindowShown = 1;
}

void CMainWnd::HideTrayWindow()
{
    ENGINE_LOG(LOG_DEBUG, 0, L"Request hide tray window.");
    if (IsWindow(m_hWnd)) ShowWindow(m_hWnd, SW_HIDE);
    m_bWindowShown = 0;
}

void CMainWnd::CenterInWorkArea()
{
    RECT window = {};
    GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const int workWidth = monitor.rcWork.right - monitor.rcWork.left;
    const int workHeight = monitor.rcWork.bottom - monitor.rcWork.top;
    // Centred in a rectangle of the work area's size at the screen origin.
    const int x = workWidth / 2 - width / 2;
    const int y = workHeight / 2 - height / 2;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow(m_hWnd);
}
