#pragma once
// The application's icon in the notification area. A hidden window receives
// the shell's mouse callbacks (WM_APP) and forwards each one to the owner
// window as WM_NOTIFY; it also re-adds the icon when the taskbar is
// recreated ("TaskbarCreated"). Failures are reported only by the results
// and the two flags: this class logs nothing.
//
// Threads: the hidden window is created by the first AddIcon that runs on
// the thread that constructed the object (the UI thread, which runs the
// message loop); AddIcon on another thread before that window exists fails
// and changes nothing, because a window of a thread without a message loop
// would leave the icon dead and stall broadcasts. Once the window exists,
// AddIcon and ModifyIcon may be called from any thread.
//
// "TaskbarCreated" re-adds the icon with the values of the last successful
// add and sends the stored tip again; before any add succeeded it does
// nothing (the icon retry task adds the icon while the added flag is clear).
#include "HiddenWindowImpl.h"

#include <windows.h>
#include <commctrl.h>

#include <atomic>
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

    CWHTrayIcon();
    // Destroys the hidden window; its WM_DESTROY removes the icon.
    ~CWHTrayIcon() override;

    // Creates the hidden window when there is none yet, then adds the icon
    // with the given resource of the program's module. On success stores
    // owner, id and icon and sets both flags; on failure clears both flags.
    BOOL AddIcon(HWND owner, UINT id, UINT iconResId);
    // Sets the entry's icon to the application icon again; sets or clears
    // the icon flag.
    BOOL ModifyIcon();
    // Removes the entry for good (quitting): clears both flags and forgets
    // the stored values, so neither a taskbar restart nor a retry brings it
    // back. The shell's answer is waited for at most `waitMs` (a shell that
    // hangs, or one that hides its tray window first, takes its time): the
    // request goes from a thread of its own, which touches nothing of this
    // object. False when the shell had not answered by then.
    bool RemoveIcon(DWORD waitMs = INFINITE);
    // Stores the whole tip and gives the shell its first 62 characters.
    void SetTip(const std::wstring& tip);
    // Forwards one shell callback to the owner (nothing when the owner is
    // unset, not a window or disabled). Returns 0.
    LRESULT OnTrayNotify(LPARAM mouseMsg);
    // The record a WM_NOTIFY's lParam points to when this icon's hidden
    // window sent it with kNotifyCode; null for any other notification. The
    // owner also receives notifications of its own tooltips and controls,
    // whose records may end right after their header: only the header is
    // read to tell them apart.
    const NotifyRecord* RecordOf(LPARAM lParam) const;

    BOOL IsAdded() const { return m_added.load(); }
    BOOL IsIconSet() const { return m_iconSet.load(); }
    const std::wstring& GetTip() const { return m_tip; }
    // GetHwnd() (from the base): the hidden window, or null.

protected:
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId) override;

private:
    BOOL CreateHiddenWindow();

    std::atomic<HWND> m_owner;
    std::atomic<UINT> m_id;
    std::atomic<UINT> m_icon;
    // owner, id and icon hold the values of a successful add.
    std::atomic<bool> m_stored;
    std::wstring m_tip;
    std::atomic<BOOL> m_added;
    std::atomic<BOOL> m_iconSet;
    const DWORD m_uiThreadId;
};
