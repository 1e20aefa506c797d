/*
 * Drives the real tray program from outside, as a user would, and observes what it does. Launch
 * starts the process with its settings in the environment; Connect finds the probe's port in the
 * program's log and opens a socket to it. Ask then exchanges one line at a time, and the page,
 * control and window queries parse its answers. Input goes through SendInput at the screen
 * positions those answers give, so a click needs a placed control first. Since the program reacts
 * in its own time, results are polled until a deadline. The last part copies the screen and writes
 * it as PNG.
 */
#include "TrayProgram.h"

#include "RecordingServer.h"

#include "Engine/MainWndDlg.h"
#include "HarnessSupport.h"
#include "TrayIconEntry.h"

#include <shellapi.h>
#include <zlib.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// The port number follows this text directly in the log; Connect skips it by its length.
const char kProbeLine[] = "Test probe listens on 127.0.0.1:";

std::string LogPath() { return Narrow(TrayProgram::DataDir() + L"log\\Pondra.log"); }

size_t FileSize(const std::string& path)
{
    // Opened at its end, so the position is the size. A missing file counts as 0, which makes a
    // log created later be read from its start.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return file ? static_cast<size_t>(file.tellg()) : 0;
}

// "\\", "\r", "\n" back to their characters.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Pairs are consumed from left to right, so an escaped backslash followed by n stays a
        // backslash and an n. A single backslash at the very end is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads " rect=10,20,110,50" as left, top, right, bottom; 6 is the length of " rect=". Without
// four numbers, rect is left as it was.
bool ReadRect(const std::string& line, RECT& rect)
{
    const size_t at = line.find(" rect=");
    if (at == std::string::npos) return false;
    long l, t, r, b;
    if (std::sscanf(line.c_str() + at + 6, "%ld,%ld,%ld,%ld", &l, &t, &r, &b) != 4) return false;
    rect = RECT{l, t, r, b};
    return true;
}

// The leading space makes the whole name count: "placed" does not match inside "replaced=1".
bool Flag(const std::string& line, const std::string& name)
{
    return line.find(" " + name + "=1") != std::string::npos;
}

void SendMouse(DWORD flags, POINT at)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute mouse positions run from 0 to 65535 across the primary screen, whatever its size.
    // On a screen 1024 wide, x 1023 gives 65535 and x 512 gives 32799.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = at.x * 65535 / (cx - 1);
    input.mi.dy = at.y * 65535 / (cy - 1);
    // The move flag goes with button events too, so a press or release happens at the given point
    // and not wherever the pointer was.
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
}
} // namespace

namespace {
// Declared ahead because the destructor uses it before its definition further down.
void SetUnmanaged(bool unmanaged);
}

// Ends a program that is still running, so that a failed test leaves none behind for the next one.
// The registry setting is taken back last, when the program no longer needs it.
TrayProgram::~TrayProgram()
{
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    if (m_process) {
        // A wait of 0 ms only asks whether the process still runs; after TerminateProcess the
        // second wait gives it up to 5 seconds to be really gone.
        if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_process, 1);
            WaitForSingleObject(m_process, 5000);
        }
        CloseHandle(m_process);
    }
    if (m_unmanagedSet) SetUnmanaged(false);
}

// Asks the program's own class for the path, so harness and program agree on it. Callers append
// names directly and rely on a trailing backslash.
std::wstring TrayProgram::DataDir()
{
    std::wstring dir;
    CMainWndDlg::GetAppDataPath(dir);
    return dir;
}

std::wstring TrayProgram::ProgramPath() { return ProgramFolder() + L"VarkonSelvoTray.exe"; }

// Copies what the program needs to run from another folder. The target folder must exist and hold
// neither of the two binaries yet, as copy_file throws when its destination is there.
void TrayProgram::CopyInstallation(const std::wstring& folder)
{
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(ProgramFolder()), to = fs::path(folder);
    fs::copy_file(bin / "VarkonSelvoTray.exe", to / "VarkonSelvoTray.exe");
    fs::copy_file(bin / "mirrorsdk.dll", to / "mirrorsdk.dll");
    fs::copy(bin / "skin", to / "skin", fs::copy_options::recursive);
    fs::copy(bin / "config", to / "config", fs::copy_options::recursive);
}

