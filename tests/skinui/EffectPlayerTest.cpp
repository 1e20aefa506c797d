// The Direct3D effect player on a real top-level window: jobs are cut into
// tiles and drawn moved, zoomed, turned and faded at fixed points of a held
// clock, and what reaches the screen is read back. Also the paths where no
// device can be had.
#include "EffectTestSupport.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <new>

using namespace SkinUI;

namespace {

const int kWidth = 400;
const int kHeight = 300;
const COLORREF kNavy = RGB(0, 0, 128);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kWhite = RGB(255, 255, 255);
// The block at 96,96-160,160: red, green / blue, yellow quadrants.
const RECT kBlock = {96, 96, 160, 160};

void Fill(HDC hDC, int l, int t, int r, int b, COLORREF color)
{
    RECT rc = {l, t, r, b};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hDC, &rc, brush);
    DeleteObject(brush);
}

void PaintPattern(HDC hDC)
{
    Fill(hDC, 0, 0, kWidth, kHeight, kNavy);
    Fill(hDC, 96, 96, 128, 128, kRed);
    Fill(hDC, 128, 96, 160, 128, kGreen);
    Fill(hDC, 96, 128, 128, 160, kBlue);
    Fill(hDC, 128, 128, 160, 160, kYellow);
}

LRESULT CALLBACK PatternProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        PaintPattern(hDC);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintPattern(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

// A visible top-level popup that paints the pattern.
HWND CreatePatternWindow(int width = kWidth, int height = kHeight)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"EffectPlayerTestWindow";
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"effect player test", WS_POPUP, 100, 100, width, height,
                                nullptr, nullptr, wc.hInstance, nullptr);
    if (!hWnd) return nullptr;
    ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hWnd);
    PumpFor(20);
    return hWnd;
}

TEffectParams Job(const RECT& area, DWORD duration)
{
    TEffectParams job = {};
    job.type = 0;
    job.duration = duration;
    job.backColor = kEffectNoColor;
    job.keyColor = kEffectNoColor;
    job.area = area;
    job.zoom = 0;
    job.alpha = 0;
    job.easing = 0;
    return job;
}

class EffectPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        hWnd = CreatePatternWindow();
        ASSERT_TRUE(hWnd != nullptr);
    }
    void TearDown() override
    {
        player().CancelAll();
        DestroyWindow(hWnd);
        PumpFor(10);
    }
    static CEffectPlayer3D& player() { return EffectPlayer3D(); }

    void Queue(const TEffectParams& params)
    {
        TEffectParams* job = new TEffectParams(params);
        ASSERT_TRUE(player().AddJob(job));
    }
    // Device, capture and tiles for the queued jobs; the clock's now is the
    // jobs' start.
    void Start()
    {
        ASSERT_TRUE(player().Init(hWnd));
        ASSERT_TRUE(player().Prepare(hWnd));
        ASSERT_TRUE(player().IsAnimating());
    }
    // One frame at start + ms, read back.
    TFrame FrameAt(DWORD ms, const char* png = nullptr)
    {
        clock.Set(start + ms);
        EXPECT_TRUE(player().RenderFrame());
        // The same held time draws the same picture again: under Wine a new
        // device's first frame never reaches the screen; the next one does
        // once the window has handled its queued messages.
        PumpFor(0);
        if (player().IsAnimating()) {
            EXPECT_TRUE(player().RenderFrame());
        }
        return CaptureFrame(hWnd, png);
    }

    HWND hWnd = nullptr;
    const DWORD start = 5000000;
    CHeldClock clock{start};
};

TEST_F(EffectPlayerTest, SlidingTileComesToRestAndThePlayerLetsGo)
{
    TEffectParams job = Job(kBlock, 1000);
    job.offsetX = 40;
    Queue(job);
    Start();
    EXPECT_EQ(1, player().GetTileCount()); // 64 wide: one 64-pixel tile

    TFrame f = FrameAt(0, "slide_start");
    // At the start the tile sits 40 pixels to the right, over the captured
    // picture, which still shows the block in its place.
    EXPECT_PIXEL(f, 140, 100, kRed);
    EXPECT_PIXEL(f, 175, 100, kGreen);
    EXPECT_PIXEL(f, 198, 150, kYellow);
    EXPECT_PIXEL(f, 100, 100, kRed);
    EXPECT_PIXEL(f, 205, 100, kNavy);

    f = FrameAt(500, "slide_half");
    EXPECT_PIXEL(f, 175, 100, kGreen);  // right edge at 180
    EXPECT_PIXEL(f, 185, 100, kNavy);
    EXPECT_TRUE(player().IsAnimating());

    f = FrameAt(1000, "slide_end");
    EXPECT_PIXEL(f, 158, 100, kGreen);
    EXPECT_PIXEL(f, 163, 100, kNavy);
    EXPECT_PIXEL(f, 175, 100, kNavy);
    // The last frame retired the job and released the device.
    EXPECT_FALSE(player().IsAnimating());
    EXPECT_FALSE(player().IsInitialized());
    EXPECT_EQ(0, player().GetJobCount());
    EXPECT_EQ(0, player().GetTileCount());
}

