// The columns a list's header lends its rows: with the header hidden, past
// 32 columns, with a second header, with a header wider than the list (the
// body scrolls sideways and the columns follow), the separator's grip, a
// separator on the left edge, and the readers of alignment values.
#include "Controls/List/ListBodyUI.h"
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListTextElementUI.h"
#include "Controls/ScrollBarUI.h"
#include "ListTestSupport.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

class ListColumnsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        list = new CListUI;
        list->SetName(L"list");
        list->ApplyAttributeList(L"vscrollbar=\"true\" itemlinecolor=\"#FF000000\" bkcolor=\"#FFFFFFFF\"");
    }
    void TearDown() override
    {
        wnd.Close();
        PumpFor(10);
    }
    CListHeaderItemUI* AddColumn(int width, const wchar_t* attributes = L"")
    {
        CListHeaderItemUI* item = new CListHeaderItemUI;
        item->SetName((L"h" + std::to_wstring(columns.size())).c_str());
        item->SetFixedWidth(width);
        item->ApplyAttributeList(attributes);
        EXPECT_TRUE(list->Add(item));
        columns.push_back(item);
        return item;
    }
    CListTextElementUI* AddTextRow(const wchar_t* first)
    {
        CListTextElementUI* row = static_cast<CListTextElementUI*>(MakeRow(RowKind::Text, first, first));
        list->Add(row);
        return row;
    }
    const RECT& Column(int i) const { return list->GetListInfo()->columnRects[i]; }

    CTestWindow wnd;
    CListUI* list = nullptr;
    std::vector<CListHeaderItemUI*> columns;
};

TEST_F(ListColumnsTest, AHiddenHeaderStillLendsItsColumns)
{
    AddColumn(100);
    AddColumn(150);
    AddColumn(0);
    list->SetAttribute(L"header", L"hidden");
    AddTextRow(L"r0");
    ASSERT_TRUE(wnd.Open(list));
    EXPECT_FALSE(list->GetHeader()->IsVisible());
    EXPECT_EQ(3, list->GetListInfo()->columnCount);
    EXPECT_EQ(0, Column(0).left);
    EXPECT_EQ(100, Column(0).right);
    EXPECT_EQ(250, Column(1).right);
    // The stretching column takes the list's width.
    EXPECT_EQ(+CTestWindow::kWidth, Column(2).right);
    for (CListHeaderItemUI* item : columns) EXPECT_FALSE(item->IsVisible());
    // The row starts at the top of the list: no header above it.
    EXPECT_EQ(0, list->GetItemAt(0)->GetPos().top);
}

TEST_F(ListColumnsTest, RowsGetAtMost32Columns)
{
    // 16 pixels: a header item's least width.
    for (int i = 0; i < 33; ++i) AddColumn(16);
    AddTextRow(L"r0");
    ASSERT_TRUE(wnd.Open(list));
    EXPECT_EQ(32, list->GetListInfo()->columnCount);
    EXPECT_EQ(31 * 16, Column(31).left);
    EXPECT_EQ(32 * 16, Column(31).right);
    // The header lays the 33rd out all the same.
    EXPECT_EQ(32 * 16, columns[32]->GetPos().left);
}

TEST_F(ListColumnsTest, ASecondHeaderReplacesOnlyAnEmptyOne)
{
    CListHeaderUI* builtIn = list->GetHeader();
    CListHeaderUI* skinHeader = new CListHeaderUI;
    EXPECT_TRUE(list->Add(skinHeader));
    EXPECT_EQ(skinHeader, list->GetHeader());
    EXPECT_NE(builtIn, list->GetHeader());
    AddColumn(50);
    EXPECT_EQ(0, skinHeader->GetItemIndex(columns[0]));
    EXPECT_EQ(1, skinHeader->GetCount());

    // A header with columns stays the list's header; the newcomer only
    // stands in front of it.
    CListHeaderUI* third = new CListHeaderUI;
    EXPECT_TRUE(list->AddAt(third, 1));
    EXPECT_EQ(skinHeader, list->GetHeader());
    CContainerUI* self = list;
    EXPECT_EQ(static_cast<CControlUI*>(third), self->CContainerUI::GetItemAt(0));
    EXPECT_EQ(static_cast<CControlUI*>(skinHeader), self->CContainerUI::GetItemAt(1));
    EXPECT_EQ(3, self->CContainerUI::GetCount());
}

TEST_F(ListColumnsTest, AHeaderWiderThanTheListScrollsSidewaysWithTheRows)
{
    list->SetAttribute(L"hscrollbar", L"true");
    AddColumn(300);
    AddColumn(250);
    AddColumn(150);
    CListTextElementUI* row = AddTextRow(L"r0");
    AddTextRow(L"r1");
    ASSERT_TRUE(wnd.Open(list));
    CScrollBarUI* hbar = list->GetHorizontalScrollBar();
    ASSERT_NE(nullptr, hbar);
    EXPECT_TRUE(hbar->IsVisible());
    // The rows span the header, the bar's range is what does not fit.
    EXPECT_EQ(700, row->GetPos().right - row->GetPos().left);
    EXPECT_EQ(700 - CTestWindow::kWidth, list->GetScrollRange().cx);
    const int y = row->GetPos().top + 3;
    EXPECT_EQ(RGB(0, 0, 0), wnd.PixelAt(299, y));

    SIZE pos = {120, 0};
    list->SetScrollPos(pos);
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(120, list->GetScrollPos().cx);
    EXPECT_EQ(-120, row->GetPos().left);
    EXPECT_EQ(-120, columns[0]->GetPos().left);
    EXPECT_EQ(180, Column(0).right);
    EXPECT_EQ(430, Column(1).right);
    EXPECT_TRUE(PumpUntil([&] { return wnd.PixelAt(179, y) == RGB(0, 0, 0); }));
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), wnd.PixelAt(299, y));

    // A relayout keeps the columns where the scroll put them.
    list->NeedUpdate();
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(180, Column(0).right);
    EXPECT_EQ(-120, row->GetPos().left);

    // Narrow enough again, the bar goes and the rows come back.
    columns[0]->SetFixedWidth(50);
    columns[1]->SetFixedWidth(50);
    list->NeedUpdate();
    UpdateWindow(wnd.GetHWND());
    EXPECT_FALSE(hbar->IsVisible());
    EXPECT_EQ(0, row->GetPos().left);
    EXPECT_EQ(50, Column(0).right);
}

