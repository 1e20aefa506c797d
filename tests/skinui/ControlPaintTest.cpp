// A control's background colours, background image and border, painted
// through the render engine into a memory DIB.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"

#include "Core/ClipRegion.h"
#include "Core/ControlUI.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

int Channel(DWORD rgb, int shift) { return (rgb >> shift) & 0xFF; }

class ControlPaintTest : public testing::Test {
protected:
    void SetUp() override { control.SetManager(&pm, nullptr, false); }
    void Paint(const RECT& item, const RECT& paint)
    {
        control.SetPos(item);
        control.DoPaint(canvas.Dc(), paint);
    }
    void Focus(bool focused)
    {
        TControlEvent event = {};
        event.Type = focused ? UIEVT_SETFOCUS : UIEVT_KILLFOCUS;
        control.Event(event);
    }

    CPaintManagerUI pm;
    CControlUI control;
    CMemoryCanvas canvas{120, 120};
};

} // namespace

TEST_F(ControlPaintTest, GradientBackgrounds)
{
    control.SetAttribute(L"bkcolor", L"#FFFF0000");
    control.SetAttribute(L"bkcolor2", L"#FF0000FF");
    Paint(RECT{0, 0, 100, 64}, RECT{0, 0, 120, 120});
    // A vertical gradient from red at the top to blue at the bottom.
    EXPECT_GT(Channel(canvas.Rgb(50, 1), 16), 200);
    EXPECT_GT(Channel(canvas.Rgb(50, 62), 0), 200);
    EXPECT_LT(Channel(canvas.Rgb(50, 62), 16), 40);
    EXPECT_EQ(canvas.Rgb(0, 30), canvas.Rgb(99, 30)) << "the same across a row";
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(100, 30));

    // Three colours: two gradients that meet at the middle, (0 + 51) / 2 = 25.
    canvas.Clear(0xFFFFFFFF);
    control.SetAttribute(L"bkcolor", L"#FF000000");
    control.SetAttribute(L"bkcolor2", L"#FFFFFFFF");
    control.SetAttribute(L"bkcolor3", L"#FF000000");
    Paint(RECT{0, 0, 100, 51}, RECT{0, 0, 120, 120});
    const int top = Channel(canvas.Rgb(50, 0), 8), upper = Channel(canvas.Rgb(50, 24), 8);
    const int lower = Channel(canvas.Rgb(50, 25), 8), bottom = Channel(canvas.Rgb(50, 50), 8);
    EXPECT_LT(top, 40);
    EXPECT_GT(upper, 215);
    EXPECT_GT(lower, 215);
    EXPECT_LT(bottom, 40);
}

TEST_F(ControlPaintTest, TranslucentBackgroundBlendsOverTheWholeItem)
{
    canvas.Clear(0xFF000000);
    control.SetAttribute(L"bkcolor", L"#80FFFFFF");
    // Only the left half is being painted: the blend still covers the item.
    Paint(RECT{10, 10, 60, 60}, RECT{0, 0, 35, 120});
    EXPECT_NEAR(128, Channel(canvas.Rgb(20, 20), 0), 2);
    EXPECT_NEAR(128, Channel(canvas.Rgb(55, 55), 0), 2);
    EXPECT_EQ(0u, canvas.Rgb(65, 30));

    // An opaque colour fills only the paint rectangle.
    canvas.Clear(0xFF000000);
    control.SetAttribute(L"bkcolor", L"#FF00FF00");
    Paint(RECT{10, 10, 60, 60}, RECT{0, 0, 35, 120});
    EXPECT_EQ(0x00FF00u, canvas.Rgb(20, 20));
    EXPECT_EQ(0u, canvas.Rgb(40, 20));
}

