// The scroll bar painted into a memory DIB: each part shows the image of its
// state, an image that cannot be drawn is dropped for the normal one, and
// parts without any image get the light-blue outline.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"

#include "Controls/ScrollBarUI.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

// Both colours have no alpha byte, because they are compared with Rgb, which drops it.
const DWORD kBarWhite = 0xFFFFFF;
const DWORD kLightBlue = 0x85E4FF;

// Rectangles are compared as text such as "0,16,16,141", so a failed check prints the coordinates.
std::string Str(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// Hands the event straight to the control, without a window or message queue, so its effect is
// there when the call returns.
void Send(CControlUI& control, int type, int x, int y)
{
    TControlEvent e = {};
    e.Type = type;
    e.ptMouse.x = x;
    e.ptMouse.y = y;
    control.DoEvent(e);
}

class ScrollBarPaintTest : public testing::Test {
protected:
    void SetUp() override
    {
        bar.SetManager(&pm, nullptr, false);
        // Track 216 - 2 x 16 = 184, thumb 125 long from 16: (0,16)-(16,141).
        bar.SetPos(RECT{0, 0, 16, 216});
    }
    void Paint()
    {
        // Starting from white each time keeps the pixels of an earlier paint from satisfying a
        // check. The canvas is larger than the bar, so painting beyond the bar's edges would show
        // too.
        canvas.Clear(0xFFFFFFFF);
        bar.DoPaint(canvas.Dc(), RECT{0, 0, 40, 240});
    }
    // A one-pixel PNG of the colour; its image description.
    std::wstring Solid(const wchar_t* name, uint8_t r, uint8_t g, uint8_t b)
    {
        const std::wstring path = folder.At(name);
        // One pixel is enough: the image is stretched over its part, so points far apart in the
        // part show the same colour.
        WriteBytes(path, MakePng(1, 1, {TRgba{r, g, b, 255}}));
        return L"file='" + path + L"'";
    }

    // Members are destroyed in reverse order, so the bar goes before the manager it was given, and
    // the folder with the image files goes last.
    ScratchFolder folder{"scrollbarpaint"};
    CPaintManagerUI pm;
    CScrollBarUI bar;
    CMemoryCanvas canvas{40, 240};
};

} // namespace

TEST_F(ScrollBarPaintTest, WithoutImagesButtonsAndThumbAreOutlined)
{
    // The points below assume this thumb, so the test stops if the layout differs.
    ASSERT_EQ("0,16,16,141", Str(bar.GetThumbRect()));
    Paint();
    // Button 1 covers y 0 to 16, the thumb 16 to 141 and button 2 200 to 216, which leaves 170 on
    // the bare track. The outline is two pixels wide: x 0 and 1 are blue, x 2 is already white.
    const struct {
        int x, y;
        DWORD rgb;
        const char* what;
    } pixels[] = {
        {0, 8, kLightBlue, "button 1, left edge"},   {1, 8, kLightBlue, "button 1, two pixels wide"},
        {2, 8, kBarWhite, "button 1, inside"},          {8, 0, kLightBlue, "button 1, top edge"},
        {15, 208, kLightBlue, "button 2, right edge"}, {8, 215, kLightBlue, "button 2, bottom edge"},
        {8, 208, kBarWhite, "button 2, inside"},        {0, 80, kLightBlue, "thumb, left edge"},
        {1, 80, kLightBlue, "thumb, two pixels"},    {8, 80, kBarWhite, "thumb, inside"},
        {8, 16, kLightBlue, "thumb, top edge"},      {8, 140, kLightBlue, "thumb, bottom edge"},
        {8, 170, kBarWhite, "the track below the thumb"}, {20, 80, kBarWhite, "beside the bar"},
    };
    for (const auto& p : pixels) EXPECT_EQ(p.rgb, canvas.Rgb(p.x, p.y)) << p.what;

    // No room for a thumb: only the two buttons, each outlined.
    bar.SetPos(RECT{0, 0, 16, 20});
    Paint();
    EXPECT_EQ("0,0,0,0", Str(bar.GetThumbRect()));
    EXPECT_EQ(kLightBlue, canvas.Rgb(0, 5));
    EXPECT_EQ(kLightBlue, canvas.Rgb(0, 15));
    // Nothing may be painted past the shortened bar's end at y 20.
    EXPECT_EQ(0, canvas.CountNot(RECT{0, 20, 40, 240}, kBarWhite));
}

