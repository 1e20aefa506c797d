// The tray icon on Wine's notification area (a "Wine System Tray" window at
// the top left of the virtual display, one "__winex11_tray_icon" child per
// icon). The program's calls to Shell_NotifyIconW are recorded through its
// import table, so the tests see each record the shell got and its answer.
#include "ImportHook.h"
#include "Resource.h"
#include "TaskbarCreatedMessage.h"
#include "WHTrayIcon.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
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
};

using ShellNotifyIconFn = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);
ShellNotifyIconFn g_realShellNotifyIcon;
std::mutex g_callsLock;
std::vector<ShellCall> g_calls;
bool g_failNextCall;

BOOL WINAPI RecordingShellNotifyIcon(DWORD message, PNOTIFYICONDATAW data)
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    BOOL result = FALSE;
    if (g_failNextCall)
        g_failNextCall = false;
    else
        result = g_realShellNotifyIcon(message, data);
    ShellCall call;
    call.message = message;
    memcpy(&call.data, data, sizeof(NOTIFYICONDATAW));
    call.result = result;
    g_calls.push_back(call);
    return result;
}

std::vector<ShellCall> TakeCalls()
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    std::vector<ShellCall> calls;
    calls.swap(g_calls);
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

class TrayIcon : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (g_realShellNotifyIcon)
            return; // --gtest_repeat
        void* original = nullptr;
        ASSERT_TRUE(ReplaceImport("shell32.dll", "Shell_NotifyIconW",
                                  reinterpret_cast<void*>(&RecordingShellNotifyIcon), &original));
        g_realShellNotifyIcon = reinterpret_cast<ShellNotifyIconFn>(original);
    }

    void SetUp() override
    {
        // Icons of earlier tests go when their windows do.
        Pump(50);
        TakeCalls();
        g_forwarded.clear();
        m_owner = CreateOwner();
        ASSERT_NE(nullptr, m_owner);
        m_iconsBefore = TrayIconWindows().size();
    }

    void TearDown() override
    {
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

TEST_F(TrayIcon, AddCreatesTheHiddenWindowAndTheEntry)
{
    CWHTrayIcon tray;
    EXPECT_FALSE(tray.IsAdded());
    EXPECT_FALSE(tray.IsIconSet());
    EXPECT_EQ(nullptr, tray.GetHwnd());
    EXPECT_TRUE(tray.GetTip().empty());

    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
    EXPECT_TRUE(tray.IsAdded());
    EXPECT_TRUE(tray.IsIconSet());

    const HWND hidden = tray.GetHwnd();
    ASSERT_TRUE(IsWindow(hidden));
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(nullptr, GetParent(hidden));
    EXPECT_EQ(static_cast<LONG_PTR>(WS_POPUP), GetWindowLongPtrW(hidden, GWL_STYLE) & (WS_POPUP | WS_VISIBLE | WS_CHILD));
    EXPECT_EQ(0, GetWindowTextLengthW(hidden));
    EXPECT_EQ(static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS), GetClassLongPtrW(hidden, GCL_STYLE));
    wchar_t cls[64] = {};
    GetClassNameW(hidden, cls, 64);
    EXPECT_EQ(0, wcsncmp(cls, L"ATL:", 4)) << cls;
    EXPECT_GT(wcslen(cls), 4u);
    EXPECT_STREQ(CHiddenWindowImpl::GetWndClassName(), cls);

    const std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
    EXPECT_EQ(sizeof(NOTIFYICONDATAW), calls[0].data.cbSize);
    EXPECT_EQ(hidden, calls[0].data.hWnd);
    EXPECT_EQ(0u, calls[0].data.uID);
    EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON), calls[0].data.uFlags);
    EXPECT_EQ(static_cast<UINT>(WM_APP), calls[0].data.uCallbackMessage);
    EXPECT_NE(nullptr, calls[0].data.hIcon);
    EXPECT_EQ(L'\0', calls[0].data.szTip[0]);
    EXPECT_TRUE(calls[0].result);

    EXPECT_EQ(m_iconsBefore + 1, TrayIconWindows().size());
    EXPECT_TRUE(EntryExists(hidden));
}

TEST_F(TrayIcon, TheShellShowsTheProgramsIcon)
{
    const std::vector<HWND> before = TrayIconWindows();
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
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
}