void TrayProgram::WriteSettings(const std::vector<std::wstring>& lines)
{
    const std::wstring dir = DataDir() + L"config\\";
    // CreateDirectoryW makes one level at a time, hence the outer folder first. Folders that
    // already exist just make the call fail, which is ignored.
    CreateDirectoryW(DataDir().c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"Pondra.ini";
    // No lines means no settings file at all, which differs from a file with an empty section.
    if (lines.empty()) {
        DeleteFileW(path.c_str());
        return;
    }
    // UTF-16 with its byte-order mark keeps texts outside the code page.
    std::wstring text = L"\xFEFF[main]\r\n";
    for (const std::wstring& line : lines) text += line + L"\r\n";
    // Binary mode keeps the stream from touching the bytes; a text stream would put an extra byte
    // before each line feed and break the UTF-16 pairs.
    std::ofstream file(Narrow(path), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size() * sizeof(wchar_t)));
}

std::wstring TrayProgram::ReadSetting(const std::wstring& key)
{
    // Reads the file at each call, so it shows what the program has saved by now. A missing file
    // or key gives an empty string, and values are cut at 511 characters.
    wchar_t value[512] = {};
    GetPrivateProfileStringW(L"main", key.c_str(), L"", value, 512,
                             (DataDir() + L"config\\Pondra.ini").c_str());
    return value;
}

// When Connect fails, the started process stays in m_process, and the destructor ends it.
bool TrayProgram::Start(int timeoutMs)
{
    if (!Launch() || !Connect(timeoutMs)) return false;
    // Right after start-up the window moves its focus to the close button
    // (100 ms); a user's first click comes after that.
    Sleep(500);
    return true;
}

bool TrayProgram::Start(const std::wstring& program, int timeoutMs)
{
    if (!Launch(program) || !Connect(timeoutMs)) return false;
    Sleep(500); // as Start above
    return true;
}

