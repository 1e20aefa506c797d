// The tray icon on Wine's notification area (a "Wine System Tray" window at
// the top left of the virtual display, one "__winex11_tray_icon" child per
// icon). The program's calls to Shell_NotifyIconW are recorded through its
// import table, so the tests see each record the shell got, its answer and
// the thread that made the call: the icon's task, never the window's
// thread, which only states what it wants of the icon. A test may hold the
// calls, as a shell that does not answer holds them.
#include "ImportHook.h"
#include "Resource.h"
#include "TaskbarCreatedMessage.h"
#include "WHTrayIcon.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- Recorded shell calls.

struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
    BOOL result;
    DWORD thread;
};

using ShellNotifyIconFn = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);
ShellNotifyIconFn g_realShellNotifyIcon;
std::mutex g_callsLock;
std::vector<ShellCall> g_calls;
bool g_failNextCall;
// While set, every call waits for it to be reset before it reaches the
// shell: a shell that does not answer.
HANDLE g_shellAnswers;
// Calls that reached the shell while it did not answer.
std::atomic<int> g_heldCalls{0};
DWORD g_uiThread;

BOOL WINAPI RecordingShellNotifyIcon(DWORD message, PNOTIFYICONDATAW data)
{
    if (WaitForSingleObject(g_shellAnswers, 0) != WAIT_OBJECT_0) {
        ++g_heldCalls;
        WaitForSingleObject(g_shellAnswers, INFINITE);
    }
    bool fail = false;
    {
        std::lock_guard<std::mutex> lock(g_callsLock);
        fail = g_failNextCall;
        g_failNextCall = false;
    }
    const BOOL result = fail ? FALSE : g_realShellNotifyIcon(message, data);
    ShellCall call;
    call.message = message;
    memcpy(&call.data, data, sizeof(NOTIFYICONDATAW));
    call.result = result;
    call.thread = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(g_callsLock);
    g_calls.push_back(call);
    return result;
}

// The calls since the last look; none of them made on the window's thread.
std::vector<ShellCall> TakeCalls()
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    std::vector<ShellCall> calls;
    calls.swap(g_calls);
    for (const ShellCall& call : calls) EXPECT_NE(g_uiThread, call.thread) << "the window's thread called the shell";
    return calls;
}

void FailNextShellCall()
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    g_failNextCall = true;
}

// The shell as another program sees it: not recorded.
BOOL ShellCallForEntry(DWORD message, HWND hidden, UINT flags = 0)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = hidden;
    data.uFlags = flags;
    if (flags & NIF_ICON)
        data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); // IDI_APPLICATION
    return g_realShellNotifyIcon(message, &data);
}

bool EntryExists(HWND hidden) { return ShellCallForEntry(NIM_MODIFY, hidden, NIF_ICON) != FALSE; }

// ---- Wine's tray window.

HWND TrayWindow() { return FindWindowW(L"__winex11_standalone_tray", nullptr); }

BOOL CALLBACK CollectTrayIcon(HWND child, LPARAM list)
{
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (wcscmp(cls, L"__winex11_tray_icon") == 0)
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> TrayIconWindows()
{
    std::vector<HWND> icons;
    HWND tray = TrayWindow();
    if (tray)
        EnumChildWindows(tray, CollectTrayIcon, reinterpret_cast<LPARAM>(&icons));
    return icons;
}

// ---- Messages.

// Dispatches this thread's messages until `done` holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

// The icon window that Wine's tray shows for an entry added after `before`
// was taken; null when none appears within 2 s.
HWND NewTrayIconWindow(const std::vector<HWND>& before)
{
    HWND added = nullptr;
    PumpUntil(
        [&] {
            for (HWND icon : TrayIconWindows())
                if (std::find(before.begin(), before.end(), icon) == before.end())
                    added = icon;
            return added != nullptr;
        },
        2000);
    return added;
}

// What the owner window received as WM_NOTIFY.
struct Forwarded {
    WPARAM wParam;
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
    UINT mouseMessage; // the field after the NMHDR
};

std::vector<Forwarded> g_forwarded;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NOTIFY) {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        UINT mouse = 0;
        memcpy(&mouse, reinterpret_cast<const BYTE*>(lParam) + sizeof(NMHDR), sizeof(mouse));
        g_forwarded.push_back({wParam, hdr->hwndFrom, hdr->idFrom, hdr->code, mouse});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND CreateOwner()
{
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TrayIconTestOwner";
        return RegisterClassW(&wc);
    }();
    return atom ? CreateWindowExW(0, L"TrayIconTestOwner", L"owner", WS_OVERLAPPEDWINDOW, 400, 300, 200, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)
                : nullptr;
}

