// Layouts painted into a memory DIB: a frame of the background GIF in place
// of the background image, and scroll bars that take the skin's default
// attribute lists for "VScrollBar" and "HScrollBar".
#include "ImageFixtures.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"

#include "Controls/ScrollBarUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/PaintManagerUI.h"
#include "Core/VerticalLayoutUI.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

// Which frame of the background GIF shows is the owner's business; the test
// picks it.
template <class Layout>
class CGifLayout : public Layout {
public:
    void ShowFrame(int index) { this->m_nShownFrame = index; }
};

class LayoutPaintTest : public testing::Test {
protected:
    // Two 2 x 2 frames: red, then blue.
    std::wstring TwoFrameGif()
    {
        const TRgba palette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
        return WriteIn(folder, L"back.gif", MakeGif(2, 2, palette, {{{1, 1, 1, 1}, 10, false}, {{2, 2, 2, 2}, 10, false}}));
    }
    template <class Layout>
    void Paint(Layout& layout, const RECT& rc)
    {
        canvas.Clear(0xFFFFFFFF);
        layout.SetPos(rc);
        layout.DoPaint(canvas.Dc(), RECT{0, 0, 120, 120});
    }

    ScratchFolder folder{"layoutpaint"};
    CPaintManagerUI pm;
    CMemoryCanvas canvas{120, 120};
};

} // namespace

TEST_F(LayoutPaintTest, ABackgroundGifFrameReplacesTheBackgroundImage)
{
    const std::wstring gif = TwoFrameGif();
    const std::wstring green = WriteIn(folder, L"green.png", MakePng(1, 1, {TRgba{0, 255, 0, 255}}));

    CGifLayout<CVerticalLayoutUI> vertical;
    vertical.SetManager(&pm, nullptr, false);
    vertical.SetAttribute(L"bkcolor", L"#FF808080");
    vertical.SetAttribute(L"bkimage", (L"file='" + green + L"' dest='0,0,10,10'").c_str());
    // Before any GIF the background image shows.
    Paint(vertical, RECT{10, 10, 90, 90});
    EXPECT_EQ(0x00FF00u, canvas.Rgb(15, 15));

    // With a GIF and no frame chosen: neither the image nor a frame, only
    // the colour under them.
    vertical.SetAttribute(L"backgif", gif.c_str());
    Paint(vertical, RECT{10, 10, 90, 90});
    EXPECT_EQ(0x808080u, canvas.Rgb(15, 15));
    EXPECT_EQ(0x808080u, canvas.Rgb(50, 50));

    // A chosen frame is stretched over the whole layout.
    vertical.ShowFrame(1);
    Paint(vertical, RECT{10, 10, 90, 90});
    EXPECT_EQ(0x0000FFu, canvas.Rgb(10, 10));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(89, 89));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(95, 50));
    vertical.ShowFrame(0);
    Paint(vertical, RECT{10, 10, 90, 90});
    EXPECT_EQ(0xFF0000u, canvas.Rgb(50, 50));
    // A frame past the end paints nothing.
    vertical.ShowFrame(7);
    Paint(vertical, RECT{10, 10, 90, 90});
    EXPECT_EQ(0x808080u, canvas.Rgb(50, 50));

    // A GIF that cannot be loaded leaves no GIF: the background image is back.
    vertical.SetAttribute(L"backgif", folder.At(L"missing.gif").c_str());
    Paint(vertical, RECT{10, 10, 90, 90});
    EXPECT_EQ(0x00FF00u, canvas.Rgb(15, 15));

    // The horizontal layout does the same.
    CGifLayout<CHorizontalLayoutUI> horizontal;
    horizontal.SetManager(&pm, nullptr, false);
    horizontal.SetAttribute(L"backgif", gif.c_str());
    horizontal.ShowFrame(0);
    Paint(horizontal, RECT{0, 0, 40, 20});
    EXPECT_EQ(0xFF0000u, canvas.Rgb(20, 10));
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(20, 30));
}

TEST_F(LayoutPaintTest, ScrollBarsTakeTheSkinsDefaultAttributeLists)
{
    const std::wstring red = WriteIn(folder, L"red.png", MakePng(1, 1, {TRgba{255, 0, 0, 255}}));
    const std::wstring blue = WriteIn(folder, L"blue.png", MakePng(1, 1, {TRgba{0, 0, 255, 255}}));
    pm.SetDefaultAttributes(L"VScrollBar",
                            (L"width=\"10\" showbutton1=\"false\" showbutton2=\"false\" thumbnormalimage=\"file='" +
                             red + L"'\"")
                                .c_str());
    pm.SetDefaultAttributes(L"HScrollBar", (L"height=\"12\" bknormalimage=\"file='" + blue + L"'\"").c_str());

    CVerticalLayoutUI list;
    list.SetManager(&pm, nullptr, false);
    list.SetAttribute(L"vscrollbar", L"true");
    list.SetAttribute(L"hscrollbar", L"true");
    CScrollBarUI* vbar = list.GetVerticalScrollBar();
    CScrollBarUI* hbar = list.GetHorizontalScrollBar();
    ASSERT_TRUE(vbar && hbar);
    EXPECT_EQ(10, vbar->GetFixedWidth());
    EXPECT_FALSE(vbar->IsShowButton1());
    EXPECT_EQ(12, hbar->GetFixedHeight());
    EXPECT_TRUE(hbar->IsHorizontal()) << "the default list does not undo the direction";

    // Rows taller than the list: the vertical bar shows at the right edge,
    // 10 pixels wide, its thumb in the skin's image from the very top.
    for (int i = 0; i < 4; ++i) {
        CControlUI* row = new CControlUI;
        row->SetAttribute(L"height", L"50");
        row->SetAttribute(L"bkcolor", L"#FF00FF00");
        list.Add(row);
    }
    list.SetPos(RECT{0, 0, 100, 100});
    ASSERT_TRUE(vbar->IsVisible());
    list.DoPaint(canvas.Dc(), RECT{0, 0, 120, 120});
    EXPECT_EQ(0xFF0000u, canvas.Rgb(95, 2)) << "the thumb";
    EXPECT_EQ(0x00FF00u, canvas.Rgb(85, 2)) << "a row, left of the bar";
    EXPECT_EQ(0xFFFFFFu, canvas.Rgb(105, 2)) << "nothing right of the list";
    // The horizontal bar along the bottom, 12 high, in the skin's background.
    EXPECT_EQ("0,88,90,100", std::to_string(hbar->GetPos().left) + "," + std::to_string(hbar->GetPos().top) + "," +
                                 std::to_string(hbar->GetPos().right) + "," + std::to_string(hbar->GetPos().bottom));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(60, 94));
    EXPECT_EQ(0x00FF00u, canvas.Rgb(60, 86));
}