TEST_F(TrayIcon, AddingAgainKeepsOneHiddenWindow)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
    const HWND hidden = tray.GetHwnd();
    const BOOL second = tray.AddIcon(m_owner, 0, IDI_APP_ICON);
    EXPECT_EQ(hidden, tray.GetHwnd());
    EXPECT_EQ(1, HiddenWindowsOfThisThread());

    const std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(hidden, calls[1].data.hWnd);
    // The entry exists already, which the shell refuses; the flags follow
    // the shell's answer.
    EXPECT_FALSE(calls[1].result);
    EXPECT_EQ(calls[1].result, second);
    EXPECT_EQ(second, tray.IsAdded());
    EXPECT_EQ(second, tray.IsIconSet());
    EXPECT_EQ(m_iconsBefore + 1, TrayIconWindows().size());
}

TEST_F(TrayIcon, FailedAddClearsTheFlagsAndKeepsTheStoredOwner)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.AddIcon(m_owner, 3, IDI_APP_ICON));
    const HWND otherOwner = CreateOwner();
    FailNextShellCall();
    EXPECT_FALSE(tray.AddIcon(otherOwner, 5, IDI_APP_ICON));
    EXPECT_FALSE(tray.IsAdded());
    EXPECT_FALSE(tray.IsIconSet());

    SendMessageW(tray.GetHwnd(), WM_APP, 0, WM_LBUTTONDOWN);
    ASSERT_EQ(1u, g_forwarded.size());
    EXPECT_EQ(3u, g_forwarded[0].wParam);
    EXPECT_EQ(3u, g_forwarded[0].idFrom);
    DestroyWindow(otherOwner);
}

TEST_F(TrayIcon, ModifySetsTheApplicationIconAgain)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
    TakeCalls();
    EXPECT_TRUE(tray.ModifyIcon());
    EXPECT_TRUE(tray.IsIconSet());

    std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), calls[0].message);
    EXPECT_EQ(sizeof(NOTIFYICONDATAW), calls[0].data.cbSize);
    EXPECT_EQ(tray.GetHwnd(), calls[0].data.hWnd);
    EXPECT_EQ(0u, calls[0].data.uID);
    EXPECT_EQ(static_cast<UINT>(NIF_ICON), calls[0].data.uFlags);
    EXPECT_NE(nullptr, calls[0].data.hIcon);

    // The entry is gone (as after a taskbar restart): the icon flag drops,
    // the added flag stays.
    ASSERT_TRUE(ShellCallForEntry(NIM_DELETE, tray.GetHwnd()));
    EXPECT_FALSE(tray.ModifyIcon());
    EXPECT_FALSE(tray.IsIconSet());
    EXPECT_TRUE(tray.IsAdded());
}

TEST_F(TrayIcon, ModifyBeforeAnyAddFails)
{
    CWHTrayIcon tray;
    EXPECT_FALSE(tray.ModifyIcon());
    EXPECT_FALSE(tray.IsIconSet());
    EXPECT_FALSE(tray.IsAdded());
    EXPECT_EQ(nullptr, tray.GetHwnd());
}

TEST_F(TrayIcon, MouseCallbacksReachTheOwnerAsNotifications)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.AddIcon(m_owner, 7, IDI_APP_ICON));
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
    ASSERT_TRUE(tray.AddIcon(m_owner, 7, IDI_APP_ICON));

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
    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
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
    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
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
}

TEST_F(TrayIcon, TaskbarRestartAddsTheIconAgainWithTheStoredTip)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.AddIcon(m_owner, 4, IDI_APP_ICON));
    const HWND hidden = tray.GetHwnd();
    const std::wstring longTip =
        L"Pondra - casting to Meeting Room 3 and Meeting Room 4, remote control on"; // 72 characters
    ASSERT_GT(longTip.size(), 62u);
    tray.SetTip(longTip);
    EXPECT_EQ(longTip, tray.GetTip());

    std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), calls[1].message);
    EXPECT_EQ(static_cast<UINT>(NIF_TIP), calls[1].data.uFlags);
    EXPECT_EQ(longTip.substr(0, 62), calls[1].data.szTip);
    EXPECT_TRUE(calls[1].result);

    // The taskbar went away with the icon, and came back.
    ASSERT_TRUE(ShellCallForEntry(NIM_DELETE, hidden));
    Pump(50);
    EXPECT_EQ(m_iconsBefore, TrayIconWindows().size());
    EXPECT_EQ(0, SendMessageW(hidden, g_uTaskbarCreatedMsg, 0, 0));

    calls = TakeCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
    EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON), calls[0].data.uFlags);
    EXPECT_EQ(hidden, calls[0].data.hWnd);
    EXPECT_TRUE(calls[0].result);
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), calls[1].message);
    EXPECT_EQ(static_cast<UINT>(NIF_TIP), calls[1].data.uFlags);
    EXPECT_EQ(longTip.substr(0, 62), calls[1].data.szTip);
    EXPECT_EQ(longTip, tray.GetTip());
    EXPECT_TRUE(tray.IsAdded());
    EXPECT_TRUE(EntryExists(hidden));
    EXPECT_EQ(m_iconsBefore + 1, TrayIconWindows().size());

    // The stored owner and id came back too.
    SendMessageW(hidden, WM_APP, 0, WM_RBUTTONUP);
    ASSERT_EQ(1u, g_forwarded.size());
    EXPECT_EQ(4u, g_forwarded[0].idFrom);
}

