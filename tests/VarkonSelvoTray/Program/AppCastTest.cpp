// Casting one application window with the tray program under Wine: the
// application screen type, the picker with the thumbnails of this test's
// own windows (another program for the tray), the highlight under the
// mouse, Escape and a focus loss, the choice, the cast of that window only
// to a stand-in box, and the change to another window during the cast.
// Observed through the probe, the snapshot files, the screen, the mirroring
// SDK stand-in's journal and the box's latest frame; the picker and the
// frames are written to the build folder (TrayAppCastPicker.png,
// TrayAppCastFrame.png, TrayAppCastFrameChanged.png).
//
// The program hides the application screen type on Windows 10 workstation,
// and it reads the version from kernel32.dll, whose version Wine reports as
// 10.0 whatever Windows it imitates. Only the product type then tells the
// versions apart: the test runs a copy of the program under a name of its
// own for which the prefix reports a server Windows, the one setting under
// which the program offers the application type here.
#include "TrayProgram.h"

#include "PngImage.h"
#include "RecordingServer.h"
#include "ScratchFolder.h"
#include "ChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

namespace {

const wchar_t kProgramCopy[] = L"VarkonSelvoTrayAppCast.exe";
const wchar_t kVersionKey[] = L"Software\\Wine\\AppDefaults\\VarkonSelvoTrayAppCast.exe";

// The stand-in cloud with one room, 111 111 "A101", at a box.
class Cloud {
public:
    static Cloud& Get()
    {
        static Cloud cloud;
        return cloud;
    }
    RecordingServer server;
    std::string box;
    bool ready = false;

    std::wstring Address() const { return L"127.0.0.1:" + std::to_wstring(server.HttpPort()); }

private:
    Cloud()
    {
        if (!server.StartCloud()) return;
        box = server.StartBoxOnFreeAddress(50078);
        if (box.empty()) return;
        ready = server.SetRooms("{\"rooms\":{\"111111\":{\"lan_ip\":\"" + box +
                                "\",\"port\":\"50078\",\"room_name\":\"A101\",\"box_status\":\"1\"}}}");
    }
};

// The test's own windows: each painted in two colours, split down the
// middle or across it, right of the tray program's main window. The last
// one covers a corner of the second.
struct PatternSpec {
    const wchar_t* title;
    RECT rect;
    COLORREF first, second;
    bool across; // first colour on top; else on the left

    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    // The colour at a point of the window (its own coordinates).
    COLORREF At(int x, int y) const { return (across ? y < Height() / 2 : x < Width() / 2) ? first : second; }
    POINT Centre() const { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
};
const PatternSpec kWindows[] = {
    {L"Pondra cast left right", {880, 100, 1200, 340}, RGB(200, 40, 40), RGB(230, 200, 30), false},
    {L"Pondra cast top bottom", {870, 560, 1170, 760}, RGB(40, 70, 220), RGB(40, 180, 90), true},
    {L"Pondra cast cover", {1090, 700, 1250, 820}, RGB(240, 240, 240), RGB(120, 40, 160), false},
};
const size_t kCover = 2;
// Where neither those windows nor the main window lie.
const POINT kEmptyPoint = {1240, 960};

uint32_t Rgb(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

// What the screen shows at a point of the first `count` windows (the later
// ones on top), 0xRRGGBB; 0xFFFFFFFF where none lies.
uint32_t ShownAt(int x, int y, size_t count)
{
    for (size_t i = count; i-- > 0;) {
        const PatternSpec& w = kWindows[i];
        if (PtInRect(&w.rect, POINT{x, y})) return Rgb(w.At(x - w.rect.left, y - w.rect.top));
    }
    return 0xFFFFFFFF;
}

// Points of a window's own area to check a picture of it: near each corner
// and on both sides of the split.
std::vector<POINT> CheckPoints(const PatternSpec& w)
{
    const int cx = w.Width(), cy = w.Height();
    return {POINT{3, 3},           POINT{cx - 4, 3},
            POINT{3, cy - 4},      POINT{cx - 4, cy - 4},
            POINT{cx / 4, cy / 4}, POINT{cx * 3 / 4, cy * 3 / 4},
            POINT{cx / 2 - 5, cy / 2 - 5}, POINT{cx / 2 + 5, cy / 2 + 5}};
}

LRESULT CALLBACK PatternWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const PatternSpec* spec = reinterpret_cast<const PatternSpec*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hWnd, &ps);
        if (spec) {
            RECT half = {0, 0, spec->Width(), spec->Height()};
            (spec->across ? half.bottom : half.right) /= 2;
            HBRUSH first = CreateSolidBrush(spec->first), second = CreateSolidBrush(spec->second);
            FillRect(dc, &half, first);
            if (spec->across) {
                half = RECT{0, half.bottom, spec->Width(), spec->Height()};
            } else {
                half = RECT{half.right, 0, spec->Width(), spec->Height()};
            }
            FillRect(dc, &half, second);
            DeleteObject(first);
            DeleteObject(second);
        }
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

// The windows live on a thread of their own, which keeps them painted
// while the test waits.
class PatternWindows {
public:
    // The first `count` of kWindows, in their order.
    explicit PatternWindows(size_t count) : m_count(count)
    {
        m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = std::thread([this] { Run(); });
        WaitForSingleObject(m_ready, 10000);
    }
    ~PatternWindows()
    {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
        CloseHandle(m_ready);
    }
    HWND Get(size_t i) const { return m_hWnd[i]; }

private:
    void Run()
    {
        m_threadId = GetCurrentThreadId();
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue
        WNDCLASSW wc = {};
        wc.lpfnWndProc = PatternWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"PondraAppCastPattern";
        RegisterClassW(&wc);
        for (size_t i = 0; i < m_count; ++i) {
            const PatternSpec& w = kWindows[i];
            m_hWnd[i] = CreateWindowExW(0, wc.lpszClassName, w.title, WS_POPUP, w.rect.left, w.rect.top, w.Width(),
                                        w.Height(), nullptr, nullptr, wc.hInstance, nullptr);
            SetWindowLongPtrW(m_hWnd[i], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&w));
            ShowWindow(m_hWnd[i], SW_SHOWNOACTIVATE);
            UpdateWindow(m_hWnd[i]);
        }
        SetEvent(m_ready);
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        for (size_t i = 0; i < m_count; ++i) DestroyWindow(m_hWnd[i]);
        UnregisterClassW(wc.lpszClassName, wc.hInstance);
    }

