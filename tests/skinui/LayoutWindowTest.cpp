// A window laid out with vertical, horizontal and tab layouts, driven by real
// mouse input: layout rectangles and pixels, a scrolling list with its scroll
// bar (wheel, thumb drag, held button), clipping to the list's client area,
// a separator dragged in both modes, and tab switching.
#include "Controls/ScrollBarUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/TabLayoutUI.h"
#include "Core/VerticalLayoutUI.h"
#include "RenderTestSupport.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

std::string Str(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// Sends "click" on a button-up inside it.
class CClickable : public CControlUI {
public:
    void DoEvent(TControlEvent& event) override
    {
        if (event.Type == UIEVT_BUTTONUP && PtInRect(&m_rcItem, event.ptMouse)) {
            m_pManager->SendNotify(this, L"click");
            return;
        }
        CControlUI::DoEvent(event);
    }
};

// The window's click handler turns the tab button's clicks into the next page.
class CLayoutWindow : public CTestWindow {
public:
    void Notify(TNotifyMsg& msg) override
    {
        CTestWindow::Notify(msg);
        if (msg.sType == L"click" && msg.pSender == tabButton) tabs->SelectItem((tabs->GetCurSel() + 1) % 3);
    }
    CTabLayoutUI* tabs = nullptr;
    CControlUI* tabButton = nullptr;
};

const COLORREF kRowColors[2] = {RGB(0x80, 0x80, 0xFF), RGB(0xFF, 0xFF, 0x80)};
const COLORREF kPageColors[3] = {RGB(0xC0, 0, 0), RGB(0, 0xC0, 0), RGB(0, 0, 0xC0)};
const int kRows = 20;
const int kRowHeight = 30;

CControlUI* Make(CControlUI* control, const wchar_t* name, const wchar_t* attributes)
{
    control->SetName(name);
    control->ApplyAttributeList(attributes);
    return control;
}

//  root (vertical, #202020)
//    header (horizontal, 40 high, inset 4, child padding 4): h1 60 wide red,
//      h2 stretched green, h3 80 wide blue with 4 pixels top and bottom padding
//    body (horizontal)
//      list (vertical, 200 wide, inset 2, scroll bar, #404040): 20 rows of 30
//      right (vertical)
//        panel (vertical, 100 high, 60..160, separator of 6 at the bottom, #505050)
//        tabs (tab layout): three pages
//        tabbtn (30 high, #E0E0E0): clicking it shows the next page
class LayoutWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        root = static_cast<CVerticalLayoutUI*>(Make(new CVerticalLayoutUI, L"root", L"bkcolor=\"#FF202020\""));
        CHorizontalLayoutUI* header = static_cast<CHorizontalLayoutUI*>(Make(
            new CHorizontalLayoutUI, L"header", L"height=\"40\" inset=\"4,4,4,4\" childpadding=\"4\" bkcolor=\"#FF303030\""));
        h1 = Make(new CControlUI, L"h1", L"width=\"60\" bkcolor=\"#FFFF0000\"");
        h2 = Make(new CControlUI, L"h2", L"bkcolor=\"#FF00FF00\"");
        h3 = Make(new CControlUI, L"h3", L"width=\"80\" padding=\"0,4,0,4\" bkcolor=\"#FF0000FF\"");
        header->Add(h1);
        header->Add(h2);
        header->Add(h3);
        CHorizontalLayoutUI* body = static_cast<CHorizontalLayoutUI*>(Make(new CHorizontalLayoutUI, L"body", L""));
        list = static_cast<CVerticalLayoutUI*>(
            Make(new CVerticalLayoutUI, L"list", L"width=\"200\" inset=\"2,2,2,2\" vscrollbar=\"true\" bkcolor=\"#FF404040\""));
        for (int i = 0; i < kRows; ++i) {
            const std::wstring name = L"row" + std::to_wstring(i);
            list->Add(Make(new CControlUI, name.c_str(),
                           i % 2 ? L"height=\"30\" bkcolor=\"#FFFFFF80\"" : L"height=\"30\" bkcolor=\"#FF8080FF\""));
        }
        CVerticalLayoutUI* right = static_cast<CVerticalLayoutUI*>(Make(new CVerticalLayoutUI, L"right", L""));
        panel = static_cast<CVerticalLayoutUI*>(Make(new CVerticalLayoutUI, L"panel",
                                                      L"height=\"100\" minheight=\"60\" maxheight=\"160\" sepheight=\"6\" "
                                                      L"bkcolor=\"#FF505050\""));
        tabs = static_cast<CTabLayoutUI*>(Make(new CTabLayoutUI, L"tabs", L""));
        tabs->Add(Make(new CControlUI, L"page0", L"bkcolor=\"#FFC00000\""));
        tabs->Add(Make(new CControlUI, L"page1", L"bkcolor=\"#FF00C000\""));
        tabs->Add(Make(new CControlUI, L"page2", L"bkcolor=\"#FF0000C0\""));
        CControlUI* tabButton = Make(new CClickable, L"tabbtn", L"height=\"30\" bkcolor=\"#FFE0E0E0\"");
        right->Add(panel);
        right->Add(tabs);
        right->Add(tabButton);
        body->Add(list);
        body->Add(right);
        root->Add(header);
        root->Add(body);
        wnd.tabs = tabs;
        wnd.tabButton = tabButton;
        ASSERT_TRUE(wnd.Open(root));
        hwnd = wnd.GetHWND();
        bar = list->GetVerticalScrollBar();
        ASSERT_NE(nullptr, bar);
        wnd.notes.clear();
    }
    void TearDown() override
    {
        MouseUp(hwnd, 390, 290);
        wnd.Close();
        PumpFor(10);
    }
    int Scroll() const { return list->GetScrollPos().cy; }
    COLORREF Pixel(int x, int y) { return wnd.PixelAt(x, y); }
    // The window as it shows now, as a PNG beside the test program.
    void WriteScreenshot(const wchar_t* name)
    {
        CMemoryCanvas shot(CTestWindow::kWidth, CTestWindow::kHeight);
        HDC window = GetDC(hwnd);
        BitBlt(shot.Dc(), 0, 0, CTestWindow::kWidth, CTestWindow::kHeight, window, 0, 0, SRCCOPY);
        ReleaseDC(hwnd, window);
        shot.SavePng(name);
    }
    // Repaints and lets the paint through.
    void Settle() { PumpFor(80); }

    CLayoutWindow wnd;
    HWND hwnd = nullptr;
    CVerticalLayoutUI* root = nullptr;
    CControlUI* h1 = nullptr;
    CControlUI* h2 = nullptr;
    CControlUI* h3 = nullptr;
    CVerticalLayoutUI* list = nullptr;
    CScrollBarUI* bar = nullptr;
    CVerticalLayoutUI* panel = nullptr;
    CTabLayoutUI* tabs = nullptr;
};

