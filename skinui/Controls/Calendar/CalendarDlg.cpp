/*
 * Runs the calendar pop-up from its creation to its self-deletion. The constructor places and
 * creates the window, and WM_CREATE leads to OnCreate, which builds the skin and hands the
 * button's style and profile to the calendar. Notify carries a chosen date back into the button's
 * window and posts WM_CLOSE; OnFinalMessage takes back the registrations and deletes the object.
 * The button may end first: OnOwnerDestroy then clears m_pOwner, so code that uses the button
 * tests it for null.
 */
#include "Controls/Calendar/CalendarDlg.h"

#include <wchar.h>

#include "Controls/ButtonUI.h"
#include "Controls/Calendar/CalendarUI.h"
#include "Core/Delegate.h"
#include "Core/DialogBuilder.h"
#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/NcHitTest.h"

namespace SkinUI {

namespace {

const int kPopupWidth = 200;
const int kPopupHeight = 168;

// Add and Remove must be given the same object, method and value, or the registration is not found
// again.
typedef CDelegate<CCalendarDlg, CCalendarDlg, long> DlgDelegate;

RECT ToScreen(HWND hWnd, RECT rc)
{
    ::MapWindowPoints(hWnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

} // namespace

// OnCreate finds the calendar by the name "CalendarDlg" in this text. Renaming it here alone would
// leave m_pCalendar null, and no choice would be handled.
const wchar_t* const CCalendarDlg::kSkin =
    L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    L"<Window size=\"222,170\" ><Calendar name=\"CalendarDlg\" bordersize=\"1\" bordercolor=\"#ffbac0c5\" "
    L"inset=\"2,2,2,2\" bkcolor=\"#FFFFFFFF\" /></Window>";

CCalendarDlg::CCalendarDlg(CButtonUI* owner) : m_pCalendar(nullptr), m_pOwner(owner)
{
    // Showing the pop-up runs other windows' handlers, which may destroy it.
    CDispatchScope holding(static_cast<CWindowWnd*>(this));
    HWND ownerWnd = (owner && owner->GetManager()) ? owner->GetManager()->GetPaintWindow() : nullptr;
    // Registered before Create, because creating and showing the window may already run handlers
    // that destroy the button.
    if (owner) owner->OnDestroy.Add(DlgDelegate(this, &CCalendarDlg::OnOwnerDestroy, 0));
    const RECT rc = PopupRect();
    if (!Create(ownerWnd, nullptr, WS_POPUP, WS_EX_TOOLWINDOW, rc.left, rc.top, rc.right - rc.left,
                rc.bottom - rc.top))
        return;
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_hWnd, SW_SHOW);
}

RECT CCalendarDlg::PopupRect() const
{
    RECT empty = {0, 0, kPopupWidth, kPopupHeight};
    if (!m_pOwner || !m_pOwner->GetManager()) return empty;
    HWND ownerWnd = m_pOwner->GetManager()->GetPaintWindow();
    const RECT owner = m_pOwner->GetPos();
    RECT rc = ToScreen(ownerWnd, RECT{owner.left, owner.bottom, owner.left + kPopupWidth, owner.bottom + kPopupHeight});
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The button's left edge moved left by the button's own width: a button from 100 to 180 gives
    // 20, so the pop-up spans 20 to 220 instead of 100 to 300.
    const LONG mirroredLeft = 2 * owner.left - owner.right;
    // The bottom is tested first because this branch also handles an overflow on the right; the
    // other branch moves the pop-up sideways only.
    if (rc.bottom > work.bottom) {
        // No room below: the pop-up opens above the button.
        const LONG left = rc.right > work.right ? mirroredLeft : owner.left;
        rc = ToScreen(ownerWnd, RECT{left, owner.top - kPopupHeight, left + kPopupWidth, owner.top});
    } else if (rc.right > work.right) {
        rc = ToScreen(ownerWnd,
                      RECT{mirroredLeft, owner.bottom, mirroredLeft + kPopupWidth, owner.bottom + kPopupHeight});
    }
    return rc;
}

void CCalendarDlg::OnCreate()
{
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~WS_CAPTION;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The changed style takes effect on the frame only through SWP_FRAMECHANGED. SWP_NOMOVE makes
    // the position given here irrelevant; only the size counts.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::SetWindowPos(m_hWnd, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The order matters: the builder works with an initialised manager, and FindControl needs the
    // attached tree.
    m_pm.Init(m_hWnd);
    m_pm.AddPreMessageFilter(this);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(kSkin, nullptr, nullptr, &m_pm);
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    CControlUI* found = m_pm.FindControl(L"CalendarDlg");
    m_pCalendar = found ? static_cast<CCalendarUI*>(found->GetInterface(L"Calendar")) : nullptr;
    if (!m_pCalendar || !m_pOwner) return;
    // The style goes in before the profile, so the profile's attributes have the last word.
    if (!m_pOwner->GetCalendarStyle().IsEmpty()) m_pCalendar->SetCalendarStyle(m_pOwner->GetCalendarStyle().GetData());
    if (!m_pOwner->GetCalendarProfile().IsEmpty())
        m_pCalendar->ApplyAttributeList(m_pOwner->GetCalendarProfile().GetData());
}

// The pop-up stays open without its button; a later choice then only closes it.
bool CCalendarDlg::OnOwnerDestroy(void*, long)
{
    m_pOwner = nullptr;
    return true;
}

LRESULT CCalendarDlg::OnNcHitTest(LPARAM lParam)
{
    static const TNcHitRules kRules = {true, true, TakesCaptionClick};
    return NcHitTest(m_pm, lParam, kRules);
}

LRESULT CCalendarDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_SIZE:
        m_pm.ApplyRoundCorner();
        break;
    // Posted rather than closed at once, so the window outlives the handling of this message,
    // which still goes on to the manager.
    case WM_KILLFOCUS:
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        break;
    case WM_GETMINMAXINFO: {
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &info);
        MINMAXINFO* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        // The position counts from the monitor's corner, not the desktop's. With a monitor of 1920
        // by 1080 and a 40 high taskbar at the top, it is 0,40 and the size 1920 by 1040.
        mmi->ptMaxPosition.x = info.rcWork.left - info.rcMonitor.left;
        mmi->ptMaxPosition.y = info.rcWork.top - info.rcMonitor.top;
        mmi->ptMaxSize.x = info.rcWork.right - info.rcWork.left;
        mmi->ptMaxSize.y = info.rcWork.bottom - info.rcWork.top;
        break;
    }
    case WM_NCHITTEST:
        return OnNcHitTest(lParam);
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so they are masked off before
        // comparing. A system close command is swallowed; the pop-up closes through posted
        // WM_CLOSE messages.
        if ((wParam & 0xFFF0) == SC_CLOSE) return 1;
        return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
    default:
        break;
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CCalendarDlg::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&)
{
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE && m_hWnd && ::IsWindow(m_hWnd))
        ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
    return 0;
}