TEST_F(EffectPlayerTest, EasingAtFixedPoints)
{
    // A quarter into the run r = 0.75: linear moves the tile 30 of 40
    // pixels back, cosine (1 - cos(0.75 pi)) / 2 = 0.854, so 34.1 pixels.
    struct Case {
        int easing;
        int greenUpTo;
        int navyFrom;
    } cases[] = {{0, 187, 192}, {1, 192, 196}, {7, 158, 163}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.easing);
        clock.Set(start);
        TEffectParams job = Job(kBlock, 1000);
        job.offsetX = 40;
        job.easing = c.easing;
        Queue(job);
        Start();
        TFrame f = FrameAt(250);
        EXPECT_PIXEL(f, c.greenUpTo, 100, kGreen);
        EXPECT_PIXEL(f, c.navyFrom, 100, kNavy);
        player().CancelAll();
    }
}

TEST_F(EffectPlayerTest, BackgroundFillAndKeyColour)
{
    TEffectParams job = Job(kBlock, 1000);
    job.offsetX = 20;
    job.backColor = kWhite;
    job.keyColor = kYellow;
    Queue(job);
    Start();
    TFrame f = FrameAt(0, "fill_and_key");
    // The block's place in the captured picture is filled white; the tile
    // covers 116..180.
    EXPECT_PIXEL(f, 100, 100, kWhite);
    EXPECT_PIXEL(f, 100, 150, kWhite);
    EXPECT_PIXEL(f, 120, 100, kRed);
    EXPECT_PIXEL(f, 175, 110, kGreen);
    EXPECT_PIXEL(f, 130, 150, kBlue);
    // The tile's yellow quarter is transparent: the fill shows through over
    // the block's place, the navy background beyond it.
    EXPECT_PIXEL(f, 155, 150, kWhite);
    EXPECT_PIXEL(f, 175, 150, kNavy);
}

TEST_F(EffectPlayerTest, FadeZoomAndRotation)
{
    {
        SCOPED_TRACE("alpha 255, half way: half transparent");
        TEffectParams job = Job(kBlock, 1000);
        job.offsetX = 40;
        job.alpha = 255;
        Queue(job);
        Start();
        TFrame f = FrameAt(500, "fade_half");
        // Vertex alpha 127 over navy: green 255 * 127/255, blue 128 * 128/255.
        EXPECT_PIXEL(f, 175, 100, RGB(0, 127, 64));
        player().CancelAll();
    }
    {
        SCOPED_TRACE("zoom 1 at the start: twice the size about the centre");
        clock.Set(start);
        TEffectParams job = Job(kBlock, 1000);
        job.zoom = 1;
        Queue(job);
        Start();
        TFrame f = FrameAt(0, "zoom_start");
        EXPECT_PIXEL(f, 70, 70, kRed);
        EXPECT_PIXEL(f, 186, 70, kGreen);
        EXPECT_PIXEL(f, 70, 186, kBlue);
        EXPECT_PIXEL(f, 186, 186, kYellow);
        EXPECT_PIXEL(f, 60, 60, kNavy);
        player().CancelAll();
    }
    {
        SCOPED_TRACE("negative zoom: at rest at the start");
        clock.Set(start);
        TEffectParams job = Job(kBlock, 1000);
        job.zoom = -1;
        job.alpha = -255;
        Queue(job);
        Start();
        TFrame f = FrameAt(0);
        EXPECT_PIXEL(f, 70, 70, kNavy);
        EXPECT_PIXEL(f, 100, 100, kRed);
        player().CancelAll();
    }
    {
        SCOPED_TRACE("rotation pi at the start: upside down");
        clock.Set(start);
        TEffectParams job = Job(kBlock, 1000);
        job.rotation = 3.14159265f;
        job.backColor = kWhite;
        Queue(job);
        Start();
        TFrame f = FrameAt(0, "rotation_start");
        EXPECT_PIXEL(f, 100, 100, kYellow);
        EXPECT_PIXEL(f, 155, 100, kBlue);
        EXPECT_PIXEL(f, 100, 155, kGreen);
        EXPECT_PIXEL(f, 155, 155, kRed);
        player().CancelAll();
    }
}

TEST_F(EffectPlayerTest, NarrowAreaTileShowsOnlyTheArea)
{
    // 20 wide: 32-pixel tiles, two of them for 64 rows; the texture
    // coordinates cover only the 20 columns in use.
    const RECT area = {96, 96, 116, 160};
    TEffectParams job = Job(area, 1000);
    job.offsetX = 30;
    Queue(job);
    Start();
    EXPECT_EQ(2, player().GetTileCount());
    TFrame f = FrameAt(0, "narrow_start");
    EXPECT_PIXEL(f, 140, 100, kRed);   // the moved tile
    EXPECT_PIXEL(f, 150, 100, kGreen); // past its 20 columns: the captured block
    EXPECT_PIXEL(f, 140, 150, kBlue);
}