TEST_F(LayoutWindowTest, RectanglesAndPixelsOfTheLayouts)
{
    EXPECT_EQ("4,4,64,36", Str(h1->GetPos()));
    EXPECT_EQ("68,4,312,36", Str(h2->GetPos()));
    EXPECT_EQ("316,8,396,32", Str(h3->GetPos()));
    EXPECT_EQ("0,40,200,300", Str(list->GetPos()));
    // 600 pixels of rows in 256: the bar shows, with the range of the rest.
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ("182,42,198,298", Str(bar->GetPos()));
    EXPECT_EQ(600 - 256, bar->GetScrollRange());
    EXPECT_EQ("2,42,182,72", Str(list->GetItemAt(0)->GetPos()));
    EXPECT_EQ("200,40,400,140", Str(panel->GetPos()));
    EXPECT_EQ("200,134,400,140", Str(panel->GetThumbRect()));
    EXPECT_EQ("200,140,400,270", Str(tabs->GetPos()));
    EXPECT_EQ("200,140,400,270", Str(tabs->GetItemAt(0)->GetPos()));

    const struct {
        int x, y;
        COLORREF color;
        const char* what;
    } pixels[] = {
        {30, 20, RGB(0xFF, 0, 0), "h1"},
        {190, 20, RGB(0, 0xFF, 0), "h2"},
        {356, 20, RGB(0, 0, 0xFF), "h3"},
        {66, 20, RGB(0x30, 0x30, 0x30), "the gap between h1 and h2"},
        {356, 6, RGB(0x30, 0x30, 0x30), "h3's top padding"},
        {50, 60, kRowColors[0], "row 0"},
        {50, 80, kRowColors[1], "row 1"},
        {50, 296, kRowColors[0], "row 8, cut by the list's client area"},
        {50, 299, RGB(0x40, 0x40, 0x40), "the list's inset below the rows"},
        {1, 60, RGB(0x40, 0x40, 0x40), "the list's inset left of the rows"},
        {300, 90, RGB(0x50, 0x50, 0x50), "panel"},
        {300, 200, kPageColors[0], "page 0"},
        {300, 285, RGB(0xE0, 0xE0, 0xE0), "tab button"},
    };
    for (const auto& p : pixels) EXPECT_EQ(p.color, Pixel(p.x, p.y)) << p.what;

    // The list's bar has no images in this skin: its buttons and thumb are
    // outlined in light blue over the list's background.
    const COLORREF outline = RGB(0x85, 0xE4, 0xFF);
    const RECT thumb = bar->GetThumbRect();
    EXPECT_EQ(outline, Pixel(182, 50)) << "button 1";
    EXPECT_EQ(RGB(0x40, 0x40, 0x40), Pixel(190, 50)) << "inside button 1";
    EXPECT_EQ(outline, Pixel(197, 290)) << "button 2";
    EXPECT_EQ(outline, Pixel(183, (thumb.top + thumb.bottom) / 2)) << "thumb";
    EXPECT_EQ(RGB(0x40, 0x40, 0x40), Pixel(190, (thumb.top + thumb.bottom) / 2)) << "inside the thumb";
    WriteScreenshot(L"layout_window.png");
}

