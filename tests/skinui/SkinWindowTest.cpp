// The skinned window base on a real window under the test display: skins
// from a folder, a zip and the program's resources, real mouse and keyboard
// input, the caption, the maximised size, the region and closing.
#include "Core/WindowImplBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "SkinProbeControls.h"
#include "SkinUITestSupport.h"
#include "TestSkinFolder.h"
#include "TestSupport.h"
#include "WindowScreenshot.h"

using namespace SkinUI;

namespace {

const int kLeft = 120;
const int kTop = 140;

struct TClose {
    WPARAM wParam;
};

class CSkinTestWindow : public WindowImplBase {
public:
    explicit CSkinTestWindow(UILIB_RESOURCETYPE type = UILIB_FILE, const wchar_t* file = L"main.xml")
        : m_type(type), m_file(file)
    {
    }
    ~CSkinTestWindow() override
    {
        if (m_hWnd) DestroyWindow(m_hWnd);
    }

    const wchar_t* GetWindowClassName() const override { return L"SkinUISkinTestWindow"; }
    CUIString GetSkinFolder() override { return kTestSkinFolder; }
    CUIString GetSkinFile() override { return m_file; }
    UILIB_RESOURCETYPE GetResourceType() const override { return m_type; }
    CUIString GetZipFileName() const override { return L"skin.zip"; }
    const wchar_t* GetResourceId() const override { return kZipResourceName; }
    CControlUI* CreateControl(const wchar_t* className) override { return callback.CreateControl(className); }
    void InitWindow() override { ++initCalls; }
    void Notify(TNotifyMsg& msg) override
    {
        notes.push_back(std::wstring(msg.sType.GetData()) + L":" +
                        (msg.pSender ? msg.pSender->GetName().GetData() : L""));
        WindowImplBase::Notify(msg);
    }
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        closes.push_back(wParam);
        return WindowImplBase::OnClose(uMsg, wParam, lParam, handled);
    }

    // Creates the window, puts it at kLeft, kTop and shows it without
    // activating it (an activated window takes two seconds to go under
    // Wine without a window manager).
    bool Open()
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        if (!Create(nullptr, L"Skin test", WS_POPUP, 0, kLeft, kTop, 10, 10)) return false;
        SetWindowPos(m_hWnd, nullptr, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        UpdateWindow(m_hWnd);
        PumpFor(50);
        return true;
    }
    CControlUI* Find(const wchar_t* name) { return m_pm.FindControl(name); }
    // The centre of a control, in screen coordinates.
    POINT ScreenCentre(const wchar_t* name)
    {
        const RECT& rc = Find(name)->GetPos();
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        ClientToScreen(m_hWnd, &pt);
        return pt;
    }
    int Count(const std::wstring& note) const { return static_cast<int>(std::count(notes.begin(), notes.end(), note)); }

    CProbeCallback callback;
    std::vector<std::wstring> notes;
    std::vector<WPARAM> closes;
    int initCalls = 0;

private:
    UILIB_RESOURCETYPE m_type;
    CUIString m_file;
};

void SendMouse(DWORD flags, POINT screen)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
}

void Click(POINT screen)
{
    SendMouse(0, screen);
    PumpFor(20);
    SendMouse(MOUSEEVENTF_LEFTDOWN, screen);
    PumpFor(20);
    SendMouse(MOUSEEVENTF_LEFTUP, screen);
}

void PressKey(WORD vk)
{
    INPUT input[2] = {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = vk;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

COLORREF PixelAt(HWND hWnd, int x, int y)
{
    HDC dc = GetDC(hWnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hWnd, dc);
    return c;
}

class SkinWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        CProbeButtonUI::keys.clear();
        CPaintManagerUI::SetResourceZip(nullptr);
    }
};

} // namespace