TEST_F(ControlPaintTest, BackgroundImageAndItsFallback)
{
    ScratchFolder folder("controlpaint");
    const std::wstring png = folder.At(L"bk.png");
    ASSERT_TRUE(WriteBytes(png, MakePng(1, 1, {TRgba{0, 0, 255, 255}})));
    control.SetBkImage((L"file='" + png + L"' dest='10,10,20,20'").c_str());
    Paint(RECT{0, 0, 50, 50}, RECT{0, 0, 120, 120});
    EXPECT_EQ(0x0000FFu, canvas.Rgb(15, 15));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(5, 5));
    EXPECT_FALSE(control.GetBkImage().IsEmpty());
    EXPECT_TRUE(control.DrawImage(canvas.Dc(), png.c_str()));

    // A background image that cannot be had is dropped.
    control.SetBkImage(folder.At(L"missing.png").c_str());
    Paint(RECT{0, 0, 50, 50}, RECT{0, 0, 120, 120});
    EXPECT_TRUE(control.GetBkImage().IsEmpty());
    EXPECT_FALSE(control.DrawImage(canvas.Dc(), folder.At(L"missing.png").c_str()));
}

TEST_F(ControlPaintTest, ABmpFileWithoutExtensionIsDrawnWhicheverWayItsRowsRun)
{
    // The QR code page shows a 24-bit BMP written without extension, rows
    // top-down, set as a bare path. A 6 x 6 image, black in its top-left
    // quarter, drawn 1:1.
    ScratchFolder folder("controlpaintbmp");
    std::vector<TRgba> pixels(36, TRgba{255, 255, 255, 255});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) pixels[static_cast<size_t>(y * 6 + x)] = TRgba{0, 0, 0, 255};
    for (const bool topDown : {true, false}) {
        const std::wstring path = folder.At(topDown ? L"topdown" : L"bottomup");
        ASSERT_TRUE(WriteBytes(path, MakeBmp(6, 6, topDown, pixels)));
        canvas.Clear(0xFFFF0000);
        control.SetBkImage(path.c_str());
        Paint(RECT{10, 10, 16, 16}, RECT{0, 0, 120, 120});
        EXPECT_EQ(0x000000u, canvas.Rgb(10, 10)) << "top-down " << topDown;
        EXPECT_EQ(0x000000u, canvas.Rgb(12, 12)) << "top-down " << topDown;
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(13, 12)) << "top-down " << topDown;
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(12, 13)) << "top-down " << topDown;
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(15, 15)) << "top-down " << topDown;
        EXPECT_EQ(0xFF0000u, canvas.Rgb(16, 16)) << "top-down " << topDown;
        EXPECT_EQ(path, std::wstring(control.GetBkImage().GetData())) << "kept: top-down " << topDown;
    }
}

TEST_F(ControlPaintTest, AResourceImageWithItsTypeIsDrawnOnEveryPaint)
{
    // 301 PNG in the test program: opaque green, then half-transparent white.
    control.SetBkImage(L"file='301' restype='PNG' dest='10,10,20,20'");
    for (int paint = 1; paint <= 3; ++paint) {
        canvas.Clear(0xFFFFFFFF);
        Paint(RECT{0, 0, 50, 50}, RECT{0, 0, 120, 120});
        EXPECT_EQ(0x00FF00u, canvas.Rgb(12, 15)) << "paint " << paint;
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(5, 5)) << "paint " << paint;
        EXPECT_EQ(CUIString(L"file='301' restype='PNG' dest='10,10,20,20'"), control.GetBkImage()) << "paint " << paint;
    }
}

