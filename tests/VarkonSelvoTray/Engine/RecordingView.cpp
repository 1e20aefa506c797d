/*
 * Turns each engine call that acts on the window into a line of text, stored with the id of the
 * calling thread, so that tests can compare what was called, in which order and from where. The
 * calls go through Record, which appends under m_lock and then wakes WaitFor. Colours, selected
 * states and mirror reports are kept beside the list under the same lock. The query methods return
 * copies, so a test can walk them while worker threads go on recording.
 */
#include "RecordingView.h"

#include "TestSupport.h"

#include "StringConvert.h"

#include <chrono>
#include <cstdio>

CRecordingView::CRecordingView()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"EngineTestMainWindow";
    // The class stays registered in the process, so a later view's registration fails, and its
    // window is created from the class already there.
    RegisterClassW(&wc);
    m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
}

CRecordingView::~CRecordingView()
{
    // A test may have destroyed the window already, hence the IsWindow check.
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

// Takes m_lock itself, and std::mutex is not recursive, so callers must have released it before
// they get here.
void CRecordingView::Record(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back({text, GetCurrentThreadId()});
    }
    m_changed.notify_all();
}

void CRecordingView::ShowTrayWindow() { Record("ShowTrayWindow"); }

void CRecordingView::ShowTipText(const SkinUI::CUIString& text, const SkinUI::CUIString& prefix)
{
    Record("ShowTipText " + Utf8(prefix.GetData()) + "|" + Utf8(text.GetData()));
}

void CRecordingView::SwitchPage(int page) { Record("SwitchPage " + std::to_string(page)); }

void CRecordingView::SetControlTextColor(const wchar_t* name, DWORD argb)
{
    char color[16];
    snprintf(color, sizeof color, "%08lX", static_cast<unsigned long>(argb));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_colors[Utf8(name)] = argb;
    }
    Record("SetControlTextColor " + Utf8(name) + " " + color);
}

void CRecordingView::SetControlVisible(const wchar_t* name, bool visible)
{
    Record("SetControlVisible " + Utf8(name) + " " + (visible ? "1" : "0"));
}

bool CRecordingView::IsControlSelected(const wchar_t* name)
{
    Record("IsControlSelected " + Utf8(name));
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_selected.find(Utf8(name));
    return found != m_selected.end() && found->second;
}

void CRecordingView::SetControlTimer(const wchar_t* name, UINT timerId, UINT elapseMs)
{
    Record("SetControlTimer " + Utf8(name) + " " + std::to_string(timerId) + " " + std::to_string(elapseMs));
}

void CRecordingView::KillControlTimer(const wchar_t* name, UINT timerId)
{
    Record("KillControlTimer " + Utf8(name) + " " + std::to_string(timerId));
}

void CRecordingView::StopAllTimers() { Record("StopAllTimers"); }

void CRecordingView::SendClick(const wchar_t* name) { Record("SendClick " + Utf8(name)); }

void CRecordingView::SendNotify(const wchar_t* type, WPARAM wParam, LPARAM lParam)
{
    Record("SendNotify " + Utf8(type) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
}

void CRecordingView::DeliverMirrorReport(std::unique_ptr<MirrorReport> report)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Stored before the call is recorded, so a test woken by the call's text already finds the
        // report.
        m_reports.push_back(*report);
    }
    Record(Utf8(report->NotifyType()) + " " + std::to_string(report->wParam) + " " + std::to_string(report->lParam));
}

std::vector<MirrorReport> CRecordingView::Reports() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reports;
}

std::vector<CRecordingView::Call> CRecordingView::Calls() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

std::vector<std::string> CRecordingView::Texts() const
{
    std::vector<std::string> texts;
    for (const Call& call : Calls()) texts.push_back(call.text);
    return texts;
}

int CRecordingView::Count(const std::string& text) const
{
    int count = 0;
    for (const Call& call : Calls()) count += call.text == text;
    return count;
}

bool CRecordingView::WaitFor(const std::string& text, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The list is searched before the first wait, so a call made earlier counts at once. To wait
    // for a new one, use Clear first.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const Call& call : m_calls)
            if (call.text == text) return true;
        return false;
    });
}

void CRecordingView::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Only the calls go; reports, colours and selected states stay.
    m_calls.clear();
}

DWORD CRecordingView::TextColor(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_colors.find(name);
    return found == m_colors.end() ? 0 : found->second;
}

void CRecordingView::Select(const std::string& name, bool selected)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_selected[name] = selected;
}