TEST_F(SkinWindow, BuildsFromEverySkinSource)
{
    const struct {
        UILIB_RESOURCETYPE type;
        const wchar_t* file;
        const wchar_t* probe;  // a control only this skin has
        SIZE size;
    } cases[] = {
        {UILIB_FILE, L"main.xml", L"ok", {400, 300}},
        {UILIB_ZIP, L"main.xml", L"ok", {400, 300}},
        {UILIB_ZIPRESOURCE, L"main.xml", L"ok", {400, 300}},
        {UILIB_RESOURCE, L"1101", L"fromresource", {300, 200}},
    };
    for (const auto& c : cases) {
        CPaintManagerUI::SetResourceZip(nullptr);
        CSkinTestWindow window(c.type, c.file);
        ASSERT_TRUE(window.Open()) << c.type;
        EXPECT_EQ(window.initCalls, 1) << c.type;
        EXPECT_NE(window.Find(c.probe), nullptr) << c.type;
        RECT rc;
        GetWindowRect(window.GetHWND(), &rc);
        EXPECT_EQ(rc.right - rc.left, c.size.cx) << c.type;
        EXPECT_EQ(rc.bottom - rc.top, c.size.cy) << c.type;
        // No caption and no frame: the client area is the whole window.
        EXPECT_EQ(GetWindowLongPtrW(window.GetHWND(), GWL_STYLE) & WS_CAPTION, 0) << c.type;
        RECT client;
        GetClientRect(window.GetHWND(), &client);
        EXPECT_EQ(client.right, c.size.cx) << c.type;
    }
    CPaintManagerUI::SetResourceZip(nullptr);
}

TEST_F(SkinWindow, PaintsTheSkinAndLeavesAScreenshot)
{
    CSkinTestWindow window;
    ASSERT_TRUE(window.Open());
    const struct {
        const wchar_t* control;
        COLORREF color;
    } cases[] = {
        {L"closebtn", RGB(0xE0, 0x40, 0x40)},
        {L"ok", RGB(0, 0, 0xC0)},
        {L"cancel", RGB(0xC0, 0, 0)},
        {L"rest", RGB(0x80, 0x80, 0x80)},
    };
    for (const auto& c : cases) {
        const RECT& rc = window.Find(c.control)->GetPos();
        EXPECT_EQ(PixelAt(window.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), c.color)
            << c.control;
    }
    // The title's background image from the skin folder: orange at its corner.
    const RECT& title = window.Find(L"title")->GetPos();
    EXPECT_EQ(PixelAt(window.GetHWND(), title.left + 2, title.top + 2), RGB(255, 140, 0));
    const std::string path = Narrow(ProgramFolder()) + "SkinUISkinWindow.png";
    EXPECT_TRUE(WriteWindowPng(window.GetHWND(), path));
}

TEST_F(SkinWindow, AClickReachesTheWindowsNotifyHandler)
{
    CSkinTestWindow window;
    ASSERT_TRUE(window.Open());
    Click(window.ScreenCentre(L"ok"));
    ASSERT_TRUE(PumpUntil([&] { return window.Count(L"click:ok") == 1; }, 3000));
    // "closebtn" reaches the base's click handler, which closes with IDCLOSE.
    Click(window.ScreenCentre(L"closebtn"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window.GetHWND()); }, 3000));
    EXPECT_EQ(window.closes, (std::vector<WPARAM>{IDCLOSE}));
}

TEST_F(SkinWindow, TabMovesTheFocusAndEscapeClosesAfterTheFocusedControlSawIt)
{
    CSkinTestWindow window;
    ASSERT_TRUE(window.Open());
    // A click gives the window the keyboard and the button the focus.
    Click(window.ScreenCentre(L"ok"));
    ASSERT_TRUE(PumpUntil([&] { return window.Find(L"ok")->IsFocused(); }, 3000));

    PressKey(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return window.Find(L"cancel")->IsFocused(); }, 3000));
    EXPECT_GE(window.Count(L"setfocus:cancel"), 1);
    // The manager took the Tab: no button saw it.
    EXPECT_TRUE(CProbeButtonUI::keys.empty());

    PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window.GetHWND()); }, 3000));
    EXPECT_EQ(window.closes, (std::vector<WPARAM>{IDOK}));
    EXPECT_EQ(CProbeButtonUI::keys, (std::vector<WPARAM>{VK_ESCAPE}));
}

