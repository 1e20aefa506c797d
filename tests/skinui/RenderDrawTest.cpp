// Drawing into a memory DIB and reading the pixels back: nine-grid corners,
// holes, tiles, source rectangles, masks and fades from image descriptions;
// colour fills, gradients, lines and frames; the software fallbacks beside
// msimg32's own routines.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const DWORD kWhite = 0xFFFFFF;

// The nine blocks of the 9 x 9 grid image, 3 x 3 pixels each, row by row.
const TRgba kGrid[9] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   // top-left, top, top-right
    {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}, // left, middle, right
    {128, 0, 0, 255},   {0, 128, 0, 255},   {0, 0, 128, 255},   // bottom-left, bottom, bottom-right
};
DWORD Rgb(const TRgba& c) { return (static_cast<DWORD>(c.r) << 16) | (c.g << 8) | c.b; }

bool Near(DWORD a, DWORD b, int tolerance)
{
    for (int shift = 0; shift <= 24; shift += 8) {
        const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        if (std::abs(x - y) > tolerance) return false;
    }
    return true;
}

class RenderDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        CGdiPainter::UseSoftwareFallbacks(false);
        std::vector<TRgba> grid;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) grid.push_back(kGrid[(y / 3) * 3 + x / 3]);
        gridPng = WriteIn(folder, L"grid.png", MakePng(9, 9, grid));
        // Two columns: red then blue; two rows: red then blue.
        const TRgba red = {255, 0, 0, 255}, blue = {0, 0, 255, 255}, magenta = {255, 0, 255, 255};
        columnsPng = WriteIn(folder, L"columns.png", MakePng(2, 1, {red, blue}));
        rowsPng = WriteIn(folder, L"rows.png", MakePng(1, 2, {red, blue}));
        checkerPng = WriteIn(folder, L"checker.png", MakePng(2, 2, {red, blue, blue, red}));
        maskedPng = WriteIn(folder, L"masked.png", MakePng(2, 1, {magenta, red}));
        halfPng = WriteIn(folder, L"half.png", MakePng(1, 1, {TRgba{0, 0, 0, 128}}));
    }
    void TearDown() override { CGdiPainter::UseSoftwareFallbacks(false); }

    std::wstring File(const std::wstring& path) { return L"file='" + path + L"'"; }
    bool Draw(CMemoryCanvas& canvas, const RECT& item, const std::wstring& description)
    {
        return CGdiPainter::DrawImageDesc(canvas.Dc(), &pm, item, item, description.c_str());
    }

    ScratchFolder folder{"renderdraw"};
    CPaintManagerUI pm;
    std::wstring gridPng, columnsPng, rowsPng, checkerPng, maskedPng, halfPng;
};

} // namespace

