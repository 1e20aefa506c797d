#pragma once
// IMainWndView: what the casting engine needs of the main window.
//
// CMainWndDlg is one object with two halves. The engine half (settings,
// paths, screen records, worker tasks and their result fields) lives in
// MainWndDlg*.cpp and never touches a window, a control or the paint manager
// itself; the window half (the skinned main window, its controls, timers and
// tray icon) offers the few services the engine needs through this
// interface. The window half implements it and hands itself to the engine
// with CMainWndDlg::SetView while it is created; tests hand the engine a
// recording implementation instead. Either way the engine's code is the
// same, and every control it touches is named here by its skin name.
//
// Threads: the engine calls ShowTrayWindow from the check-singleton task's
// thread and GetTrayIcon from the tray icon's task (the only caller of the
// shell); everything else is called on the UI thread (the engine carries
// QuitTray over to it, and queues the mirroring SDK's reports for it). An
// implementation must stay valid until CMainWndDlg::StopTasks has returned;
// the window half calls it first in its own destructor.
//
// The SDK's reports: the SDK reports from threads of its own, sometimes
// while the UI thread is inside a call into the SDK. The engine copies each
// report there and queues it; DeliverMirrorReport then runs on the UI
// thread, one report at a time, in the order the SDK made them. The SDK's
// thread never waits for the UI thread. No report is made while no view is
// set.
#include <windows.h>

#include "MirrorReport.h"
#include "Utils/UIString.h"

#include <memory>

class CWHTrayIcon;

class IMainWndView {
public:
    // The main window; null or no longer a window once it is destroyed.
    virtual HWND GetMainWindow() const = 0;
    // The notification-area icon the window owns.
    virtual CWHTrayIcon& GetTrayIcon() = 0;

    // Brings the window back from the hidden or minimised state, in front.
    // Asked for while the window is still being made, it acts once the
    // window is there; once the quit began, not at all.
    virtual void ShowTrayWindow() = 0;
    // Shows prefix + text in the error tip, which hides itself after 3 s.
    virtual void ShowTipText(const SkinUI::CUIString& text, const SkinUI::CUIString& prefix) = 0;
    // 0 register page, 1 cast page, further pages of the window's own.
    virtual void SwitchPage(int page) = 0;

    // The named control's text colour (ARGB); repainted only when it changes.
    virtual void SetControlTextColor(const wchar_t* name, DWORD argb) = 0;
    virtual void SetControlVisible(const wchar_t* name, bool visible) = 0;
    // The selected state of a named option (the screen-type tabs).
    virtual bool IsControlSelected(const wchar_t* name) = 0;

    // Paint-manager timers owned by a named control.
    virtual void SetControlTimer(const wchar_t* name, UINT timerId, UINT elapseMs) = 0;
    virtual void KillControlTimer(const wchar_t* name, UINT timerId) = 0;
    // The quit began: every timer of the window stops, and none is armed
    // again.
    virtual void StopAllTimers() = 0;
    // A synchronous "click" notification with the named control as sender:
    // the window's click handler has run when this returns.
    virtual void SendClick(const wchar_t* name) = 0;
    // A synchronous notification of the given type with no sender.
    virtual void SendNotify(const wchar_t* type, WPARAM wParam, LPARAM lParam) = 0;

    // One report of the mirroring SDK, on the UI thread; the report is the
    // receiver's. The window half turns it into its notification
    // (report->NotifyType() with NotifyWParam() and NotifyLParam()) and
    // may destroy the window object while it handles it.
    virtual void DeliverMirrorReport(std::unique_ptr<MirrorReport> report) = 0;

protected:
    ~IMainWndView() = default;
};
