// Rows of the dispatch table (DispatchTable.h): what lists and trees
// report. A list's selection, a row pressed, double-clicked or activated,
// a text row's link, a container row, an image-text row's check box and
// double click, a header item pressed and its width dragged; a tree node
// double-clicked (which the tree takes to fold it) or right-clicked, and a
// node's check spreading to its children. Each heard by the window's
// notifier, or by a handler of the row's own after the tree's, which acts.
#include "Controls/CheckBoxUI.h"
#include "Controls/List/ListContainerElementUI.h"
#include "Controls/List/ListHeaderItemUI.h"
#include "Controls/List/ListImageTextElementUI.h"
#include "Controls/List/ListLabelElementUI.h"
#include "Controls/List/ListTextElementUI.h"
#include "Controls/List/ListUI.h"
#include "Controls/Tree/TreeNodeUI.h"
#include "Controls/Tree/TreeViewUI.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// A tree of two nodes, named node0 and node1.
CTreeViewUI* AddTreeOfTwo(CCaseRun& run, CTreeNodeUI* (&nodes)[2])
{
    CTreeViewUI* tree = run.Add<CTreeViewUI>(L"tree", L"float=\"true\" pos=\"10,10,260,200\"");
    for (int i = 0; i < 2; ++i) {
        nodes[i] = new CTreeNodeUI;
        nodes[i]->SetName((L"node" + std::to_wstring(i)).c_str());
        nodes[i]->SetAttribute(L"text", nodes[i]->GetName().GetData());
        tree->Add(nodes[i]);
    }
    return tree;
}

// A list of eight rows of 24 pixels in 120: it scrolls.
CListUI* AddListOfRows(CCaseRun& run, std::vector<CListLabelElementUI*>* rows = nullptr)
{
    CListUI* list = run.Add<CListUI>(L"list", L"float=\"true\" pos=\"10,10,210,130\" vscrollbar=\"true\"");
    for (int i = 0; i < 8; ++i) {
        const std::wstring name = L"R" + std::to_wstring(i);
        CListLabelElementUI* row = run.Add<CListLabelElementUI>(name.c_str(), L"height=\"24\"", list);
        row->SetText(name.c_str());
        if (rows) rows->push_back(row);
    }
    run.scrolled = list;
    return list;
}

// The list reports "itemselect" as a row is clicked, or selected by the
// program.
void ListItemSelect(CCaseRun& run)
{
    std::vector<CListLabelElementUI*> rows;
    CListUI* list = AddListOfRows(run, &rows);
    run.SetSender(list);
    run.Open();
    run.ActOnNotify(L"itemselect", list);
    if (run.ByMessage())
        ClickOn(run, rows[2]);
    else
        list->SelectItem(2);
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        EXPECT_EQ(2, list->GetCurSel());
    }
}

// A row reports "itemclick" as the mouse presses it.
void ListItemClick(CCaseRun& run)
{
    std::vector<CListLabelElementUI*> rows;
    CListUI* list = AddListOfRows(run, &rows);
    run.SetSender(rows[1], list);
    run.Open();
    run.ActOnNotify(L"itemclick", rows[1]);
    ClickOn(run, rows[1]);
    run.ExpectTheEnd();
}

// A row reports "itemactivate" as it is double-clicked, or activated by
// the program.
void ListItemActivate(CCaseRun& run)
{
    std::vector<CListLabelElementUI*> rows;
    CListUI* list = AddListOfRows(run, &rows);
    run.SetSender(rows[1], list);
    run.Open();
    run.ActOnNotify(L"itemactivate", rows[1]);
    if (run.ByMessage())
        DoubleClickOn(run, rows[1]);
    else
        rows[1]->Activate();
    run.ExpectTheEnd();
}

// A list's header item reports "headerclick" as the mouse presses it.
void HeaderClick(CCaseRun& run)
{
    CListUI* list = AddListOfRows(run);
    CListHeaderItemUI* column = run.Add<CListHeaderItemUI>(L"H0", L"width=\"100\" height=\"20\" text=\"H0\"", list);
    run.Add<CListHeaderItemUI>(L"H1", L"width=\"100\" height=\"20\" text=\"H1\"", list);
    run.SetSender(column);
    run.Open();
    run.ActOnNotify(L"headerclick", column);
    ClickOn(run, column);
    run.ExpectTheEnd();
}

// A tree node reports "itemdbclick" as it is double-clicked, which the
// tree takes to fold the node: a handler of the node's own, after the
// tree's, acts.
void TreeNodeDoubleClick(CCaseRun& run)
{
    CTreeNodeUI* nodes[2] = {};
    CTreeViewUI* tree = AddTreeOfTwo(run, nodes);
    run.SetSender(nodes[0], tree);
    run.Open();
    TDelegateHandler onDoubleClick;
    onDoubleClick.action = [&] { run.Act(); };
    nodes[0]->OnNotify.Add(THandlerDelegate(&onDoubleClick, &TDelegateHandler::OnNotify, L"itemdbclick", 0));
    DoubleClickOn(run, nodes[0]->GetItemButton());
    run.ExpectTheEnd();
}