TEST_F(LayoutWindowTest, InvalidateAsksOnlyForWhatTheAncestorsShow)
{
    Settle();
    const struct {
        int row;
        const char* expected;  // the window's update rectangle, "" for none
    } cases[] = {
        {0, "2,42,182,72"},
        {8, "2,282,182,300"},  // cut at the list's bottom
    };
    for (const auto& c : cases) {
        ValidateRect(hwnd, nullptr);
        list->GetItemAt(c.row)->Invalidate();
        RECT update{};
        const bool any = GetUpdateRect(hwnd, &update, FALSE) != FALSE;
        EXPECT_EQ(c.expected, any ? Str(update) : std::string()) << "row " << c.row;
    }
    // Scrolled by 60, row 0 sits above the list (over the header) and row 1
    // shows only its last 2 pixels.
    list->SetScrollPos(SIZE{0, 60});
    Settle();
    const struct {
        int row;
        const char* expected;
    } scrolled[] = {
        {0, ""},
        {1, "2,40,182,42"},
    };
    for (const auto& c : scrolled) {
        ValidateRect(hwnd, nullptr);
        list->GetItemAt(c.row)->Invalidate();
        RECT update{};
        const bool any = GetUpdateRect(hwnd, &update, FALSE) != FALSE;
        EXPECT_EQ(c.expected, any ? Str(update) : std::string()) << "row " << c.row;
    }
    // A hidden control asks for nothing.
    ValidateRect(hwnd, nullptr);
    h1->SetVisible(false);
    ValidateRect(hwnd, nullptr);
    h1->Invalidate();
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
}

TEST_F(LayoutWindowTest, TheWheelScrollsTheListByLines)
{
    MouseWheel(hwnd, 50, 100, -1);
    const int line = Scroll();
    // A line is the default font's height and 8 pixels.
    EXPECT_GT(line, 8);
    EXPECT_EQ(42 - line, list->GetItemAt(0)->GetPos().top);
    MouseWheel(hwnd, 50, 100, -1);
    EXPECT_EQ(2 * line, Scroll());
    MouseWheel(hwnd, 50, 100, 1);
    EXPECT_EQ(line, Scroll());
    Settle();
    // Row 0 ends `line` pixels higher now.
    EXPECT_EQ(kRowColors[1], Pixel(50, 72 - line + 1));
    EXPECT_EQ(kRowColors[0], Pixel(50, 72 - line - 1));
}

