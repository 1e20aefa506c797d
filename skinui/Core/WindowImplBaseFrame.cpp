// WindowImplBase: the window without a system frame: caption hit test,
// maximised size, rounded region and system commands.
#include "Core/WindowImplBase.h"

#include "Core/ControlUI.h"
#include "Core/PaintManagerUIState.h"

namespace SkinUI {

namespace {

// Controls in the caption that take clicks themselves rather than drag.
bool TakesClicks(const CControlUI* control)
{
    const wchar_t* cls = control->GetClass();
    return _wcsicmp(cls, L"ButtonUI") == 0 || _wcsicmp(cls, L"OptionUI") == 0 || _wcsicmp(cls, L"TextUI") == 0;
}

} // namespace

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& handled)
{
    if (::IsIconic(m_hWnd)) handled = false;
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&)
{
    // The client area is the whole window.
    return 0;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&)
{
    POINT pt = PointOf(lParam);
    ::ScreenToClient(m_hWnd, &pt);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const RECT& caption = m_pm.GetCaptionRect();
    // Left and right are margins from the client's edges, top and bottom
    // absolute. There is no sizing border: these windows keep their size.
    const bool inCaption = pt.x >= client.left + caption.left && pt.x < client.right - caption.right &&
                           pt.y >= caption.top && pt.y < caption.bottom;
    if (!inCaption) return HTCLIENT;
    CControlUI* control = m_pm.FindControlAt(pt);
    return control && !TakesClicks(control) ? HTCAPTION : HTCLIENT;
}

void WindowImplBase::FillMaximisedPlacement(const MONITORINFO& monitor, MINMAXINFO& info)
{
    // The maximised window covers the work area: its position relative to
    // the monitor and its size, wherever the work area begins (a task bar
    // at the top or left moves it away from the monitor's corner).
    const RECT& work = monitor.rcWork;
    const RECT& whole = monitor.rcMonitor;
    info.ptMaxPosition.x = work.left - whole.left;
    info.ptMaxPosition.y = work.top - whole.top;
    info.ptMaxSize.x = work.right - work.left;
    info.ptMaxSize.y = work.bottom - work.top;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& handled)
{
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (info && ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor))
        FillMaximisedPlacement(monitor, *info);
    // The paint manager adds the skin's track sizes.
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM wParam, LPARAM, bool& handled)
{
    m_pm.ApplyRoundCorner();
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&)
{
    // The low four bits of a system command are the system's own.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        ::SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 0;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

} // namespace SkinUI