TEST_F(EffectPlayerTest, ZeroDurationIsDrawnAtRestAndRetired)
{
    TEffectParams job = Job(kBlock, 0);
    job.offsetX = 40;
    job.zoom = 3;
    job.alpha = 255;
    Queue(job);
    Start();
    TFrame f = FrameAt(0, "zero_duration");
    EXPECT_PIXEL(f, 100, 100, kRed);
    EXPECT_PIXEL(f, 158, 158, kYellow);
    EXPECT_PIXEL(f, 175, 100, kNavy);
    EXPECT_FALSE(player().IsAnimating());
    EXPECT_EQ(0, player().GetJobCount());
}

TEST_F(EffectPlayerTest, JobsStartLateAndAreDroppedWhenTheOthersEnd)
{
    TEffectParams early = Job(kBlock, 100);
    early.offsetX = 40;
    TEffectParams late = Job(RECT{200, 200, 264, 264}, 100);
    late.offsetY = -40;
    late.startTick = 300;
    TEffectParams later = Job(RECT{300, 200, 364, 264}, 100);
    later.startTick = 5000;
    Queue(early);
    Queue(late);
    Queue(later);
    Start();
    EXPECT_EQ(3, player().GetTileCount());
    TFrame f = FrameAt(50);
    EXPECT_PIXEL(f, 175, 100, kGreen);
    EXPECT_TRUE(player().IsAnimating());
    // "late" has started and runs; "later" lies ahead.
    f = FrameAt(350);
    EXPECT_TRUE(player().IsAnimating());
    // Now nothing runs: "later" is dropped with the rest.
    f = FrameAt(450);
    EXPECT_FALSE(player().IsAnimating());
    EXPECT_EQ(0, player().GetJobCount());
}

TEST_F(EffectPlayerTest, JobsNeedingMoreTilesThanTheTableHoldFailCleanly)
{
    // The whole window in 128-pixel tiles is 4 x 3 = 12 tiles.
    const RECT whole = {0, 0, kWidth, kHeight};
    for (int i = 0; i < 6; ++i) Queue(Job(whole, 1000));
    Start();
    EXPECT_EQ(72, player().GetTileCount());
    player().CancelAll();

    for (int i = 0; i < 7; ++i) Queue(Job(whole, 1000));
    ASSERT_TRUE(player().Init(hWnd));
    EXPECT_FALSE(player().Prepare(hWnd));
    // The failed job made nothing; what the others made goes with the rest.
    EXPECT_EQ(72, player().GetTileCount());
    player().CancelAll();
    EXPECT_EQ(0, player().GetTileCount());
    EXPECT_FALSE(player().IsInitialized());

    // The player works again afterwards.
    TEffectParams job = Job(kBlock, 1000);
    job.offsetX = 40;
    Queue(job);
    Start();
    TFrame f = FrameAt(0);
    EXPECT_PIXEL(f, 175, 100, kGreen);
}

TEST_F(EffectPlayerTest, AreaOutsideTheWindowIsCutToIt)
{
    TEffectParams job = Job(RECT{360, 96, 460, 160}, 1000);
    job.offsetX = -40;
    job.backColor = kWhite;
    Queue(job);
    Start();
    EXPECT_EQ(1, player().GetTileCount()); // 40 wide after the cut
    TFrame f = FrameAt(0);
    EXPECT_PIXEL(f, 380, 100, kWhite);
    EXPECT_PIXEL(f, 330, 100, kNavy);
}

TEST_F(EffectPlayerTest, WithoutADeviceNothingPlaysAndJobsAreDropped)
{
    const CBrokenDirect3D::Kind kinds[] = {CBrokenDirect3D::NoLibrary, CBrokenDirect3D::NoObject,
                                           CBrokenDirect3D::NoDevice, CBrokenDirect3D::NoDeviceType};
    for (CBrokenDirect3D::Kind kind : kinds) {
        SCOPED_TRACE(kind);
        CBrokenDirect3D broken(kind);
        TEffectParams job = Job(kBlock, 1000);
        job.offsetX = 40;
        Queue(job);
        EXPECT_TRUE(player().HasPendingJobs());
        EXPECT_FALSE(player().Init(hWnd));
        EXPECT_FALSE(player().IsInitialized());
        EXPECT_FALSE(player().Prepare(hWnd));
        EXPECT_FALSE(player().RenderFrame());
        player().CancelAll();
        EXPECT_FALSE(player().HasPendingJobs());
        EXPECT_EQ(0, player().GetJobCount());
    }
    // And with Direct3D back, effects play again.
    TEffectParams job = Job(kBlock, 1000);
    job.offsetX = 40;
    Queue(job);
    Start();
    TFrame f = FrameAt(0);
    EXPECT_PIXEL(f, 175, 100, kGreen);
}

TEST_F(EffectPlayerTest, AWindowWithoutSizeGetsNoDevice)
{
    HWND empty = CreateWindowExW(0, L"EffectPlayerTestWindow", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(empty != nullptr);
    EXPECT_FALSE(player().Init(empty));
    EXPECT_FALSE(player().IsInitialized());
    DestroyWindow(empty);
}

} // namespace
