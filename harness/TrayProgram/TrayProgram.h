#pragma once
// The tray program as a user meets it: started as its own process
// (VarkonSelvoTray.exe beside this test program) with the test probe on,
// observed through the probe, its log file and the screen, and driven with
// real input (SendInput) at the rectangles the probe reports.
//
// The program keeps its settings and logs in the data folder of the Wine
// prefix's user, which every start of the program shares: a test writes the
// settings it needs before it starts the program.
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

struct ProbedControl {
    bool found = false;
    bool visible = false, enabled = false, selected = false;
    bool placed = false; // its window is laid out: rect is where it is drawn
    RECT rect = {};
    std::string text; // UTF-8, escapes undone
    POINT Centre() const { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
};

struct ProbedWindow {
    bool found = false;
    bool visible = false;
    RECT rect = {};
};

class TrayProgram {
public:
    TrayProgram() = default;
    TrayProgram(const TrayProgram&) = delete;
    TrayProgram& operator=(const TrayProgram&) = delete;
    // Ends a program that still runs.
    ~TrayProgram();

    // The program's data folder ("...\pondra\"), the one it computes itself.
    static std::wstring DataDir();
    // Writes the user's settings file ("config\Pondra.ini", UTF-16) with the
    // given "key=value" lines of section "main"; an empty list removes it.
    static void WriteSettings(const std::vector<std::wstring>& lines);
    static std::wstring ReadSetting(const std::wstring& key);
    static std::wstring ProgramPath();
    // Copies an installation (the program, the SDK, the skin and the
    // configuration) into `folder`, for a test to change before it starts
    // that copy.
    static void CopyInstallation(const std::wstring& folder);

    // The base URL of the version service the next start asks (a stand-in
    // on loopback, e.g. "http://127.0.0.1:<port>/ps"); empty: the product's own.
    void SetVersionService(const std::wstring& url) { m_versionService = url; }

    // Under Xvfb there is no window manager: Wine waits 2 s for one to
    // confirm each unmapped window (measured: hiding or destroying a shown
    // window takes 2000 ms, 10 ms with this). Tests that bound how long the
    // program takes to quit start it with its windows unmanaged, so that the
    // bound measures the program. Undone when this object goes.
    void SetWindowsUnmanaged(bool unmanaged) { m_unmanaged = unmanaged; }

    // Starts the program with the probe on a free port and waits until the
    // probe answers; false (with Error()) when it does not.
    bool Start(int timeoutMs = 30000);
    // The same with another copy of the program (its full path).
    bool Start(const std::wstring& program, int timeoutMs = 30000);
    // Only starts the program (this copy of it, when given) with the probe
    // on; false when the process could not be made.
    bool Launch(const std::wstring& program = L"");
    // After Launch: waits until the probe answers; false after the time-out.
    bool WaitForProbe(int timeoutMs = 30000) { return Connect(timeoutMs); }
    // Starts a further instance without the probe and waits for its end; its
    // exit code, or -1 when it did not end in time.
    static int RunSecondInstance(DWORD& pid, int timeoutMs = 30000);
    // Waits for the process to end; its exit code, or -1 after the time-out.
    int WaitForExit(int timeoutMs);
    bool Running() const;
    DWORD Pid() const { return m_pid; }
    const std::string& Error() const { return m_error; }

    // One probe request and its answer line ("" when none came).
    std::string Ask(const std::string& request);
    int Page();
    ProbedControl Control(const std::string& name);
    // The control once its window is laid out (placed), or as it is after
    // 5 s; the clicks below aim at it so.
    ProbedControl PlacedControl(const std::string& name);
    ProbedWindow Window(const std::string& skinFile);
    // Polls until the page is shown; false after the time-out.
    bool WaitForPage(int page, int timeoutMs = 10000);
    // Polls until the control's visibility (or text) is as asked.
    bool WaitForVisible(const std::string& name, bool visible, int timeoutMs = 10000);
    bool WaitForText(const std::string& name, const std::string& text, int timeoutMs = 10000);
    bool WaitForWindowVisible(bool visible, int timeoutMs = 10000);