TEST_F(RenderDrawTest, NineGridKeepsCornersAndStretchesTheRest)
{
    CMemoryCanvas canvas(40, 40);
    const RECT item = {0, 0, 30, 30};
    ASSERT_TRUE(Draw(canvas, item, File(gridPng) + L" corner='3,3,3,3'"));
    canvas.SavePng(L"render_ninegrid.png");
    struct Probe {
        int x, y, block;
    };
    const Probe probes[] = {
        {0, 0, 0},   {2, 2, 0},   {15, 0, 1},  {15, 2, 1},  {27, 0, 2},  {29, 2, 2},   {0, 15, 3},
        {2, 27, 6},  {15, 15, 4}, {3, 3, 4},   {26, 26, 4}, {29, 15, 5}, {27, 15, 5},  {0, 29, 6},
        {15, 29, 7}, {15, 27, 7}, {29, 29, 8}, {27, 27, 8},
    };
    for (const Probe& p : probes) EXPECT_EQ(Rgb(kGrid[p.block]), canvas.Rgb(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(kWhite, canvas.Rgb(30, 30)) << "nothing outside the item";
    EXPECT_EQ(kWhite, canvas.Rgb(35, 10));
}

TEST_F(RenderDrawTest, HoleLeavesTheMiddleOut)
{
    CMemoryCanvas canvas(30, 30);
    ASSERT_TRUE(Draw(canvas, RECT{0, 0, 30, 30}, File(gridPng) + L" corner='3,3,3,3' hole='true'"));
    EXPECT_EQ(kWhite, canvas.Rgb(15, 15));
    EXPECT_EQ(kWhite, canvas.Rgb(3, 3));
    EXPECT_EQ(kWhite, canvas.Rgb(26, 26));
    EXPECT_EQ(Rgb(kGrid[0]), canvas.Rgb(1, 1));
    EXPECT_EQ(Rgb(kGrid[1]), canvas.Rgb(15, 1));
    EXPECT_EQ(Rgb(kGrid[7]), canvas.Rgb(15, 28));
}

TEST_F(RenderDrawTest, TilesRepeatTheMiddleAndCutTheLastTile)
{
    const DWORD red = 0xFF0000, blue = 0x0000FF;
    {
        // Columns of the tile width, stretched to the full height; 5 px wide
        // leaves a last column of 1 px.
        CMemoryCanvas canvas(10, 10);
        ASSERT_TRUE(Draw(canvas, RECT{0, 0, 5, 6}, File(columnsPng) + L" xtiled='true'"));
        const DWORD row[] = {red, blue, red, blue, red, kWhite};
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(row[x], canvas.Rgb(x, 0)) << "x " << x;
            EXPECT_EQ(row[x], canvas.Rgb(x, 5)) << "x " << x;
        }
    }
    {
        CMemoryCanvas canvas(10, 10);
        ASSERT_TRUE(Draw(canvas, RECT{0, 0, 6, 5}, File(rowsPng) + L" ytiled='true'"));
        const DWORD column[] = {red, blue, red, blue, red, kWhite};
        for (int y = 0; y < 6; ++y) {
            EXPECT_EQ(column[y], canvas.Rgb(0, y)) << "y " << y;
            EXPECT_EQ(column[y], canvas.Rgb(5, y)) << "y " << y;
        }
    }
    {
        // Both: a grid of unstretched tiles.
        CMemoryCanvas canvas(10, 10);
        ASSERT_TRUE(Draw(canvas, RECT{0, 0, 5, 5}, File(checkerPng) + L" xtiled='true' ytiled='true'"));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ((x + y) % 2 ? blue : red, canvas.Rgb(x, y)) << x << "," << y;
        EXPECT_EQ(kWhite, canvas.Rgb(5, 5));
    }
}

TEST_F(RenderDrawTest, TilingAHugeControlDrawsOnlyThePaintedTilesAndOffsetsDoNotOverflow)
{
    const DWORD red = 0xFF0000, blue = 0x0000FF;
    // A control 2^30 px square whose painted part is the canvas, a part of
    // it far from its left and top: 2^59 tiles of 2 x 2 in all.
    CMemoryCanvas canvas(10, 10);
    const RECT item = {-(1 << 29) - 1, -(1 << 29) - 1, 1 << 29, 1 << 29};
    const RECT paint = {0, 0, 10, 10};
    ASSERT_TRUE(CGdiPainter::DrawImageDesc(canvas.Dc(), &pm, item, paint,
                                           (File(checkerPng) + L" xtiled='true' ytiled='true'").c_str()));
    // The tiles start at the odd item corner: (0,0) is the tile's last pixel
    // on both axes, red.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ((x + y) % 2 ? blue : red, canvas.Rgb(x, y)) << x << "," << y;

    // A left offset near the end of the number range lies far right of the
    // control (nothing to draw); wrapped round it would start far left and
    // cover the control.
    CMemoryCanvas wide(20, 20);
    const RECT small = {5, 5, 15, 15};
    ASSERT_TRUE(CGdiPainter::DrawImageDesc(wide.Dc(), &pm, small, small,
                                           (File(checkerPng) + L" dest='2147483647,0,10,10'").c_str()));
    EXPECT_EQ(0, wide.CountNot(RECT{0, 0, 20, 20}, kWhite));
}

TEST_F(RenderDrawTest, TilingAnEmptyMiddleDrawsOnlyTheBorders)
{
    // Corners as wide as the image: the middle has no width to tile with.
    CMemoryCanvas canvas(20, 10);
    ASSERT_TRUE(Draw(canvas, RECT{0, 0, 20, 10}, File(columnsPng) + L" corner='1,0,1,0' xtiled='true' ytiled='true'"));
    EXPECT_EQ(0xFF0000u, canvas.Rgb(0, 5));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(19, 5));
    EXPECT_EQ(kWhite, canvas.Rgb(10, 5));
}

