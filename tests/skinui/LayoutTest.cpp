// Layout rectangles of the vertical, horizontal and tab layouts, and the
// container's scrolling and hit tests, without a window.
#include "Controls/ScrollBarUI.h"
#include "Core/ClipRegion.h"
#include "Core/ContainerUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/TabLayoutUI.h"
#include "Core/VerticalLayoutUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Returning the control it is handed makes FindControl's answer the first control that passes the
// flags, so the hit tests below see only the effect of the point, the flags and the search order.
CControlUI* CALLBACK AcceptEach(CControlUI* control, void*) { return control; }

// Gives "left,top,right,bottom", so a rectangle can be compared in one check and a failure prints
// all four edges.
std::string RectText(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// `children` and `expected` run in parallel: entry i of one belongs to entry i of the other. Check
// indexes `expected` by child number, so a case needs at least as many rectangles as children.
struct TLayoutCase {
    const char* what;
    const wchar_t* layout;                  // attributes of the layout
    std::vector<const wchar_t*> children;   // attributes of each child
    std::vector<const char*> expected;      // each child's rectangle
};

// Lays the children out in a layout at 0,0,200,100 and compares.
void Check(CContainerUI& layout, const TLayoutCase& c)
{
    layout.ApplyAttributeList(c.layout);
    // These pointers serve only to read the rectangles back. The children are handed to the layout
    // with Add and are not deleted here.
    std::vector<CControlUI*> children;
    for (const wchar_t* attributes : c.children) {
        CControlUI* child = new CControlUI;
        child->ApplyAttributeList(attributes);
        layout.Add(child);
        children.push_back(child);
    }
    // The children get their rectangles in this call, so the attributes and all the children have
    // to be in place first. The expected numbers of both tables rest on this 200 x 100 size.
    layout.SetPos(RECT{0, 0, 200, 100});
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(c.expected[i], RectText(children[i]->GetPos())) << c.what << ", child " << i;
}

// Children without a height share what the fixed ones and the gaps leave. Three of them in 100
// pixels get 100 / 3 = 33 each, and the last takes 34 so that no pixel stays free at the bottom.
TEST(Layout, VerticalStacksFixedStretchedMinMaxAndPaddedChildren)
{
    // In the padding case the first child starts at 3 and ends at 3 + 20 + 5 = 28, where the next
    // one begins, while its right edge is 200 - 7 = 193. With a child padding of 10 each child
    // gets (100 - 10) / 2 = 45. A minimum height wins over the size of the layout: 33 + 33 + 60
    // ends at 126, past the bottom.
    const TLayoutCase cases[] = {
        {"three stretched share 33, the last takes the rest", L"", {L"", L"", L""},
         {"0,0,200,33", "0,33,200,66", "0,66,200,100"}},
        {"fixed heights keep theirs", L"", {L"height=\"20\"", L"", L"height=\"30\""},
         {"0,0,200,20", "0,20,200,70", "0,70,200,100"}},
        {"the bottom padding lies inside the rectangle, the right one outside", L"",
         {L"height=\"20\" padding=\"5,3,7,5\"", L""}, {"5,3,193,28", "0,28,200,100"}},
        {"maximum height", L"", {L"maxheight=\"20\"", L""}, {"0,0,200,20", "0,20,200,100"}},
        {"minimum height", L"", {L"minheight=\"70\"", L""}, {"0,0,200,70", "0,70,200,100"}},
        {"a minimum above the share pushes the next down", L"", {L"", L"", L"minheight=\"60\""},
         {"0,0,200,33", "0,33,200,66", "0,66,200,126"}},
        {"child padding between the children; the stretched ones fill the rest", L"childpadding=\"10\"",
         {L"", L""}, {"0,0,200,45", "0,55,200,100"}},
        {"padded stretched children fill the layout", L"", {L"padding=\"0,5,0,5\"", L""},
         {"0,5,200,55", "0,55,200,100"}},
        {"widths: fixed, limited, or the whole", L"",
         {L"width=\"50\" height=\"10\"", L"maxwidth=\"120\" height=\"10\"", L"minwidth=\"300\" height=\"10\"",
          L"height=\"10\" padding=\"4,0,6,0\""},
         {"0,0,50,10", "0,10,120,20", "0,20,300,30", "4,30,194,40"}},
        {"inset", L"inset=\"10,5,10,5\"", {L"height=\"20\"", L""}, {"10,5,190,25", "10,25,190,95"}},
        {"floating and hidden children take no room", L"",
         {L"float=\"true\" pos=\"10,10,30,30\"", L"visible=\"false\" height=\"40\"", L""},
         {"10,10,30,30", "0,0,0,0", "0,0,200,100"}},
    };
    for (const TLayoutCase& c : cases) {
        // Each case gets a new layout, so attributes and children of one case cannot leak into the
        // next.
        CVerticalLayoutUI layout;
        Check(layout, c);
    }
}

// The vertical rules turned on their side: 200 / 3 = 66 for each stretched child and 68 for the
// last. The padding that lies inside the rectangle is now the right one, 5 + 50 + 5 = 60, and the
// bottom one shortens the child to 100 - 5 = 95.
TEST(Layout, HorizontalLinesUpFixedStretchedMinMaxAndPaddedChildren)
{
    // The floating case also covers negative positions, which count back from the right and bottom
    // edges: -30 becomes 200 - 30 = 170 across and 100 - 30 = 70 down.
    const TLayoutCase cases[] = {
        {"three stretched share 66, the last takes the rest", L"", {L"", L"", L""},
         {"0,0,66,100", "66,0,132,100", "132,0,200,100"}},
        {"fixed widths keep theirs", L"", {L"width=\"20\"", L"", L"width=\"30\""},
         {"0,0,20,100", "20,0,170,100", "170,0,200,100"}},
        {"the right padding lies inside the rectangle, the bottom one outside", L"",
         {L"width=\"50\" padding=\"5,5,5,5\"", L""}, {"5,5,60,95", "60,0,200,100"}},
        {"maximum and minimum widths", L"", {L"maxwidth=\"20\"", L"minwidth=\"150\"", L""},
         {"0,0,20,100", "20,0,170,100", "170,0,200,100"}},
        {"child padding", L"childpadding=\"10\"", {L"", L""}, {"0,0,95,100", "105,0,200,100"}},
        {"heights: fixed or limited", L"", {L"height=\"30\"", L"maxheight=\"40\"", L"minheight=\"150\""},
         {"0,0,66,30", "66,0,132,40", "132,0,200,150"}},
        {"inset", L"inset=\"10,5,10,5\"", {L"width=\"20\"", L""}, {"10,5,30,95", "30,5,190,95"}},
        {"floating and hidden children take no room", L"",
         {L"float=\"true\" pos=\"-30,-30,-10,-10\"", L"visible=\"false\" width=\"40\"", L""},
         {"170,70,190,90", "0,0,0,0", "0,0,200,100"}},
    };
    for (const TLayoutCase& c : cases) {
        CHorizontalLayoutUI layout;
        Check(layout, c);
    }
}

// A vertical layout 200 x 100 with a vertical scroll bar and `rows` rows of
// 30 pixels.
struct TScrollingList {
    // The bar is switched on before the layout runs, and SetPos comes last so that it sees all the
    // rows.
    explicit TScrollingList(int rows)
    {
        list.SetAttribute(L"vscrollbar", L"true");
        for (int i = 0; i < rows; ++i) AddRow();
        list.SetPos(RECT{0, 0, 200, 100});
    }
    // Adds the row without laying the list out again. A caller that adds rows after construction
    // has to call SetPos before it reads rectangles or the scroll range.
    void AddRow()
    {
        CControlUI* row = new CControlUI;
        row->SetFixedHeight(30);
        list.Add(row);
    }
    CScrollBarUI* Bar() { return list.GetVerticalScrollBar(); }
    // Looks the row up by its present index, so after a removal the same number names a different
    // row.
    std::string Row(int i) { return RectText(list.GetItemAt(i)->GetPos()); }
    CVerticalLayoutUI list;
};

// Follows one list through growing, scrolling, resizing and shrinking. The steps build on each
// other: each expected position starts from the one the step before left behind.
TEST(Layout, AVerticalScrollBarComesWithContentTallerThanTheLayout)
{
    TScrollingList t(3);  // 90 pixels fit: no bar, full width
    // The attribute alone creates the bar. Whether the content needs it decides only its
    // visibility, so the pointer is there even when nothing scrolls.
    ASSERT_NE(nullptr, t.Bar());
    EXPECT_FALSE(t.Bar()->IsVisible());
    EXPECT_EQ("0,60,200,90", t.Row(2));

    for (int i = 0; i < 7; ++i) t.AddRow();  // 300 pixels
    t.list.SetPos(RECT{0, 0, 200, 100});
    ASSERT_TRUE(t.Bar()->IsVisible());
    // The range is the content less the visible height: 10 rows x 30 - 100 = 200.
    EXPECT_EQ(200, t.Bar()->GetScrollRange());
    // With no width set the bar takes 16 pixels, from 184 to 200, and the rows lose just that
    // much.
    EXPECT_EQ("184,0,200,100", RectText(t.Bar()->GetPos()));
    EXPECT_EQ("0,0,184,30", t.Row(0));  // laid out again beside the bar
    EXPECT_EQ(200, t.list.GetScrollRange().cy);
    EXPECT_EQ(0, t.list.GetScrollRange().cx);

    // Without a window a line is 8 pixels.
    t.list.LineDown();
    EXPECT_EQ(8, t.list.GetScrollPos().cy);
    EXPECT_EQ("0,-8,184,22", t.Row(0));
    t.list.PageDown();  // the client height
    // 8 from the line before plus a page of 100.
    EXPECT_EQ(108, t.list.GetScrollPos().cy);
    t.list.EndDown();
    // At the end position of 200 the last row, which starts at 270 in the content, stands at 270 -
    // 200 = 70 and touches the bottom edge.
    EXPECT_EQ("0,70,184,100", t.Row(9));
    t.list.LineDown();  // nothing past the end
    EXPECT_EQ(200, t.list.GetScrollPos().cy);
    t.list.PageUp();
    EXPECT_EQ(100, t.list.GetScrollPos().cy);
    t.list.LineUp();
    EXPECT_EQ(92, t.list.GetScrollPos().cy);
    t.list.HomeUp();
    EXPECT_EQ("0,0,184,30", t.Row(0));
    // A position beyond the range is cut back to it rather than refused: 500 becomes 200.
    t.list.SetScrollPos(SIZE{0, 500});
    EXPECT_EQ(200, t.list.GetScrollPos().cy);

    // A new layout keeps the position; one that needs less range pulls the
    // children back.
    t.list.SetPos(RECT{0, 0, 200, 100});
    EXPECT_EQ("0,-200,184,-170", t.Row(0));
    t.list.SetPos(RECT{0, 0, 200, 200});
    // Twice the height leaves a range of 300 - 200 = 100, so the old position of 200 is pulled
    // down to 100.
    EXPECT_EQ(100, t.list.GetScrollPos().cy);
    EXPECT_EQ("0,-100,184,-70", t.Row(0));

    // Content that fits again hides the bar and gives the width back.
    while (t.list.GetCount() > 3) t.list.RemoveAt(0);
    // The three rows left need 90 of the 100 pixels. The checks on the bar, the position and the
    // width follow a new layout, as removing rows is not relied on to update them.
    t.list.SetPos(RECT{0, 0, 200, 100});
    EXPECT_FALSE(t.Bar()->IsVisible());
    EXPECT_EQ(0, t.list.GetScrollPos().cy);
    EXPECT_EQ("0,0,200,30", t.Row(0));
}

// Sends the events straight to the list, so no window or message loop is needed.
TEST(Layout, KeysAndTheWheelScrollThroughTheVerticalBar)
{
    TScrollingList t(10);
    // The steps are cumulative and cannot be reordered. A wheel value of 1 scrolls down a line and
    // 0 scrolls up. Page down goes from 8 to 108, End to 200, Up to 192, Page up to 92 and Down to
    // 100. The left key comes last and leaves the vertical position alone.
    const struct {
        int type;
        WPARAM key;
        int expected;
    } steps[] = {
        {UIEVT_SCROLLWHEEL, 1, 8},     {UIEVT_SCROLLWHEEL, 1, 16}, {UIEVT_SCROLLWHEEL, 0, 8},
        {UIEVT_KEYDOWN, VK_NEXT, 108}, {UIEVT_KEYDOWN, VK_END, 200}, {UIEVT_KEYDOWN, VK_UP, 192},
        {UIEVT_KEYDOWN, VK_PRIOR, 92}, {UIEVT_KEYDOWN, VK_DOWN, 100}, {UIEVT_KEYDOWN, VK_HOME, 0},
        {UIEVT_KEYDOWN, VK_LEFT, 0},
    };
    for (const auto& s : steps) {
        TControlEvent e = {};
        e.Type = s.type;
        // Key events carry their code in chKey, wheel events their direction in wParam, so the
        // table's one value goes to a different field for each type.
        if (s.type == UIEVT_KEYDOWN)
            e.chKey = static_cast<wchar_t>(s.key);
        else
            e.wParam = s.key;
        t.list.DoEvent(e);
        EXPECT_EQ(s.expected, t.list.GetScrollPos().cy) << "event " << s.type << " key " << s.key;
    }
    // A disabled bar leaves the keys to the control base.
    t.Bar()->SetEnabled(false);
    TControlEvent e = {};
    e.Type = UIEVT_KEYDOWN;
    e.chKey = VK_END;
    t.list.DoEvent(e);
    // The table ended at 0, so End would have moved the list to 200 had the disabled bar still
    // taken the key.
    EXPECT_EQ(0, t.list.GetScrollPos().cy);
}

// The bar takes its default 16 pixels from the height, so the children end at 84. Their 300 pixels
// are wider than the layout, yet the range has to be set by hand before anything scrolls.
TEST(Layout, AHorizontalScrollBarSitsBelowTheChildren)
{
    CHorizontalLayoutUI row;
    row.SetAttribute(L"hscrollbar", L"true");
    CControlUI* a = new CControlUI;
    a->SetFixedWidth(150);
    CControlUI* b = new CControlUI;
    b->SetFixedWidth(150);
    row.Add(a);
    row.Add(b);
    row.SetPos(RECT{0, 0, 200, 100});
    CScrollBarUI* bar = row.GetHorizontalScrollBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsHorizontal());
    EXPECT_EQ("0,84,200,100", RectText(bar->GetPos()));
    EXPECT_EQ("0,0,150,84", RectText(a->GetPos()));
    // The horizontal layout sets no range of its own; given one, the keys
    // scroll sideways when there is no vertical bar.
    bar->SetScrollRange(100);
    TControlEvent e = {};
    e.Type = UIEVT_KEYDOWN;
    e.chKey = VK_DOWN;
    row.DoEvent(e);
    // The down key moves the horizontal position here because this layout has no vertical bar to
    // take it.
    EXPECT_EQ(8, row.GetScrollPos().cx);
    EXPECT_EQ("-8,0,142,84", RectText(a->GetPos()));
    row.PageRight();
    // A page is the width of 200, so 8 + 200 is cut back to the range of 100.
    EXPECT_EQ(100, row.GetScrollPos().cx);
    row.HomeLeft();
    EXPECT_EQ(0, row.GetScrollPos().cx);
    row.EndRight();
    EXPECT_EQ(100, row.GetScrollPos().cx);
    row.LineLeft();
    EXPECT_EQ(92, row.GetScrollPos().cx);

    row.SetAttribute(L"hscrollbar", L"false");
    // Switching the attribute off drops the bar from the layout, so `bar` is not used after this
    // point.
    EXPECT_EQ(nullptr, row.GetHorizontalScrollBar());
}

