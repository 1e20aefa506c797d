// CWHTrayIcon: the calls to the shell, made by the icon's task alone. Each
// round looks at what is wanted under the lock, makes one call without it
// (the shell may take any time), and writes down what the shell now holds;
// a wish that changed during a call is met by the next step of the round.
#include "WHTrayIcon.h"

#include <shellapi.h>

#include <cstring>

#if defined(__i386__)
// The record size the shell of every supported Windows version accepts.
static_assert(sizeof(NOTIFYICONDATAW) == 956, "NOTIFYICONDATAW of the 32-bit shell");
#endif

namespace {
// Every call names the entry by a hidden window and id 0.
NOTIFYICONDATAW ShellRecord(HWND hwnd)
{
    NOTIFYICONDATAW data;
    memset(&data, 0, sizeof(data));
    data.cbSize = sizeof(NOTIFYICONDATAW);
    data.hWnd = hwnd;
    data.uID = 0;
    return data;
}

void CopyTip(const std::wstring& tip, NOTIFYICONDATAW& data)
{
    const size_t length = tip.size() < CWHTrayIcon::kTipLength ? tip.size() : CWHTrayIcon::kTipLength;
    tip.copy(data.szTip, length);
    data.szTip[length] = L'\0';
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
        if (m_icon) DestroyIcon(m_icon);
    }
    ScopedIcon(const ScopedIcon&) = delete;
    ScopedIcon& operator=(const ScopedIcon&) = delete;
    HICON Get() const { return m_icon; }

private:
    HICON m_icon;
};
} // namespace

CWHTrayIcon::Step CWHTrayIcon::NextStep(bool refresh, Wish& wish, HWND& entry)
{
    wish = m_wish;
    entry = m_entry;
    const bool wanted = m_wish.present && m_wish.window;
    // An entry not wanted, or under a window that is not the icon's any
    // more, goes first.
    if (m_entry && (!wanted || m_entry != m_wish.window)) return STEP_DELETE;
    if (!wanted) return STEP_NONE;
    if (!m_entry || m_entryLost) {
        m_entryLost = false;
        // Written down before the shell is asked: a removal asked for
        // meanwhile waits for this add's answer and then deletes it.
        m_entry = entry = m_wish.window;
        UpdateRemoved();
        return STEP_ADD;
    }
    if (m_entryTip != m_wish.tip) return STEP_TIP;
    return refresh ? STEP_REFRESH : STEP_NONE;
}

CWHTrayIcon::Round CWHTrayIcon::CarryOut(bool refresh)
{
    Round round;
    for (;;) {
        Wish wish;
        HWND entry = nullptr;
        Step step;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            step = NextStep(refresh, wish, entry);
        }
        if (step == STEP_NONE) return round;
        if (step == STEP_REFRESH) refresh = false;
        NOTIFYICONDATAW data = ShellRecord(entry);
        if (step == STEP_DELETE) {
            // Whatever the shell answers, it holds no entry of this window
            // afterwards (one that was not there is refused).
            Shell_NotifyIconW(NIM_DELETE, &data);
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_entry == entry) {
                m_entry = nullptr;
                m_entryTip.clear();
                m_added = FALSE;
            }
            UpdateRemoved();
            continue;
        }
        ScopedIcon icon(wish.icon);
        data.hIcon = icon.Get();
        CopyTip(wish.tip, data);
        BOOL ok = FALSE;
        if (step == STEP_ADD) {
            data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
            data.uCallbackMessage = kCallbackMessage;
            ok = Shell_NotifyIconW(NIM_ADD, &data);
            // An add that finds the entry there already (the shell came back
            // and kept it) is refused: a change of it tells whether it is.
            if (!ok) {
                data.uFlags = NIF_ICON | NIF_TIP;
                ok = Shell_NotifyIconW(NIM_MODIFY, &data);
            }
        } else {
            data.uFlags = step == STEP_TIP ? NIF_TIP : NIF_ICON;
            ok = Shell_NotifyIconW(NIM_MODIFY, &data);
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_added = ok;
        if (ok) {
            if (step != STEP_REFRESH) m_entryTip = wish.tip;
        } else if (step == STEP_ADD) {
            m_entry = nullptr;
            m_entryTip.clear();
            UpdateRemoved();
            round.addFailed = true;
            return round;
        } else {
            // The shell lost the entry (it restarted, or another program
            // deleted it): it is added anew.
            m_entryLost = true;
            round.lost = true;
        }
    }
}