TEST_F(LayoutWindowTest, ALineIsTheDefaultFontsHeightAndEightPixels)
{
    wnd.pm.SetDefaultFont(L"Arial", 40, false, false, false);
    const TUIFontInfo* font = wnd.pm.GetDefaultFontInfo();
    ASSERT_GE(font->tm.tmHeight, 40);
    MouseWheel(hwnd, 50, 100, -1);
    EXPECT_EQ(font->tm.tmHeight + 8, Scroll());
    list->LineDown();
    EXPECT_EQ(2 * (font->tm.tmHeight + 8), Scroll());
    // The horizontal line stays 8 pixels whatever the font.
    CHorizontalLayoutUI wide;
    wide.SetManager(&wnd.pm, nullptr, false);
    wide.SetAttribute(L"hscrollbar", L"true");
    for (int i = 0; i < 3; ++i) {
        CControlUI* column = new CControlUI;
        column->SetAttribute(L"width", L"100");
        wide.Add(column);
    }
    wide.SetPos(RECT{0, 0, 100, 50});
    wide.GetHorizontalScrollBar()->SetScrollRange(200);
    wide.LineRight();
    EXPECT_EQ(8, wide.GetScrollPos().cx);
}

TEST_F(LayoutWindowTest, DraggingTheThumbScrollsTheList)
{
    const RECT thumb = bar->GetThumbRect();
    const int x = (thumb.left + thumb.right) / 2;
    const int y = (thumb.top + thumb.bottom) / 2;
    // The thumb's travel stands for the whole range.
    const int track = bar->GetPos().GetHeight() - 2 * bar->GetFixedWidth();
    const int travel = track - (thumb.bottom - thumb.top);
    ASSERT_GT(travel, 0);
    MouseDown(hwnd, x, y);
    EXPECT_TRUE(bar->GetThumbState() & UISTATE_CAPTURED);
    for (int dy = 10; dy <= 50; dy += 10) MouseMove(hwnd, x, y + dy);
    const int expected = 50 * bar->GetScrollRange() / travel;
    // The repeat timer applies the drag.
    PumpUntil([&] { return Scroll() == expected && list->GetItemAt(0)->GetPos().top == 42 - expected; });
    EXPECT_EQ(expected, Scroll());
    EXPECT_EQ(42 - expected, list->GetItemAt(0)->GetPos().top);
    MouseUp(hwnd, x, y + 50);
    EXPECT_FALSE(bar->GetThumbState() & UISTATE_CAPTURED);
    // The thumb followed the pointer (to the pixel, give or take rounding).
    EXPECT_NEAR(thumb.top + 50, bar->GetThumbRect().top, 1);
    Settle();
    // The row now at the top of the list shows there.
    const int topRow = (1 + expected) / kRowHeight;
    EXPECT_EQ(kRowColors[topRow % 2], Pixel(50, 43));
}

TEST_F(LayoutWindowTest, HoldingTheDownButtonRepeatsAfterAPause)
{
    const RECT button = bar->GetButton2Rect();
    const int x = (button.left + button.right) / 2;
    const int y = (button.top + button.bottom) / 2;
    MouseDown(hwnd, x, y);
    const int line = Scroll();
    EXPECT_GT(line, 0);
    PumpFor(200);  // fewer than six ticks: no repeat yet
    EXPECT_EQ(line, Scroll());
    PumpUntil([&] { return Scroll() >= 3 * line; }, 2000);
    EXPECT_GE(Scroll(), 3 * line);
    MouseUp(hwnd, x, y);
    const int released = Scroll();
    PumpFor(150);
    EXPECT_EQ(released, Scroll());
}

