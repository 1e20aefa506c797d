// CWHTrayIcon: the hidden window, what is wanted of the icon, and the
// owner's notifications. The calls to the shell are in WHTrayIconShell.cpp.
#include "WHTrayIcon.h"

#include "TaskbarCreatedMessage.h"

#include <cstring>

CWHTrayIcon::CWHTrayIcon()
    : m_owner(nullptr), m_id(0), m_added(FALSE), m_wishChanged(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_removed(CreateEventW(nullptr, TRUE, TRUE, nullptr)), m_uiThreadId(GetCurrentThreadId())
{
}

CWHTrayIcon::~CWHTrayIcon()
{
    Withdraw();
    // Its WM_DESTROY only withdraws the window from what is wanted.
    if (IsWindow()) DestroyWindow();
    if (m_wishChanged) CloseHandle(m_wishChanged);
    if (m_removed) CloseHandle(m_removed);
}

BOOL CWHTrayIcon::CreateHiddenWindow()
{
    if (GetCurrentThreadId() != m_uiThreadId) return FALSE;
    if (IsWindow()) return TRUE;
    const HWND hwnd = Create();
    if (!hwnd) return FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_wish.window = hwnd;
    }
    Changed();
    return TRUE;
}

void CWHTrayIcon::Show(HWND owner, UINT id, UINT iconResId)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_wish.forGood) return;
        m_owner = owner;
        m_id = id;
        m_wish.present = true;
        m_wish.icon = iconResId;
        UpdateRemoved();
    }
    Changed();
}

void CWHTrayIcon::SetTip(const std::wstring& tip)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_wish.tip = tip;
    }
    Changed();
}

std::wstring CWHTrayIcon::GetTip() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_wish.tip;
}

void CWHTrayIcon::Withdraw()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_wish.present = false;
        m_wish.forGood = true;
        UpdateRemoved();
    }
    Changed();
}

bool CWHTrayIcon::RemoveIcon(DWORD waitMs)
{
    Withdraw();
    // Messages sent to this thread go through meanwhile: the shell may ask
    // the icon's window something before it answers the task.
    const ULONGLONG deadline = waitMs == INFINITE ? ~0ULL : GetTickCount64() + waitMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = waitMs == INFINITE ? INFINITE : now < deadline ? DWORD(deadline - now) : 0;
        const DWORD woke = MsgWaitForMultipleObjects(1, &m_removed, FALSE, left, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) return true;
        if (woke != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

bool CWHTrayIcon::IsRemoved() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_entry && !m_wish.present;
}

void CWHTrayIcon::UpdateRemoved()
{
    if (!m_entry && !m_wish.present) SetEvent(m_removed);
    else ResetEvent(m_removed);
}

void CWHTrayIcon::Changed()
{
    if (m_wishChanged) SetEvent(m_wishChanged);
}

void CWHTrayIcon::WindowGone(HWND hwnd)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_wish.window != hwnd) return;
        m_wish.window = nullptr;
        m_wish.present = false;
        UpdateRemoved();
    }
    Changed();
}

LRESULT CWHTrayIcon::OnTrayNotify(LPARAM mouseMsg)
{
    const HWND owner = m_owner;
    if (!owner || !::IsWindow(owner) || !IsWindowEnabled(owner)) return 0;
    NotifyRecord record;
    memset(&record, 0, sizeof(record));
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = m_id;
    record.hdr.code = kNotifyCode;
    record.mouseMessage = static_cast<UINT>(mouseMsg);
    SendMessageW(owner, WM_NOTIFY, static_cast<WPARAM>(m_id.load()), reinterpret_cast<LPARAM>(&record));
    return 0;
}

const CWHTrayIcon::NotifyRecord* CWHTrayIcon::RecordOf(LPARAM lParam) const
{
    const HWND hidden = m_hWnd;
    if (!lParam || !hidden) return nullptr;
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->hwndFrom != hidden || hdr->code != kNotifyCode) return nullptr;
    return reinterpret_cast<const NotifyRecord*>(lParam);
}

BOOL CWHTrayIcon::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT& result, DWORD mapId)
{
    if (mapId != 0) return FALSE;
    switch (msg) {
    case WM_CLOSE:
        // Not the icon's to act on: a close of the process (taskkill posts
        // one to every top-level window) is the main window's, which quits.
        result = 0;
        return TRUE;
    case WM_DESTROY:
        // No entry can live on under a window that is gone; the task takes
        // it away, this thread never waits for the shell.
        WindowGone(hwnd);
        result = 0;
        return TRUE;
    case kCallbackMessage:
        result = OnTrayNotify(lParam);
        return TRUE;
    default:
        break;
    }
    if (msg == g_uTaskbarCreatedMsg && msg != 0) {
        // The shell came back without the entry: the task adds it again
        // while it is wanted.
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_entryLost = true;
        }
        Changed();
        result = 0;
        return TRUE;
    }
    return FALSE;
}