    const size_t m_count;
    HANDLE m_ready = nullptr;
    std::thread m_thread;
    DWORD m_threadId = 0;
    HWND m_hWnd[sizeof kWindows / sizeof kWindows[0]] = {};
};

// A snapshot file of the picker: a bottom-up bitmap at 32 bits per pixel.
struct Snapshot {
    bool ok = false;
    int width = 0, height = 0, bits = 0;
    std::string bytes;

    explicit Snapshot(const std::wstring& path)
    {
        bytes = ReadFileBytes(Narrow(path));
        if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return;
        BITMAPINFOHEADER info;
        memcpy(&info, bytes.data() + 14, sizeof info);
        width = info.biWidth;
        height = info.biHeight;
        bits = info.biBitCount;
        ok = bits == 32 && bytes.size() >= 54 + size_t(width) * size_t(height) * 4;
    }
    uint32_t At(int x, int y) const
    {
        const unsigned char* p =
            reinterpret_cast<const unsigned char*>(bytes.data()) + 54 + (size_t(height - 1 - y) * width + x) * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

std::string HandleText(HWND hWnd)
{
    char text[32];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hWnd)));
    return text;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class AppCastTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Cloud::Get().ready) << Cloud::Get().server.Error();
        namespace fs = std::filesystem;
        const fs::path bin = fs::path(ProgramFolder());
        fs::copy_file(bin / "VarkonSelvoTray.exe", install.Path() / kProgramCopy);
        fs::copy_file(bin / "mirrorsdk.dll", install.Path() / "mirrorsdk.dll");
        fs::copy(bin / "skin", install.Path() / "skin", fs::copy_options::recursive);
        fs::copy(bin / "config", install.Path() / "config", fs::copy_options::recursive);
        // Wine's per-program Windows version: a server Windows.
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kVersionKey, 0, nullptr, 0, KEY_SET_VALUE,
                                                 nullptr, &key, nullptr));
        const wchar_t version[] = L"win2008";
        RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
        RegCloseKey(key);

        // Snapshots of earlier runs must not pass for this one's.
        for (const PatternSpec& w : kWindows) DeleteFileW(SnapshotPath(w).c_str());

        TrayProgram::WriteSettings(
            {L"username=you@example.com", L"server=" + Cloud::Get().Address(), L"language=en"});
        SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_RECORD", journal.c_str());
        const bool started = program->Start(install.At(kProgramCopy));
        SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_RECORD", nullptr);
        ASSERT_TRUE(started) << program->Error();
        ASSERT_TRUE(program->WaitForPage(1));
    }
    void TearDown() override
    {
        if (program->Running()) {
            if (FindWindowW(L"UIAppSelectWnd", nullptr)) TrayProgram::PressKey(VK_ESCAPE);
            if (program->Control("stopscreenbtn").visible) program->Click("stopscreenbtn");
            // The controls come back two seconds after a stop.
            Eventually([&] { return program->Control("configbtn").enabled; });
            if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
            program->WaitForExit(15000);
        }
        program.reset();
        RegDeleteKeyW(HKEY_CURRENT_USER, kVersionKey);
    }

    static std::wstring SnapshotPath(const PatternSpec& w)
    {
        return TrayProgram::DataDir() + L"temp\\" + w.title + L".bmp";
    }

    // The code typed, the application type chosen, start clicked: the picker
    // is open.
    void OpenPicker()
    {
        ASSERT_TRUE(program->WaitForVisible("beforeappscreentab", true)) << "no application screen type";
        ASSERT_TRUE(program->Click("beforeappscreentab"));
        ASSERT_TRUE(Eventually([&] { return program->Control("beforeappscreentab").selected; }));
        ASSERT_TRUE(program->Click("mainscreencodeedit"));
        ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
        TrayProgram::PressKey(VK_END);
        TrayProgram::PressKey(VK_HOME, false, true);
        TrayProgram::PressKey(VK_DELETE);
        TrayProgram::Type(L"111111");
        ASSERT_TRUE(program->WaitForText("mainscreencodeedit", "111 111"));
        TrayProgram::MoveTo(kEmptyPoint);
        ASSERT_TRUE(program->Click("startscreenbtn"));
        ASSERT_TRUE(WaitForPicker(true));
    }

    bool WaitForPicker(bool open, int timeoutMs = 10000)
    {
        return Eventually(
            [&] {
                const ProbedWindow picker = program->Window("AppSelect.xml");
                if (open) return picker.found && picker.visible;
                return !picker.found && !FindWindowW(L"UIAppSelectWnd", nullptr);
            },
            timeoutMs);
    }

    // The keys and the focus changes of a test reach the picker once it is
    // the foreground window.
    bool WaitForPickerInFront()
    {
        return Eventually([] {
            const HWND picker = FindWindowW(L"UIAppSelectWnd", nullptr);
            return picker && GetForegroundWindow() == picker;
        });
    }

    // Hovers over a window of the test: the highlight covers it exactly.
    bool Hover(const PatternSpec& w)
    {
        TrayProgram::MoveTo(w.Centre());
        return Eventually(
            [&] {
                const ProbedControl hover = program->Control("mouseonappbtn");
                return hover.visible && SameRect(hover.rect, w.rect);
            });
    }

    // The journal's "Start" lines of the mirroring SDK stand-in.
    std::vector<std::string> Starts()
    {
        std::vector<std::string> starts;
        for (const std::string& line : Split(ReadFileBytes(Narrow(journal)), "\n"))
            if (line.compare(0, 6, "Start ") == 0) starts.push_back(line);
        return starts;
    }

    // The box's latest frame once it shows a picture of the window's size
    // newer than `frames` frames.
    PngImage FrameOf(const PatternSpec& w, int frames, const char* file)
    {
        PngImage image;
        Cloud& cloud = Cloud::Get();
        EXPECT_TRUE(Eventually(
            [&] {
                const BoxMirrorState state = cloud.server.Mirror(cloud.box);
                return state.frames >= frames + 2 && state.width == w.Width() && state.height == w.Height();
            },
            15000))
            << "no frame of the window's size";
        const std::string png = cloud.server.Frame(cloud.box);
        WriteFileBytes(file, png);
        EXPECT_TRUE(image.Decode(png)) << png.size() << " bytes";
        return image;
    }

    void ExpectPattern(const PngImage& frame, const PatternSpec& w)
    {
        ASSERT_EQ(w.Width(), frame.width);
        ASSERT_EQ(w.Height(), frame.height);
        for (const POINT p : CheckPoints(w))
            EXPECT_EQ(Rgb(w.At(p.x, p.y)), frame.At(p.x, p.y)) << Narrow(w.title) << " at " << p.x << "," << p.y;
    }

    ScratchFolder install{"tray-appcast"};
    const std::wstring journal = install.At(L"sdk-journal.txt");
    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
};

} // namespace