TEST_F(ControlPaintTest, Borders)
{
    // A frame of the border size.
    control.SetAttribute(L"bordercolor", L"#FFFF0000");
    control.SetAttribute(L"bordersize", L"2");
    Paint(RECT{10, 10, 50, 50}, RECT{0, 0, 120, 120});
    EXPECT_EQ(0xFF0000u, canvas.Rgb(10, 30));
    EXPECT_EQ(0xFF0000u, canvas.Rgb(11, 30));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(12, 30));
    EXPECT_EQ(0xFF0000u, canvas.Rgb(49, 49));

    // Focused with a focus border colour: the frame takes that colour.
    control.SetAttribute(L"focusbordercolor", L"#FF00FF00");
    Focus(true);
    canvas.Clear(0xFFFFFFFF);
    Paint(RECT{10, 10, 50, 50}, RECT{0, 0, 120, 120});
    EXPECT_EQ(0x00FF00u, canvas.Rgb(10, 30));
    Focus(false);

    // Side sizes: a line per side in its own width.
    canvas.Clear(0xFFFFFFFF);
    control.SetAttribute(L"bordersize", L"0");
    control.SetAttribute(L"leftbordersize", L"3");
    control.SetAttribute(L"bottombordersize", L"1");
    Paint(RECT{10, 10, 50, 50}, RECT{0, 0, 120, 120});
    EXPECT_EQ(0xFF0000u, canvas.Rgb(10, 30));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(49, 30)) << "no right side";
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(30, 10)) << "no top side";
    EXPECT_EQ(0xFF0000u, canvas.Rgb(30, 50)) << "the bottom line runs along the bottom edge";

    // Round border: a round frame.
    CControlUI round;
    round.SetManager(&pm, nullptr, false);
    round.SetAttribute(L"bordercolor", L"#FF0000FF");
    round.SetAttribute(L"bordersize", L"1");
    round.SetAttribute(L"borderround", L"20,20");
    canvas.Clear(0xFFFFFFFF);
    round.SetPos(RECT{0, 0, 60, 60});
    round.DoPaint(canvas.Dc(), RECT{0, 0, 120, 120});
    EXPECT_EQ(0x0000FFu, canvas.Rgb(30, 0));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(0, 0));
}

namespace {

// Each step leaves its own colour over the middle of the control, so the
// colour that ends up on top tells which step ran last.
class CLayeredControl : public CControlUI {
public:
    void PaintStatusImage(HDC hDC) override
    {
        CGdiPainter::FillColor(hDC, RECT{m_rcItem.left + 10, m_rcItem.top + 10, m_rcItem.right - 10, m_rcItem.bottom - 10},
                               0xFF00FF00);
    }
    void PaintText(HDC hDC) override
    {
        CGdiPainter::FillColor(hDC, RECT{m_rcItem.left + 20, m_rcItem.top + 20, m_rcItem.right - 20, m_rcItem.bottom - 20},
                               0xFF0000FF);
    }
};

} // namespace

TEST_F(ControlPaintTest, StepsPaintInTheirOrder)
{
    ScratchFolder folder("controlpaintorder");
    const std::wstring png = folder.At(L"yellow.png");
    ASSERT_TRUE(WriteBytes(png, MakePng(1, 1, {TRgba{255, 255, 0, 255}})));
    CLayeredControl layered;
    layered.SetManager(&pm, nullptr, false);
    layered.SetAttribute(L"bkcolor", L"#FFFF0000");
    layered.SetBkImage((L"file='" + png + L"' dest='5,5,95,95'").c_str());
    layered.SetAttribute(L"bordercolor", L"#FF000000");
    layered.SetAttribute(L"bordersize", L"2");
    layered.SetPos(RECT{0, 0, 100, 100});
    layered.DoPaint(canvas.Dc(), RECT{0, 0, 120, 120});
    EXPECT_EQ(0x000000u, canvas.Rgb(0, 50)) << "the border over the background colour";
    EXPECT_EQ(0xFF0000u, canvas.Rgb(3, 50)) << "the background colour";
    EXPECT_EQ(0xFFFF00u, canvas.Rgb(7, 50)) << "the background image over the colour";
    EXPECT_EQ(0x00FF00u, canvas.Rgb(15, 50)) << "the status image over the background image";
    EXPECT_EQ(0x0000FFu, canvas.Rgb(50, 50)) << "the text over the status image";

    // Nothing is painted outside the item or when the paint rectangle misses it.
    canvas.Clear(0xFFFFFFFF);
    layered.DoPaint(canvas.Dc(), RECT{100, 0, 120, 120});
    EXPECT_EQ(0, canvas.CountNot(RECT{0, 0, 120, 120}, 0xFFFFFF));
}