// Hidden windows of the tray icon's class that this thread owns.
BOOL CALLBACK CountHiddenWindow(HWND hwnd, LPARAM count)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (wcscmp(cls, CHiddenWindowImpl::GetWndClassName()) == 0)
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int HiddenWindowsOfThisThread()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountHiddenWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}


// One round of the icon's task, on a thread of its own as in the program,
// while this thread (the window's) takes its messages.
CWHTrayIcon::Round CarryOnTask(CWHTrayIcon& tray, bool refresh = false)
{
    CWHTrayIcon::Round round;
    std::atomic<bool> done{false};
    std::thread task([&] {
        round = tray.CarryOut(refresh);
        done = true;
    });
    PumpUntil([&] { return done.load(); }, 20000);
    task.join();
    return round;
}

// The hidden window made and the icon wanted with the program's icon; the
// task adds it.
bool ShowIcon(CWHTrayIcon& tray, HWND owner, UINT id)
{
    if (!tray.CreateHiddenWindow()) return false;
    tray.Show(owner, id, IDI_APP_ICON);
    return !CarryOnTask(tray).addFailed && tray.IsAdded();
}

// The task's rounds after the removal: the shell holds no entry any more.
void Remove(CWHTrayIcon& tray)
{
    tray.Withdraw();
    CarryOnTask(tray);
}

class TrayIcon : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (g_realShellNotifyIcon)
            return; // --gtest_repeat
        g_shellAnswers = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        void* original = nullptr;
        ASSERT_TRUE(ReplaceImport("shell32.dll", "Shell_NotifyIconW",
                                  reinterpret_cast<void*>(&RecordingShellNotifyIcon), &original));
        g_realShellNotifyIcon = reinterpret_cast<ShellNotifyIconFn>(original);
    }

    void SetUp() override
    {
        g_uiThread = GetCurrentThreadId();
        SetEvent(g_shellAnswers);
        Pump(50);
        TakeCalls();
        g_forwarded.clear();
        m_owner = CreateOwner();
        ASSERT_NE(nullptr, m_owner);
        m_iconsBefore = TrayIconWindows().size();
    }

    void TearDown() override
    {
        SetEvent(g_shellAnswers);
        if (IsWindow(m_owner))
            DestroyWindow(m_owner);
        Pump(20);
    }

    HWND m_owner = nullptr;
    size_t m_iconsBefore = 0;
};

} // namespace

TEST_F(TrayIcon, TaskbarCreatedMessageIsRegistered)
{
    EXPECT_GE(g_uTaskbarCreatedMsg, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(L"TaskbarCreated"), g_uTaskbarCreatedMsg);
}