TEST_F(RenderDrawTest, SourceDestMaskAndFade)
{
    struct Case {
        const wchar_t* settings;
        RECT item;
        POINT probe;
        DWORD expected;
    };
    const Case cases[] = {
        // The source picks a part: the top-right block of the grid.
        {L"source='6,0,9,3'", {0, 0, 12, 12}, {6, 6}, Rgb(kGrid[2])},
        // A source past the image is limited to it.
        {L"source='6,6,90,90'", {0, 0, 12, 12}, {11, 11}, Rgb(kGrid[8])},
        // Dest is relative to the item and limited to its right and bottom.
        {L"dest='10,10,500,500'", {5, 5, 25, 25}, {15, 15}, Rgb(kGrid[0])},
        {L"dest='10,10,500,500'", {5, 5, 25, 25}, {24, 24}, Rgb(kGrid[8])},
        {L"dest='10,10,500,500'", {5, 5, 25, 25}, {25, 25}, kWhite},
        {L"dest='10,10,500,500'", {5, 5, 25, 25}, {14, 14}, kWhite},
    };
    for (const Case& c : cases) {
        CMemoryCanvas canvas(40, 40);
        ASSERT_TRUE(Draw(canvas, c.item, File(gridPng) + L" " + c.settings)) << c.settings;
        EXPECT_EQ(c.expected, canvas.Rgb(c.probe.x, c.probe.y)) << c.settings;
    }

    // Masks with and without "#": the magenta half shows the background.
    for (const wchar_t* mask : {L"mask='#FFFF00FF'", L"mask='FFFF00FF'"}) {
        CPaintManagerUI fresh;
        CMemoryCanvas canvas(10, 10, 0xFF00FF00);
        const std::wstring d = File(maskedPng) + L" " + mask;
        ASSERT_TRUE(CGdiPainter::DrawImageDesc(canvas.Dc(), &fresh, RECT{0, 0, 2, 1}, RECT{0, 0, 2, 1}, d.c_str()));
        EXPECT_EQ(0x00FF00u, canvas.Rgb(0, 0)) << mask;
        EXPECT_EQ(0xFF0000u, canvas.Rgb(1, 0)) << mask;
    }

    // A constant fade of about half over white.
    CMemoryCanvas canvas(10, 10);
    ASSERT_TRUE(Draw(canvas, RECT{0, 0, 9, 9}, File(gridPng) + L" fade='128' source='0,0,3,3'"));
    EXPECT_TRUE(Near(0xFF7F7F, canvas.Rgb(4, 4), 2)) << std::hex << canvas.Rgb(4, 4);
}

TEST_F(RenderDrawTest, DescriptionsDrawEveryImageTheyName)
{
    CMemoryCanvas canvas(40, 10);
    // The first image takes the dest given before the second "file".
    const std::wstring d = File(gridPng) + L" source='0,0,3,3' dest='0,0,10,10' " + File(gridPng) +
                           L" dest='20,0,30,10'";
    ASSERT_TRUE(Draw(canvas, RECT{0, 0, 40, 10}, d));
    EXPECT_EQ(Rgb(kGrid[0]), canvas.Rgb(5, 5));
    EXPECT_EQ(kWhite, canvas.Rgb(15, 5));
    EXPECT_EQ(Rgb(kGrid[0]), canvas.Rgb(25, 5)) << "the source carries over";

    // The modify text overrides the description.
    CMemoryCanvas other(10, 10);
    ASSERT_TRUE(CGdiPainter::DrawImageDesc(other.Dc(), &pm, RECT{0, 0, 9, 9}, RECT{0, 0, 9, 9},
                                           (File(gridPng) + L" source='0,0,3,3'").c_str(), L"source='3,3,6,6'"));
    EXPECT_EQ(Rgb(kGrid[4]), other.Rgb(4, 4));

    // A bare path is an image name with every default.
    CMemoryCanvas bare(9, 9);
    ASSERT_TRUE(Draw(bare, RECT{0, 0, 9, 9}, gridPng));
    EXPECT_EQ(Rgb(kGrid[8]), bare.Rgb(8, 8));
}