TEST_F(ControlPaintTest, RoundCornersClipEveryStepAndRestoreTheClipBefore)
{
    control.SetAttribute(L"bkcolor", L"#FF0000FF");
    control.SetAttribute(L"borderround", L"40,40");
    // An outer clip, as a container sets one around its children.
    {
        CClipRegion outer;
        CClipRegion::ClipRect(canvas.Dc(), RECT{0, 0, 110, 110}, outer);
        Paint(RECT{0, 0, 100, 100}, RECT{0, 0, 120, 120});
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(1, 1)) << "outside the rounded outline";
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(98, 98));
        EXPECT_EQ(0x0000FFu, canvas.Rgb(50, 50));
        EXPECT_EQ(0x0000FFu, canvas.Rgb(50, 1)) << "the middle of an edge is inside";

        // After the control the outer clip is in force again, rectangular.
        CGdiPainter::FillColor(canvas.Dc(), RECT{0, 0, 120, 120}, 0xFF00FF00);
        EXPECT_EQ(0x00FF00u, canvas.Rgb(1, 1));
        EXPECT_EQ(0x00FF00u, canvas.Rgb(109, 109));
        EXPECT_EQ(0xFFFFFFu, canvas.Rgb(115, 115)) << "still clipped by the outer rectangle";
    }
    // And without an outer clip the device context ends with none.
    canvas.Clear(0xFFFFFFFF);
    Paint(RECT{0, 0, 100, 100}, RECT{0, 0, 120, 120});
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(0, GetClipRgn(canvas.Dc(), rgn));
    DeleteObject(rgn);

    // A paint rectangle inside the item: the round clip is cut to it as well.
    canvas.Clear(0xFFFFFFFF);
    Paint(RECT{0, 0, 100, 100}, RECT{0, 0, 50, 120});
    EXPECT_EQ(0x0000FFu, canvas.Rgb(45, 50));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(55, 50));
}

TEST_F(ControlPaintTest, FocusBorderWithoutABorderColour)
{
    // Border colour 0 and a focus border colour, size 1: the frame shows in
    // the focus colour while focused; unfocused the frame routine still runs,
    // with colour 0 as it stands (a black pen).
    control.SetAttribute(L"focusbordercolor", L"#FFFF0000");
    control.SetAttribute(L"bordersize", L"1");
    Focus(true);
    Paint(RECT{10, 10, 50, 50}, RECT{0, 0, 120, 120});
    EXPECT_EQ(0xFF0000u, canvas.Rgb(10, 30));
    EXPECT_EQ(0xFF0000u, canvas.Rgb(49, 30));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(30, 30));
    Focus(false);
    canvas.Clear(0xFFFFFFFF);
    Paint(RECT{10, 10, 50, 50}, RECT{0, 0, 120, 120});
    EXPECT_EQ(0x000000u, canvas.Rgb(10, 30));
    EXPECT_EQ(0x000000u, canvas.Rgb(30, 49));
    EXPECT_EQ(40 * 4 - 4, canvas.CountNot(RECT{0, 0, 120, 120}, 0xFFFFFF)) << "a one-pixel frame, nothing more";

    // Size 0: nothing in either state.
    control.SetAttribute(L"bordersize", L"0");
    for (bool focused : {true, false}) {
        Focus(focused);
        canvas.Clear(0xFFFFFFFF);
        Paint(RECT{10, 10, 50, 50}, RECT{0, 0, 120, 120});
        EXPECT_EQ(0, canvas.CountNot(RECT{0, 0, 120, 120}, 0xFFFFFF)) << focused;
    }
}