TEST_F(TrayIcon, TheWindowsThreadMakesTheWindowAndTheTaskAddsTheEntry)
{
    CWHTrayIcon tray;
    EXPECT_FALSE(tray.IsAdded());
    EXPECT_EQ(nullptr, tray.GetHwnd());
    EXPECT_TRUE(tray.GetTip().empty());
    EXPECT_TRUE(tray.IsRemoved());

    ASSERT_TRUE(tray.CreateHiddenWindow());
    const HWND hidden = tray.GetHwnd();
    ASSERT_TRUE(IsWindow(hidden));
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(nullptr, GetParent(hidden));
    EXPECT_EQ(nullptr, GetWindow(hidden, GW_OWNER));
    EXPECT_EQ(static_cast<LONG_PTR>(WS_POPUP), GetWindowLongPtrW(hidden, GWL_STYLE) & (WS_POPUP | WS_VISIBLE | WS_CHILD));
    EXPECT_EQ(0, GetWindowTextLengthW(hidden));
    EXPECT_EQ(static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS), GetClassLongPtrW(hidden, GCL_STYLE));
    wchar_t cls[64] = {};
    GetClassNameW(hidden, cls, 64);
    EXPECT_EQ(0, wcsncmp(cls, L"ATL:", 4)) << cls;
    EXPECT_GT(wcslen(cls), 4u);
    EXPECT_STREQ(CHiddenWindowImpl::GetWndClassName(), cls);
    // Made once.
    EXPECT_TRUE(tray.CreateHiddenWindow());
    EXPECT_EQ(hidden, tray.GetHwnd());
    EXPECT_EQ(1, HiddenWindowsOfThisThread());

    // Wanting the icon asks the shell nothing: the task does.
    tray.Show(m_owner, 0, IDI_APP_ICON);
    EXPECT_FALSE(tray.IsRemoved());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tray.WishChanged(), 0));
    EXPECT_TRUE(TakeCalls().empty());
    const CWHTrayIcon::Round round = CarryOnTask(tray);
    EXPECT_FALSE(round.addFailed);
    EXPECT_FALSE(round.lost);
    EXPECT_TRUE(tray.IsAdded());

    const std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
    EXPECT_EQ(sizeof(NOTIFYICONDATAW), calls[0].data.cbSize);
    EXPECT_EQ(hidden, calls[0].data.hWnd);
    EXPECT_EQ(0u, calls[0].data.uID);
    EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP), calls[0].data.uFlags);
    EXPECT_EQ(static_cast<UINT>(WM_APP), calls[0].data.uCallbackMessage);
    EXPECT_NE(nullptr, calls[0].data.hIcon);
    EXPECT_EQ(L'\0', calls[0].data.szTip[0]);
    EXPECT_TRUE(calls[0].result);

    EXPECT_EQ(m_iconsBefore + 1, TrayIconWindows().size());
    EXPECT_TRUE(EntryExists(hidden));
    // Nothing changed: a round asks nothing.
    CarryOnTask(tray);
    EXPECT_TRUE(TakeCalls().empty());
    Remove(tray);
    EXPECT_FALSE(EntryExists(hidden));
}

TEST_F(TrayIcon, TheShellShowsTheProgramsIcon)
{
    const std::vector<HWND> before = TrayIconWindows();
    CWHTrayIcon tray;
    ASSERT_TRUE(ShowIcon(tray, m_owner, 0));
    const HWND mine = NewTrayIconWindow(before);
    ASSERT_TRUE(mine);
    RECT r;
    GetWindowRect(mine, &r);
    // The icon's teal (#00C7B0) and white, read back from the screen.
    int teal = 0, white = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            HDC screen = GetDC(nullptr);
            teal = white = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const COLORREF c = GetPixel(screen, x, y);
                    teal += c == RGB(0x00, 0xC7, 0xB0);
                    white += c == RGB(0xFF, 0xFF, 0xFF);
                }
            ReleaseDC(nullptr, screen);
            return teal > 20 && white > 20;
        },
        10000));
    EXPECT_GT(teal, 20);
    EXPECT_GT(white, 20);
    Remove(tray);
}

// What is wanted is one state: changes made while the task did not run
// come to the shell as their latest state, in as few calls as it takes.
TEST_F(TrayIcon, TheTaskCarriesOutTheLatestWishNotEveryChange)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.CreateHiddenWindow());
    const std::wstring longTip =
        L"Pondra - casting to Meeting Room 3 and Meeting Room 4, remote control on"; // 72 characters
    ASSERT_GT(longTip.size(), 62u);
    tray.Show(m_owner, 1, IDI_APP_ICON);
    tray.SetTip(L"first");
    tray.Show(m_owner, 2, IDI_APP_ICON);
    tray.SetTip(longTip);
    EXPECT_EQ(longTip, tray.GetTip());
    CarryOnTask(tray);
    std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
    EXPECT_EQ(longTip.substr(0, 62), calls[0].data.szTip);

    // A later tip is a change of the entry; the same tip again is nothing.
    tray.SetTip(L"paused");
    tray.SetTip(L"casting");
    CarryOnTask(tray);
    tray.SetTip(L"casting");
    CarryOnTask(tray);
    calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), calls[0].message);
    EXPECT_EQ(static_cast<UINT>(NIF_TIP), calls[0].data.uFlags);
    EXPECT_STREQ(L"casting", calls[0].data.szTip);
    EXPECT_TRUE(calls[0].result);

    // The callbacks go to the latest owner and id.
    SendMessageW(tray.GetHwnd(), WM_APP, 0, WM_LBUTTONDOWN);
    ASSERT_EQ(1u, g_forwarded.size());
    EXPECT_EQ(2u, g_forwarded[0].idFrom);
    Remove(tray);
}