TEST_F(LayoutWindowTest, DraggingTheSeparatorResizesThePanel)
{
    // Deferred: the panel keeps its size until the button goes up.
    MouseDown(hwnd, 300, 137);
    EXPECT_TRUE(panel->IsDragging());
    for (int y = 141; y <= 157; y += 4) MouseMove(hwnd, 300, y);
    Settle();
    EXPECT_EQ(100, panel->GetPos().GetHeight());
    EXPECT_EQ(RGB(0xC0, 0, 0), Pixel(300, 150));
    // A ghost of the separator (black at alpha 0xAA) shows where it would
    // end, 154..159 (the bottom moved from 140 by 20), over page 0:
    // 0xC0 x (255 - 0xAA) / 255 = 0x40.
    const COLORREF ghost = Pixel(300, 157);
    EXPECT_NEAR(0x40, GetRValue(ghost), 2);
    EXPECT_EQ(0, GetGValue(ghost));
    EXPECT_EQ(ghost, Pixel(300, 154));
    EXPECT_EQ(RGB(0xC0, 0, 0), Pixel(300, 153));
    EXPECT_EQ(RGB(0xC0, 0, 0), Pixel(300, 160));
    EXPECT_EQ(RGB(0x50, 0x50, 0x50), Pixel(300, 137)) << "the separator itself stays";
    WriteScreenshot(L"layout_window_separator_drag.png");
    MouseUp(hwnd, 300, 157);
    Settle();
    EXPECT_EQ("200,40,400,160", Str(panel->GetPos()));
    EXPECT_EQ("200,160,400,270", Str(tabs->GetPos()));
    EXPECT_EQ(RGB(0x50, 0x50, 0x50), Pixel(300, 150));
    EXPECT_EQ(RGB(0x50, 0x50, 0x50), Pixel(300, 157)) << "no ghost once released";

    // Immediate: it follows every move.
    panel->SetAttribute(L"sepimm", L"true");
    MouseDown(hwnd, 300, 157);
    for (int y = 153; y >= 137; y -= 4) MouseMove(hwnd, 300, y);
    Settle();
    EXPECT_EQ(100, panel->GetPos().GetHeight());
    EXPECT_EQ(RGB(0x50, 0x50, 0x50), Pixel(300, 137)) << "no ghost in immediate mode";
    EXPECT_EQ("200,140,400,270", Str(tabs->GetPos()));
    // Past the maximum it stops there.
    for (int y = 150; y <= 250; y += 20) MouseMove(hwnd, 300, y);
    Settle();
    EXPECT_EQ(160, panel->GetPos().GetHeight());
    MouseUp(hwnd, 300, 250);
    Settle();
    EXPECT_EQ("200,40,400,200", Str(panel->GetPos()));
    EXPECT_EQ(RGB(0x50, 0x50, 0x50), Pixel(300, 190));
}

TEST_F(LayoutWindowTest, ClickingTheTabButtonSelectsTheNextPage)
{
    MouseClick(hwnd, 300, 285);
    ASSERT_EQ(1, wnd.CountNotify(L"tabselect", L"tabs"));
    for (const auto& n : wnd.notes) {
        if (n.type != L"tabselect") continue;
        EXPECT_EQ(1u, n.wParam);
        EXPECT_EQ(0, n.lParam);
    }
    EXPECT_EQ(1, tabs->GetCurSel());
    EXPECT_FALSE(tabs->GetItemAt(0)->IsVisible());
    EXPECT_TRUE(tabs->GetItemAt(1)->IsVisible());
    Settle();
    EXPECT_EQ(kPageColors[1], Pixel(300, 200));
    MouseClick(hwnd, 300, 285);
    Settle();
    EXPECT_EQ(kPageColors[2], Pixel(300, 200));
    EXPECT_EQ(2, wnd.CountNotify(L"tabselect", L"tabs"));
    EXPECT_TRUE(tabs->SelectItem(2));  // the current page again: nothing sent
    EXPECT_EQ(2, wnd.CountNotify(L"tabselect", L"tabs"));
}

} // namespace
