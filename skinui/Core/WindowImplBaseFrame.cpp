// WindowImplBase: the window without a system frame: caption hit test,
// maximised size, rounded region and system commands.
#include "Core/WindowImplBase.h"

#include "Core/ControlUI.h"
#include "Core/NcHitTest.h"
#include "Core/PaintManagerUIState.h"

namespace SkinUI {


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
    // There is no sizing border: these windows keep their size.
    static const TNcHitRules kRules = {false, true, TakesCaptionClick};
    return NcHitTest(m_pm, lParam, kRules);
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
