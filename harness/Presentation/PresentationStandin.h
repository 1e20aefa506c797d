#pragma once
// One stand-in presentation program (standins/presentation) as a test sees
// it: registered in the prefix or not, started as a user would start it (or
// by COM), scripted through its control window, its calls read back from
// its record file in order, and ended by its process id.
//
// The stand-ins are machine-wide (registration, running class objects,
// top-level windows): test programs that use them run one at a time.
#include <windows.h>

#include <string>
#include <vector>

class CPresentationStandin {
public:
    // `recordFile` receives the calls of every instance of this program
    // started while the test runs (by the test or by COM). Each object
    // serves a class id of its own: Wine keeps a class served by a process
    // that was ended, so a class must not outlive its test.
    CPresentationStandin(bool wps, const std::wstring& recordFile);
    CPresentationStandin(const CPresentationStandin&) = delete;
    CPresentationStandin& operator=(const CPresentationStandin&) = delete;
    ~CPresentationStandin();

    // Registers the program (under `progId`, or its first ProgID) in place
    // of any earlier registration, or removes every registration of it.
    bool Register(const std::wstring& progId = L"");
    bool Unregister();

    // Starts a new instance and waits until it answers (its control window
    // is there); `openSlides` > 0 opens a presentation of that many slides.
    bool Start(int openSlides = 0);
    // The running instance's control window, null when none runs.
    HWND ControlWindow() const;
    bool WaitRunning(int timeoutMs) const;
    // One scripted command; true when the program carried it out.
    bool Send(const std::wstring& command) const;
    // Ends the running instance's process at once (a crash, as the
    // automation sees it) and waits until it has gone.
    void Kill();
    DWORD ProcessId() const;

    // The record's lines, in order; from line `from` on.
    std::vector<std::string> Calls(size_t from = 0) const;
    size_t CallCount() const { return Calls().size(); }
    // Only the lines that are calls of the automation objects ("View.Next"),
    // without the events, commands and start lines.
    std::vector<std::string> ObjectCalls(size_t from = 0) const;
    // Waits until line `line` appears at `from` or later; true when it did.
    bool WaitForCall(const std::string& line, int timeoutMs, size_t from = 0) const;

    // The running show's window of this program, null without one.
    HWND ShowWindow() const;

private:
    std::wstring Exe() const;

    bool m_wps;
    std::wstring m_recordFile;
    std::wstring m_clsid;
};

// Ends every stand-in that still runs (started by an earlier test or by COM
// for it), found by its control window: asked to quit, ended when it does
// not.
void EndAllStandins();
