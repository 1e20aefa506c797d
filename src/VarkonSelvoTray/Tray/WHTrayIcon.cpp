#include "WHTrayIcon.h"

#include "Resource.h"
#include "TaskbarCreatedMessage.h"

#include <shellapi.h>

#include <cstring>
#include <memory>

#if defined(__i386__)
// The record size the shell of every supported Windows version accepts.
static_assert(sizeof(NOTIFYICONDATAW) == 956, "NOTIFYICONDATAW of the 32-bit shell");
#endif

namespace {

// The shell's callback message for the icon.
const UINT kCallbackMessage = WM_APP;

// Every call names the entry by the hidden window and id 0.
NOTIFYICONDATAW ShellRecord(HWND hwnd)
{
    NOTIFYICONDATAW data;
    memset(&data, 0, sizeof(data));
    data.cbSize = sizeof(NOTIFYICONDATAW);
    data.hWnd = hwnd;
    data.uID = 0;
    return data;
}

// An icon of the program's own module, loaded for one shell call.
class ScopedIcon {
public:
    explicit ScopedIcon(UINT resourceId)
        : m_icon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)))
    {
    }
    ~ScopedIcon()
    {
        if (m_icon)
            DestroyIcon(m_icon);
    }
    ScopedIcon(const ScopedIcon&) = delete;
    ScopedIcon& operator=(const ScopedIcon&) = delete;
    HICON Get() const { return m_icon; }

private:
    HICON m_icon;
};

} // namespace

CWHTrayIcon::CWHTrayIcon()
    : m_owner(nullptr), m_id(0), m_icon(0), m_stored(false), m_added(FALSE), m_iconSet(FALSE),
      m_uiThreadId(GetCurrentThreadId())
{
}

CWHTrayIcon::~CWHTrayIcon()
{
    if (!IsWindow())
        return;
    if (DestroyWindow())
        return;
    // Not the window's thread: the window outlives this object, so at least
    // the icon must not.
    NOTIFYICONDATAW data = ShellRecord(m_hWnd);
    Shell_NotifyIconW(NIM_DELETE, &data);
}

BOOL CWHTrayIcon::CreateHiddenWindow()
{
    if (GetCurrentThreadId() != m_uiThreadId)
        return FALSE;
    return Create() != nullptr;
}

BOOL CWHTrayIcon::AddIcon(HWND owner, UINT id, UINT iconResId)
{
    if (!IsWindow() && !CreateHiddenWindow())
        return FALSE;
    NOTIFYICONDATAW data = ShellRecord(m_hWnd);
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    data.uCallbackMessage = kCallbackMessage;
    ScopedIcon icon(iconResId);
    data.hIcon = icon.Get();
    const BOOL ok = Shell_NotifyIconW(NIM_ADD, &data);
    if (ok) {
        m_owner = owner;
        m_id = id;
        m_icon = iconResId;
        m_stored = true;
    }
    m_added = ok ? TRUE : FALSE;
    m_iconSet = ok ? TRUE : FALSE;
    return ok;
}

BOOL CWHTrayIcon::ModifyIcon()
{
    NOTIFYICONDATAW data = ShellRecord(m_hWnd);
    data.uFlags = NIF_ICON;
    ScopedIcon icon(IDI_APP_ICON);
    data.hIcon = icon.Get();
    const BOOL ok = Shell_NotifyIconW(NIM_MODIFY, &data);
    if (ok)
        m_icon = IDI_APP_ICON;
    m_iconSet = ok ? TRUE : FALSE;
    return ok;
}

namespace {
// Deletes the icon its record names; owns the record.
DWORD WINAPI DeleteIconThread(LPVOID param)
{
    std::unique_ptr<NOTIFYICONDATAW> record(static_cast<NOTIFYICONDATAW*>(param));
    Shell_NotifyIconW(NIM_DELETE, record.get());
    return 0;
}
} // namespace

bool CWHTrayIcon::RemoveIcon(DWORD waitMs)
{
    m_stored = false;
    m_added = FALSE;
    m_iconSet = FALSE;
    if (!m_hWnd) return true;
    auto record = std::make_unique<NOTIFYICONDATAW>(ShellRecord(m_hWnd));
    const HANDLE thread = CreateThread(nullptr, 0, DeleteIconThread, record.get(), 0, nullptr);
    if (!thread) {
        Shell_NotifyIconW(NIM_DELETE, record.get());
        return true;
    }
    (void)record.release(); // the thread's now
    // Messages sent to this thread go through meanwhile: the shell may ask
    // the icon's window something before it answers.
    const ULONGLONG deadline = waitMs == INFINITE ? ~0ULL : GetTickCount64() + waitMs;
    bool done = false;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = waitMs == INFINITE ? INFINITE : now < deadline ? DWORD(deadline - now) : 0;
        const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) {
            done = true;
            break;
        }
        if (woke != WAIT_OBJECT_0 + 1) break;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(thread);
    return done;
}

void CWHTrayIcon::SetTip(const std::wstring& tip)
{
    NOTIFYICONDATAW data = ShellRecord(m_hWnd);
    data.uFlags = NIF_TIP;
    const size_t length = tip.size() < kTipLength ? tip.size() : kTipLength;
    tip.copy(data.szTip, length);
    data.szTip[length] = L'\0';
    m_tip = tip;
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

LRESULT CWHTrayIcon::OnTrayNotify(LPARAM mouseMsg)
{
    const HWND owner = m_owner;
    if (!owner || !::IsWindow(owner) || !IsWindowEnabled(owner))
        return 0;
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
    if (!lParam || !hidden)
        return nullptr;
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->hwndFrom != hidden || hdr->code != kNotifyCode)
        return nullptr;
    return reinterpret_cast<const NotifyRecord*>(lParam);
}

BOOL CWHTrayIcon::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT& result, DWORD mapId)
{
    if (mapId != 0)
        return FALSE;
    if (msg == WM_DESTROY) {
        NOTIFYICONDATAW data = ShellRecord(hwnd);
        Shell_NotifyIconW(NIM_DELETE, &data);
        result = 0;
        return TRUE;
    }
    if (msg == g_uTaskbarCreatedMsg && msg != 0) {
        // Before the first successful add there is nothing to restore; the
        // icon retry task adds the icon while the added flag is clear.
        if (m_stored) {
            const std::wstring tip = m_tip;
            AddIcon(m_owner, m_id, m_icon);
            SetTip(tip);
        }
        result = 0;
        return TRUE;
    }
    if (msg == kCallbackMessage) {
        result = OnTrayNotify(lParam);
        return TRUE;
    }
    return FALSE;
}
