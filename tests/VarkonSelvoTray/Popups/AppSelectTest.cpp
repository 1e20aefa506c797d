// The application picker on the real screen, driven by real input: the
// snapshot files of the visible windows of another test program, the
// highlight that follows the mouse, the choice and the ways to cancel.
#include "AppSelect/UIAppSelect.h"
#include "AppSelect/WindowSnapshot.h"
#include "ChildProcess.h"
#include "PopupTestSupport.h"
#include "ScratchFolder.h"
#include "SkinUITestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kChildVariable[] = "PONDRA_APPSELECT_WINDOWS";

// The other program's windows: solid colours with titles, away from the
// owner window (100,100 - 500,400).
struct ChildWindow {
    const wchar_t* title;
    COLORREF colour;
    RECT rect;
    DWORD exStyle;
};
const ChildWindow kChildWindows[] = {
    {L"Pondra red", RGB(220, 30, 30), {560, 120, 860, 320}, 0},
    {L"", RGB(30, 200, 60), {900, 120, 1180, 320}, 0},
    {L"..\\..\\escape:*?", RGB(40, 60, 230), {560, 420, 860, 620}, 0},
    {L"Pondra tool", RGB(240, 220, 20), {900, 420, 1180, 620}, WS_EX_TOOLWINDOW},
};
// A point where no window lies.
const POINT kEmptyPoint = {300, 800};

LRESULT CALLBACK ColourWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hWnd, &ps);
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)));
        RECT rc;
        GetClientRect(hWnd, &rc);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CLOSE: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

// Runs in the child: shows the windows until one of them is closed.
TEST(AppSelectChild, DISABLED_ShowWindows)
{
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs as the other program of the picker tests";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ColourWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PondraColourWindow";
    RegisterClassW(&wc);
    for (const ChildWindow& w : kChildWindows) {
        HWND hWnd = CreateWindowExW(w.exStyle, wc.lpszClassName, w.title, WS_POPUP, w.rect.left, w.rect.top,
                                    w.rect.right - w.rect.left, w.rect.bottom - w.rect.top, nullptr, nullptr,
                                    wc.hInstance, nullptr);
        ASSERT_NE(hWnd, nullptr);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(w.colour));
        ShowWindow(hWnd, SW_SHOWNOACTIVATE);
        UpdateWindow(hWnd);
    }
    const UINT_PTR timer = SetTimer(nullptr, 0, 120000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.wParam == timer) break;
        DispatchMessageW(&msg);
    }
}

struct BitmapFile {
    bool ok = false;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    size_t size = 0;
    std::vector<unsigned char> bytes;
    // The pixel at x, y counted from the top, at 32 bits per pixel.
    COLORREF At(int x, int y) const
    {
        const size_t stride = ((static_cast<size_t>(info.biWidth) * info.biBitCount + 31) / 32) * 4;
        const size_t row = static_cast<size_t>(info.biHeight - 1 - y);
        const unsigned char* p = bytes.data() + file.bfOffBits + row * stride + static_cast<size_t>(x) * 4;
        return RGB(p[2], p[1], p[0]);
    }
};

BitmapFile ReadBitmap(const std::wstring& path)
{
    BitmapFile b;
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return b;
    b.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    b.size = b.bytes.size();
    if (b.size < 54) return b;
    memcpy(&b.file, b.bytes.data(), sizeof(b.file));
    memcpy(&b.info, b.bytes.data() + sizeof(b.file), sizeof(b.info));
    b.ok = true;
    return b;
}

HWND ChildWindowTitled(const wchar_t* title)
{
    return FindWindowW(L"PondraColourWindow", title);
}

