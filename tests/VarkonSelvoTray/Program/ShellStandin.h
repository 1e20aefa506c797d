#pragma once
// The stand-in desktop shell (standins/shell) as a test sees it: started in
// a process of its own with the calls it holds, checked to be the window
// the system's notification calls reach, released when the test lets the
// shell answer again, its record read back, and ended with the test.
#include <windows.h>

#include <string>
#include <vector>

class ShellStandin {
public:
    // The calls it holds without answering (a shell that hangs, or that
    // hangs at the removal).
    enum class Hold { None, All, Removal };

    explicit ShellStandin(Hold hold);
    // Ends the process and waits until it has gone: no held call outlives
    // the test.
    ~ShellStandin();
    ShellStandin(const ShellStandin&) = delete;
    ShellStandin& operator=(const ShellStandin&) = delete;

    // Starts it and waits for its window; false, with Error(), when it did
    // not come, or when it is not the first "Shell_TrayWnd" window, which
    // Shell_NotifyIconW sends its records to.
    bool Start();
    const std::string& Error() const { return m_error; }
    HWND Window() const { return m_window; }
    // From now on every call is answered, a held one too.
    void Release();

    // The record's lines ("call ADD <icon window> <pid>", "answered ...").
    std::vector<std::string> Lines() const;
    // Waits until a call of the process (`message`: "ADD", "MODIFY",
    // "DELETE") reached the stand-in, or was answered; false after the
    // time-out.
    bool WaitForCall(const std::string& message, DWORD pid, bool answered, int timeoutMs) const;
    bool HasCall(const std::string& message, DWORD pid, bool answered) const;

private:
    Hold m_hold;
    std::wstring m_record;
    std::wstring m_releaseName;
    HANDLE m_release = nullptr;
    HANDLE m_process = nullptr;
    HWND m_window = nullptr;
    std::string m_error;
};