TEST_F(ScrollBarPaintTest, PartsShowTheImageOfTheirState)
{
    // Each image has its own colour, so a single pixel tells which one was painted.
    bar.SetAttribute(L"bknormalimage", Solid(L"bk.png", 0, 0x80, 0x80).c_str());
    bar.SetAttribute(L"thumbnormalimage", Solid(L"thumb.png", 0xFF, 0, 0).c_str());
    bar.SetAttribute(L"thumbhotimage", Solid(L"thumbhot.png", 0, 0xFF, 0).c_str());
    bar.SetAttribute(L"thumbpushedimage", Solid(L"thumbpushed.png", 0, 0, 0xFF).c_str());
    bar.SetAttribute(L"thumbdisabledimage", Solid(L"thumbdisabled.png", 0x80, 0x80, 0x80).c_str());
    bar.SetAttribute(L"railnormalimage", Solid(L"rail.png", 0xFF, 0, 0xFF).c_str());
    bar.SetAttribute(L"button1normalimage", Solid(L"up.png", 0xFF, 0xFF, 0).c_str());
    bar.SetAttribute(L"button1hotimage", (L"file='" + folder.At(L"missing.png") + L"'").c_str());

    // Thumb (0,16)-(16,141): its 16 x 16 rail sits at 16 + (125 - 16) / 2 = 70.
    Paint();
    EXPECT_EQ(0x008080u, canvas.Rgb(8, 170)) << "background over the whole bar";
    EXPECT_EQ(0xFFFF00u, canvas.Rgb(8, 8)) << "button 1";
    EXPECT_EQ(kLightBlue, canvas.Rgb(0, 208)) << "button 2 has no image: outlined";
    EXPECT_EQ(0x008080u, canvas.Rgb(8, 208)) << "the background inside button 2's outline";
    EXPECT_EQ(0xFF0000u, canvas.Rgb(8, 20)) << "thumb";
    // The division rounds 54.5 down to 54, so the rail covers rows 70 to 85. Rows 69 and 86 are
    // its neighbours and must still show the thumb.
    EXPECT_EQ(0xFF0000u, canvas.Rgb(8, 69));
    EXPECT_EQ(0xFF00FFu, canvas.Rgb(8, 70)) << "rail";
    EXPECT_EQ(0xFF00FFu, canvas.Rgb(8, 85));
    EXPECT_EQ(0xFF0000u, canvas.Rgb(8, 86));
    EXPECT_EQ(kBarWhite, canvas.Rgb(20, 80));

    // Hot: the pointer enters over the thumb. Button 1's hot image cannot be
    // had: it is dropped and the normal one shows.
    Send(bar, UIEVT_MOUSEENTER, 8, 50);
    Paint();
    EXPECT_EQ(0x00FF00u, canvas.Rgb(8, 20));
    EXPECT_EQ(0xFFFF00u, canvas.Rgb(8, 8));
    // The pointer is over the thumb, yet button 1's hot image was tried and emptied: entering the
    // bar makes the button hot as well.
    EXPECT_TRUE(bar.GetImage(CScrollBarUI::PART_BUTTON1, CScrollBarUI::IMAGE_HOT).IsEmpty());
    EXPECT_FALSE(bar.GetImage(CScrollBarUI::PART_BUTTON1, CScrollBarUI::IMAGE_NORMAL).IsEmpty());

    // Pushed: a press on the thumb, over its hot state.
    Send(bar, UIEVT_BUTTONDOWN, 8, 50);
    Paint();
    EXPECT_EQ(0x0000FFu, canvas.Rgb(8, 20));
    // The pointer has not left, so the release leads back to the hot image, not the normal one.
    Send(bar, UIEVT_BUTTONUP, 8, 50);
    Paint();
    EXPECT_EQ(0x00FF00u, canvas.Rgb(8, 20));

    // Disabled wins over every other state.
    bar.SetEnabled(false);
    Paint();
    EXPECT_EQ(0x808080u, canvas.Rgb(8, 20));
    EXPECT_EQ(0xFFFF00u, canvas.Rgb(8, 8)) << "no disabled image for button 1: the normal one";
    EXPECT_TRUE(bar.GetThumbState() & UISTATE_DISABLED);
    bar.SetEnabled(true);
    Paint();
    // Red, not green: disabling the bar also ended the hot state, and enabling it does not bring
    // that back.
    EXPECT_EQ(0xFF0000u, canvas.Rgb(8, 20));
    EXPECT_FALSE(bar.GetThumbState() & UISTATE_DISABLED);
}