bool ChildWindowsPainted()
{
    for (const ChildWindow& w : kChildWindows) {
        if (ScreenPixel(POINT{w.rect.left + 1, w.rect.top + 1}) != w.colour) return false;
        if (ScreenPixel(POINT{w.rect.right - 2, w.rect.bottom - 2}) != w.colour) return false;
        if (ScreenPixel(Centre(w.rect)) != w.colour) return false;
    }
    return true;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class AppSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramSkin(L"en");
        ASSERT_TRUE(owner.window.Show());
        ASSERT_TRUE(child.StartSelf("AppSelectChild.DISABLED_ShowWindows", kChildVariable, "1"));
        ASSERT_TRUE(PumpUntil([] { return ChildWindowTitled(L"Pondra tool") != nullptr; }, 15000));
        // The picker copies the windows from the screen: they must be there
        // in their colours, edge and middle, before it opens.
        ASSERT_TRUE(PumpUntil(ChildWindowsPainted, 10000)) << "the other program's windows never showed";
    }
    void TearDown() override
    {
        if (HWND red = ChildWindowTitled(L"Pondra red")) PostMessageW(red, WM_CLOSE, 0, 0);
        EXPECT_TRUE(child.WaitForTests(10000));
        if (HWND picker = FindWindowW(L"UIAppSelectWnd", nullptr)) DestroyWindow(picker);
    }

    HWND Open()
    {
        (new CUIAppSelect(&owner.probe))->ShowWindowAt(&owner.window.pm, folder.Path().wstring() + L"\\");
        PumpUntil([] { return OpenPopup(L"UIAppSelectWnd") != nullptr; }, 5000);
        PumpFor(200);
        return OpenPopup(L"UIAppSelectWnd");
    }

    ProbeControlInfo Hover()
    {
        ProbeControlInfo info;
        owner.probe.ProbeControl(L"mouseonappbtn", info);
        return info;
    }

    TTestOwner owner;
    ChildProcess child;
    ScratchFolder folder{"appselect"};
};

TEST_F(AppSelect, SnapshotsOfTheOtherProgramsWindowsAreWrittenWhole)
{
    const std::wstring base = folder.Path().wstring() + L"\\";
    // An older, longer file of the same name is replaced, not overwritten
    // in part.
    {
        std::ofstream old(std::filesystem::path(base + L"Pondra red.bmp"), std::ios::binary);
        old << std::string(1 << 20, 'x');
    }
    const HWND picker = Open();
    ASSERT_NE(picker, nullptr);

    for (const ChildWindow& w : kChildWindows) {
        SCOPED_TRACE(Narrow(w.title));
        const std::wstring path = SnapshotPathFor(base, w.title);
        const BitmapFile b = ReadBitmap(path);
        if (w.exStyle & WS_EX_TOOLWINDOW) {
            EXPECT_FALSE(b.ok) << "a tool window is not listed";
            continue;
        }
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.file.bfType, 0x4D42);
        EXPECT_EQ(b.file.bfOffBits, 54u);
        EXPECT_EQ(b.file.bfSize, b.size);
        EXPECT_EQ(b.file.bfSize, 54 + b.info.biSizeImage);
        EXPECT_EQ(b.info.biWidth, w.rect.right - w.rect.left);
        EXPECT_EQ(b.info.biHeight, w.rect.bottom - w.rect.top);
        EXPECT_EQ(b.info.biCompression, static_cast<DWORD>(BI_RGB));
        ASSERT_EQ(b.info.biBitCount, 32);
        EXPECT_EQ(b.At(b.info.biWidth / 2, b.info.biHeight / 2), w.colour);
        EXPECT_EQ(b.At(1, 1), w.colour);
    }
    // The untitled window's file, and nothing written outside the folder by
    // the title that names parent folders.
    EXPECT_EQ(SnapshotPathFor(base, L""), base + L"VarkonSelvoNoName.bmp");
    EXPECT_EQ(SnapshotPathFor(base, L"..\\..\\escape:*?"), base + L".._.._escape___.bmp");
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path().parent_path() / L"escape"));

    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([picker] { return !IsWindow(picker); }, 8000));
}