namespace {
// Wine applies settings under AppDefaults by executable name, so this reaches the tray program,
// also a copy in another folder, and leaves other programs alone.
const wchar_t kUnmanagedKey[] = L"Software\\Wine\\AppDefaults\\VarkonSelvoTray.exe\\X11 Driver";

void SetUnmanaged(bool unmanaged)
{
    if (!unmanaged) {
        RegDeleteKeyW(HKEY_CURRENT_USER, kUnmanagedKey);
        return;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUnmanagedKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The size is in bytes and includes the terminating zero: two characters, N and the zero.
    RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
    RegCloseKey(key);
}
} // namespace

TrayNeighbour::TrayNeighbour(HWND after)
{
    // Waits until the other window's icon is in the tray, so that this one is added after it. If
    // that takes more than 10 seconds, the icon is added anyway.
    if (after) Eventually([after] { return IconPresent(after); }, 10000);
    // The shell needs a window to tie the icon to; a message-only window serves for that and never
    // appears on the screen.
    m_window = CreateWindowExW(0, L"STATIC", L"tray neighbour", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!m_window) return;
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = 1;
    data.uFlags = NIF_ICON;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    m_added = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

TrayNeighbour::~TrayNeighbour()
{
    if (m_added) {
        // Window and id together name the icon, so both must match those of the add, and the
        // window must still exist at this point.
        NOTIFYICONDATAW data = {};
        data.cbSize = sizeof(data);
        data.hWnd = m_window;
        data.uID = 1;
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
    if (m_window) DestroyWindow(m_window);
}

// Starts the process and keeps its handle and id; it does not wait for the program to be ready,
// which is left to Connect. An empty path means the program beside the test.
bool TrayProgram::Launch(const std::wstring& program)
{
    // The setting has to be in the registry before the process starts. m_unmanagedSet tells the
    // destructor to remove it, even if the start fails.
    if (m_unmanaged) {
        SetUnmanaged(true);
        m_unmanagedSet = true;
    }
    // Taken before the process exists, so LogLines skips what earlier runs wrote but misses
    // nothing of this one.
    m_logStart = FileSize(LogPath());
    const std::wstring path = program.empty() ? ProgramPath() : program;
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    // The program runs the driver script beside it at every start; the
    // build puts none there, and a test starting one that something else
    // left would run it.
    if (program.empty() && GetFileAttributesW((folder + L"PCCastDriver.bat").c_str()) != INVALID_FILE_ATTRIBUTES) {
        m_error = "a PCCastDriver.bat that the build did not put there lies beside the program";
        return false;
    }
    // The child inherits this process's environment, so the values are set here and removed right
    // after the start. Connect reads the port actually used from the log.
    SetEnvironmentVariableW(L"PONDRA_PROBE_PORT", L"0");
    // Without a version service of the test's own the check at start asks a
    // loopback port where nothing listens, never the default address, where
    // the run command's stand-in may be answering.
    const std::wstring versionService =
        m_versionService.empty() ? L"http://127.0.0.1:" + std::to_wstring(ClosedLoopbackPort()) + L"/ps" : m_versionService;
    SetEnvironmentVariableW(L"PONDRA_VERSION_SERVICE", versionService.c_str());
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // The program's own folder becomes its current directory, also for a copied installation.
    const BOOL created = CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                        folder.c_str(), &startup, &info);
    // Removed whether or not the start worked, so that a later child, such as a second instance,
    // does not inherit them.
    SetEnvironmentVariableW(L"PONDRA_PROBE_PORT", nullptr);
    SetEnvironmentVariableW(L"PONDRA_VERSION_SERVICE", nullptr);
    if (!created) {
        m_error = "CreateProcess failed: " + std::to_string(GetLastError());
        return false;
    }
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_pid = info.dwProcessId;
    return true;
}

// Waits until the log names the probe's port, then connects to it. The time-out covers only the
// wait for that line.
bool TrayProgram::Connect(int timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    int port = 0;
    while (!port) {
        for (const std::string& line : LogLines(m_pid)) {
            const size_t at = line.find(kProbeLine);
            if (at != std::string::npos) port = std::atoi(line.c_str() + at + sizeof(kProbeLine) - 1);
        }
        if (port) break;
        // A program that has already ended will never write the line, so this fails at once
        // instead of using up the time-out.
        if (!Running()) {
            m_error = "the program ended before its probe listened";
            return false;
        }
        if (GetTickCount64() > deadline) {
            m_error = "the probe did not start";
            return false;
        }
        Sleep(50);
    }
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        m_error = "cannot connect to the probe";
        return false;
    }
    // Bounds each recv in Ask to 10 seconds, so a hanging program gives an empty answer and not a
    // hanging test.
    DWORD timeout = 10000;
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    return true;
}

// Starts the program again while the first may be running and returns its exit code, or -1 if it
// did not start or had to be ended. The pid lets the caller pick this instance's lines from the
// log; it is 0 when nothing started.
int TrayProgram::RunSecondInstance(DWORD& pid, int timeoutMs)
{
    std::wstring commandLine = L"\"" + ProgramPath() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    pid = 0;
    if (!CreateProcessW(ProgramPath().c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        ProgramFolder().c_str(), &startup, &info))
        return -1;
    CloseHandle(info.hThread);
    pid = info.dwProcessId;
    int result = -1;
    if (WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        result = static_cast<int>(code);
    } else {
        TerminateProcess(info.hProcess, 1);
    }
    CloseHandle(info.hProcess);
    return result;
}

int TrayProgram::WaitForExit(int timeoutMs)
{
    // The handle stays open, so this can be called again and gives the same code once the program
    // has ended.
    if (!m_process || WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return static_cast<int>(code);
}

bool TrayProgram::Running() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

// Sends one request and returns its answer without the line feed. A failure gives an empty string,
// which matches none of the prefixes the callers check.
std::string TrayProgram::Ask(const std::string& request)
{
    if (m_socket == INVALID_SOCKET) return "";
    const std::string line = request + "\n";
    if (send(m_socket, line.data(), static_cast<int>(line.size()), 0) != static_cast<int>(line.size())) return "";
    for (;;) {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string answer = m_pending.substr(0, end);
            // One recv may bring part of a line or more than one; what follows the line feed waits
            // for the next call.
            m_pending.erase(0, end + 1);
            return answer;
        }
        char buffer[4096];
        const int n = recv(m_socket, buffer, sizeof(buffer), 0);
        if (n <= 0) return "";
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

int TrayProgram::Page()
{
    const std::string answer = Ask("page");
    // "page 3" gives 3. -2 stands for a missing or different answer, so it can be told from a page
    // of -1.
    return answer.compare(0, 5, "page ") == 0 ? std::atoi(answer.c_str() + 5) : -2;
}

// Turns an answer such as "control x visible=1 rect=10,20,110,50 text=OK" into a struct. Any other
// answer returns it with its defaults.
ProbedControl TrayProgram::Control(const std::string& name)
{
    ProbedControl control;
    const std::string answer = Ask("control " + name);
    if (answer.compare(0, 8, "control ") != 0) return control;
    control.found = true;
    control.visible = Flag(answer, "visible");
    control.enabled = Flag(answer, "enabled");
    control.selected = Flag(answer, "selected");
    control.placed = Flag(answer, "placed");
    ReadRect(answer, control.rect);
    // Everything after " text=" to the end of the line belongs to the text, spaces included, so no
    // field can follow it.
    const size_t text = answer.find(" text=");
    if (text != std::string::npos) control.text = Unescape(answer.substr(text + 6));
    return control;
}

ProbedWindow TrayProgram::Window(const std::string& skinFile)
{
    ProbedWindow window;
    const std::string answer = Ask("window " + skinFile);
    if (answer.compare(0, 7, "window ") != 0) return window;
    window.found = true;
    window.visible = Flag(answer, "visible");
    ReadRect(answer, window.rect);
    return window;
}

namespace {
// Checks first and looks at the clock afterwards, so even a time-out of 0 gets one check. A check
// that is slow itself, such as a query without an answer, can run past the deadline.
template <class Check>
bool Poll(int timeoutMs, Check check)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (check()) return true;
        if (GetTickCount64() > deadline) return false;
        Sleep(50);
    }
}
} // namespace

bool TrayProgram::WaitForPage(int page, int timeoutMs)
{
    return Poll(timeoutMs, [&] { return Page() == page; });
}

bool TrayProgram::WaitForVisible(const std::string& name, bool visible, int timeoutMs)
{
    return Poll(timeoutMs, [&] { return Control(name).visible == visible; });
}

bool TrayProgram::WaitForText(const std::string& name, const std::string& text, int timeoutMs)
{
    return Poll(timeoutMs, [&] { return Control(name).text == text; });
}

bool TrayProgram::WaitForWindowVisible(bool visible, int timeoutMs)
{
    return Poll(timeoutMs, [&] { return Window("MainWnd.xml").visible == visible; });
}

ProbedControl TrayProgram::PlacedControl(const std::string& name)
{
    // A window just shown, or just changed, is laid out at its next paint;
    // until then a control's rectangle is where it was, and a click there
    // may land on its neighbour.
    ProbedControl control;
    // A control that does not exist will never be placed, so that ends the wait too. The
    // assignment keeps the latest answer, which is returned even when 5 seconds pass without
    // placement.
    Eventually([&] { return !(control = Control(name)).found || control.placed; }, 5000);
    return control;
}

// True means that the click was sent, not that it had an effect; a disabled control is clicked as
// well. False means nothing was sent.
bool TrayProgram::Click(const std::string& name)
{
    const ProbedControl control = PlacedControl(name);
    if (!control.visible) return false;
    ClickAt(control.Centre());
    return true;
}

// Opens the tray menu with a right click, chooses a row and waits until the menu's window is gone.
// A disabled row is refused before any click.
bool TrayProgram::ChooseFromTrayMenu(const std::string& row, ULONGLONG* clickedAt)
{
    // The icon is expected at this fixed point of the screen; the probe is not asked for it.
    const POINT trayIcon = {13, 32};
    ClickAt(trayIcon, true);
    if (!Eventually([&] { return Window("TrayMenu.xml").visible; }, 5000)) return false;
    const ProbedControl control = PlacedControl(row);
    if (!control.visible || !control.enabled) return false;
    // Taken just before the click, so the caller can measure from it how long the effect took.
    if (clickedAt) *clickedAt = GetTickCount64();
    ClickAt(control.Centre());
    return Eventually([&] { return !Window("TrayMenu.xml").found; }, 5000);
}

// Returns the milliseconds from the click to the end of the process, or -1. It waits for the
// process itself, since the probe goes away with it.
int TrayProgram::QuitFromTrayMenu(int timeoutMs)
{
    const POINT trayIcon = {13, 32};
    ClickAt(trayIcon, true);
    if (!Eventually([&] { return Window("TrayMenu.xml").visible; }, 5000)) return -1;
    const ProbedControl control = PlacedControl("trayquitelement");
    if (!control.visible) return -1;
    // The pauses inside ClickAt, about 160 ms, count towards the result, so even an immediate exit
    // measures at least about that much.
    const ULONGLONG clicked = GetTickCount64();
    ClickAt(control.Centre());
    if (!m_process || WaitForSingleObject(m_process, DWORD(timeoutMs)) != WAIT_OBJECT_0) return -1;
    return int(GetTickCount64() - clicked);
}

bool TrayProgram::Retype(const std::string& edit, const std::wstring& text)
{
    // Keys go to whichever window has the focus, so typing must wait until the click has opened
    // the edit window.
    if (!Click(edit) || !WaitForEditFocus()) return false;
    PressKey(VK_END);
    // From the end of the text, Shift with Home selects all of it, and Delete then leaves the
    // field empty for typing.
    PressKey(VK_HOME, false, true);
    PressKey(VK_DELETE);
    Type(text);
    return true;
}

bool TrayProgram::WaitForEditFocus(int timeoutMs) const
{
    return Eventually(
        [&] {
            GUITHREADINFO info = {};
            info.cbSize = sizeof(info);
            const DWORD thread = GetWindowThreadProcessId(MainWindow(), nullptr);
            // GetFocus would not see another process's focus, hence the query by thread. A thread
            // id of 0 would mean the foreground thread here, so a missing main window is ruled out
            // first.
            if (!thread || !GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return false;
            wchar_t cls[64] = {};
            GetClassNameW(info.hwndFocus, cls, 64);
            return wcscmp(cls, L"EditWnd") == 0;
        },
        timeoutMs);
}

void TrayProgram::ClickAt(POINT at, bool right)
{
    // Moves there first and pauses, so the program can notice the pointer over the control before
    // the button goes down.
    SendMouse(0, at);
    Sleep(30);
    SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, at);
    Sleep(30);
    SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, at);
    Sleep(100);
}