// The round that refreshes asks the shell whether it still holds the
// entry; one it lost (it restarted, or another program removed it) is
// added again.
TEST_F(TrayIcon, ARefreshFindsALostEntryAndAddsItAgain)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(ShowIcon(tray, m_owner, 0));
    const HWND hidden = tray.GetHwnd();
    TakeCalls();
    CWHTrayIcon::Round round = CarryOnTask(tray, true);
    EXPECT_FALSE(round.lost);
    std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), calls[0].message);
    EXPECT_EQ(hidden, calls[0].data.hWnd);
    EXPECT_EQ(static_cast<UINT>(NIF_ICON), calls[0].data.uFlags);
    EXPECT_NE(nullptr, calls[0].data.hIcon);
    EXPECT_TRUE(calls[0].result);

    ASSERT_TRUE(ShellCallForEntry(NIM_DELETE, hidden));
    round = CarryOnTask(tray, true);
    EXPECT_TRUE(round.lost);
    EXPECT_FALSE(round.addFailed);
    calls = TakeCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), calls[0].message);
    EXPECT_FALSE(calls[0].result);
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[1].message);
    EXPECT_TRUE(calls[1].result);
    EXPECT_TRUE(tray.IsAdded());
    EXPECT_TRUE(EntryExists(hidden));
    Remove(tray);
}

TEST_F(TrayIcon, AnAddTheShellRefusesIsTriedAgainAtTheNextRound)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.CreateHiddenWindow());
    tray.Show(m_owner, 3, IDI_APP_ICON);
    FailNextShellCall();
    CWHTrayIcon::Round round = CarryOnTask(tray);
    EXPECT_TRUE(round.addFailed);
    EXPECT_FALSE(tray.IsAdded());
    // Refused, then asked whether the shell holds it after all: it does not.
    std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), calls[1].message);
    EXPECT_FALSE(calls[1].result);
    // Nothing to remove while nothing is held.
    EXPECT_FALSE(EntryExists(tray.GetHwnd()));

    round = CarryOnTask(tray);
    EXPECT_FALSE(round.addFailed);
    EXPECT_TRUE(tray.IsAdded());
    calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
    EXPECT_TRUE(EntryExists(tray.GetHwnd()));
    Remove(tray);
}

TEST_F(TrayIcon, MouseCallbacksReachTheOwnerAsNotifications)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.CreateHiddenWindow());
    tray.Show(m_owner, 7, IDI_APP_ICON);
    const UINT messages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_MOUSEMOVE};
    for (UINT mouse : messages) {
        g_forwarded.clear();
        EXPECT_EQ(0, SendMessageW(tray.GetHwnd(), WM_APP, 0, mouse));
        ASSERT_EQ(1u, g_forwarded.size()) << mouse;
        EXPECT_EQ(7u, g_forwarded[0].wParam);
        EXPECT_EQ(tray.GetHwnd(), g_forwarded[0].hwndFrom);
        EXPECT_EQ(7u, g_forwarded[0].idFrom);
        EXPECT_EQ(1u, g_forwarded[0].code);
        EXPECT_EQ(mouse, g_forwarded[0].mouseMessage);
    }
}