TEST_F(AppCastTest, PickerShowsThumbnailsLightsUpTheWindowUnderTheMouseAndCancels)
{
    PatternWindows windows(3);
    Cloud& cloud = Cloud::Get();
    const int connections = cloud.server.Mirror(cloud.box).connections;
    ASSERT_NO_FATAL_FAILURE(OpenPicker());
    const HWND picker = FindWindowW(L"UIAppSelectWnd", nullptr);
    ASSERT_NE(nullptr, picker);

    // A thumbnail file of each window of this other program, as the screen
    // showed it when the picker opened: the covered corner of the second
    // shows the window over it.
    for (const PatternSpec& w : kWindows) {
        SCOPED_TRACE(Narrow(w.title));
        const Snapshot snapshot(SnapshotPath(w));
        ASSERT_TRUE(snapshot.ok) << "no snapshot of 32 bits per pixel";
        EXPECT_EQ(w.Width(), snapshot.width);
        EXPECT_EQ(w.Height(), snapshot.height);
        for (const POINT p : CheckPoints(w))
            EXPECT_EQ(ShownAt(w.rect.left + p.x, w.rect.top + p.y, 3), snapshot.At(p.x, p.y)) << p.x << "," << p.y;
    }
    const Snapshot covered(SnapshotPath(kWindows[1]));
    EXPECT_EQ(Rgb(kWindows[kCover].first), covered.At(kWindows[1].Width() - 10, kWindows[1].Height() - 10));
    std::string listed;
    const std::filesystem::path temp(TrayProgram::DataDir() + L"temp");
    for (const auto& entry : std::filesystem::directory_iterator(temp))
        listed += " \"" + Utf8(entry.path().filename().wstring()) + "\"";
    std::cout << "snapshot files:" << listed << std::endl;

    // Over a window its snapshot lies exactly on it while the picker covers
    // the rest of the screen.
    EXPECT_EQ("Select your choice, press ESC to exit", program->Control("appselecttipslabel").text);
    const PatternSpec& first = kWindows[0];
    const PatternSpec& second = kWindows[1];
    ASSERT_TRUE(Hover(first));
    // The probe knows the highlight before the screen shows it: read the
    // screen until it does.
    std::string wrong;
    EXPECT_TRUE(Eventually([&] {
        wrong.clear();
        for (const POINT p : CheckPoints(first)) {
            const COLORREF shown = ScreenPixel(first.rect.left + p.x, first.rect.top + p.y);
            if (shown != Rgb(first.At(p.x, p.y)))
                wrong += " " + std::to_string(p.x) + "," + std::to_string(p.y) + "=" + std::to_string(shown);
        }
        if (ScreenPixel(second.rect.left + 10, second.rect.top + 10) == Rgb(second.At(10, 10)))
            wrong += " the other window is not covered";
        return wrong.empty();
    })) << wrong;
    EXPECT_TRUE(WriteWindowPng(picker, "TrayAppCastPicker.png"));
    ASSERT_TRUE(Hover(second));
    // Where two overlap, the one on top.
    TrayProgram::MoveTo(POINT{second.rect.right - 20, second.rect.bottom - 20});
    EXPECT_TRUE(Eventually(
        [&] { return SameRect(program->Control("mouseonappbtn").rect, kWindows[kCover].rect); }));
    // Off every window the last highlight stays.
    TrayProgram::MoveTo(kEmptyPoint);
    Sleep(300);
    EXPECT_TRUE(SameRect(program->Control("mouseonappbtn").rect, kWindows[kCover].rect));

    // Escape: no cast, the start button back.
    TrayProgram::PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitForPicker(false)) << "Escape left the picker open";
    EXPECT_TRUE(program->WaitForVisible("startscreenbtn", true));
    EXPECT_FALSE(program->Control("startscreenloadinglabel").visible);
    EXPECT_EQ(1, program->Page());

    // Another window takes the focus: the same.
    ASSERT_TRUE(program->Control("mainscreencodeedit").enabled);
    TrayProgram::MoveTo(kEmptyPoint);
    ASSERT_TRUE(program->Click("startscreenbtn"));
    ASSERT_TRUE(WaitForPicker(true));
    ASSERT_TRUE(WaitForPickerInFront());
    SetForegroundWindow(windows.Get(1));
    ASSERT_TRUE(WaitForPicker(false)) << "the focus loss left the picker open";
    EXPECT_TRUE(program->WaitForVisible("startscreenbtn", true));
    EXPECT_FALSE(program->Control("startscreenloadinglabel").visible);
    EXPECT_TRUE(program->Control("mainscreencodeedit").enabled);
    EXPECT_EQ(1, program->Page());

    Sleep(1000);
    EXPECT_TRUE(Starts().empty()) << "the SDK was asked to cast";
    EXPECT_EQ(connections, cloud.server.Mirror(cloud.box).connections);
}

