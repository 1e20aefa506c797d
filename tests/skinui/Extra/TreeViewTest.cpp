// The tree view built from a skin with nested nodes and driven by real
// input: branches in pre-order, folding by double click and by the folder
// button, check boxes that check the branch, the selected node's text
// colour, and nodes added and removed at run time. Screenshots:
// tree_view.png, tree_folded.png.
#include "ExtraTestSupport.h"
#include "SkinUITestSupport.h"

#include "Controls/CheckBoxUI.h"
#include "Controls/OptionUI.h"
#include "Controls/Tree/TreeNodeUI.h"
#include "Controls/Tree/TreeViewUI.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const COLORREF kFolded = RGB(0, 0, 200);
const COLORREF kUnfolded = RGB(0, 170, 0);
const COLORREF kChecked = RGB(220, 0, 0);
const COLORREF kUnchecked = RGB(200, 200, 200);
const COLORREF kSelectedText = RGB(200, 0, 0);

struct TreeWindow {
    CHookedWindow window;
    CTreeViewUI* tree = nullptr;
    CTreeNodeUI* Node(const wchar_t* name) { return static_cast<CTreeNodeUI*>(window.pm.FindControl(name)); }
};

std::wstring Image(const std::wstring& path) { return L"file=&apos;" + path + L"&apos;"; }

bool OpenTree(TreeWindow& w, const ScratchFolder& folder)
{
    const std::wstring folderAttr = L"folderattr=\"normalimage=&quot;" + Image(WriteSolidPng(folder, L"open.png", kUnfolded)) +
                                    L"&quot; selectedimage=&quot;" + Image(WriteSolidPng(folder, L"fold.png", kFolded)) +
                                    L"&quot;\" ";
    const std::wstring checkAttr = L"checkboxattr=\"normalimage=&quot;" +
                                   Image(WriteSolidPng(folder, L"off.png", kUnchecked)) + L"&quot; selectedimage=&quot;" +
                                   Image(WriteSolidPng(folder, L"on.png", kChecked)) + L"&quot;\" ";
    auto node = [&](const wchar_t* name, const wchar_t* text) {
        return L"<TreeNode name=\"" + std::wstring(name) + L"\" text=\"" + text + L"\" " + folderAttr + checkAttr +
               L"itemattr=\"textcolor=&quot;#FF000000&quot;\" ";
    };
    const std::wstring xml = L"<Window><VerticalLayout bkcolor=\"#FFFFFFFF\">"
                             L"<TreeView name=\"tree\" float=\"true\" pos=\"10,10,390,290\" bkcolor=\"#FFFFFFFF\" "
                             L"visiblecheckbtn=\"true\" itemselectedbkcolor=\"#FFDDEEFF\">" +
                             node(L"a", L"Fruit") + L">" + node(L"a1", L"Apple") + L"/>" + node(L"a2", L"Pear") + L">" +
                             node(L"a21", L"Nashi") + L"/></TreeNode></TreeNode>" + node(L"b", L"Vegetables") + L">" +
                             node(L"b1", L"Leek") + L"/></TreeNode>" +
                             L"</TreeView></VerticalLayout></Window>";
    if (!OpenSkin(w.window, xml)) return false;
    w.tree = static_cast<CTreeViewUI*>(w.window.pm.FindControl(L"tree"));
    if (w.tree) w.tree->SetSelNodeTextColor(0xFFC80000);
    return w.tree != nullptr;
}

std::wstring Rows(CTreeViewUI* tree, bool visibleOnly = false)
{
    std::wstring out;
    for (int i = 0; i < tree->GetCount(); ++i) {
        CControlUI* row = tree->GetItemAt(i);
        if (visibleOnly && !row->IsVisible()) continue;
        out += std::wstring(row->GetName().GetData()) + L" ";
    }
    return out;
}

POINT Centre(CControlUI* c)
{
    const RECT rc = c->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

} // namespace