TEST_F(RenderDrawTest, MissingImagesAreReportedNotDrawn)
{
    const std::wstring broken = WriteIn(folder, L"broken.png", "\x89PNG\r\n\x1a\ngarbage");
    CMemoryCanvas canvas(10, 10);
    const RECT rc = {0, 0, 10, 10};
    EXPECT_FALSE(Draw(canvas, rc, File(folder.At(L"missing.png"))));
    EXPECT_FALSE(Draw(canvas, rc, File(broken)));
    EXPECT_FALSE(Draw(canvas, rc, folder.At(L"missing.png")));
    EXPECT_FALSE(Draw(canvas, rc, File(gridPng) + L" " + File(folder.At(L"missing.png"))))
        << "one image of two missing";
    EXPECT_EQ(Rgb(kGrid[0]), canvas.Rgb(0, 0)) << "the image that exists is drawn";
    EXPECT_FALSE(CGdiPainter::DrawImageDesc(nullptr, &pm, rc, rc, gridPng.c_str()));
    EXPECT_FALSE(CGdiPainter::DrawImageDesc(canvas.Dc(), nullptr, rc, rc, gridPng.c_str()));
    // A missing image is tried again later: once the file is there, it draws.
    const std::wstring late = folder.At(L"late.png");
    EXPECT_FALSE(Draw(canvas, rc, late));
    WriteIn(folder, L"late.png", MakePng(1, 1, {TRgba{0, 0, 255, 255}}));
    EXPECT_TRUE(Draw(canvas, rc, late));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(5, 5));
    // An image outside the paint rectangle is not drawn but is there.
    CMemoryCanvas untouched(10, 10);
    EXPECT_TRUE(CGdiPainter::DrawImageDesc(untouched.Dc(), &pm, rc, RECT{20, 20, 30, 30}, gridPng.c_str()));
    EXPECT_EQ(0, untouched.CountNot(rc, kWhite));
}

TEST_F(RenderDrawTest, FillColorBlendsTranslucentColours)
{
    struct Case {
        DWORD background;
        DWORD color;
        DWORD expected;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 0xFF123456, 0x123456},
        {0xFFFFFFFF, 0x80000000, 0x7F7F7F}, // black at half opacity over white
        {0xFF000000, 0x80FFFFFF, 0x808080}, // white at half opacity over black
        {0xFF000000, 0x80FF0000, 0x800000},
        {0xFF404040, 0x400000FF, 0x303070},
        {0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFF}, // no alpha: nothing
        {0xFF000000, 0x00000000, 0x000000},
    };
    for (bool software : {false, true}) {
        CGdiPainter::UseSoftwareFallbacks(software);
        for (const Case& c : cases) {
            CMemoryCanvas canvas(20, 20, c.background);
            CGdiPainter::FillColor(canvas.Dc(), RECT{2, 2, 12, 12}, c.color);
            EXPECT_TRUE(Near(c.expected, canvas.Rgb(7, 7), 1))
                << std::hex << c.color << " gave " << canvas.Rgb(7, 7) << (software ? " (software)" : "");
            EXPECT_EQ(c.background & 0xFFFFFF, canvas.Rgb(12, 12));
            EXPECT_EQ(c.background & 0xFFFFFF, canvas.Rgb(1, 1));
        }
    }
}