TEST(Layout, HitTestsReachTheScrollBarAndRespectMouseChild)
{
    TScrollingList t(10);
    // The bar covers 184 to 200 across, so x = 190 falls on it, while y = 40 in the other point
    // falls on row 1, which covers 30 to 60.
    POINT onBar = {190, 50};
    POINT onRow = {50, 40};
    const UINT flags = UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST;
    EXPECT_EQ(t.Bar(), t.list.FindControl(AcceptEach, &onBar, flags));
    EXPECT_EQ(t.list.GetItemAt(1), t.list.FindControl(AcceptEach, &onRow, flags));
    // A row scrolled above the client area is not hit there.
    t.list.SetScrollPos(SIZE{0, 40});
    // Scrolled by 40, row 1 covers -10 to 20 and row 2 covers 20 to 50, so the same point now
    // meets row 2.
    EXPECT_EQ(t.list.GetItemAt(2), t.list.FindControl(AcceptEach, &onRow, flags));

    t.list.SetAttribute(L"mousechild", L"false");
    // With mousechild off the rows no longer answer and the list itself is found in their place,
    // but the scroll bar stays reachable.
    EXPECT_EQ(t.Bar(), t.list.FindControl(AcceptEach, &onBar, flags));
    EXPECT_EQ(&t.list, t.list.FindControl(AcceptEach, &onRow, flags));
    t.list.SetMouseEnabled(false);
    // Disabling the mouse on the list carries over to its bar.
    EXPECT_FALSE(t.Bar()->IsMouseEnabled());
}

