#pragma once
// The engine's window half in tests: records every call the engine makes
// (with the calling thread), answers the selected state of named options,
// and owns a real hidden main window and a real tray icon.
#include "MainWndView.h"
#include "Tray/WHTrayIcon.h"

#include <windows.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CRecordingView : public IMainWndView {
public:
    struct Call {
        std::string text; // "SwitchPage 1", "SetControlTimer closebtn 18 100", ...
        DWORD thread;
    };

    CRecordingView();  // creates the main window on this thread
    ~CRecordingView();
    CRecordingView(const CRecordingView&) = delete;
    CRecordingView& operator=(const CRecordingView&) = delete;

    HWND GetMainWindow() const override { return m_hWnd; }
    CWHTrayIcon& GetTrayIcon() override { return m_trayIcon; }
    void ShowTrayWindow() override;
    void ShowTipText(const SkinUI::CUIString& text, const SkinUI::CUIString& prefix) override;
    void SwitchPage(int page) override;
    void SetControlTextColor(const wchar_t* name, DWORD argb) override;
    void SetControlVisible(const wchar_t* name, bool visible) override;
    bool IsControlSelected(const wchar_t* name) override;
    void SetControlTimer(const wchar_t* name, UINT timerId, UINT elapseMs) override;
    void KillControlTimer(const wchar_t* name, UINT timerId) override;
    void StopAllTimers() override;
    void SendClick(const wchar_t* name) override;
    void SendNotify(const wchar_t* type, WPARAM wParam, LPARAM lParam) override;
    // Recorded as "<notification> <wParam> <lParam>" with the report's
    // values ("sdkmirrorstatus 14 0"); the reports are kept.
    void DeliverMirrorReport(std::unique_ptr<MirrorReport> report) override;

    std::vector<Call> Calls() const;
    // The reports delivered so far, in order.
    std::vector<MirrorReport> Reports() const;
    std::vector<std::string> Texts() const; // the calls' texts, in order
    int Count(const std::string& text) const;
    // Waits until a call with this text was made; false after the time-out.
    bool WaitFor(const std::string& text, int timeoutMs);
    void Clear();
    // Text colour last set on a control (0 when never set).
    DWORD TextColor(const std::string& name) const;
    void Select(const std::string& name, bool selected);

private:
    void Record(const std::string& text);

    HWND m_hWnd = nullptr;
    CWHTrayIcon m_trayIcon;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
    std::vector<MirrorReport> m_reports;
    std::map<std::string, DWORD> m_colors;
    std::map<std::string, bool> m_selected;
};