TEST(TreeViewTest, NestedNodesFoldAndCheckUnderRealInput)
{
    ScratchFolder folder("treetest");
    TreeWindow w;
    ASSERT_TRUE(OpenTree(w, folder));
    HWND hWnd = w.window.GetHWND();
    EXPECT_EQ(Rows(w.tree), L"a a1 a2 a21 b b1 ");
    // Each level is indented 16 pixels more than its parent.
    EXPECT_EQ(w.Node(L"a21")->GetFolderButton()->GetPos().left - w.Node(L"a2")->GetFolderButton()->GetPos().left, 16);
    SaveScreenshot(hWnd, L"tree_view.png");
    POINT p = Centre(w.Node(L"a")->GetFolderButton());
    EXPECT_TRUE(ColorNear(w.window.PixelAt(p.x, p.y), kUnfolded));

    // A double click on a node folds its branch; the window sees no
    // "itemdbclick" (the tree handles it).
    POINT text = Centre(w.Node(L"a")->GetItemButton());
    DoubleClick(hWnd, text.x, text.y);
    EXPECT_TRUE(w.Node(L"a")->GetFolderButton()->IsSelected());
    EXPECT_EQ(Rows(w.tree, true), L"a b b1 ");
    EXPECT_EQ(w.window.CountNotify(L"itemdbclick"), 0);
    p = Centre(w.Node(L"a")->GetFolderButton());
    EXPECT_TRUE(ColorNear(w.window.PixelAt(p.x, p.y), kFolded));
    SaveScreenshot(hWnd, L"tree_folded.png");

    // Folding the inner branch by its button, then unfolding the outer one:
    // the folded inner branch stays hidden.
    DoubleClick(hWnd, text.x, text.y);
    EXPECT_EQ(Rows(w.tree, true), L"a a1 a2 a21 b b1 ");
    p = Centre(w.Node(L"a2")->GetFolderButton());
    ClickAndSettle(hWnd, p.x, p.y);
    EXPECT_EQ(Rows(w.tree, true), L"a a1 a2 b b1 ");
    EXPECT_FALSE(w.Node(L"a2")->IsNodeExpanded());
    DoubleClick(hWnd, text.x, text.y);
    DoubleClick(hWnd, text.x, text.y);
    EXPECT_EQ(Rows(w.tree, true), L"a a1 a2 b b1 ");

    // The check box of a node checks its whole branch; "selectchanged"
    // stays in the tree.
    const int selectChangedBefore = w.window.CountNotify(L"selectchanged");
    p = Centre(w.Node(L"a")->GetCheckBox());
    ClickAndSettle(hWnd, p.x, p.y);
    for (const wchar_t* name : {L"a", L"a1", L"a2", L"a21"}) EXPECT_TRUE(w.Node(name)->GetCheckBox()->IsSelected()) << name;
    EXPECT_FALSE(w.Node(L"b")->GetCheckBox()->IsSelected());
    EXPECT_EQ(w.window.CountNotify(L"selectchanged"), selectChangedBefore);
    p = Centre(w.Node(L"a1")->GetCheckBox());
    EXPECT_TRUE(ColorNear(w.window.PixelAt(p.x, p.y), kChecked));

    // A click selects a node: the list reports it and its text turns to the
    // selected text colour.
    const int selectedBefore = w.window.CountNotify(L"itemselect", L"tree");
    text = Centre(w.Node(L"b")->GetItemButton());
    ClickAndSettle(hWnd, text.x, text.y);
    EXPECT_TRUE(w.Node(L"b")->IsSelected());
    EXPECT_FALSE(w.Node(L"a")->IsSelected());
    EXPECT_EQ(w.window.CountNotify(L"itemselect", L"tree"), selectedBefore + 1);
    const RECT rc = w.Node(L"b")->GetItemButton()->GetPos();
    EXPECT_TRUE(AnyPixel(hWnd, rc, kSelectedText, 40));
    SaveScreenshot(hWnd, L"tree_checked.png");
    w.window.Close();
}

TEST(TreeViewTest, NodesAddedAndRemovedAtRunTime)
{
    ScratchFolder folder("treetest");
    TreeWindow w;
    ASSERT_TRUE(OpenTree(w, folder));

    // A child for the node at the end of the view lands at the end.
    CTreeNodeUI* leaf = new CTreeNodeUI;
    leaf->SetName(L"b2");
    ASSERT_TRUE(w.Node(L"b")->Add(leaf));
    EXPECT_EQ(Rows(w.tree), L"a a1 a2 a21 b b1 b2 ");
    EXPECT_EQ(leaf->GetParentNode(), w.Node(L"b"));
    // A child inserted before the first child of a node.
    CTreeNodeUI* first = new CTreeNodeUI;
    first->SetName(L"a0");
    ASSERT_TRUE(w.Node(L"a")->AddAt(first, 0));
    EXPECT_EQ(Rows(w.tree), L"a a0 a1 a2 a21 b b1 b2 ");
    // The view refuses an index that names no row.
    CTreeNodeUI* stray = new CTreeNodeUI;
    EXPECT_EQ(w.tree->AddAt(stray, w.tree->GetCount()), -1);
    EXPECT_EQ(w.tree->GetCount(), 8);
    delete stray;

    // A row removed from the view by its index: its parent no longer
    // counts it among its children.
    CTreeNodeUI* a2 = w.Node(L"a2");
    ASSERT_TRUE(w.tree->RemoveAt(4));
    EXPECT_EQ(a2->GetCountChild(), 0);
    // A node removed with its branch.
    ASSERT_TRUE(w.tree->Remove(w.Node(L"a")));
    EXPECT_EQ(Rows(w.tree), L"b b1 b2 ");
    // Folding what is left still works.
    CTreeNodeUI* b = static_cast<CTreeNodeUI*>(w.tree->GetItemAt(0));
    w.tree->ShowDescendants(false, b);
    EXPECT_EQ(Rows(w.tree, true), L"b ");

    // "visiblefolderbtn" is on only for the exact "true".
    w.tree->SetAttribute(L"visiblefolderbtn", L"TRUE");
    EXPECT_FALSE(b->GetFolderButton()->IsVisible());
    w.tree->SetAttribute(L"visiblefolderbtn", L"true");
    EXPECT_TRUE(b->GetFolderButton()->IsVisible());
    w.window.Close();
}