TEST_F(ScrollBarPaintTest, AHorizontalBarPlacesItsImagesAlongX)
{
    // The same sizes as the upright bar with the axes swapped, so the thumb runs from x 16 to 141
    // and button 2 from 200 to 216.
    bar.SetHorizontal(true);
    bar.SetPos(RECT{0, 0, 216, 16});
    bar.SetAttribute(L"thumbnormalimage", Solid(L"thumb.png", 0xFF, 0, 0).c_str());
    bar.SetAttribute(L"button2normalimage", Solid(L"right.png", 0, 0, 0xFF).c_str());
    // The fixture's canvas is only 40 pixels wide, too narrow for this bar.
    CMemoryCanvas wide(240, 40);
    bar.DoPaint(wide.Dc(), RECT{0, 0, 240, 40});
    EXPECT_EQ(kLightBlue, wide.Rgb(8, 0)) << "button 1 outlined";
    EXPECT_EQ(0x0000FFu, wide.Rgb(208, 8)) << "button 2";
    EXPECT_EQ(0xFF0000u, wide.Rgb(20, 8)) << "thumb from x 16";
    EXPECT_EQ(0xFF0000u, wide.Rgb(140, 8));
    EXPECT_EQ(kBarWhite, wide.Rgb(150, 8)) << "past the thumb's end at 141";
    EXPECT_EQ(kBarWhite, wide.Rgb(20, 20)) << "below the bar";
}

TEST_F(ScrollBarPaintTest, AnImageThatCannotBeDrawnIsDroppedForGood)
{
    const std::wstring missing = L"file='" + folder.At(L"missing.png") + L"'";
    bar.SetAttribute(L"thumbnormalimage", missing.c_str());
    bar.SetAttribute(L"bknormalimage", missing.c_str());
    Paint();
    // The images are emptied by painting, when loading fails, so these checks have to come after
    // Paint.
    EXPECT_TRUE(bar.GetImage(CScrollBarUI::PART_THUMB, CScrollBarUI::IMAGE_NORMAL).IsEmpty());
    EXPECT_TRUE(bar.GetImage(CScrollBarUI::PART_BK, CScrollBarUI::IMAGE_NORMAL).IsEmpty());
    EXPECT_EQ(kLightBlue, canvas.Rgb(0, 80)) << "the thumb falls back to its outline";

    // Even when the file turns up later, the dropped image is not tried again.
    WriteBytes(folder.At(L"missing.png"), MakePng(1, 1, {TRgba{0xFF, 0, 0, 255}}));
    Paint();
    // The point lies inside the thumb, where a loaded image would show red. White means that only
    // the outline was drawn.
    EXPECT_EQ(kBarWhite, canvas.Rgb(8, 80));
}
