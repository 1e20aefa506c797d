#pragma once
// The .msi files' open verb, while the object lives, starts the stand-in
// installer StuckInstaller.exe (beside the test program) through a DDE
// command: the shell then waits for that installer to be ready to talk,
// which it never is, so the program's start of the installer does not return
// (Wine's shell waits 30 s). HKCR, which Wine reads for ShellExecute.
#include <windows.h>

#include <string>

class StuckInstallerVerb {
public:
    StuckInstallerVerb();
    // Lets the stand-in installer end and gives the .msi files their verb back.
    ~StuckInstallerVerb();
    StuckInstallerVerb(const StuckInstallerVerb&) = delete;
    StuckInstallerVerb& operator=(const StuckInstallerVerb&) = delete;

    bool Set() const { return m_set; }
    // Waits until the stand-in installer runs (and the shell waits for it).
    bool WaitStarted(int timeoutMs) const;

private:
    std::wstring m_saved; // the .msi files' class before
    bool m_set = false;
    HANDLE m_started = nullptr;
    HANDLE m_release = nullptr;
};
