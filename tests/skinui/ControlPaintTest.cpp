// A control's background colours, background image and border, painted
// through the render engine into a memory DIB.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"

#include "Core/ControlUI.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