TEST_F(RenderDrawTest, SoftwareAlphaBlendMatchesAlphaBlend)
{
    typedef BOOL(WINAPI * AlphaBlendFn)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    const AlphaBlendFn alphaBlend = reinterpret_cast<AlphaBlendFn>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"msimg32.dll"), "AlphaBlend")));
    ASSERT_NE(nullptr, alphaBlend);

    // A premultiplied source of every alpha step, and a patterned background.
    CMemoryCanvas source(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int a = y * 16 + x;
            const int r = (x * 16) * a / 255, g = (y * 16) * a / 255, b = (255 - x * 16) * a / 255;
            SetPixelV(source.Dc(), x, y, RGB(r, g, b));
        }
    GdiFlush();
    // SetPixel writes alpha 0; put the alpha bytes in by hand.
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(source.Dc(), OBJ_BITMAP));
    DIBSECTION ds = {};
    GetObjectW(bitmap, sizeof(ds), &ds);
    DWORD* bits = static_cast<DWORD*>(ds.dsBm.bmBits);
    for (int i = 0; i < 256; ++i) bits[i] = (bits[i] & 0xFFFFFF) | (static_cast<DWORD>((i / 16) * 16 + i % 16) << 24);

    const BLENDFUNCTION blends[] = {
        {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA},
        {AC_SRC_OVER, 0, 200, AC_SRC_ALPHA},
        {AC_SRC_OVER, 0, 77, 0},
    };
    for (const BLENDFUNCTION& bf : blends) {
        CMemoryCanvas system(32, 32), software(32, 32);
        for (CMemoryCanvas* c : {&system, &software})
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) SetPixelV(c->Dc(), x, y, RGB(x * 8, 255 - y * 8, (x + y) * 4));
        ASSERT_TRUE(alphaBlend(system.Dc(), 4, 4, 16, 16, source.Dc(), 0, 0, 16, 16, bf));
        ASSERT_TRUE(CGdiPainter::AlphaBitBlt(software.Dc(), 4, 4, 16, 16, source.Dc(), 0, 0, 16, 16, bf));
        int differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!Near(system.Rgb(x, y), software.Rgb(x, y), 1)) {
                    if (++differ < 5)
                        ADD_FAILURE() << "at " << x << "," << y << " AlphaBlend " << std::hex << system.Rgb(x, y)
                                      << " software " << software.Rgb(x, y) << " constant "
                                      << std::dec << int(bf.SourceConstantAlpha);
                }
        EXPECT_EQ(0, differ);
    }
}

TEST_F(RenderDrawTest, GradientsWithAndWithoutGradientFill)
{
    const RECT rc = {0, 0, 128, 8};
    // GradientFill: smooth from red on the left to blue on the right.
    {
        CMemoryCanvas canvas(128, 8);
        CGdiPainter::FillGradient(canvas.Dc(), rc, 0xFFFF0000, 0xFF0000FF, false, 16);
        EXPECT_TRUE(Near(0xFF0000, canvas.Rgb(0, 4), 4)) << std::hex << canvas.Rgb(0, 4);
        EXPECT_TRUE(Near(0x0000FF, canvas.Rgb(127, 4), 4)) << std::hex << canvas.Rgb(127, 4);
        EXPECT_TRUE(Near(0x7F007F, canvas.Rgb(64, 4), 6)) << std::hex << canvas.Rgb(64, 4);
    }
    // Without it: 16 bands for steps above 15, 8 otherwise.
    CGdiPainter::UseSoftwareFallbacks(true);
    for (int steps : {20, 16, 15, 8}) {
        CMemoryCanvas canvas(128, 8);
        CGdiPainter::FillGradient(canvas.Dc(), rc, 0xFFFF0000, 0xFF0000FF, false, steps);
        std::vector<DWORD> bands;
        for (int x = 0; x < 128; ++x)
            if (bands.empty() || bands.back() != canvas.Rgb(x, 4)) bands.push_back(canvas.Rgb(x, 4));
        EXPECT_EQ(steps > 15 ? 16u : 8u, bands.size()) << "steps " << steps;
        EXPECT_EQ(0x0000FFu, bands.back()) << "the last band is the second colour";
    }
    {
        // Vertical: bands from the bottom up.
        CMemoryCanvas canvas(8, 128);
        CGdiPainter::FillGradient(canvas.Dc(), RECT{0, 0, 8, 128}, 0xFF000000, 0xFFFFFFFF, true, 8);
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(4, 127));
        EXPECT_EQ(0x1F1F1Fu, canvas.Rgb(4, 0));
    }
    CGdiPainter::UseSoftwareFallbacks(false);

    // Translucent: the mean alpha of the two colours lays it over what is there.
    for (bool software : {false, true}) {
        CGdiPainter::UseSoftwareFallbacks(software);
        CMemoryCanvas canvas(128, 8);
        CGdiPainter::FillGradient(canvas.Dc(), rc, 0x80000000, 0x80000000, false, 16);
        EXPECT_TRUE(Near(0x7F7F7F, canvas.Rgb(64, 4), 2)) << std::hex << canvas.Rgb(64, 4) << " software " << software;
        CMemoryCanvas none(16, 16);
        CGdiPainter::FillGradient(none.Dc(), RECT{0, 0, 16, 16}, 0x00FF0000, 0x01FF0000, false, 16);
        EXPECT_EQ(0, none.CountNot(RECT{0, 0, 16, 16}, kWhite)) << "mean alpha 0 draws nothing";
    }
}

