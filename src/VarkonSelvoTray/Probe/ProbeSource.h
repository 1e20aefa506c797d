#pragma once
// IProbeSource: what the test probe asks the running program. The main
// window implements it; the probe's tests hand it a fake. Every call comes
// on the thread that started the probe (the UI thread), one at a time, so
// an implementation reads its controls directly.
#include <windows.h>

#include <string>

struct ProbeControlInfo {
    bool visible = false;  // shown, with every container above it
    bool enabled = false;
    bool selected = false; // an option that is on; false for other controls
    RECT rect = {};        // screen coordinates
    // Its window's layout is current: the rectangle is where it is drawn.
    // (Between a change and the next paint it is where it was.)
    bool placed = false;
    std::wstring text;
};

struct ProbeWindowInfo {
    RECT rect = {}; // screen coordinates of the whole window
    bool visible = false;
};

class IProbeSource {
public:
    // The main window's page as SwitchPage numbers it; -1 when none is shown.
    virtual int ProbePage() = 0;
    // False when the main window has no control of that name.
    virtual bool ProbeControl(const std::wstring& name, ProbeControlInfo& info) = 0;
    // The open window built from that skin file ("TrayMenu.xml"); false
    // when there is none.
    virtual bool ProbeWindow(const std::wstring& skinFile, ProbeWindowInfo& info) = 0;

protected:
    ~IProbeSource() = default;
};