// The owner tells the icon's notifications from others (its tooltips',
// which may be nothing but a header) by the header alone: a header at the
// very end of readable memory is read without a fault.
TEST_F(TrayIcon, OnlyTheIconsOwnNotificationsAreTrayRecords)
{
    CWHTrayIcon tray;
    EXPECT_EQ(nullptr, tray.RecordOf(0));
    ASSERT_TRUE(tray.CreateHiddenWindow());
    tray.Show(m_owner, 7, IDI_APP_ICON);

    SYSTEM_INFO info;
    GetSystemInfo(&info);
    BYTE* pages = static_cast<BYTE*>(
        VirtualAlloc(nullptr, 2 * info.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(nullptr, pages);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + info.dwPageSize, info.dwPageSize, PAGE_NOACCESS, &old));
    NMHDR* hdr = reinterpret_cast<NMHDR*>(pages + info.dwPageSize - sizeof(NMHDR));

    struct Case {
        HWND from;
        UINT code;
    };
    const Case others[] = {{m_owner, CWHTrayIcon::kNotifyCode},
                           {tray.GetHwnd(), static_cast<UINT>(TTN_GETDISPINFOW)},
                           {tray.GetHwnd(), 0},
                           {nullptr, CWHTrayIcon::kNotifyCode}};
    for (const Case& c : others) {
        hdr->hwndFrom = c.from;
        hdr->idFrom = 7;
        hdr->code = c.code;
        EXPECT_EQ(nullptr, tray.RecordOf(reinterpret_cast<LPARAM>(hdr))) << c.code;
    }

    CWHTrayIcon::NotifyRecord record = {};
    record.hdr.hwndFrom = tray.GetHwnd();
    record.hdr.idFrom = 7;
    record.hdr.code = CWHTrayIcon::kNotifyCode;
    record.mouseMessage = WM_RBUTTONUP;
    const CWHTrayIcon::NotifyRecord* read = tray.RecordOf(reinterpret_cast<LPARAM>(&record));
    ASSERT_EQ(&record, read);
    EXPECT_EQ(static_cast<UINT>(WM_RBUTTONUP), read->mouseMessage);
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(TrayIcon, DisabledOrMissingOwnerGetsNothing)
{
    CWHTrayIcon unset;
    EXPECT_EQ(0, unset.OnTrayNotify(WM_LBUTTONDOWN));

    CWHTrayIcon tray;
    ASSERT_TRUE(tray.CreateHiddenWindow());
    tray.Show(m_owner, 0, IDI_APP_ICON);
    EnableWindow(m_owner, FALSE);
    SendMessageW(tray.GetHwnd(), WM_APP, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(g_forwarded.empty());

    EnableWindow(m_owner, TRUE);
    SendMessageW(tray.GetHwnd(), WM_APP, 0, WM_LBUTTONDOWN);
    EXPECT_EQ(1u, g_forwarded.size());

    DestroyWindow(m_owner);
    EXPECT_EQ(0, SendMessageW(tray.GetHwnd(), WM_APP, 0, WM_RBUTTONUP));
    EXPECT_EQ(1u, g_forwarded.size());
}

TEST_F(TrayIcon, ClickOnTheTrayIconReachesTheOwner)
{
    const std::vector<HWND> before = TrayIconWindows();
    CWHTrayIcon tray;
    ASSERT_TRUE(ShowIcon(tray, m_owner, 0));
    const HWND mine = NewTrayIconWindow(before);
    ASSERT_TRUE(mine);
    RECT r;
    GetWindowRect(mine, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump(100);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(2u, SendInput(2, inputs, sizeof(INPUT)));

    auto received = [&](UINT mouse) {
        for (const Forwarded& f : g_forwarded)
            if (f.mouseMessage == mouse)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil([&] { return received(WM_LBUTTONDOWN) && received(WM_LBUTTONUP); }, 3000));
    for (const Forwarded& f : g_forwarded) {
        EXPECT_EQ(tray.GetHwnd(), f.hwndFrom);
        EXPECT_EQ(1u, f.code);
    }
    SetCursorPos(600, 600);
    Remove(tray);
}

// The shell came back without the entry and broadcast "TaskbarCreated":
// the window's thread only tells the task, which adds the entry again with
// the tip it has (none, or the whole of one cut for the shell).
TEST_F(TrayIcon, TaskbarRestartHasTheTaskAddTheIconAgainWithItsTip)
{
    const std::wstring longTip =
        L"Pondra - casting to Meeting Room 3 and Meeting Room 4, remote control on"; // 72 characters
    for (const std::wstring& tip : {std::wstring(), longTip}) {
        CWHTrayIcon tray;
        ASSERT_TRUE(tray.CreateHiddenWindow());
        tray.Show(m_owner, 4, IDI_APP_ICON);
        tray.SetTip(tip);
        CarryOnTask(tray);
        const HWND hidden = tray.GetHwnd();
        ASSERT_TRUE(EntryExists(hidden));
        TakeCalls();

        // The taskbar went away with the icon, and came back.
        ASSERT_TRUE(ShellCallForEntry(NIM_DELETE, hidden));
        Pump(50);
        EXPECT_EQ(m_iconsBefore, TrayIconWindows().size());
        WaitForSingleObject(tray.WishChanged(), 0);
        EXPECT_EQ(0, SendMessageW(hidden, g_uTaskbarCreatedMsg, 0, 0));
        EXPECT_TRUE(TakeCalls().empty()) << "the window's thread asked the shell";
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tray.WishChanged(), 0)) << "the task was not told";

        CarryOnTask(tray);
        const std::vector<ShellCall> calls = TakeCalls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
        EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP), calls[0].data.uFlags);
        EXPECT_EQ(hidden, calls[0].data.hWnd);
        EXPECT_EQ(tip.substr(0, 62), calls[0].data.szTip);
        EXPECT_TRUE(calls[0].result);
        EXPECT_EQ(tip, tray.GetTip());
        EXPECT_TRUE(tray.IsAdded());
        EXPECT_TRUE(EntryExists(hidden));
        EXPECT_EQ(m_iconsBefore + 1, TrayIconWindows().size());

        // The owner and id came back too.
        g_forwarded.clear();
        SendMessageW(hidden, WM_APP, 0, WM_RBUTTONUP);
        ASSERT_EQ(1u, g_forwarded.size());
        EXPECT_EQ(4u, g_forwarded[0].idFrom);
        Remove(tray);
    }
}