    // A left click at the centre of a visible control; false when the probe
    // does not report it visible.
    bool Click(const std::string& name);
    // Opens the tray menu with a right click on the program's icon (the
    // first in Wine's tray window) and chooses a row; false when the menu or
    // the row does not show or the menu stays.
    // `clickedAt`, when given, gets GetTickCount64 of the click on the row.
    bool ChooseFromTrayMenu(const std::string& row, ULONGLONG* clickedAt = nullptr);
    // Quits from the tray menu and waits for the process to end; the time it
    // took from the click in ms, or -1 when it did not end within timeoutMs.
    int QuitFromTrayMenu(int timeoutMs);
    // Replaces the text of an edit: a click opens it, the whole text is
    // selected (End, Shift+Home) and deleted, then the text is typed; false
    // when the edit is not shown or does not open.
    bool Retype(const std::string& edit, const std::wstring& text);
    // Waits until a native edit of the program (the one a click on a skin
    // edit opens) has the keyboard focus: keys sent before it would reach
    // the window beneath. False after the time-out.
    bool WaitForEditFocus(int timeoutMs = 10000) const;
    // Types text (SendInput, as Unicode characters) into the focus.
    static void Type(const std::wstring& text);
    static void PressKey(WORD vk, bool alt = false, bool shift = false);
    static void ClickAt(POINT at, bool right = false);
    // Moves the pointer to a screen point (SendInput), without a click.
    static void MoveTo(POINT at);

    // The main window of the program (class "CMainWndDlg").
    HWND MainWindow() const;
    // The hidden window of the program's tray icon (its class is "ATL:..."),
    // null when there is none.
    HWND IconWindow() const;
    // A visible top-level window of the program with this class (the popups:
    // "UITrayMenuWnd", "UINotifyWnd"); null when there is none.
    HWND VisibleWindowOfClass(const std::wstring& windowClass) const;

    // Log lines ("LEVEL\tmessage") of a process, from the position the log
    // had when Start was called.
    std::vector<std::string> LogLines(DWORD pid) const;
    bool LogHas(DWORD pid, const std::string& text) const;
    bool WaitForLog(DWORD pid, const std::string& text, int timeoutMs = 10000) const;

private:
    bool Connect(int timeoutMs);
    // A top-level window of the program's process by its class (or the
    // beginning of it).
    HWND WindowOfClass(const std::wstring& windowClass, bool visibleOnly, bool prefix = false) const;

    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
    SOCKET m_socket = INVALID_SOCKET;
    std::string m_pending;
    size_t m_logStart = 0;
    std::string m_error;
    std::wstring m_versionService;
    bool m_unmanaged = false;
    bool m_unmanagedSet = false;
};

// A tray icon of the test program beside the program's, after it (the
// program's stays first, where the tests click): removing the program's
// icon then leaves Wine's tray window shown, which otherwise takes 2 s to
// hide without a window manager. The shell then answers the removal at
// once; without a neighbour it answers after the quit's budget, and the
// quit leaves the removal (exit code 75). Given the program's icon window,
// it is added once the shell holds the program's icon (which the program's
// icon task adds in its own time), or after 10 s. Removed when this object
// goes.
class TrayNeighbour {
public:
    explicit TrayNeighbour(HWND after = nullptr);
    explicit TrayNeighbour(const TrayProgram& program) : TrayNeighbour(program.IconWindow()) {}
    ~TrayNeighbour();
    TrayNeighbour(const TrayNeighbour&) = delete;
    TrayNeighbour& operator=(const TrayNeighbour&) = delete;
    bool Added() const { return m_added; }

private:
    HWND m_window = nullptr;
    bool m_added = false;
};

// The screen is the X root window as the X server holds it (one GetImage
// of the root through Wine's screen device context): what the user sees.
// Writes the window's rectangle as seen on the screen to a PNG file.
bool WriteWindowPng(HWND hWnd, const std::string& path);
// Writes a rectangle of the screen to a PNG file.
bool WriteScreenPng(const RECT& rect, const std::string& path);
// The screen's pixels in a rectangle, top row first, 4 bytes (B, G, R, 0)
// each; false when nothing could be captured.
bool CaptureScreen(const RECT& rect, std::vector<unsigned char>& bgra);
// 0xRRGGBB of a screen pixel.
COLORREF ScreenPixel(int x, int y);

// Polls a condition every 100 ms until it holds; false after the time-out.
template <class Check>
bool Eventually(Check check, int timeoutMs = 10000)
{
    for (int waited = 0;; waited += 100) {
        if (check()) return true;
        if (waited >= timeoutMs) return false;
        Sleep(100);
    }
}