TEST_F(SkinWindow, TheCaptionDragsTheWindowButItsButtonsDoNot)
{
    CSkinTestWindow window;
    ASSERT_TRUE(window.Open());
    HWND hWnd = window.GetHWND();
    auto hitTest = [&](int x, int y) {
        POINT pt = {x, y};
        ClientToScreen(hWnd, &pt);
        return SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    };
    const RECT& close = window.Find(L"closebtn")->GetPos();
    const struct {
        int x;
        int y;
        LRESULT expected;
    } points[] = {
        {20, 20, HTCAPTION},                                // the title
        {close.left + 5, 20, HTCLIENT},                     // a button in the caption
        {20, 45, HTCLIENT},                                 // below the caption
        {20, 200, HTCLIENT},
        // No sizing border anywhere along the edges.
        {0, 150, HTCLIENT},
        {399, 299, HTCLIENT},
        {200, 299, HTCLIENT},
    };
    for (const auto& p : points) EXPECT_EQ(hitTest(p.x, p.y), p.expected) << p.x << "," << p.y;

    RECT before;
    GetWindowRect(hWnd, &before);
    const POINT from = {before.left + 20, before.top + 20};
    // The system's move loop runs inside this thread's message handling, so
    // the drag comes from another thread while this one pumps.
    std::atomic<bool> dragged(false);
    std::thread dragger([&] {
        SendMouse(0, from);
        Sleep(50);
        SendMouse(MOUSEEVENTF_LEFTDOWN, from);
        Sleep(100);
        for (int step = 1; step <= 4; ++step) {
            SendMouse(0, POINT{from.x + 15 * step, from.y + 10 * step});
            Sleep(50);
        }
        SendMouse(MOUSEEVENTF_LEFTUP, POINT{from.x + 60, from.y + 40});
        dragged = true;
    });
    RECT after = before;
    PumpUntil([&] {
        GetWindowRect(hWnd, &after);
        return dragged && after.left == before.left + 60 && after.top == before.top + 40;
    }, 5000);
    dragger.join();
    PumpFor(50);
    EXPECT_EQ(after.left - before.left, 60);
    EXPECT_EQ(after.top - before.top, 40);
}

