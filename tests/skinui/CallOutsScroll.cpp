// Rows of the dispatch table (DispatchTable.h): scrolling and the layouts
// it runs. A scrolled container (a vertical layout) or a rich edit moves
// its vertical bar, which places itself again at the new position: the
// bar's size handler acts, as the wheel scrolls or as the program's own
// SetScrollPos does. A list scrolled by the Down key, or a layout by its
// bar's arrow, places its children: a child's size handler acts. A tab
// layout places the page it selects; a list its columns. What the scroll
// goes on with after the call-out is still there to read, and what the
// user sees goes on as it should.
#include "Controls/ButtonUI.h"
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Controls/List/ListUI.h"
#include "Controls/RichEditUI.h"
#include "Controls/ScrollBarUI.h"
#include "Core/TabLayoutUI.h"
#include "Core/VerticalLayoutUI.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Hangs a size handler on `placed` that acts once armed, from then on.
struct TArmedSizeHandler {
    TArmedSizeHandler(CCaseRun& run, CControlUI* placed)
    {
        handler.action = [this, &run] {
            if (armed) run.Act();
        };
        placed->OnSize.Add(THandlerDelegate(&handler, &TDelegateHandler::Run, 0));
    }
    TDelegateHandler handler;
    bool armed = false;
};

// Arms the bar's size handler, then scrolls `scrolled` down: a wheel notch
// over it, or its own SetScrollPos a line further down.
void ScrollWithBarHandler(CCaseRun& run, CContainerUI* scrolled)
{
    CScrollBarUI* bar = scrolled->GetVerticalScrollBar();
    ASSERT_TRUE(bar && bar->IsVisible()) << "nothing to scroll";
    ASSERT_EQ(0, bar->GetScrollPos());
    TArmedSizeHandler onSize(run, bar);
    onSize.armed = true;
    if (run.ByMessage()) {
        const POINT at = Centre(scrolled->GetPos());
        MouseWheel(run.hwnd, at.x, at.y, -1);
    } else {
        scrolled->SetScrollPos(SIZE{0, bar->GetLineSize()});
    }
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_GT(scrolled->GetScrollPos().cy, 0);
    }
}

// A layout of eight rows of 40 pixels in 120: its bar shows.
void LayoutBarSized(CCaseRun& run)
{
    CVerticalLayoutUI* layout =
        run.Add<CVerticalLayoutUI>(L"layout", L"float=\"true\" pos=\"10,10,210,130\" vscrollbar=\"true\"");
    std::vector<CControlUI*> rows;
    for (int i = 0; i < 8; ++i) {
        const std::wstring name = L"P" + std::to_wstring(i);
        rows.push_back(run.Add<CControlUI>(name.c_str(), i % 2 ? L"height=\"40\" bkcolor=\"#FFFF0000\""
                                                               : L"height=\"40\" bkcolor=\"#FF00FF00\"",
                                           layout));
    }
    run.SetSender(layout);
    run.scrolled = layout;
    run.Open();
    if (!run.SenderKept()) run.freed.push_back(layout->GetVerticalScrollBar());
    ScrollWithBarHandler(run, layout);
    if (run.does == TDoes::kNothing) {
        // The rows moved up with the bar.
        EXPECT_EQ(layout->GetPos().top - layout->GetScrollPos().cy, rows[0]->GetPos().top);
    }
}

// A plain-text rich edit of 30 lines in 100 pixels: its bar shows.
void RichEditBarSized(CCaseRun& run)
{
    QuarantineRichText();
    CRichEditUI* edit = run.Add<CRichEditUI>(
        L"R", L"float=\"true\" pos=\"10,10,210,110\" vscrollbar=\"true\" rich=\"false\" text=\"first\"");
    run.SetSender(edit);
    run.scrolled = edit;
    run.Open();
    ASSERT_NE(nullptr, edit->GetHost()) << "no text services";
    std::wstring text;
    for (int i = 0; i < 30; ++i) text += L"line " + std::to_wstring(i) + L"\r\n";
    edit->SetText(text.c_str());
    run.Settle();
    if (!run.SenderKept()) {
        run.freed.push_back(edit->GetHost());
        run.freed.push_back(edit->GetVerticalScrollBar());
    }
    ScrollWithBarHandler(run, edit);
}

// The Down key in a list with its last visible row selected scrolls the
// next row into view, or the program selects that row: the rows are
// placed, and a row's size handler acts.
void ListRowPlaced(CCaseRun& run)
{
    CListUI* list = run.Add<CListUI>(L"list", L"float=\"true\" pos=\"10,10,210,130\" vscrollbar=\"true\"");
    std::vector<CListLabelElementUI*> rows;
    for (int i = 0; i < 12; ++i) {
        const std::wstring name = L"R" + std::to_wstring(i);
        rows.push_back(run.Add<CListLabelElementUI>(name.c_str(), L"height=\"24\"", list));
        rows.back()->SetText(name.c_str());
    }
    run.SetSender(rows[3], list);
    run.scrolled = list;
    run.Open();
    // The last row wholly in view.
    list->SelectItem(3, true);
    run.Settle();
    TArmedSizeHandler onSize(run, rows[3]);
    onSize.armed = true;
    if (run.ByMessage())
        PressKey(run, VK_DOWN);
    else
        list->SelectItem(4, true);
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_EQ(4, list->GetCurSel());
    }
}

