#pragma once
// CSkinProbeSource: what the test probe reads of the skinned windows. The
// main window's controls are found by name through the main window's own
// paint manager; the windows are known by the skin file they were built
// from: the main window's from the start, each popup from when it adds
// itself (once its window exists) until it removes itself (in its final
// message) or its window is gone.
//
// Threads: everything runs on the UI thread. The probe calls in there, and
// the popups are made and destroyed there, so nothing is locked.
#include <windows.h>

#include "Core/PaintManagerUI.h"
#include "ProbeSource.h"

#include <functional>
#include <string>
#include <vector>

class CSkinProbeSource : public IProbeSource {
public:
    // `mainManager` is the main window's paint manager, bound to its window
    // (or not yet: the main window is then reported as not open);
    // `mainSkinFile` the skin it is built from; `page` answers the main
    // window's page as SwitchPage numbers it (-1: none shown).
    CSkinProbeSource(SkinUI::CPaintManagerUI& mainManager, const std::wstring& mainSkinFile,
                     std::function<int()> page);

    // A popup window built from `skinFile`. With several open windows of one
    // skin the last added one is reported. With its paint manager given, its
    // controls are found by name too (after the main window's).
    void AddWindow(const std::wstring& skinFile, HWND hWnd, SkinUI::CPaintManagerUI* manager = nullptr);
    void RemoveWindow(HWND hWnd);

    int ProbePage() override;
    // Visible when the control and every container above it are visible;
    // the rectangle is the control's, in screen coordinates. The main
    // window's controls first, then those of the open popups, the last
    // added first.
    bool ProbeControl(const std::wstring& name, ProbeControlInfo& info) override;
    bool ProbeWindow(const std::wstring& skinFile, ProbeWindowInfo& info) override;

private:
    struct OpenWindow {
        std::wstring skinFile;
        HWND hWnd;
        SkinUI::CPaintManagerUI* manager;
    };

    // Forgets the popups whose window is gone without removing itself.
    void ForgetClosedWindows();

    SkinUI::CPaintManagerUI& m_mainManager;
    const std::wstring m_mainSkinFile;
    std::function<int()> m_page;
    std::vector<OpenWindow> m_windows; // in the order they were added
};