// Checking a tree node checks its children, each of whose check boxes
// notifies "selectchanged", which the tree takes: a handler of the first
// child's box, after the tree's, acts. The node's box is clicked, or
// selected by the program.
void TreeChildChecked(CCaseRun& run)
{
    CTreeViewUI* tree =
        run.Add<CTreeViewUI>(L"tree", L"float=\"true\" pos=\"10,10,260,200\" visiblecheckbtn=\"true\"");
    CTreeNodeUI* parent = new CTreeNodeUI;
    parent->SetAttribute(L"text", L"parent");
    tree->Add(parent);
    std::vector<CTreeNodeUI*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(new CTreeNodeUI);
        children.back()->SetAttribute(L"text", (L"child" + std::to_wstring(i)).c_str());
        parent->Add(children.back());
    }
    run.SetSender(children[0], tree);
    run.Open();
    TDelegateHandler onChecked;
    onChecked.action = [&] { run.Act(); };
    children[0]->GetCheckBox()->OnNotify.Add(
        THandlerDelegate(&onChecked, &TDelegateHandler::OnNotify, L"selectchanged", 0));
    if (run.ByMessage())
        ClickOn(run, parent->GetCheckBox());
    else
        parent->GetCheckBox()->Selected(true);
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        for (CTreeNodeUI* child : children) EXPECT_TRUE(child->GetCheckBox()->IsSelected());
    } else if (run.does == TDoes::kRemovesSender) {
        // The check goes on to the children after the one that went.
        EXPECT_EQ(3, tree->GetCount());
        EXPECT_TRUE(children[2]->GetCheckBox()->IsSelected());
    }
}

// A list of two text rows with a link each, the second one's the sender.
void ListTextRow(CCaseRun& run, bool link)
{
    CListUI* list = run.Add<CListUI>(L"list", L"float=\"true\" pos=\"10,10,210,130\"");
    run.Add<CListHeaderItemUI>(L"H0", L"width=\"190\" height=\"20\" text=\"H0\"", list);
    CListTextElementUI* rows[2] = {};
    for (int i = 0; i < 2; ++i) {
        rows[i] = run.Add<CListTextElementUI>((L"T" + std::to_wstring(i)).c_str(), L"height=\"24\"", list);
        rows[i]->SetColumnText(0, L"go {a x}here{/a}");
    }
    list->SetAttribute(L"itemshowhtml", L"true");
    run.SetSender(rows[1], list);
    run.Open();
    run.ActOnNotify(link ? L"link" : L"itemclick", rows[1]);
    if (link) {
        ASSERT_GT(rows[1]->GetLinkCount(), 0) << "no link painted";
        const POINT at = Centre(rows[1]->GetLinkRect(0));
        MouseClick(run.hwnd, at.x, at.y);
    } else {
        ClickOn(run, rows[1]);
    }
    run.ExpectTheEnd();
}

// A text row reports "itemclick" as the mouse presses it, and then
// selects itself and hands the press to its list.
void ListTextItemClick(CCaseRun& run) { ListTextRow(run, false); }
// A text row reports "link" as the mouse lets go over its link.
void ListTextLink(CCaseRun& run) { ListTextRow(run, true); }

// A container row reports "itemclick" as the mouse presses it.
void ListContainerItemClick(CCaseRun& run)
{
    CListUI* list = run.Add<CListUI>(L"list", L"float=\"true\" pos=\"10,10,210,130\"");
    CListContainerElementUI* rows[2] = {};
    for (int i = 0; i < 2; ++i)
        rows[i] = run.Add<CListContainerElementUI>((L"C" + std::to_wstring(i)).c_str(), L"height=\"30\"", list);
    run.SetSender(rows[1], list);
    run.Open();
    run.ActOnNotify(L"itemclick", rows[1]);
    ClickOn(run, rows[1]);
    run.ExpectTheEnd();
}

// A list of two image-text rows under two columns, the first column's
// cells with a check box; the second row is the sender.
CListImageTextElementUI* AddImageTextRows(CCaseRun& run)
{
    CListUI* list = run.Add<CListUI>(L"list", L"float=\"true\" pos=\"10,10,310,130\" itemcheckimgsize=\"14,14\"");
    run.Add<CListHeaderItemUI>(L"H0", L"width=\"140\" height=\"20\" text=\"H0\"", list);
    run.Add<CListHeaderItemUI>(L"H1", L"width=\"140\" height=\"20\" text=\"H1\"", list);
    CListImageTextElementUI* rows[2] = {};
    for (int i = 0; i < 2; ++i) {
        rows[i] = run.Add<CListImageTextElementUI>((L"I" + std::to_wstring(i)).c_str(), L"height=\"24\"", list);
        rows[i]->SetColumnText(0, L"name");
        rows[i]->SetColumnText(1, L"size");
        rows[i]->SetCheckBox(0, true);
    }
    run.SetSender(rows[1], list);
    return rows[1];
}