TEST_F(TrayIcon, TaskbarRestartWhileNoIconIsWantedAddsNothing)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.CreateHiddenWindow());
    EXPECT_EQ(0, SendMessageW(tray.GetHwnd(), g_uTaskbarCreatedMsg, 0, 0));
    CarryOnTask(tray);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(tray.IsAdded());
}

// Quitting: the removal is the task's; the thread that asks for it waits
// for it with a bound, and nothing brings the icon back afterwards.
TEST_F(TrayIcon, TheRemovalIsTheTasksAndIsForGood)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(ShowIcon(tray, m_owner, 0));
    const HWND hidden = tray.GetHwnd();
    TakeCalls();
    // No task runs: the bound passes, and the shell was not asked.
    EXPECT_FALSE(tray.RemoveIcon(200));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(tray.IsRemoved());
    EXPECT_TRUE(EntryExists(hidden));

    // With the task.
    std::atomic<bool> stop{false};
    std::thread task([&] {
        while (!stop) {
            if (WaitForSingleObject(tray.WishChanged(), 50) == WAIT_OBJECT_0) tray.CarryOut(false);
        }
    });
    SetEvent(tray.WishChanged());
    EXPECT_TRUE(tray.RemoveIcon(10000));
    EXPECT_TRUE(tray.IsRemoved());
    EXPECT_FALSE(EntryExists(hidden));
    // Nothing brings it back: a wish, a taskbar restart.
    tray.Show(m_owner, 0, IDI_APP_ICON);
    SendMessageW(hidden, g_uTaskbarCreatedMsg, 0, 0);
    stop = true;
    task.join();
    CarryOnTask(tray, true);
    EXPECT_FALSE(EntryExists(hidden));
    const std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), calls[0].message);
    EXPECT_EQ(hidden, calls[0].data.hWnd);
    EXPECT_EQ(0u, calls[0].data.uID);
    EXPECT_EQ(0u, calls[0].data.uFlags);
    EXPECT_TRUE(calls[0].result);
    EXPECT_TRUE(tray.RemoveIcon(0));
}