// The separator's grip reaches 4 pixels into the item; a separator of
// negative width lies on the item's left edge, and dragging moves that edge.
TEST_F(ListColumnsTest, TheSeparatorGripAndALeftSeparator)
{
    CListHeaderItemUI* first = AddColumn(150);
    CListHeaderItemUI* second = AddColumn(150, L"sepwidth=\"-4\"");
    CListHeaderItemUI* fixed = AddColumn(80, L"dragable=\"false\"");
    AddTextRow(L"r0");
    ASSERT_TRUE(wnd.Open(list));
    const int y = (first->GetPos().top + first->GetPos().bottom) / 2;
    EXPECT_EQ(UIFLAG_SETCURSOR, first->GetControlFlags());
    CListHeaderItemUI noSeparator;
    noSeparator.SetAttribute(L"sepwidth", L"0");
    EXPECT_EQ(0u, noSeparator.GetControlFlags());

    const struct {
        int x;
        bool drag;
    } presses[] = {{150 - 3 - 4, true}, {150 - 5 - 4, false}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.x);
        wnd.notes.clear();
        MouseDown(wnd.GetHWND(), p.x, y);
        MouseUp(wnd.GetHWND(), p.x, y);
        EXPECT_EQ(p.drag ? 1 : 0, wnd.CountNotify(L"headerwidthchanged", L"h0"));
        EXPECT_EQ(p.drag ? 0 : 1, wnd.CountNotify(L"headerclick", L"h0"));
        PumpFor(200);
    }

    // The second column's grip is on its left edge: dragging it right makes
    // the column narrower.
    MouseDown(wnd.GetHWND(), 151, y);
    MouseMove(wnd.GetHWND(), 171, y);
    MouseUp(wnd.GetHWND(), 171, y);
    EXPECT_EQ(1, wnd.CountNotify(L"headerwidthchanged", L"h1"));
    EXPECT_EQ(130, second->GetFixedWidth());
    UpdateWindow(wnd.GetHWND());
    EXPECT_EQ(280, Column(1).right);

    // A column that cannot be dragged swallows presses on its separator.
    wnd.notes.clear();
    const int fixedRight = fixed->GetPos().right;
    MouseDown(wnd.GetHWND(), fixedRight - 2, y);
    MouseMove(wnd.GetHWND(), fixedRight + 30, y);
    MouseUp(wnd.GetHWND(), fixedRight + 30, y);
    EXPECT_EQ(0, wnd.CountNotify(L"headerclick"));
    EXPECT_EQ(0, wnd.CountNotify(L"headerwidthchanged"));
    EXPECT_EQ(80, fixed->GetFixedWidth());
}

TEST_F(ListColumnsTest, AlignmentValues)
{
    const struct {
        std::vector<const wchar_t*> values;
        UINT horizontal;
    } cases[] = {
        {{L"right"}, DT_RIGHT},
        {{L"right", L"center"}, DT_CENTER},
        {{L"center", L"left"}, DT_LEFT},
        {{L"leftcenter"}, DT_CENTER},
        {{L"center", L"rightish"}, DT_RIGHT},
        {{L"middle"}, DT_LEFT},
    };
    for (const auto& c : cases) {
        CListUI styled;
        CListHeaderItemUI item;
        // Both start from the left (the item's own default is centred).
        item.SetAttribute(L"align", L"left");
        for (const wchar_t* v : c.values) {
            styled.SetAttribute(L"itemalign", v);
            item.SetAttribute(L"align", v);
        }
        SCOPED_TRACE(c.values.back());
        EXPECT_EQ(c.horizontal, styled.GetListInfo()->textStyle & (DT_CENTER | DT_RIGHT));
        EXPECT_EQ(static_cast<UINT>(DT_VCENTER), styled.GetListInfo()->textStyle & DT_VCENTER);
        EXPECT_EQ(c.horizontal, item.GetTextStyle() & (DT_CENTER | DT_RIGHT));
    }
    CListUI styled;
    styled.SetAttribute(L"itemendellipsis", L"true");
    EXPECT_TRUE(styled.GetListInfo()->textStyle & DT_END_ELLIPSIS);
    styled.SetAttribute(L"itemendellipsis", L"yes");
    EXPECT_FALSE(styled.GetListInfo()->textStyle & DT_END_ELLIPSIS);
    styled.SetAttribute(L"itemtextcolor", L"#FF102030");
    styled.SetAttribute(L"itemselectedbkcolor", L"80FF0000");
    styled.SetAttribute(L"itemtextpadding", L"1,2,3,4");
    styled.SetAttribute(L"itemiconimgsize", L"16,18");
    EXPECT_EQ(0xFF102030u, styled.GetListInfo()->textColor);
    EXPECT_EQ(0x80FF0000u, styled.GetListInfo()->selectedBkColor);
    EXPECT_EQ(4, styled.GetListInfo()->textPadding.bottom);
    EXPECT_EQ(18, styled.GetListInfo()->iconImageSize.cy);
}

} // namespace