// A press on a row's check box toggles it: "list_check_click".
void ListImageCheck(CCaseRun& run)
{
    CListImageTextElementUI* row = AddImageTextRows(run);
    run.Open();
    run.ActOnNotify(L"list_check_click", row);
    // The check box: the first point of the row's first cell that hits it.
    POINT box = {-1, -1};
    const RECT rc = row->GetPos();
    for (int x = rc.left; x < rc.right && box.x < 0; ++x) {
        UINT flags = 0;
        const POINT pt = {x, (rc.top + rc.bottom) / 2};
        if (row->HitTest(pt, &flags) == 0 && (flags & CListImageTextElementUI::kHitCheckBox)) box = pt;
    }
    ASSERT_GE(box.x, 0) << "no check box";
    MouseClick(run.hwnd, box.x + 2, box.y);
    run.ExpectTheEnd();
    if (run.does == TDoes::kNothing) {
        EXPECT_TRUE(row->IsChecked(0));
    }
}

// A double click on a row: "list_item_dbclick" with the column under it.
void ListImageDoubleClick(CCaseRun& run)
{
    CListImageTextElementUI* row = AddImageTextRows(run);
    run.Open();
    run.ActOnNotify(L"list_item_dbclick", row);
    DoubleClickOn(run, row);
    run.ExpectTheEnd();
}

// A header item's separator dragged: "headerwidthchanged" as the mouse
// lets go.
void HeaderWidthChanged(CCaseRun& run)
{
    CListUI* list = AddListOfRows(run);
    CListHeaderItemUI* column =
        run.Add<CListHeaderItemUI>(L"H0", L"width=\"100\" height=\"20\" text=\"H0\" dragable=\"true\"", list);
    run.Add<CListHeaderItemUI>(L"H1", L"width=\"80\" height=\"20\" text=\"H1\"", list);
    run.SetSender(column);
    run.Open();
    run.ActOnNotify(L"headerwidthchanged", column);
    const RECT grip = column->GetThumbRect();
    const POINT at = Centre(grip);
    MouseDown(run.hwnd, at.x, at.y);
    MouseMove(run.hwnd, at.x + 20, at.y);
    MouseUp(run.hwnd, at.x + 20, at.y);
    run.ExpectTheEnd();
}

// A tree node reports "itemrclick" as the right button presses it.
void TreeNodeRightClick(CCaseRun& run)
{
    CTreeNodeUI* nodes[2] = {};
    CTreeViewUI* tree = AddTreeOfTwo(run, nodes);
    run.SetSender(nodes[0], tree);
    run.Open();
    run.ActOnNotify(L"itemrclick", nodes[0]);
    RightClickOn(run, nodes[0]->GetItemButton());
    run.ExpectTheEnd();
}

} // namespace

const std::vector<TCallOut>& ListCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"ListItemSelect", ListItemSelect, kScrolls, nullptr, nullptr},
        {"ListItemClick", ListItemClick, kScrolls, nullptr, "a row is pressed by the mouse alone"},
        {"ListItemActivate", ListItemActivate, kScrolls, nullptr, nullptr},
        {"ListTextItemClick", ListTextItemClick, kNoTrait, nullptr, "a row is pressed by the mouse alone"},
        {"ListTextLink", ListTextLink, kNoTrait, nullptr, "only the mouse makes it"},
        {"ListContainerItemClick", ListContainerItemClick, kNoTrait, nullptr, "a row is pressed by the mouse alone"},
        {"ListImageCheck", ListImageCheck, kNoTrait, nullptr, "only the mouse makes it"},
        {"ListImageDoubleClick", ListImageDoubleClick, kNoTrait, nullptr, "only the mouse makes it"},
        {"HeaderClick", HeaderClick, kScrolls, nullptr, "a header item is pressed by the mouse alone"},
        {"HeaderWidthChanged", HeaderWidthChanged, kScrolls, nullptr, "only the mouse drags a header item"},
        {"TreeNodeDoubleClick", TreeNodeDoubleClick, kNoTrait, nullptr, "only the mouse makes it"},
        {"TreeNodeRightClick", TreeNodeRightClick, kNoTrait, nullptr, "only the mouse makes it"},
        {"TreeChildChecked", TreeChildChecked, kNoTrait, nullptr, nullptr},
    };
    return rows;
}