// A layout of eight children of 40 pixels in 120, scrolled a line by its
// bar's arrow (a click) or by the program's LineDown: the children are
// placed, and a child's size handler acts.
void ChildPlacedByScroll(CCaseRun& run)
{
    CVerticalLayoutUI* layout =
        run.Add<CVerticalLayoutUI>(L"layout", L"float=\"true\" pos=\"10,10,210,130\" vscrollbar=\"true\"");
    std::vector<CControlUI*> children;
    for (int i = 0; i < 8; ++i)
        children.push_back(run.Add<CControlUI>((L"P" + std::to_wstring(i)).c_str(), L"height=\"40\"", layout));
    run.SetSender(children[1], layout);
    run.scrolled = layout;
    run.Open();
    CScrollBarUI* bar = layout->GetVerticalScrollBar();
    ASSERT_TRUE(bar && bar->IsVisible());
    TArmedSizeHandler onSize(run, children[1]);
    onSize.armed = true;
    if (run.ByMessage()) {
        const POINT arrow = Centre(bar->GetButton2Rect());
        MouseClick(run.hwnd, arrow.x, arrow.y);
    } else {
        layout->LineDown();
    }
    run.ExpectTheEnd();
}

// A tab layout selects its second page, bound to a button (clicked) or by
// the program: the tab places the page, whose size handler acts.
void TabPagePlaced(CCaseRun& run)
{
    CTabLayoutUI* tabs = run.Add<CTabLayoutUI>(L"tabs", L"float=\"true\" pos=\"10,60,390,290\"");
    CContainerUI* page = nullptr;
    for (int i = 0; i < 2; ++i) {
        page = run.Add<CContainerUI>((L"page" + std::to_wstring(i)).c_str(), L"", tabs);
        run.Add<CControlUI>((L"on" + std::to_wstring(i)).c_str(), L"float=\"true\" pos=\"10,10,110,60\"", page);
    }
    CButtonUI* bound = run.Add<CButtonUI>(
        L"bound", L"float=\"true\" pos=\"20,10,120,40\" text=\"Page\" bindtablayoutname=\"tabs\" bindtabindex=\"1\"");
    run.SetSender(page);
    run.Open();
    TArmedSizeHandler onSize(run, page);
    onSize.armed = true;
    if (run.ByMessage())
        ClickOn(run, bound);
    else
        tabs->SelectItem(1);
    run.ExpectTheEnd();
}

// A list scrolled sideways lays its columns out again, as its layout
// places each column with the header and at last moves it by the scroll
// position: the second column's size handler acts that last time, while
// the list goes over its columns. The layout comes at a paint, or at the
// program's own SetPos of the list.
void ListColumnPlaced(CCaseRun& run)
{
    CListUI* list = run.Add<CListUI>(L"list", L"float=\"true\" pos=\"10,10,210,130\" hscrollbar=\"true\"");
    std::vector<CListHeaderItemUI*> columns;
    for (int i = 0; i < 3; ++i)
        columns.push_back(run.Add<CListHeaderItemUI>((L"H" + std::to_wstring(i)).c_str(),
                                                     L"width=\"150\" height=\"20\"", list));
    for (int i = 0; i < 3; ++i) run.Add<CListLabelElementUI>((L"R" + std::to_wstring(i)).c_str(), L"height=\"20\"", list);
    run.SetSender(columns[1], static_cast<CContainerUI*>(list->GetHeader()->GetInterface(L"Container")));
    run.Open();
    list->SetScrollPos(SIZE{40, 0});
    run.Settle();
    ASSERT_EQ(40, list->GetScrollPos().cx);
    // How often the second column is placed in one layout of the list.
    int placed = 0;
    TDelegateHandler counter;
    int times = 0;
    counter.action = [&] {
        if (++placed == times) run.Act();
    };
    columns[1]->OnSize.Add(THandlerDelegate(&counter, &TDelegateHandler::Run, 0));
    list->SetPos(list->GetPos());
    times = placed;
    placed = 0;
    ASSERT_GT(times, 0);
    if (run.ByMessage())
        list->NeedUpdate();
    else
        list->SetPos(list->GetPos());
    run.ExpectTheEnd();
}

} // namespace

const std::vector<TCallOut>& ScrollCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"LayoutBarSized", LayoutBarSized, kScrolls, nullptr, nullptr},
        {"RichEditBarSized", RichEditBarSized, kScrolls, nullptr, nullptr},
        {"ListRowPlaced", ListRowPlaced, kScrolls, nullptr, nullptr},
        {"ChildPlacedByScroll", ChildPlacedByScroll, kScrolls, nullptr, nullptr},
        {"TabPagePlaced", TabPagePlaced, kNoTrait, nullptr, nullptr},
        {"ListColumnPlaced", ListColumnPlaced, kNoTrait, nullptr, nullptr},
    };
    return rows;
}
