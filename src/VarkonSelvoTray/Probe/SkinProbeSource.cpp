// The test probe's reading of the skinned windows.
#include "SkinProbeSource.h"

#include "Core/ControlUI.h"

// Options report whether they are on once the toolkit has the option class;
// until then no control of the skin can be an option.
#if __has_include("Controls/OptionUI.h")
#include "Controls/OptionUI.h"
#define PONDRA_PROBE_HAS_OPTION 1
#endif

#include <algorithm>
#include <utility>

CSkinProbeSource::CSkinProbeSource(SkinUI::CPaintManagerUI& mainManager, const std::wstring& mainSkinFile,
                                   std::function<int()> page)
    : m_mainManager(mainManager), m_mainSkinFile(mainSkinFile), m_page(std::move(page))
{
}

void CSkinProbeSource::AddWindow(const std::wstring& skinFile, HWND hWnd, SkinUI::CPaintManagerUI* manager)
{
    if (!hWnd) return;
    // Drops an entry with the same handle first, so a window added twice is listed once, at the
    // end, where the reverse searches look first.
    RemoveWindow(hWnd);
    m_windows.push_back({skinFile, hWnd, manager});
}

void CSkinProbeSource::ForgetClosedWindows()
{
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [](const OpenWindow& window) { return !IsWindow(window.hWnd); }),
                    m_windows.end());
}

void CSkinProbeSource::RemoveWindow(HWND hWnd)
{
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [hWnd](const OpenWindow& window) { return window.hWnd == hWnd; }),
                    m_windows.end());
}

int CSkinProbeSource::ProbePage()
{
    // Without a page function the answer is -1, the same as for no page shown.
    return m_page ? m_page() : -1;
}

bool CSkinProbeSource::ProbeControl(const std::wstring& name, ProbeControlInfo& info)
{
    // Kept in step with the control: the layout state and the window read below must come from the
    // manager that found it.
    SkinUI::CPaintManagerUI* manager = &m_mainManager;
    SkinUI::CControlUI* control = m_mainManager.FindControl(name.c_str());
    if (!control) {
        // Entries of closed windows go before the loop, so their manager pointers are not
        // followed.
        ForgetClosedWindows();
        for (auto it = m_windows.rbegin(); it != m_windows.rend() && !control; ++it) {
            if (!it->manager) continue;
            manager = it->manager;
            control = manager->FindControl(name.c_str());
        }
    }
    if (!control) return false;
    // Clears what the caller's structure held before; on a false return above it is left
    // untouched.
    info = ProbeControlInfo();
    info.visible = true;
    // Starts at the control itself, so one hidden container anywhere up the chain is enough to
    // report it as not visible.
    for (SkinUI::CControlUI* c = control; c; c = c->GetParent()) {
        if (!c->IsVisible()) {
            info.visible = false;
            break;
        }
    }
    info.enabled = control->IsEnabled();
#ifdef PONDRA_PROBE_HAS_OPTION
    // A null result leaves selected at false, as for a control that is no option.
    if (void* option = control->GetInterface(L"Option")) {
        info.selected = static_cast<SkinUI::COptionUI*>(option)->IsSelected();
    }
#endif
    info.rect = control->GetPos();
    info.placed = !manager->IsUpdateNeeded();
    // Without a window the rectangle stays in client coordinates. With the client area's corner at
    // (300,200), a control at 10,20,110,50 is reported at 310,220,410,250.
    const HWND hWnd = manager->GetPaintWindow();
    if (hWnd) {
        // The control's rectangle is in client coordinates of its window.
        MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&info.rect), 2);
    }
    info.text = control->GetText().GetData();
    return true;
}

bool CSkinProbeSource::ProbeWindow(const std::wstring& skinFile, ProbeWindowInfo& info)
{
    HWND hWnd = nullptr;
    // The main window is never looked up in the list; its handle comes from its manager and may
    // still be null.
    if (skinFile == m_mainSkinFile) {
        hWnd = m_mainManager.GetPaintWindow();
    } else {
        ForgetClosedWindows();
        // Newest first, so the last added of several windows with one skin is found.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
            if (it->skinFile == skinFile) {
                hWnd = it->hWnd;
                break;
            }
        }
    }
    if (!hWnd || !IsWindow(hWnd)) return false;
    info = ProbeWindowInfo();
    GetWindowRect(hWnd, &info.rect);
    // A hidden window is still found: the result is true, with visible false.
    info.visible = IsWindowVisible(hWnd) != FALSE;
    return true;
}