void TrayProgram::MoveTo(POINT at)
{
    SendMouse(0, at);
    Sleep(30);
}

void TrayProgram::Type(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        // With the Unicode flag the scan code carries the character itself, so the text does not
        // depend on the keyboard layout. A character outside the basic plane goes as its two
        // UTF-16 halves.
        input[0].ki.wScan = input[1].ki.wScan = c;
        input[0].ki.dwFlags = KEYEVENTF_UNICODE;
        input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, input, sizeof(INPUT));
        Sleep(20);
    }
    Sleep(100);
}

void TrayProgram::PressKey(WORD vk, bool alt, bool shift)
{
    std::vector<INPUT> inputs;
    auto key = [&inputs](WORD code, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    // Modifiers go down before the key and come up after it, in reverse order; a modifier left
    // down would change all later input.
    if (alt) key(VK_MENU, false);
    if (shift) key(VK_SHIFT, false);
    key(vk, false);
    key(vk, true);
    if (shift) key(VK_SHIFT, true);
    if (alt) key(VK_MENU, true);
    // Sent in one call, so no other input can get in between the modifiers and the key.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(150);
}

HWND TrayProgram::MainWindow() const { return WindowOfClass(L"CMainWndDlg", false); }

// ATL makes up class names that start with "ATL:" and go on with an address, which differs between
// runs, so only the start is compared.
HWND TrayProgram::IconWindow() const { return WindowOfClass(L"ATL:", false, true); }

HWND TrayProgram::VisibleWindowOfClass(const std::wstring& windowClass) const
{
    return WindowOfClass(windowClass, true);
}

// Finds the first top-level window of the started process whose class fits, or null. The process
// id keeps out windows of other programs with the same class.
HWND TrayProgram::WindowOfClass(const std::wstring& windowClass, bool visibleOnly, bool prefix) const
{
    // A lambda with captures cannot serve as the EnumWindows callback, so the search and its
    // result travel through the LPARAM.
    struct Search {
        DWORD pid;
        const std::wstring* cls;
        bool visibleOnly;
        bool prefix;
        HWND found;
    } search = {m_pid, &windowClass, visibleOnly, prefix, nullptr};
    EnumWindows(
        [](HWND hWnd, LPARAM param) -> BOOL {
            Search* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            GetWindowThreadProcessId(hWnd, &pid);
            wchar_t cls[64] = {};
            GetClassNameW(hWnd, cls, 64);
            const std::wstring name = cls;
            const bool named = s->prefix ? name.compare(0, s->cls->size(), *s->cls) == 0 : name == *s->cls;
            if (pid == s->pid && named && (!s->visibleOnly || IsWindowVisible(hWnd))) {
                s->found = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Reads the log anew from where this run began and reduces each line of the given process to its
// level, a tab and its message.
std::vector<std::string> TrayProgram::LogLines(DWORD pid) const
{
    std::vector<std::string> lines;
    std::ifstream file(LogPath(), std::ios::binary);
    if (!file) return lines;
    file.seekg(static_cast<std::streamoff>(m_logStart));
    // The tabs on both sides make the number match as a whole: 12 does not find the lines of 123.
    const std::string pidField = "\tPID:" + std::to_string(pid) + "\t";
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(pidField) == std::string::npos) continue;
        std::string level, message;
        std::istringstream fields(line);
        std::string field;
        // Fields are told apart by their names, not by their position, so their order in the line
        // does not matter.
        while (std::getline(fields, field, '\t')) {
            if (field.compare(0, 9, "LogLevel:") == 0) level = field.substr(9);
            if (field.compare(0, 8, "LogInfo:") == 0) message = field.substr(8);
        }
        lines.push_back(level + "\t" + message);
    }
    return lines;
}

bool TrayProgram::LogHas(DWORD pid, const std::string& text) const
{
    for (const std::string& line : LogLines(pid))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool TrayProgram::WaitForLog(DWORD pid, const std::string& text, int timeoutMs) const
{
    return Poll(timeoutMs, [&] { return LogHas(pid, text); });
}

// ---- screen

namespace {
// PNG stores numbers with the highest byte first: 640, which is 0x280, becomes 00 00 02 80.
void Put32(std::string& out, unsigned long v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum covers the type and the data. The empty
    // IEND chunk thus has length 0 but still a checksum.
    Put32(out, static_cast<unsigned long>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    Put32(out, crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
}
} // namespace

bool CaptureScreen(const RECT& rect, std::vector<unsigned char>& bgra)
{
    // Wine's screen device context is the X root window: this copy is one
    // GetImage of the root, the server's framebuffer with every window as
    // it is stacked, which is what the monitor (or a viewer of the virtual
    // display) shows. Not xwd -root: on this server it composes its picture
    // from the top-level windows' own images (the program's windows use
    // another colormap than the root), and the server blanks the parts of a
    // window's image that others cover; a popup lying wholly inside the
    // main window's rectangle comes out black in xwd's picture, though the
    // screen shows it.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory. At 32 bits a pixel the rows have no
    // padding, so row y starts at y * width * 4.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
        // GDI may batch its drawing; the pixels may be read directly only once the copy has been
        // carried out.
        GdiFlush();
        const unsigned char* pixels = static_cast<const unsigned char*>(bits);
        if (copied) bgra.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied;
}

bool WriteWindowPng(HWND hWnd, const std::string& path)
{
    RECT rc;
    // Takes the window's rectangle from the screen, so whatever covers the window there is in the
    // picture too.
    return GetWindowRect(hWnd, &rc) && WriteScreenPng(rc, path);
}

bool WriteScreenPng(const RECT& rc, const std::string& path)
{
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    std::vector<unsigned char> pixels;
    if (!CaptureScreen(rc, pixels)) return false;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with a filter byte; 0 means the bytes follow unfiltered. A row 2
        // pixels wide takes 1 + 6 = 7 bytes.
        raw += '\0';
        const unsigned char* row = pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // The capture holds blue, green, red and a fourth byte; PNG wants red, green, blue,
            // and the fourth is dropped.
            raw += static_cast<char>(row[x * 4 + 2]);
            raw += static_cast<char>(row[x * 4 + 1]);
            raw += static_cast<char>(row[x * 4 + 0]);
        }
    }

    // compressBound gives the largest size the result can have; compress then puts the real one
    // into size, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(size);
    std::string header;
    Put32(header, static_cast<unsigned long>(width));
    Put32(header, static_cast<unsigned long>(height));
    // 8 bits a channel, colour type 2 (RGB), and 0 for compression, filter and interlace. The
    // explicit length is needed because the zero bytes would otherwise end the string.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return WriteFileBytes(path, png);
}

COLORREF ScreenPixel(int x, int y)
{
    std::vector<unsigned char> pixel;
    // A failed capture gives 0, which looks the same as a black pixel.
    if (!CaptureScreen(RECT{x, y, x + 1, y + 1}, pixel)) return 0;
    // RGB puts its first argument in the low byte, and the capture starts with blue: pure red,
    // bytes 0, 0, 255, gives 0xFF0000.
    return RGB(pixel[0], pixel[1], pixel[2]); // 0xRRGGBB: blue in the low byte
}