TEST_F(SkinWindow, MaximisingFillsTheWorkAreaWhereverItStarts)
{
    // The display here has its work area at the monitor's corner, and the
    // system offers no way to move it; the placement is checked on monitors
    // described here, then on the real one through the window.
    const struct {
        RECT monitor;
        RECT work;
        POINT position;
        POINT size;
    } cases[] = {
        {{0, 0, 1280, 1024}, {0, 0, 1280, 984}, {0, 0}, {1280, 984}},
        // A task bar at the top and the left.
        {{0, 0, 1280, 1024}, {40, 30, 1280, 1024}, {40, 30}, {1240, 994}},
        // A second monitor to the right, its task bar at the top.
        {{1280, 0, 2560, 1024}, {1280, 50, 2560, 1024}, {0, 50}, {1280, 974}},
        // A monitor left of the primary one.
        {{-1024, 0, 0, 768}, {-1024, 0, -40, 768}, {0, 0}, {984, 768}},
    };
    for (const auto& c : cases) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        monitor.rcMonitor = c.monitor;
        monitor.rcWork = c.work;
        MINMAXINFO info = {};
        WindowImplBase::FillMaximisedPlacement(monitor, info);
        EXPECT_EQ(info.ptMaxPosition.x, c.position.x) << c.work.left << "," << c.work.top;
        EXPECT_EQ(info.ptMaxPosition.y, c.position.y) << c.work.left << "," << c.work.top;
        EXPECT_EQ(info.ptMaxSize.x, c.size.x) << c.work.left << "," << c.work.top;
        EXPECT_EQ(info.ptMaxSize.y, c.size.y) << c.work.left << "," << c.work.top;
    }

    CSkinTestWindow window;
    ASSERT_TRUE(window.Open());
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window.GetHWND(), MONITOR_DEFAULTTOPRIMARY), &monitor));
    MINMAXINFO info = {};
    SendMessageW(window.GetHWND(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize.x, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_EQ(info.ptMaxSize.y, monitor.rcWork.bottom - monitor.rcWork.top);
    // The skin's limits apply to tracking.
    EXPECT_EQ(info.ptMinTrackSize.x, 200);
    EXPECT_EQ(info.ptMinTrackSize.y, 150);
    EXPECT_EQ(info.ptMaxTrackSize.x, 1000);
    EXPECT_EQ(info.ptMaxTrackSize.y, 800);
}

TEST_F(SkinWindow, RoundCornersShapeTheWindowAndSystemCloseSendsClose)
{
    CSkinTestWindow window;
    ASSERT_TRUE(window.Open());
    HWND hWnd = window.GetHWND();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(hWnd, region), ERROR);
    // The corner pixel is cut off, the middle of an edge is not.
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 200, 0));
    SetWindowPos(hWnd, nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(GetWindowRgn(hWnd, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 249, 179));
    EXPECT_TRUE(PtInRegion(region, 248, 90));
    EXPECT_FALSE(PtInRegion(region, 251, 90));
    DeleteObject(region);

    SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(window.closes, (std::vector<WPARAM>{0}));
}

TEST_F(SkinWindow, CaptionButtonsMaximiseRestoreAndMinimise)
{
    CSkinTestWindow window;
    ASSERT_TRUE(window.Open());
    HWND hWnd = window.GetHWND();
    CProbeButtonUI button;
    auto click = [&](const wchar_t* name) {
        button.SetName(name);
        window.GetPaintManager().SendNotify(&button, L"click");
        PumpFor(20);
    };
    click(L"maxbtn");
    EXPECT_TRUE(IsZoomed(hWnd));
    click(L"restorebtn");
    EXPECT_FALSE(IsZoomed(hWnd));
    RECT rc;
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 400);
    click(L"somethingelse");
    EXPECT_FALSE(IsIconic(hWnd));
    EXPECT_TRUE(IsWindow(hWnd));
    click(L"minbtn");
    EXPECT_TRUE(IsIconic(hWnd));
    EXPECT_TRUE(window.closes.empty());
}

namespace {

// Sees every message the window's handlers leave alone; swallows one.
class CMessageWatcher {
public:
    static constexpr UINT kSwallowed = WM_APP + 40;
    bool Seen(TControlEvent* event, int)
    {
        seen.push_back(static_cast<UINT>(event->Type));
        return event->Type != static_cast<int>(kSwallowed);
    }
    std::vector<UINT> seen;
};

} // namespace

TEST_F(SkinWindow, MessagesWithoutAHandlerReachTheMessageEventDelegates)
{
    CSkinTestWindow window;
    ASSERT_TRUE(window.Open());
    HWND hWnd = window.GetHWND();
    CMessageWatcher watcher;
    const UINT passed = WM_APP + 41;
    WindowImplBase::MessageEvents().Add(
        CDelegate<CMessageWatcher, CMessageWatcher, int>(&watcher, &CMessageWatcher::Seen, 0, 0));
    // A delegate answering false takes the message: the answer is 1.
    EXPECT_EQ(SendMessageW(hWnd, CMessageWatcher::kSwallowed, 0, 0), 1);
    // Otherwise it goes on to the window's default handling.
    EXPECT_EQ(SendMessageW(hWnd, passed, 0, 0), 0);
    WindowImplBase::MessageEvents().RemoveAll();
    EXPECT_NE(std::find(watcher.seen.begin(), watcher.seen.end(), CMessageWatcher::kSwallowed), watcher.seen.end());
    EXPECT_NE(std::find(watcher.seen.begin(), watcher.seen.end(), passed), watcher.seen.end());
    // Messages with a handler of their own never get there.
    EXPECT_EQ(std::find(watcher.seen.begin(), watcher.seen.end(), static_cast<UINT>(WM_NCHITTEST)), watcher.seen.end());
}

