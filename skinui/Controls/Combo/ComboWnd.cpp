#include "Controls/Combo/ComboWnd.h"

#include <wchar.h>

#include "Controls/Combo/ComboUI.h"
#include "Controls/ScrollBarUI.h"
#include "Core/DispatchScope.h"
#include "Core/VerticalLayoutUI.h"

namespace SkinUI {

CComboWnd::CComboWnd() : m_pOwner(nullptr), m_bOwnerGone(false), m_pLayout(nullptr), m_iOldSel(-1) {}

RECT CComboWnd::PopupRect() const
{
    const SIZE dropBox = m_pOwner->GetDropBoxSize();
    const RECT combo = m_pOwner->GetPos();
    RECT rc = combo;
    rc.top = combo.bottom;
    rc.bottom = rc.top + dropBox.cy;
    if (dropBox.cx > 0) rc.right = rc.left + dropBox.cx;

    const SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
    int height = 0;
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
        CControlUI* row = m_pOwner->GetItemAt(i);
        if (!row->IsVisible()) continue;
        height += row->EstimateSize(available).cy;
    }
    height += 4;
    if (height > dropBox.cy) height = dropBox.cy;
    rc.bottom = rc.top + height;

    HWND comboWnd = m_pOwner->GetManager()->GetPaintWindow();
    ::MapWindowPoints(comboWnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);

    // The work area of the monitor that shows the combo.
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(comboWnd, MONITOR_DEFAULTTOPRIMARY), &info);
    if (rc.bottom > info.rcWork.bottom) {
        rc.left = combo.left;
        rc.right = dropBox.cx > 0 ? rc.left + dropBox.cx : combo.right;
        rc.bottom = combo.top;
        rc.top = rc.bottom - height;
        ::MapWindowPoints(comboWnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    }
    return rc;
}

