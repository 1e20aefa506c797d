// What a box shows: the stand-in SDK streams frames of the cast area to the
// box stand-in, which keeps the latest one. A whole-screen cast shows this
// test's screen, a one-window cast that window. The frames are written to
// the build folder (CastFrameWholeScreen.png, CastFrameOneWindow.png).
#include "CastFixture.h"
#include "PngImage.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {
// A borderless window on top, filled with one colour.
class ColourWindow {
public:
    ColourWindow(int x, int y, int width, int height, COLORREF colour)
    {
        m_brush = CreateSolidBrush(colour);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = m_brush;
        // Two of these windows are alive at once, so each colour gets a window class of its own.
        // Under a shared name the second RegisterClassW would fail and its window would be painted
        // with the first one's brush.
        m_class = L"CastFrameColour" + std::to_wstring(colour);
        wc.lpszClassName = m_class.c_str();
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"colour", WS_POPUP | WS_VISIBLE, x, y, width,
                                 height, nullptr, nullptr, wc.hInstance, nullptr);
        UpdateWindow(m_hWnd);
    }
    ~ColourWindow()
    {
        // The window goes first because UnregisterClassW fails while a window of the class still
        // exists.
        DestroyWindow(m_hWnd);
        UnregisterClassW(m_class.c_str(), GetModuleHandleW(nullptr));
        DeleteObject(m_brush);
    }
    HWND Get() const { return m_hWnd; }

private:
    HBRUSH m_brush;
    std::wstring m_class;
    HWND m_hWnd;
};

// COLORREF keeps red in the low byte, while the decoded image is compared as 0xRRGGBB. RGB(200,
// 40, 40) is 0x2828C8 as a COLORREF and comes out as 0xC82828.
uint32_t Rgb(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

void Save(const std::string& name, const std::string& png)
{
    std::ofstream(name, std::ios::binary) << png;
}
} // namespace

class CastFramesTest : public CastTest {
protected:
    // A frame the box received after `frames` earlier ones and two more,
    // while this thread keeps its windows painted.
    PngImage FreshFrame(int frames)
    {
        PngImage image;
        // EXPECT rather than ASSERT, since a fatal check returns no value and cannot be used in a
        // function that returns an image. After a time-out the test therefore goes on to its own
        // checks.
        EXPECT_TRUE(PumpUntil([&] { return Service().Mirror(Box(0)).frames >= frames + 2; }, 10000));
        const std::string png = Service().Frame(Box(0));
        EXPECT_TRUE(image.Decode(png)) << png.size() << " bytes";
        m_png = png;
        return image;
    }
    std::string m_png;
};

TEST_F(CastFramesTest, AWholeScreenCastShowsTheScreen)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const COLORREF left = RGB(200, 40, 40), right = RGB(40, 40, 200);
    ColourWindow leftWindow(0, 0, width / 2, height, left);
    // The right window takes the remainder, so an odd width leaves no gap: 1367 becomes 683 and
    // 684.
    ColourWindow rightWindow(width / 2, 0, width - width / 2, height, right);
    // The condition never holds, so this simply runs messages for 100 ms.
    PumpUntil([] { return false; }, 100);

    MatchCodes({L"111 111"});
    view->Select("beforefullscreentab", true);
    // The service is shared by the whole program and its frame count may include earlier casts.
    // Counting from here keeps an old frame from passing as a new one.
    const int before = Service().Mirror(Box(0)).frames;
    ASSERT_EQ(0, RunStart(0));
    const PngImage frame = FreshFrame(before);
    Save("CastFrameWholeScreen.png", m_png);
    EXPECT_EQ(width, frame.width);
    EXPECT_EQ(height, frame.height);
    EXPECT_EQ(Rgb(left), frame.At(width / 4, height / 2));
    EXPECT_EQ(Rgb(left), frame.At(10, 10));
    EXPECT_EQ(Rgb(right), frame.At(width * 3 / 4, height / 2));
    EXPECT_EQ(Rgb(right), frame.At(width - 10, height - 10));
    const BoxMirrorState state = Service().Mirror(Box(0));
    EXPECT_EQ(width, state.width);
    EXPECT_EQ(height, state.height);
    EXPECT_FALSE(state.frameFile.empty());
}

TEST_F(CastFramesTest, AOneWindowCastShowsThatWindow)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    ColourWindow background(0, 0, width, height, RGB(250, 250, 250));
    const COLORREF colour = RGB(30, 170, 90);
    ColourWindow app(300, 200, 320, 240, colour);
    PumpUntil([] { return false; }, 100);

    MatchCodes({L"111 111"});
    view->Select("beforeappscreentab", true);
    dlg->m_hAppWnd = app.Get();
    const int before = Service().Mirror(Box(0)).frames;
    ASSERT_EQ(0, RunStart(0));
    EXPECT_EQ(2, dlg->m_eCastScreenType);
    const PngImage frame = FreshFrame(before);
    Save("CastFrameOneWindow.png", m_png);
    EXPECT_EQ(320, frame.width);
    EXPECT_EQ(240, frame.height);
    // The centre and two points just inside opposite corners. The last pixel is 319,239, so a crop
    // shifted right or down by three pixels would already show the background at 317,237.
    for (const POINT p : {POINT{160, 120}, POINT{2, 2}, POINT{317, 237}})
        EXPECT_EQ(Rgb(colour), frame.At(p.x, p.y)) << p.x << "," << p.y;
    // The greeting ends with the screen type, here 2 for one window.
    EXPECT_THAT(Service().Mirror(Box(0)).hellos.back(), testing::EndsWith(" 2"));
}
