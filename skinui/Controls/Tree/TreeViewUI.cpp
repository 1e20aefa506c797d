/*
 * Turns the parent and child links held by tree nodes into rows of a flat list, and follows those
 * links again to check, show or remove whole branches. PrepareNode hooks a node and its buttons to
 * this view just before the node enters the list; later their notifications come back to the three
 * handlers, which find the node from the sender and pass it to CheckDescendants or
 * ShowDescendants. Links and rows have to agree, so a removal empties the branch and unlinks the
 * node before its row goes. Code called during a walk can end nodes or the view, so walks recheck
 * after such calls.
 */
#include "Controls/Tree/TreeViewUI.h"

#include "Utils/UINameCompare.h"

#include <stdlib.h>
#include <wchar.h>

#include "Controls/CheckBoxUI.h"
#include "Controls/List/ListHeaderUI.h"
#include "Controls/List/ListSupport.h"
#include "Controls/OptionUI.h"
#include "Controls/Tree/TreeNodeUI.h"
#include "Core/ChildWalk.h"
#include "Core/Delegate.h"
#include "Core/DispatchGuard.h"

namespace SkinUI {

namespace {

typedef CDelegate<CTreeViewUI, CTreeViewUI, long> TreeDelegate;

} // namespace

CTreeViewUI::CTreeViewUI() : m_uItemMinWidth(0), m_bVisibleFolderBtn(true), m_bVisibleCheckBtn(false)
{
    // The header row is hidden because a tree shows no columns; a list without a header is
    // accepted.
    if (GetHeader()) GetHeader()->SetVisible(false);
}

CTreeViewUI::~CTreeViewUI() = default;

CControlUI* CTreeViewUI::CreateControl() { return new CTreeViewUI; }

void* CTreeViewUI::GetInterface(const wchar_t* name)
{
    if (Is(name, L"TreeView")) return this;
    return CListUI::GetInterface(name);
}

CTreeNodeUI* CTreeViewUI::NodeOf(CControlUI* control)
{
    // The class name, compared without regard to case, is what permits the cast below. A type
    // derived from CTreeNodeUI that returns another name from GetClass is treated as an ordinary
    // row.
    if (!control || _wcsicmp(control->GetClass(), L"TreeNodeUI") != 0) return nullptr;
    return static_cast<CTreeNodeUI*>(control);
}

// Runs before the list takes the row, so the row enters with its handlers and button visibility in
// place. It dereferences both buttons unchecked, so callers pass the node through NodeOf first.
void CTreeViewUI::PrepareNode(CTreeNodeUI* node)
{
    node->OnNotify.Add(TreeDelegate(this, &CTreeViewUI::OnNodeDoubleClick, L"", 0));
    node->GetFolderButton()->OnNotify.Add(TreeDelegate(this, &CTreeViewUI::OnFolderButtonNotify, L"", 0));
    node->GetCheckBox()->OnNotify.Add(TreeDelegate(this, &CTreeViewUI::OnCheckBoxNotify, L"", 0));
    node->GetFolderButton()->SetVisible(m_bVisibleFolderBtn);
    node->GetCheckBox()->SetVisible(m_bVisibleCheckBtn);
    // Zero means no width was set for the view, and the node then keeps its own minimum.
    if (m_uItemMinWidth > 0) node->SetMinWidth(static_cast<int>(m_uItemMinWidth));
}

bool CTreeViewUI::Add(CTreeNodeUI* node)
{
    if (!NodeOf(node)) return false;
    PrepareNode(node);
    if (!CListUI::Add(node)) return false;
    // Each child is appended through this same method, so its descendants land before its next
    // sibling. The qualified call above reaches the list directly and adds just the one row.
    for (int i = 0; i < node->GetCountChild(); ++i) Add(node->GetChildNode(i));
    node->SetTreeView(this);
    return true;
}

long CTreeViewUI::InsertBranch(CTreeNodeUI* node, int index)
{
    // An index equal to GetCount() is accepted here and appends; AddAt refuses it.
    if (!NodeOf(node) || index < 0 || index > GetCount()) return -1;
    PrepareNode(node);
    if (!CListUI::AddAt(node, index)) return -1;
    node->SetTreeView(this);
    // For a node inserted at 3 with children A (which has one child) and B, A gets row 4, its
    // child 5 and B 6, and the result is 7. A -1 from a child ends the loop and becomes the
    // result, though rows already inserted stay.
    long next = index + 1;
    // The whole branch follows, each child after the branch of the one before.
    for (int i = 0; i < node->GetCountChild() && next >= 0; ++i) next = InsertBranch(node->GetChildNode(i), next);
    return next;
}

long CTreeViewUI::AddAt(CTreeNodeUI* node, int index)
{
    if (!NodeOf(node) || index < 0 || index >= GetCount()) return -1;
    return InsertBranch(node, index);
}

bool CTreeViewUI::AddAt(CTreeNodeUI* node, CTreeNodeUI* before)
{
    if (!node || !before) return false;
    const int index = GetItemIndex(before);
    if (index < 0) return false;
    return AddAt(node, index) >= 0;
}

bool CTreeViewUI::Remove(CTreeNodeUI* node)
{
    if (!NodeOf(node)) return false;
    while (node->GetCountChild() > 0) node->Remove(node->GetChildNode(0));
    // The parent's link goes before the row does, so the parent never lists a node whose row has
    // been removed.
    if (node->m_pParentTreeNode) {
        node->m_pParentTreeNode->ForgetChild(node);
        node->m_pParentTreeNode = nullptr;
    }
    // The index is looked up only now, after the descendants' rows have gone. The qualified call
    // matters: the virtual RemoveAt would find a node at this row and call Remove again without
    // end.
    return CListUI::RemoveAt(GetItemIndex(node));
}

bool CTreeViewUI::RemoveAt(int index)
{
    CControlUI* row = GetItemAt(index);
    if (!row) return false;
    if (CTreeNodeUI* node = NodeOf(row)) return Remove(node);
    return CListUI::RemoveAt(index);
}

bool CTreeViewUI::OnCheckBoxNotify(TNotifyMsg* msg, long)
{
    if (!msg || msg->sType != L"selectchanged") return false;
    CCheckBoxUI* box = static_cast<CCheckBoxUI*>(msg->pSender);
    // The check box sits in the horizontal layout and the layout in the node, so the node is two
    // parents up. A change to that nesting breaks this lookup and the one in OnFolderButtonNotify.
    CControlUI* horiz = box ? box->GetParent() : nullptr;
    CTreeNodeUI* node = horiz ? NodeOf(horiz->GetParent()) : nullptr;
    if (node) CheckDescendants(box->IsSelected(), node);
    return true;
}

bool CTreeViewUI::OnFolderButtonNotify(TNotifyMsg* msg, long)
{
    if (!msg || msg->sType != L"selectchanged") return false;
    CCheckBoxUI* folder = static_cast<CCheckBoxUI*>(msg->pSender);
    CControlUI* horiz = folder ? folder->GetParent() : nullptr;
    CTreeNodeUI* node = horiz ? NodeOf(horiz->GetParent()) : nullptr;
    if (node && !node->IsDestroyed()) {
        // A selected folder button means folded, hence the negation.
        node->SetNodeExpanded(!folder->IsSelected());
        ShowDescendants(node->IsNodeExpanded(), node);
    }
    return true;
}

bool CTreeViewUI::OnNodeDoubleClick(TNotifyMsg* msg, long)
{
    if (!msg || msg->sType != L"itemdbclick") return false;
    CTreeNodeUI* node = NodeOf(msg->pSender);
    if (!node) return true;
    CCheckBoxUI* folder = node->GetFolderButton();
    // The folder button notifies "selectchanged": a handler that ended the
    // node, this view or the window leaves nothing to fold.
    CDispatchGuard guard(m_pManager, this);
    folder->Selected(!folder->IsSelected());
    if (guard.AnyGone() || node->IsDestroyed()) return true;
    // The state is read back from the button, since a handler of its notification may have changed
    // it again.
    node->SetNodeExpanded(!folder->IsSelected());
    ShowDescendants(node->IsNodeExpanded(), node);
    return true;
}

bool CTreeViewUI::CheckDescendants(bool checked, CTreeNodeUI* node)
{
    // Each check box notifies "selectchanged", and hiding takes the focus
    // away: a handler may remove nodes (the walk goes over the nodes there
    // were and passes over the ones that have ended) or end the node, this
    // view or the window (the walk stops; the answer is false).
    CDispatchGuard guard(m_pManager, this);
    // Without a node, the walk covers the node rows of the whole view.
    if (!node) {
        CChildWalk walk(this, static_cast<IContainerUI*>(this));
        while (CControlUI* row = walk.Next())
            if (CTreeNodeUI* rowNode = NodeOf(row)) rowNode->GetCheckBox()->Selected(checked);
        return !guard.AnyGone();
    }
    // A copy is walked because a handler that removes a child would shift the indexes of the
    // node's own list.
    const CUIPtrArray children = node->GetChildNodes();
    for (int i = 0; i < children.GetSize(); ++i) {
        CTreeNodeUI* child = static_cast<CTreeNodeUI*>(children.GetAt(i));
        if (child->IsDestroyed()) continue;
        child->GetCheckBox()->Selected(checked);
        if (guard.AnyGone() || node->IsDestroyed()) return false;
        // A false from a deeper level stops this level too, so the whole walk unwinds.
        if (!child->IsDestroyed() && child->GetCountChild() > 0 && !CheckDescendants(checked, child)) return false;
    }
    return true;
}

void CTreeViewUI::ShowDescendants(bool show, CTreeNodeUI* node)
{
    // As in CheckDescendants.
    CDispatchGuard guard(m_pManager, this);
    // Without a node, each node row gets the same visibility, whatever its folder button says.
    if (!node) {
        CChildWalk walk(this, static_cast<IContainerUI*>(this));
        while (CControlUI* row = walk.Next())
            if (CTreeNodeUI* rowNode = NodeOf(row)) rowNode->SetVisible(show);
        return;
    }
    const CUIPtrArray children = node->GetChildNodes();
    for (int i = 0; i < children.GetSize(); ++i) {
        CTreeNodeUI* child = static_cast<CTreeNodeUI*>(children.GetAt(i));
        if (child->IsDestroyed()) continue;
        child->SetVisible(show);
        if (guard.AnyGone() || node->IsDestroyed()) return;
        // A folded child keeps its descendants hidden when its parent unfolds: with A folded and B
        // beside it, unfolding the parent shows A and B but not the children of A.
        if (!child->IsDestroyed() && child->GetCountChild() > 0 && !child->GetFolderButton()->IsSelected())
            ShowDescendants(show, child);
        // The recursive call returns nothing, so whether the view or node survived it has to be
        // asked again here.
        if (guard.AnyGone() || node->IsDestroyed()) return;
    }
}

void CTreeViewUI::SetFolderButtonsVisible(bool visible)
{
    // Kept for PrepareNode, which applies it to nodes added later; the loop serves the rows
    // already present.
    m_bVisibleFolderBtn = visible;
    for (int i = 0; i < GetCount(); ++i)
        if (CTreeNodeUI* row = NodeOf(GetItemAt(i))) row->GetFolderButton()->SetVisible(visible);
}

void CTreeViewUI::SetCheckBoxesVisible(bool visible)
{
    m_bVisibleCheckBtn = visible;
    for (int i = 0; i < GetCount(); ++i)
        if (CTreeNodeUI* row = NodeOf(GetItemAt(i))) row->GetCheckBox()->SetVisible(visible);
}

void CTreeViewUI::SetNodeMinWidth(UINT width)
{
    m_uItemMinWidth = width;
    // Rows that are not tree nodes get the width too. A width of 0 is applied to present rows,
    // while PrepareNode skips it for new ones.
    for (int i = 0; i < GetCount(); ++i)
        if (CControlUI* row = GetItemAt(i)) row->SetMinWidth(static_cast<int>(width));
    Invalidate();
}

// The colour setters reach only the rows present at the call. The view stores no colour, so a node
// added later keeps its own.
void CTreeViewUI::SetNodeTextColor(DWORD color)
{
    for (int i = 0; i < GetCount(); ++i)
        if (CTreeNodeUI* row = NodeOf(GetItemAt(i))) row->SetItemTextColor(color);
}

void CTreeViewUI::SetNodeHotTextColor(DWORD color)
{
    for (int i = 0; i < GetCount(); ++i)
        if (CTreeNodeUI* row = NodeOf(GetItemAt(i))) row->SetItemHotTextColor(color);
}

void CTreeViewUI::SetSelNodeTextColor(DWORD color)
{
    for (int i = 0; i < GetCount(); ++i)
        if (CTreeNodeUI* row = NodeOf(GetItemAt(i))) row->SetSelItemTextColor(color);
}

void CTreeViewUI::SetSelNodeHotTextColor(DWORD color)
{
    for (int i = 0; i < GetCount(); ++i)
        if (CTreeNodeUI* row = NodeOf(GetItemAt(i))) row->SetSelItemHotTextColor(color);
}

// A name matched here does not reach CListUI as well. The values act on the rows at once, so
// colours set before any node is added have no rows to colour.
void CTreeViewUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Is(name, L"visiblefolderbtn"))
        SetFolderButtonsVisible(CListSupport::IsTrue(value));
    else if (Is(name, L"visiblecheckbtn"))
        SetCheckBoxesVisible(CListSupport::IsTrue(value));
    else if (Is(name, L"itemminwidth"))
        SetNodeMinWidth(static_cast<UINT>(value ? _wtoi(value) : 0));
    else if (Is(name, L"itemtextcolor"))
        SetNodeTextColor(CListSupport::ParseColor(value));
    else if (Is(name, L"itemhottextcolor"))
        SetNodeHotTextColor(CListSupport::ParseColor(value));
    else if (Is(name, L"selitemtextcolor"))
        SetSelNodeTextColor(CListSupport::ParseColor(value));
    else if (Is(name, L"selitemhottextcolor"))
        SetSelNodeHotTextColor(CListSupport::ParseColor(value));
    else
        CListUI::SetAttribute(name, value);
}

} // namespace SkinUI