TEST_F(AppCastTest, CastsTheChosenWindowAndChangesToAnother)
{
    PatternWindows windows(2);
    Cloud& cloud = Cloud::Get();
    ASSERT_NO_FATAL_FAILURE(OpenPicker());

    // A click on the first window casts it, and only it.
    const PatternSpec& first = kWindows[0];
    const PatternSpec& second = kWindows[1];
    ASSERT_TRUE(Hover(first));
    int frames = cloud.server.Mirror(cloud.box).frames;
    TrayProgram::ClickAt(first.Centre());
    ASSERT_TRUE(WaitForPicker(false)) << "the choice left the picker open";
    ASSERT_TRUE(program->WaitForPage(2, 20000)) << "the cast did not start";
    EXPECT_EQ("A101", program->Control("singleroomnametextlabel").text);
    EXPECT_TRUE(program->Control("appingbtnlayout").visible);
    EXPECT_FALSE(program->Control("screeningbtnlayout").visible);
    ASSERT_TRUE(Eventually([&] { return Starts().size() == 1; }));
    EXPECT_NE(std::string::npos, Starts()[0].find(" 2 " + HandleText(windows.Get(0)))) << Starts()[0];
    ExpectPattern(FrameOf(first, frames, "TrayAppCastFrame.png"), first);
    EXPECT_NE(std::string::npos, cloud.server.Mirror(cloud.box).hellos.back().find(" 2"));

    // Change the window during the cast: the picker again, the cast starts
    // again with the second window.
    ASSERT_TRUE(program->Click("appingchangeappbtn"));
    ASSERT_TRUE(WaitForPicker(true, 15000)) << "no picker for the change";
    ASSERT_TRUE(Hover(second));
    frames = cloud.server.Mirror(cloud.box).frames;
    TrayProgram::ClickAt(second.Centre());
    ASSERT_TRUE(WaitForPicker(false));
    ASSERT_TRUE(program->WaitForPage(2, 20000)) << "the cast did not start again";
    EXPECT_TRUE(program->Control("appingbtnlayout").visible);
    ASSERT_TRUE(Eventually([&] { return Starts().size() == 2; }));
    EXPECT_NE(std::string::npos, Starts()[1].find(" 2 " + HandleText(windows.Get(1)))) << Starts()[1];
    ExpectPattern(FrameOf(second, frames, "TrayAppCastFrameChanged.png"), second);
    EXPECT_EQ(1, cloud.server.Mirror(cloud.box).open);

    // A change given up with Escape leaves no cast: the codes and the start
    // button are back, the box let go.
    ASSERT_TRUE(program->Click("appingchangeappbtn"));
    ASSERT_TRUE(WaitForPicker(true, 15000));
    ASSERT_TRUE(WaitForPickerInFront());
    TrayProgram::PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitForPicker(false));
    EXPECT_EQ(1, program->Page());
    EXPECT_TRUE(program->WaitForVisible("startscreenbtn", true));
    EXPECT_FALSE(program->Control("startscreenloadinglabel").visible);
    EXPECT_TRUE(Eventually([&] { return cloud.server.Mirror(cloud.box).open == 0; }));
    EXPECT_TRUE(Eventually([&] { return program->Control("mainscreencodeedit").enabled; }));
    Sleep(1000);
    EXPECT_EQ(2u, Starts().size()) << "a cast without a window";
}