TEST_F(TrayIcon, TaskbarRestartSendsTheEmptyTipWhenNoneWasSet)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
    ASSERT_TRUE(ShellCallForEntry(NIM_DELETE, tray.GetHwnd()));
    TakeCalls();
    SendMessageW(tray.GetHwnd(), g_uTaskbarCreatedMsg, 0, 0);
    const std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), calls[0].message);
    EXPECT_EQ(static_cast<UINT>(NIF_TIP), calls[1].data.uFlags);
    EXPECT_EQ(L'\0', calls[1].data.szTip[0]);
    EXPECT_TRUE(EntryExists(tray.GetHwnd()));
}

TEST_F(TrayIcon, TaskbarRestartBeforeAnySuccessfulAddDoesNothing)
{
    CWHTrayIcon tray;
    FailNextShellCall();
    ASSERT_FALSE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
    ASSERT_TRUE(IsWindow(tray.GetHwnd()));
    TakeCalls();
    EXPECT_EQ(0, SendMessageW(tray.GetHwnd(), g_uTaskbarCreatedMsg, 0, 0));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(tray.IsAdded());
}

TEST_F(TrayIcon, DestroyingTheObjectRemovesTheIcon)
{
    HWND hidden = nullptr;
    {
        CWHTrayIcon tray;
        ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
        hidden = tray.GetHwnd();
        TakeCalls();
    }
    const std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), calls[0].message);
    EXPECT_EQ(sizeof(NOTIFYICONDATAW), calls[0].data.cbSize);
    EXPECT_EQ(hidden, calls[0].data.hWnd);
    EXPECT_EQ(0u, calls[0].data.uID);
    EXPECT_EQ(0u, calls[0].data.uFlags);
    EXPECT_TRUE(calls[0].result); // the entry was there and went
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_FALSE(EntryExists(hidden));
    Pump(50);
    EXPECT_EQ(m_iconsBefore, TrayIconWindows().size());
}

TEST_F(TrayIcon, DestroyedHiddenWindowRemovesTheIconAndIsMadeAgain)
{
    CWHTrayIcon tray;
    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
    const HWND first = tray.GetHwnd();
    TakeCalls();
    ASSERT_TRUE(DestroyWindow(first));
    std::vector<ShellCall> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), calls[0].message);
    EXPECT_TRUE(calls[0].result);
    EXPECT_EQ(nullptr, tray.GetHwnd());
    EXPECT_TRUE(tray.IsAdded()); // the flag is not cleared by the window's end

    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
    EXPECT_TRUE(IsWindow(tray.GetHwnd()));
    EXPECT_EQ(1, HiddenWindowsOfThisThread());
}

TEST_F(TrayIcon, OtherThreadsUseTheWindowButDoNotCreateIt)
{
    CWHTrayIcon tray;
    BOOL added = TRUE;
    std::thread([&] { added = tray.AddIcon(m_owner, 0, IDI_APP_ICON); }).join();
    EXPECT_FALSE(added);
    EXPECT_EQ(nullptr, tray.GetHwnd());
    EXPECT_FALSE(tray.IsAdded());
    EXPECT_TRUE(TakeCalls().empty());

    ASSERT_TRUE(tray.AddIcon(m_owner, 0, IDI_APP_ICON));
    const HWND hidden = tray.GetHwnd();
    BOOL modified = FALSE;
    std::thread([&] { modified = tray.ModifyIcon(); }).join();
    EXPECT_TRUE(modified);

    // The retry task adds the icon again after it was lost.
    ASSERT_TRUE(ShellCallForEntry(NIM_DELETE, hidden));
    std::thread([&] { added = tray.AddIcon(m_owner, 0, IDI_APP_ICON); }).join();
    EXPECT_TRUE(added);
    EXPECT_EQ(hidden, tray.GetHwnd());
    EXPECT_TRUE(EntryExists(hidden));
}