TEST_F(AppSelect, HoverLightsUpTheWindowUnderTheMouseAndAClickChoosesIt)
{
    MoveScreen(kEmptyPoint);
    const HWND picker = Open();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(Hover().visible);
    ProbeControlInfo tips;
    ASSERT_TRUE(owner.probe.ProbeControl(L"appselecttipslabel", tips));
    EXPECT_EQ(tips.text, L"Select your choice, press ESC to exit");
    EXPECT_EQ(tips.rect.right - tips.rect.left, 300);

    // Over the red window: the highlight covers it exactly and shows its
    // snapshot, while the rest of the screen is the picker's.
    const ChildWindow& red = kChildWindows[0];
    MoveScreen(Centre(red.rect));
    EXPECT_TRUE(PumpUntil([&] { return Hover().visible && SameRect(Hover().rect, red.rect); }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(POINT{red.rect.left + 20, red.rect.top + 20}) == red.colour; }, 5000))
        << "the snapshot of the red window is not shown under the highlight";
    EXPECT_NE(ScreenPixel(Centre(kChildWindows[1].rect)), kChildWindows[1].colour) << "covered by the picker";
    EXPECT_TRUE(WritePopupPng(picker, "PopupAppSelect.png"));

    // The tool window is not listed: the highlight stays; nor is the empty
    // part of the screen.
    for (POINT pt : {Centre(kChildWindows[3].rect), kEmptyPoint}) {
        MoveScreen(pt);
        PumpFor(100);
        EXPECT_TRUE(SameRect(Hover().rect, red.rect));
    }
    // A click where no window lies sends nothing and keeps the picker.
    ClickScreen(kEmptyPoint);
    PumpFor(200);
    EXPECT_TRUE(IsWindow(picker));
    EXPECT_TRUE(owner.window.NotifyTypes().empty());

    // The untitled green window, chosen by a click.
    const ChildWindow& green = kChildWindows[1];
    MoveScreen(Centre(green.rect));
    EXPECT_TRUE(PumpUntil([&] { return SameRect(Hover().rect, green.rect); }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(POINT{green.rect.left + 20, green.rect.top + 20}) == green.colour; }, 5000))
        << "the snapshot of the green window is not shown under the highlight";
    ClickScreen(Centre(green.rect));
    EXPECT_TRUE(PumpUntil([picker] { return !IsWindow(picker); }, 8000));
    PumpFor(100);
    ASSERT_EQ(owner.window.NotifyTypes(), std::vector<std::wstring>{L"appselected:"});
    EXPECT_EQ(reinterpret_cast<HWND>(owner.window.notes[0].lParam), ChildWindowTitled(L""));
}

TEST_F(AppSelect, EscapeOrAnotherActiveWindowCancels)
{
    for (const char* how : {"escape", "focus"}) {
        SCOPED_TRACE(how);
        owner.window.notes.clear();
        const HWND picker = Open();
        ASSERT_NE(picker, nullptr);
        if (std::string(how) == "escape") {
            PressKey(VK_ESCAPE);
        } else {
            // The picker covers the screen: the other window is activated
            // by the program, as a task switch would.
            SetForegroundWindow(owner.window.GetHWND());
            SetFocus(owner.window.GetHWND());
        }
        EXPECT_TRUE(PumpUntil([picker] { return !IsWindow(picker); }, 8000));
        PumpFor(100);
        EXPECT_EQ(owner.window.NotifyTypes(), std::vector<std::wstring>{L"appcancel:"});
    }
}

TEST(AppSelectSnapshotPath, TitlesStayInsideTheFolderAndWithinMaxPath)
{
    const std::wstring folder = L"C:\\Users\\u\\AppData\\Local\\pondra\\temp\\";
    struct Case {
        const wchar_t* title;
        const wchar_t* name;
    } cases[] = {
        {L"Report - Word", L"Report - Word.bmp"},
        {L"", L"VarkonSelvoNoName.bmp"},
        {L"..\\..\\Windows\\x", L".._.._Windows_x.bmp"},
        {L"C:\\evil", L"C__evil.bmp"},
        {L"a/b:c*d?e\"f<g>h|i", L"a_b_c_d_e_f_g_h_i.bmp"},
        {L"it's", L"it_s.bmp"},
        {L"tab\there", L"tab_here.bmp"},
        {L"CON", L"_CON.bmp"},
        {L"nul.txt", L"_nul.txt.bmp"},
        {L"COM1", L"_COM1.bmp"},
        {L"COM10", L"COM10.bmp"},
        {L"CONSOLE", L"CONSOLE.bmp"},
        {L"会议纪要", L"会议纪要.bmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapshotPathFor(folder, c.title), folder + c.name) << Narrow(c.title);
    }
    // A long title is cut so that the path and its zero fit MAX_PATH,
    // never splitting a surrogate pair.
    const std::wstring longTitle(1000, L'x');
    const std::wstring cut = SnapshotPathFor(folder, longTitle);
    EXPECT_EQ(cut.size(), static_cast<size_t>(MAX_PATH - 1));
    EXPECT_EQ(cut.substr(cut.size() - 4), L".bmp");
    std::wstring pairs;
    for (int i = 0; i < 200; ++i) pairs += L"\xD83D\xDE00";
    const std::wstring cutPairs = SnapshotPathFor(folder, pairs);
    ASSERT_LE(cutPairs.size(), static_cast<size_t>(MAX_PATH - 1));
    const std::wstring name = cutPairs.substr(folder.size(), cutPairs.size() - folder.size() - 4);
    EXPECT_EQ(name.size() % 2, 0u);
    // A folder that leaves no room for a name gives no file.
    EXPECT_EQ(SnapshotPathFor(std::wstring(MAX_PATH - 5, L'f'), L"title"), L"");
}

} // namespace