namespace {

// A window that owns itself: its last message deletes it, and its click
// handler destroys it. Its storage is kept and filled with a pattern when
// it is deleted, so that any later write shows.
class CSelfDeletingWindow : public CSkinTestWindow {
public:
    static void* storage;
    static size_t storageSize;
    static bool finalMessage;

    static void* operator new(size_t size)
    {
        storage = ::operator new(size);
        storageSize = size;
        return storage;
    }
    static void operator delete(void* p, size_t size) { memset(p, 0xDD, size); }

    void OnClick(TNotifyMsg& msg) override
    {
        if (msg.pSender && msg.pSender->GetName() == L"ok") DestroyWindow(m_hWnd);
    }
    void OnFinalMessage(HWND hWnd) override
    {
        CSkinTestWindow::OnFinalMessage(hWnd);
        finalMessage = true;
        delete this;
    }
};

void* CSelfDeletingWindow::storage = nullptr;
size_t CSelfDeletingWindow::storageSize = 0;
bool CSelfDeletingWindow::finalMessage = false;

} // namespace

TEST_F(SkinWindow, AWindowThatDeletesItselfFromAClickIsNotTouchedAfterwards)
{
    CSelfDeletingWindow* window = new CSelfDeletingWindow;
    ASSERT_TRUE(window->Open());
    const POINT ok = window->ScreenCentre(L"ok");
    Click(ok);
    ASSERT_TRUE(PumpUntil([] { return CSelfDeletingWindow::finalMessage; }, 3000));
    PumpFor(100);
    // Every byte still holds the pattern the deletion wrote.
    const unsigned char* bytes = static_cast<const unsigned char*>(CSelfDeletingWindow::storage);
    size_t changed = 0;
    for (size_t i = 0; i < CSelfDeletingWindow::storageSize; ++i)
        if (bytes[i] != 0xDD) ++changed;
    EXPECT_EQ(changed, 0u);
    ::operator delete(CSelfDeletingWindow::storage);
}

namespace {

BOOL CALLBACK CollectText(HWND child, LPARAM data)
{
    wchar_t text[256] = {0};
    GetWindowTextW(child, text, 256);
    *reinterpret_cast<std::wstring*>(data) += std::wstring(text) + L"|";
    return TRUE;
}

} // namespace

TEST_F(SkinWindow, ASkinThatCannotBeBuiltEndsTheProgramWithAMessage)
{
    if (!EnvironmentValue("SKINUI_BROKEN_SKIN").empty()) {
        // The child: this never returns.
        CSkinTestWindow window(UILIB_FILE, L"bad.xml");
        window.Open();
        return;
    }
    ChildProcess child;
    ASSERT_TRUE(child.StartSelf("SkinWindow.ASkinThatCannotBeBuiltEndsTheProgramWithAMessage",
                                "SKINUI_BROKEN_SKIN", "1"));
    HWND box = nullptr;
    PumpUntil([&] {
        box = FindWindowW(L"#32770", L"SkinUI");
        return box != nullptr;
    }, 10000);
    ASSERT_NE(box, nullptr);
    std::wstring texts;
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
    EXPECT_NE(texts.find(L"\u52a0\u8f7d\u8d44\u6e90\u6587\u4ef6\u5931\u8d25"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(child.WaitForOwnEnd(10000, 1));
}