bool CComboWnd::Init(CComboUI* owner)
{
    if (!owner || !owner->GetManager()) return false;
    // Showing the popup runs other windows' handlers, which may destroy it.
    CDispatchScope holding(static_cast<CWindowWnd*>(this));
    m_pOwner = owner;
    m_iOldSel = owner->GetCurSel();
    const RECT rc = PopupRect();
    if (!Create(owner->GetManager()->GetPaintWindow(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW, rc.left, rc.top,
                rc.right - rc.left, rc.bottom - rc.top)) {
        // A window that was begun may have borrowed the rows.
        ReturnRows();
        return false;
    }
    // The window the combo lives in keeps its caption active.
    HWND top = m_hWnd;
    for (HWND parent = ::GetParent(top); parent; parent = ::GetParent(top)) top = parent;
    ::ShowWindow(m_hWnd, SW_SHOW);
    if (HasWindow()) ::SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
    return true;
}

void CComboWnd::OnCreate()
{
    CPaintManagerUI* ownerManager = m_pOwner->GetManager();
    m_pm.Init(m_hWnd);
    m_pm.SetParentResourceManager(ownerManager);
    m_pLayout = new CVerticalLayoutUI;
    m_pLayout->SetManager(&m_pm, nullptr, true);
    const wchar_t* defaults = ownerManager->GetDefaultAttributes(L"VerticalLayout");
    if (defaults) m_pLayout->ApplyAttributeList(defaults);
    m_pLayout->SetInset(RECT{1, 1, 1, 1});
    m_pLayout->SetBkColor(0xFFFFFFFF);
    m_pLayout->SetBorderColor(0xFFD1D4E2);
    m_pLayout->SetBorderSize(1);
    // Closing never destroys the rows: they belong to the combo.
    m_pLayout->SetAutoDestroy(false);
    m_pLayout->EnableScrollBar(true, false);
    m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
    for (int i = 0; i < m_pOwner->GetCount(); ++i) m_pLayout->Add(m_pOwner->GetItemAt(i));
    m_pm.AttachDialog(m_pLayout);
}

void CComboWnd::ReturnRows()
{
    // Nothing left to give back once the rows went home (by WM_CLOSE, say).
    if (!Owner() || !m_pLayout || m_pLayout->GetCount() == 0) return;
    m_pLayout->RemoveAll();
    // Back in the owner's window the rows leave this popup's tables, and are
    // found by name there again: moving here took them out of its tables.
    CPaintManagerUI* ownerManager = m_pOwner->GetManager();
    m_pOwner->SetManager(ownerManager, m_pOwner->GetParent(), false);
    if (ownerManager && !m_pOwner->IsDestroyed())
        m_pOwner->FindControl(CPaintManagerUI::RegisterControlName, ownerManager, UIFIND_ALL);
}

void CComboWnd::ForgetRow(CControlUI* row)
{
    if (!m_pLayout) return;
    m_pm.ReleaseControl(row);
    m_pLayout->Remove(row);
}

void CComboWnd::OwnerGone()
{
    ReturnRows();
    m_bOwnerGone = true;
    // The final message deletes this object: it comes after the window's
    // destruction, or is waiting, or is running and deletes it when done.
    if (HasWindow()) ::DestroyWindow(m_hWnd);
}

void CComboWnd::EnsureVisible(int index)
{
    if (!Owner() || !m_pLayout || m_pOwner->GetCurSel() < 0) return;
    m_pLayout->FindSelectable(m_pOwner->GetCurSel(), false);
    CControlUI* row = m_pLayout->GetItemAt(index);
    if (!row) return;
    const RECT rcItem = row->GetPos();
    RECT rcList = m_pLayout->GetPos();
    CScrollBarUI* horizontal = m_pLayout->GetHorizontalScrollBar();
    if (horizontal && horizontal->IsVisible()) rcList.bottom -= horizontal->GetFixedHeight();
    if (rcItem.top >= rcList.top && rcItem.bottom < rcList.bottom) return;
    int dy = 0;
    if (rcItem.top < rcList.top) dy = rcItem.top - rcList.top;
    if (rcItem.bottom > rcList.bottom) dy = rcItem.bottom - rcList.bottom;
    if (dy == 0) return;
    SIZE pos = m_pLayout->GetScrollPos();
    pos.cy += dy;
    m_pLayout->SetScrollPos(pos);
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A handler called from here may destroy the combo, or the window the
    // combo lives in and this popup with it: Owner() then says so, and this
    // object lives on until its final message, which waits while this
    // message is being handled.
    switch (uMsg) {
    case WM_CREATE:
        if (Owner()) OnCreate();
        return 0;
    case WM_KEYDOWN:
        if (!Owner()) break;
        if (wParam == VK_RETURN) {
            ::PostMessageW(m_hWnd, WM_KILLFOCUS, 0, 0);
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            m_pOwner->SelectItem(m_iOldSel, true);
            EnsureVisible(m_iOldSel);
            if (m_hWnd) ::PostMessageW(m_hWnd, WM_KILLFOCUS, 0, 0);
            return 0;
        } else {
            TControlEvent event = {};
            event.Type = UIEVT_KEYDOWN;
            event.pSender = m_pOwner;
            event.chKey = static_cast<wchar_t>(wParam);
            event.dwTimestamp = ::GetTickCount();
            m_pOwner->DoEvent(event);
            if (Owner()) EnsureVisible(m_pOwner->GetCurSel());
            return 0;
        }
    case WM_MOUSEWHEEL: {
        if (!Owner()) break;
        TControlEvent event = {};
        event.Type = UIEVT_SCROLLWHEEL;
        event.pSender = m_pOwner;
        event.wParam = static_cast<short>(HIWORD(wParam)) < 0 ? 1 : 0;
        event.lParam = lParam;
        event.dwTimestamp = ::GetTickCount();
        m_pOwner->DoEvent(event);
        if (Owner()) EnsureVisible(m_pOwner->GetCurSel());
        return 0;
    }
    case WM_LBUTTONUP: {
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        CControlUI* control = m_pm.FindControlAt(pt);
        if (control && wcscmp(control->GetClass(), L"ScrollBarUI") != 0)
            ::PostMessageW(m_hWnd, WM_KILLFOCUS, 0, 0);
        break;
    }
    case WM_KILLFOCUS:
        if (reinterpret_cast<HWND>(wParam) != m_hWnd) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        break;
    case WM_CLOSE:
        if (Owner()) {
            ReturnRows();
            m_pOwner->SetPos(m_pOwner->GetPos());
            if (Owner()) m_pOwner->SetFocus();
        }
        break;
    default:
        break;
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    // A handler that destroyed this window answered for it.
    if (!HasWindow()) return 0;
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CComboWnd::OnFinalMessage(HWND)
{
    if (Owner() && m_pLayout && m_pLayout->GetCount() > 0) {
        // However the window ended (the owner window closed while it was
        // open, a handler or a caller destroying it), the rows go back now:
        // none may keep this popup's manager, which goes with this object,
        // nor the place it had in the popup, where a click on the owner
        // window would find it.
        ReturnRows();
        m_pOwner->SetPos(m_pOwner->GetPos());
    }
    // The combo's size handler may have destroyed it meanwhile.
    if (Owner()) {
        m_pOwner->m_pWindow = nullptr;
        m_pOwner->m_uButtonState &= ~UISTATE_PUSHED;
        m_pOwner->Invalidate();
    }
    delete this;
}

} // namespace SkinUI