// A child that answers "ListItem".
class CItem : public CControlUI {
public:
    // Names other than "ListItem" go on to the base class, so the item still answers for what a
    // plain control answers.
    void* GetInterface(const wchar_t* name) override
    {
        return wcscmp(name, L"ListItem") == 0 ? this : CControlUI::GetInterface(name);
    }
};

// The search begins at the given index itself and passes over children that are hidden, disabled
// or no "ListItem".
TEST(Container, FindSelectableSkipsWhatCannotBeSelected)
{
    CContainerUI box;
    // An empty container has no index to clamp to and gives -1.
    EXPECT_EQ(-1, box.FindSelectable(0, true));
    // 0 plain, 1 item, 2 hidden item, 3 disabled item, 4 item, 5 plain
    box.Add(new CControlUI);
    box.Add(new CItem);
    box.Add(new CItem);
    box.GetItemAt(2)->SetVisible(false);
    box.Add(new CItem);
    box.GetItemAt(3)->SetEnabled(false);
    box.Add(new CItem);
    box.Add(new CControlUI);
    // Indexes out of range are clamped: -4 starts at 0, and 99 starts at 5. The two directions
    // differ when they find nothing: forward from 5 gives -1, while backward from 0 turns round
    // and finds 1.
    const struct {
        int index;
        bool forward;
        int expected;
    } cases[] = {
        {0, true, 1}, {2, true, 4}, {5, true, -1}, {99, true, -1}, {-4, true, 1},
        {5, false, 4}, {3, false, 1}, {0, false, 1},  // none backward: forward from 0
        {99, false, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, box.FindSelectable(c.index, c.forward)) << c.index << (c.forward ? " forward" : " back");
}

// Later attribute lists are applied to the same box, so these checks also show what a new value
// overwrites and what it leaves alone.
TEST(Container, OwnAttributes)
{
    CContainerUI box;
    box.ApplyAttributeList(L"inset=\"1,2,3,4\" childpadding=\"7\" mousechild=\"false\" bkcolor=\"#FF000001\"");
    EXPECT_EQ("1,2,3,4", RectText(box.GetInset()));
    EXPECT_EQ(7, box.GetChildPadding());
    EXPECT_FALSE(box.IsMouseChildEnabled());
    EXPECT_EQ(0xFF000001u, box.GetBkColor());
    // A short or unreadable value does not keep the old one: the three missing inset numbers
    // become 0 instead of staying 2, 3 and 4, and "x" turns the child padding of 7 into 0.
    box.ApplyAttributeList(L"inset=\"9\" childpadding=\"x\" mousechild=\"true\"");
    EXPECT_EQ("9,0,0,0", RectText(box.GetInset()));  // the reader stops at the end
    EXPECT_EQ(0, box.GetChildPadding());
    EXPECT_TRUE(box.IsMouseChildEnabled());

    // The style attribute creates the vertical bar if there is none yet and then applies the list
    // to it; vscrollbar was never set on this box.
    box.SetAttribute(L"vscrollbarstyle", L"linesize=\"12\" showbutton1=\"false\"");
    ASSERT_NE(nullptr, box.GetVerticalScrollBar());
    EXPECT_EQ(12, box.GetVerticalScrollBar()->GetLineSize());
    EXPECT_FALSE(box.GetVerticalScrollBar()->IsShowButton1());
    EXPECT_EQ(&box, box.GetVerticalScrollBar()->GetOwner());
    EXPECT_EQ(nullptr, box.GetHorizontalScrollBar());
    box.SetAttribute(L"hscrollbar", L"true");  // the vertical bar stays
    ASSERT_NE(nullptr, box.GetHorizontalScrollBar());
    // A line size of 12 after the second bar appears shows that the vertical bar was kept with its
    // settings, not made anew.
    EXPECT_EQ(12, box.GetVerticalScrollBar()->GetLineSize());
    box.SetAttribute(L"vscrollbar", L"false");
    EXPECT_EQ(nullptr, box.GetVerticalScrollBar());
    EXPECT_NE(nullptr, box.GetHorizontalScrollBar());
    // The wstring makes this a comparison of text; two bare pointers would be compared by address.
    EXPECT_EQ(std::wstring(L"ContainerUI"), box.GetClass());
    EXPECT_EQ(&box, box.GetInterface(L"Control"));

    CControlUI* made = CContainerUI::CreateControl();
    // CreateControl returns the base type, so the "Container" answer is what proves that a
    // container was made. The caller deletes the result.
    EXPECT_NE(nullptr, made->GetInterface(L"Container"));
    delete made;
}

// Walks one tab layout through adding, selecting, inserting and removing. The current index has to
// follow its page whenever pages before it come or go.
TEST(TabLayout, PagesAddedRemovedAndSelected)
{
    CTabLayoutUI tabs;
    EXPECT_EQ(-1, tabs.GetCurSel());
    CControlUI* hidden = new CControlUI;
    hidden->SetVisible(false);
    tabs.Add(hidden);  // hidden: not current
    EXPECT_EQ(-1, tabs.GetCurSel());
    tabs.RemoveAll();
    CControlUI* pages[3];
    // The loop variable is a reference, so the new pointers land in the array for the later steps.
    for (CControlUI*& p : pages) {
        p = new CControlUI;
        tabs.Add(p);
    }
    // The first visible page added becomes the current one, and those appended after it are hidden
    // on the way in.
    EXPECT_EQ(0, tabs.GetCurSel());
    EXPECT_TRUE(pages[0]->IsVisible());
    EXPECT_FALSE(pages[1]->IsVisible());
    EXPECT_FALSE(pages[2]->IsVisible());

    tabs.SetAttribute(L"inset", L"10,10,10,10");
    pages[0]->SetAttribute(L"padding", L"5,5,5,5");
    pages[0]->SetAttribute(L"maxheight", L"30");
    tabs.SetPos(RECT{0, 0, 200, 100});
    // The inset leaves 10 to 190 across, and the padding narrows that to 15 to 185. The top is 10
    // + 5 = 15, and the maximum height of 30 ends the page at 45.
    EXPECT_EQ("15,15,185,45", RectText(pages[0]->GetPos()));

    EXPECT_FALSE(tabs.SelectItem(3));
    EXPECT_FALSE(tabs.SelectItem(-1));
    EXPECT_TRUE(tabs.SelectItem(1));
    EXPECT_EQ(1, tabs.GetCurSel());
    EXPECT_FALSE(pages[0]->IsVisible());
    EXPECT_TRUE(pages[1]->IsVisible());
    // Selecting lays the page out in the area of the last SetPos, with no new call to it. This
    // page has no padding or maximum, so it fills the inset area.
    EXPECT_EQ("10,10,190,90", RectText(pages[1]->GetPos()));
    tabs.SetAttribute(L"selectedid", L"7");  // out of range: nothing
    EXPECT_EQ(1, tabs.GetCurSel());

    // A visible page inserted before the current one: the current page stays
    // current and the new one keeps its visibility.
    CControlUI* front = new CControlUI;
    EXPECT_TRUE(tabs.AddAt(front, 0));
    EXPECT_EQ(2, tabs.GetCurSel());
    EXPECT_TRUE(front->IsVisible());
    CControlUI* back = new CControlUI;
    // Index 4 equals the number of pages at this point, so it is still valid and appends.
    EXPECT_TRUE(tabs.AddAt(back, 4));
    EXPECT_FALSE(back->IsVisible());
    // This control lives on the stack, so it may be used only for an insertion that is refused:
    // index 9 is past the five pages.
    CControlUI stray;
    EXPECT_FALSE(tabs.AddAt(&stray, 9));

    // Removing the current page makes page 0 current; one before it moves
    // the index down.
    EXPECT_TRUE(tabs.Remove(pages[1]));  // current, index 2
    EXPECT_EQ(0, tabs.GetCurSel());
    EXPECT_TRUE(front->IsVisible());
    // The order is now front, pages[0], pages[2], back, which puts pages[2] at index 2. Removing
    // front below then moves it to 1.
    tabs.SelectItem(2);  // pages[2]
    EXPECT_TRUE(tabs.Remove(front));
    EXPECT_EQ(1, tabs.GetCurSel());
    EXPECT_EQ(pages[2], tabs.GetItemAt(1));
    EXPECT_FALSE(tabs.Remove(nullptr));
    tabs.RemoveAll();
    EXPECT_EQ(-1, tabs.GetCurSel());
    EXPECT_EQ(std::wstring(L"TabLayoutUI"), tabs.GetClass());
    EXPECT_EQ(&tabs, tabs.GetInterface(L"TabLayout"));
    EXPECT_NE(nullptr, tabs.GetInterface(L"IContainer"));
}

// A 100 x 100 memory bitmap to paint into and read back.
struct TCanvas {
    TCanvas()
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = 100;
        // A negative height makes the bitmap top-down, so row 0 is the top one and At can index
        // with y directly.
        bi.bmiHeader.biHeight = -100;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        // `bits` points into memory that belongs to the bitmap and is valid only until the bitmap
        // is deleted.
        dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, dib);
    }
    ~TCanvas()
    {
        // The bitmap has to leave the DC before it is deleted, because GDI does not delete one
        // that is still selected. Hence the old object is put back first.
        SelectObject(dc, old);
        DeleteObject(dib);
        DeleteDC(dc);
    }
    // The fill goes through whatever clip the DC has, which is how the clip tests make the clip
    // visible: only pixels inside it change colour.
    void Fill(COLORREF color)
    {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all = {0, 0, 100, 100};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        // GDI may batch drawing calls. The flush makes sure that the pixels are in memory before
        // At reads them without GDI.
        GdiFlush();
    }
    COLORREF At(int x, int y) const
    {
        // At 32 bits a row has no filler bytes, so a row is exactly 100 values. The pixel holds
        // red in the high colour byte and COLORREF holds it in the low one, so the channels are
        // taken apart and put together again; the unused top byte is dropped.
        const DWORD p = bits[y * 100 + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    HDC dc;
    HBITMAP dib;
    HGDIOBJ old;
    DWORD* bits = nullptr;
};

// The clips end with the scope of their CClipRegion, so the braces are part of the test: each
// closing one brings back the clip that was active before.
TEST(ClipRegion, ClipsAndPutsTheOldClipBack)
{
    const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    TCanvas canvas;
    canvas.Fill(white);
    {
        CClipRegion outer;
        CClipRegion::ClipRect(canvas.dc, RECT{10, 10, 90, 90}, outer);
        EXPECT_EQ("10,10,90,90", RectText(outer.GetRect()));
        {
            CClipRegion round;
            // Corners 30 wide and 30 high have a radius of 15 around (35,35). The point (21,21) is
            // 14 away on both axes, about 20 in all, and so lies outside the curve.
            CClipRegion::ClipRoundRect(canvas.dc, RECT{0, 0, 100, 100}, RECT{20, 20, 80, 80}, 30, 30, round);
            canvas.Fill(red);
            EXPECT_EQ(red, canvas.At(50, 50));
            EXPECT_EQ(white, canvas.At(21, 21));  // cut by the rounded corner
            EXPECT_EQ(white, canvas.At(15, 50));  // outside the rounded rectangle
        }
        // Back to the outer clip: the rectangle, not the rounded one.
        canvas.Fill(blue);
        EXPECT_EQ(blue, canvas.At(21, 21));
        EXPECT_EQ(blue, canvas.At(10, 10));
        EXPECT_EQ(white, canvas.At(5, 5));
        // The right and bottom edges of a clip are exclusive: 10 is painted, 90 is not.
        EXPECT_EQ(white, canvas.At(90, 50));
        // Nested clips only ever narrow; a reselected clip is the narrowed one.
        CClipRegion inner;
        // Only the overlap of the two rectangles, 10 to 30 on both axes, can be painted. That is
        // why (5,5) stays white although this rectangle covers it.
        CClipRegion::ClipRect(canvas.dc, RECT{0, 0, 30, 30}, inner);
        inner.Reselect();
        canvas.Fill(red);
        EXPECT_EQ(red, canvas.At(15, 15));
        EXPECT_EQ(blue, canvas.At(35, 15));
        EXPECT_EQ(white, canvas.At(5, 5));
    }
    canvas.Fill(red);  // no clip left
    EXPECT_EQ(red, canvas.At(0, 0));
    EXPECT_EQ(red, canvas.At(99, 99));
}

// The client area is what the inset leaves, 10 to 90 on both axes. Ordinary children are cut to
// it, but floating ones are not.
TEST(Container, PaintingIsClippedToTheClientAreaExceptForFloats)
{
    const COLORREF white = RGB(255, 255, 255);
    TCanvas canvas;
    canvas.Fill(white);
    CVerticalLayoutUI list;
    list.ApplyAttributeList(L"inset=\"10,10,10,10\" bkcolor=\"#FF404040\"");
    CControlUI* tall = new CControlUI;
    // The child runs from 10 to 160, far below the client area, so its overflow would cover the
    // lower inset if it were not clipped.
    tall->ApplyAttributeList(L"height=\"150\" bkcolor=\"#FFFF0000\"");
    CControlUI* badge = new CControlUI;
    badge->ApplyAttributeList(L"float=\"true\" pos=\"0,0,8,8\" bkcolor=\"#FF0000FF\"");
    list.Add(tall);
    list.Add(badge);
    list.SetPos(RECT{0, 0, 100, 100});
    list.DoPaint(canvas.dc, RECT{0, 0, 100, 100});
    // DoPaint draws through the DC, so the batch has to be flushed before the pixels are read
    // directly.
    GdiFlush();
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(50, 89));     // the child inside the client area
    EXPECT_EQ(RGB(0x40, 0x40, 0x40), canvas.At(50, 95));  // its overflow is cut at the inset
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(4, 4));       // a float may stand on the inset
    // A paint rectangle outside the client area still paints the floats.
    canvas.Fill(white);
    // This rectangle ends at 9 and misses the client area, which begins at 10, but it covers the
    // badge at 0 to 8. The white centre shows that the rest was not painted.
    list.DoPaint(canvas.dc, RECT{0, 0, 9, 9});
    GdiFlush();
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(4, 4));
    EXPECT_EQ(white, canvas.At(50, 50));
}

} // namespace
