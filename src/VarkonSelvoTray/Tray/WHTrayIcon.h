#pragma once
// The application's icon in the notification area. A hidden window receives
// the shell's mouse callbacks (WM_APP) and forwards each one to the owner
// window as WM_NOTIFY.
//
// The shell is a peer like any other: it may take its time over a call, or
// never answer (Shell_NotifyIconW sends to its window and waits). So no
// caller talks to it but one thread, the icon's task (CarryOut). Everyone
// else states what they want of the icon: present, with an owner, id, icon
// and tip (Show, SetTip), or absent (RemoveIcon, the window's end, the
// object's end). What is wanted is one state, not a queue of calls: the
// task makes the shell's entry match the latest of it, and a shell that
// hangs piles nothing up. "TaskbarCreated" (the shell came back without its
// entries) tells the task to add the entry again.
//
// Threads: the thread that constructed the object (the UI thread, which
// runs the message loop) creates the hidden window, which stays a top-level
// window so that the "TaskbarCreated" broadcast reaches it; a window of a
// thread without a message loop would leave the icon dead and stall
// broadcasts. The window answers WM_CLOSE with 0 (a close of the process is
// its main window's business, not the icon's). Show, SetTip and RemoveIcon
// may be called from any thread; CarryOut from one thread only, the task.
// Failures are reported by results; this class logs nothing.
#include "HiddenWindowImpl.h"

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <mutex>
#include <string>

class CWHTrayIcon : public CHiddenWindowImpl {
public:
    // The notification code of the forwarded WM_NOTIFY.
    static const UINT kNotifyCode = 1;
    // The tip is cut to this many characters for the shell.
    static const size_t kTipLength = 62;

    // The record that WM_NOTIFY's lParam points to: hwndFrom is the hidden
    // window, idFrom the icon's id, code kNotifyCode; mouseMessage is the
    // shell's callback lParam (WM_LBUTTONDOWN, WM_RBUTTONUP, ...).
    struct NotifyRecord {
        NMHDR hdr;
        UINT mouseMessage;
    };

    // What a round of CarryOut met on its way.
    struct Round {
        bool lost = false;      // a refresh found the entry gone from the shell
        bool addFailed = false; // the shell refused the entry: the next round tries again
    };

    CWHTrayIcon();
    // Wants the icon absent for good and destroys the hidden window; calls
    // no shell. The task must have ended before (its last round carried the
    // removal out, or the quit left it).
    ~CWHTrayIcon() override;

    // The hidden window, made once (UI thread only; FALSE elsewhere, or when
    // it cannot be made).
    BOOL CreateHiddenWindow();

    // The icon is wanted present, under the hidden window, with the given
    // resource of the program's module; its callbacks go to `owner` with
    // `id`. Nothing is wanted any more once RemoveIcon was called.
    void Show(HWND owner, UINT id, UINT iconResId);
    // Stores the whole tip; the shell gets its first 62 characters.
    void SetTip(const std::wstring& tip);
    // The icon is wanted absent for good (quitting): neither a taskbar
    // restart nor a later Show brings it back.
    void Withdraw();
    // Withdraw, then wait at most `waitMs` for the task to have carried the
    // removal out (messages sent to this thread go through meanwhile); true
    // when the shell holds no entry of the icon, false when the shell had
    // not answered by then (the task goes on with the removal once it does).
    bool RemoveIcon(DWORD waitMs);

    // --- the task's side
    // Set whenever what is wanted changes.
    HANDLE WishChanged() const { return m_wishChanged; }
    // Makes the shell's entry what is wanted, call by call, until it is so
    // or the shell refused an add; `refresh` also checks that a present
    // entry is still there and adds it anew when not. Each call may wait
    // for the shell as long as it takes.
    Round CarryOut(bool refresh);
    // True once the shell holds no entry of this icon and none is wanted.
    bool IsRemoved() const;

    // The shell took the entry (the last add or refresh succeeded).
    BOOL IsAdded() const { return m_added.load(); }
    std::wstring GetTip() const;

    // Forwards one shell callback to the owner (nothing when the owner is
    // unset, not a window or disabled). Returns 0.
    LRESULT OnTrayNotify(LPARAM mouseMsg);
    // The record a WM_NOTIFY's lParam points to when this icon's hidden
    // window sent it with kNotifyCode; null for any other notification. The
    // owner also receives notifications of its own tooltips and controls,
    // whose records may end right after their header: only the header is
    // read to tell them apart.
    const NotifyRecord* RecordOf(LPARAM lParam) const;
    // GetHwnd() (from the base): the hidden window, or null.

protected:
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId) override;

private:
    // The shell's callback message for the icon.
    static const UINT kCallbackMessage = WM_APP;
    // What is wanted of the shell's entry.
    struct Wish {
        bool present = false;
        bool forGood = false; // removed for good: nothing brings the icon back
        HWND window = nullptr;
        UINT icon = 0;
        std::wstring tip;
    };
    // One call the task makes next.
    enum Step { STEP_NONE, STEP_ADD, STEP_TIP, STEP_REFRESH, STEP_DELETE };
    // Under m_lock.
    Step NextStep(bool refresh, Wish& wish, HWND& entry);
    void Changed();
    // Under m_lock: m_removed set or reset by the entry and the wish.
    void UpdateRemoved();
    // Withdrawn by the hidden window's end: an entry under it means nothing.
    void WindowGone(HWND hwnd);

    std::atomic<HWND> m_owner;
    std::atomic<UINT> m_id;
    mutable std::mutex m_lock;
    Wish m_wish;
    // The shell's side as the task left it: the window an entry of this icon
    // may be held under (set before an add is asked for, cleared once a
    // removal returned or an add was refused), and its tip.
    HWND m_entry = nullptr;
    std::wstring m_entryTip;
    // The shell came back without its entries ("TaskbarCreated").
    bool m_entryLost = false;
    std::atomic<BOOL> m_added;
    HANDLE m_wishChanged;
    // Set while the shell holds no entry of this icon and none is wanted.
    HANDLE m_removed;
    const DWORD m_uiThreadId;
};