TEST_F(RenderDrawTest, LinesAndFrames)
{
    CMemoryCanvas canvas(40, 40);
    CGdiPainter::DrawLine(canvas.Dc(), RECT{0, 5, 20, 5}, 1, 0xFFFF0000);
    EXPECT_EQ(0xFF0000u, canvas.Rgb(10, 5));
    EXPECT_EQ(kWhite, canvas.Rgb(10, 6));
    EXPECT_EQ(kWhite, canvas.Rgb(25, 5));

    CMemoryCanvas frame(40, 40);
    CGdiPainter::DrawFrameRect(frame.Dc(), RECT{10, 10, 30, 30}, 2, 0xFF0000FF);
    EXPECT_EQ(0x0000FFu, frame.Rgb(10, 10));
    EXPECT_EQ(0x0000FFu, frame.Rgb(11, 20));
    EXPECT_EQ(0x0000FFu, frame.Rgb(29, 29)) << "the pen stays inside";
    EXPECT_EQ(kWhite, frame.Rgb(12, 20)) << "the null brush leaves the inside";
    EXPECT_EQ(kWhite, frame.Rgb(30, 30));
    EXPECT_EQ(kWhite, frame.Rgb(9, 9));

    CMemoryCanvas round(40, 40);
    CGdiPainter::DrawRoundFrameRect(round.Dc(), RECT{0, 0, 40, 40}, 1, 20, 20, 0xFF00FF00);
    EXPECT_EQ(kWhite, round.Rgb(0, 0)) << "the corner is rounded off";
    EXPECT_EQ(0x00FF00u, round.Rgb(20, 0));
    EXPECT_EQ(0x00FF00u, round.Rgb(0, 20));
    EXPECT_EQ(kWhite, round.Rgb(20, 20));
}

TEST(ShiftColorHslTest, ShiftsHueSaturationAndLightness)
{
    struct Case {
        DWORD color;
        short h, s, l;
        DWORD expected;
    };
    const Case cases[] = {
        {0x80123456, 180, 100, 100, 0x80123456}, // unchanged
        {0xFFFF0000, 300, 100, 100, 0xFF00FF00}, // +120 degrees: red to green
        {0xFFFF0000, 60, 100, 100, 0xFF0000FF},  // -120 degrees: red to blue
        {0x40FF0000, 180, 0, 100, 0x40808080},   // no saturation: grey, alpha kept
        {0xFFFF0000, 180, 100, 0, 0xFF000000},   // no lightness: black
        {0xFF808080, 270, 100, 100, 0xFF808080}, // grey has no hue to turn
    };
    for (const Case& c : cases) {
        const DWORD shifted = CGdiPainter::ShiftColorHsl(c.color, c.h, c.s, c.l);
        EXPECT_TRUE(Near(c.expected, shifted, 1)) << std::hex << c.color << " gave " << shifted;
    }
}