void CCalendarDlg::Notify(TNotifyMsg& msg)
{
    // The spelling must match what CCalendarUI sends, or choosing a day would do nothing.
    if (msg.sType != L"OnSelcetDay" && msg.sType != L"OnToday") return;
    if (!m_pCalendar) return;
    // The button's window may destroy the button, or itself and this pop-up
    // with it: this object lives on until its final message, which waits
    // while this call holds it.
    CDispatchScope holding(static_cast<CWindowWnd*>(this));
    if (m_pOwner && m_pOwner->GetManager()) {
        CPaintManagerUI* ownerManager = m_pOwner->GetManager();
        const CUIString date = m_pCalendar->GetSelectedDateText();
        CControlUI* target = ownerManager->FindControl(m_pOwner->GetCalendarDestName().GetData());
        if (target) target->SetText(date.GetData());
        m_pOwner->SetUserData(date.GetData());
        // Sent last, so a handler finds the new date already in the target control and in the
        // button's user data.
        ownerManager->SendNotify(m_pOwner, L"OnSelcetDay", 0, 0, false);
    }
    // The scope keeps the object alive but not its window, which a handler may have destroyed.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
}

void CCalendarDlg::OnFinalMessage(HWND)
{
    // The registrations go before the delete. A button that outlives the pop-up would otherwise
    // call a deleted object when it is destroyed.
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
    if (m_pOwner) m_pOwner->OnDestroy.Remove(DlgDelegate(this, &CCalendarDlg::OnOwnerDestroy, 0));
    delete this;
}

} // namespace SkinUI