// A shell that does not answer holds the task's call and nothing else: the
// window's thread goes on (wishes, a taskbar restart, a bounded removal),
// and what it wanted meanwhile comes to the shell as one state once it
// answers.
TEST_F(TrayIcon, AShellThatDoesNotAnswerHoldsOnlyTheTask)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.CreateHiddenWindow());
    const HWND hidden = tray.GetHwnd();
    ResetEvent(g_shellAnswers);
    tray.Show(m_owner, 0, IDI_APP_ICON);
    std::atomic<bool> done{false};
    const int held = g_heldCalls;
    std::thread task([&] {
        tray.CarryOut(false);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return g_heldCalls > held; }, 10000)) << "the task did not call the shell";
    for (int i = 0; i < 20; ++i) tray.SetTip(L"tip " + std::to_wstring(i));
    EXPECT_EQ(0, SendMessageW(hidden, g_uTaskbarCreatedMsg, 0, 0));
    EXPECT_FALSE(tray.RemoveIcon(300));
    EXPECT_FALSE(done);
    EXPECT_TRUE(TakeCalls().empty());

    // The shell answers: the held add, then the removal the quit asked for.
    SetEvent(g_shellAnswers);
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 10000));
    task.join();
    EXPECT_TRUE(tray.IsRemoved());
    EXPECT_TRUE(tray.RemoveIcon(0));
    const std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), calls[1].message);
    EXPECT_FALSE(EntryExists(hidden));
}

// taskkill (without /f) posts WM_CLOSE to every top-level window of the
// process: the icon's window stays, and asks the shell nothing.
TEST_F(TrayIcon, ACloseLeavesTheIconsWindow)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(ShowIcon(tray, m_owner, 0));
    const HWND hidden = tray.GetHwnd();
    TakeCalls();
    EXPECT_EQ(0, SendMessageW(hidden, WM_CLOSE, 0, 0));
    ASSERT_TRUE(PostMessageW(hidden, WM_CLOSE, 0, 0));
    Pump(100);
    EXPECT_TRUE(IsWindow(hidden));
    EXPECT_EQ(hidden, tray.GetHwnd());
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(EntryExists(hidden));
    Remove(tray);
}

// The window's end and the object's end ask the shell nothing; an entry
// under a window that went is the task's to remove.
TEST_F(TrayIcon, TheWindowsEndHandsTheRemovalToTheTask)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(ShowIcon(tray, m_owner, 0));
    const HWND first = tray.GetHwnd();
    TakeCalls();
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(nullptr, tray.GetHwnd());
    EXPECT_FALSE(tray.IsRemoved());
    CarryOnTask(tray);
    std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), calls[0].message);
    EXPECT_EQ(first, calls[0].data.hWnd);
    EXPECT_TRUE(tray.IsRemoved());
    EXPECT_FALSE(tray.IsAdded());

    // A new window, and the icon wanted again under it.
    ASSERT_TRUE(ShowIcon(tray, m_owner, 0));
    EXPECT_NE(nullptr, tray.GetHwnd());
    EXPECT_EQ(1, HiddenWindowsOfThisThread());
    EXPECT_TRUE(EntryExists(tray.GetHwnd()));
    Remove(tray);
}

TEST_F(TrayIcon, DestroyingTheObjectAsksTheShellNothing)
{
    HWND hidden = nullptr;
    {
        CWHTrayIcon tray;
        ASSERT_TRUE(ShowIcon(tray, m_owner, 0));
        hidden = tray.GetHwnd();
        TakeCalls();
    }
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(IsWindow(hidden));
    ShellCallForEntry(NIM_DELETE, hidden); // not left to the next test
}

TEST_F(TrayIcon, OtherThreadsDoNotCreateTheWindow)
{
    CWHTrayIcon tray;
    BOOL created = TRUE;
    std::thread([&] { created = tray.CreateHiddenWindow(); }).join();
    EXPECT_FALSE(created);
    EXPECT_EQ(nullptr, tray.GetHwnd());
    // Wanted without a window: the task has nothing to add under.
    tray.Show(m_owner, 0, IDI_APP_ICON);
    CarryOnTask(tray);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(tray.IsAdded());

    // The window comes: the icon wanted before is added.
    ASSERT_TRUE(tray.CreateHiddenWindow());
    CarryOnTask(tray);
    EXPECT_TRUE(tray.IsAdded());
    EXPECT_TRUE(EntryExists(tray.GetHwnd()));
    Remove(tray);
}
