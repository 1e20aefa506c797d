/*
 * Implements a list row that is also a node of a tree. The tree view shows the nodes as a flat run
 * of rows, while each node keeps its direct children in m_aTreeNodes and a pointer to its parent.
 * Adding and removing must keep child array, parent pointer and view rows in step, and Teardown
 * cuts the links in both directions. Inside the row, a horizontal layout holds the dotted line,
 * folder button, check box and item button, and the width of the dotted line makes the
 * indentation.
 */
#include "Controls/Tree/TreeNodeUI.h"

#include "Utils/UINameCompare.h"

#include <wchar.h>

#include "Controls/CheckBoxUI.h"
#include "Controls/LabelUI.h"
#include "Controls/List/ListSupport.h"
#include "Controls/OptionUI.h"
#include "Controls/Tree/TreeViewUI.h"
#include "Core/DispatchGuard.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

} // namespace

// The argument is ignored; a node gets its parent only through AttachChild.
CTreeNodeUI::CTreeNodeUI(CTreeNodeUI*)
    : m_bIsVisable(true), m_bIsCheckBox(false), m_dwItemTextColor(0), m_dwItemHotTextColor(0),
      m_dwSelItemTextColor(0), m_dwSelItemHotTextColor(0), m_pTreeView(nullptr), m_pParentTreeNode(nullptr)
{
    m_pHoriz = new CHorizontalLayoutUI;
    m_pDottedLine = new CLabelUI;
    m_pFolderButton = new CCheckBoxUI;
    m_pCheckBox = new CCheckBoxUI;
    m_pItemButton = new COptionUI;

    SetFixedHeight(18);
    m_pDottedLine->SetFixedWidth(2);
    m_pDottedLine->SetVisible(false);
    // Both box widths are read from the row height, so SetFixedHeight has to come first.
    m_pFolderButton->SetFixedWidth(GetFixedHeight());
    m_pCheckBox->SetFixedWidth(GetFixedHeight());
    m_pCheckBox->SetVisible(false);
    m_pItemButton->SetAttribute(L"align", L"left");
    // Mouse input reaches the row, which selects and folds.
    m_pItemButton->SetMouseEnabled(false);

    m_pHoriz->Add(m_pDottedLine);
    m_pHoriz->Add(m_pFolderButton);
    m_pHoriz->Add(m_pCheckBox);
    m_pHoriz->Add(m_pItemButton);
    CListContainerElementUI::Add(m_pHoriz);
}

CTreeNodeUI::~CTreeNodeUI() { TeardownBeforeDelete(); }

void CTreeNodeUI::Teardown()
{
    // No node keeps a pointer to this one once it has ended.
    if (m_pParentTreeNode) m_pParentTreeNode->ForgetChild(this);
    m_pParentTreeNode = nullptr;
    // The loop runs over a copy and the member is emptied first, so nothing that happens while a
    // child is destroyed can disturb the iteration, and a second run finds no children left.
    const CUIPtrArray children(m_aTreeNodes);
    m_aTreeNodes.Empty();
    for (int i = 0; i < children.GetSize(); ++i) {
        CTreeNodeUI* child = static_cast<CTreeNodeUI*>(children.GetAt(i));
        // Cleared before Destroy, otherwise the child's own Teardown would call ForgetChild on
        // this node.
        child->m_pParentTreeNode = nullptr;
        // Children that never reached a view belong to nobody else.
        if (!m_pTreeView) Destroy(child);
    }
    CListContainerElementUI::Teardown();
}

CControlUI* CTreeNodeUI::CreateControl() { return new CTreeNodeUI; }

void* CTreeNodeUI::GetInterface(const wchar_t* name)
{
    if (Is(name, L"TreeNode")) return this;
    return CListContainerElementUI::GetInterface(name);
}

bool CTreeNodeUI::IsNode(CControlUI* control)
{
    // Goes by the exact class name, ignoring case, so a derived class that returns another name
    // does not count as a node here. AddAt and Remove ask GetInterface instead.
    return control && _wcsicmp(control->GetClass(), L"TreeNodeUI") == 0;
}

void CTreeNodeUI::ForgetChild(CTreeNodeUI* child)
{
    const int index = m_aTreeNodes.Find(child);
    if (index >= 0) m_aTreeNodes.Remove(index);
}

void CTreeNodeUI::SetItemButtonColor(DWORD color)
{
    m_pItemButton->SetTextColor(color);
    m_pItemButton->Invalidate();
}

void CTreeNodeUI::DoEvent(TControlEvent& event)
{
    const bool mouseEvent = event.Type >= UIEVT_MOUSE_FIRST && event.Type <= UIEVT_MOUSE_LAST;
    if (mouseEvent && !IsMouseEnabled()) {
        if (m_state.owner)
            m_state.owner->DoEvent(event);
        else
            CContainerUI::DoEvent(event);
        return;
    }
    // Set up before the base class sees the event, because handlers running inside that call may
    // already destroy the node or its window.
    CDispatchGuard guard(m_pManager, this);
    CListContainerElementUI::DoEvent(event);
    if (guard.AnyGone()) return;

    switch (event.Type) {
    case UIEVT_RBUTTONDOWN:
        if (IsEnabled() && m_pManager) m_pManager->SendNotify(this, L"itemrclick");
        break;
    case UIEVT_DBLCLICK:
        if (IsEnabled() && m_pManager) {
            m_pManager->SendNotify(this, L"itemdbclick");
            if (!guard.AnyGone()) Invalidate();
        }
        break;
    case UIEVT_MOUSEENTER:
        // A selected row without a hot colour of its own, marked by 0, takes the ordinary hot
        // colour.
        if (!IsEnabled())
            SetItemButtonColor(m_pItemButton->GetDisabledTextColor());
        else if (IsSelected() && m_dwSelItemHotTextColor != 0)
            SetItemButtonColor(m_dwSelItemHotTextColor);
        else
            SetItemButtonColor(m_dwItemHotTextColor);
        break;
    case UIEVT_MOUSELEAVE:
        if (!IsEnabled())
            SetItemButtonColor(m_pItemButton->GetDisabledTextColor());
        else if (!IsSelected())
            SetItemButtonColor(m_dwItemTextColor);
        else if (m_dwSelItemTextColor != 0)
            SetItemButtonColor(m_dwSelItemTextColor);
        break;
    default:
        break;
    }
}

void CTreeNodeUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // The names ending in "attr" pass a whole attribute list to one inner part, which lets a skin
    // style parts it cannot reach as separate controls.
    if (Is(name, L"text"))
        m_pItemButton->SetText(value);
    else if (Is(name, L"horizattr"))
        m_pHoriz->ApplyAttributeList(value);
    else if (Is(name, L"dotlineattr"))
        m_pDottedLine->ApplyAttributeList(value);
    else if (Is(name, L"folderattr"))
        m_pFolderButton->ApplyAttributeList(value);
    else if (Is(name, L"checkboxattr"))
        m_pCheckBox->ApplyAttributeList(value);
    else if (Is(name, L"itemattr"))
        m_pItemButton->ApplyAttributeList(value);
    else if (Is(name, L"itemtextcolor"))
        SetItemTextColor(CListSupport::ParseColor(value));
    else if (Is(name, L"itemhottextcolor"))
        SetItemHotTextColor(CListSupport::ParseColor(value));
    else if (Is(name, L"selitemtextcolor"))
        SetSelItemTextColor(CListSupport::ParseColor(value));
    else if (Is(name, L"selitemhottextcolor"))
        SetSelItemHotTextColor(CListSupport::ParseColor(value));
    else
        CListContainerElementUI::SetAttribute(name, value);
}

bool CTreeNodeUI::Add(CControlUI* control)
{
    // Nodes become children in the tree; other controls are placed inside this row.
    if (IsNode(control)) return AddChildNode(control);
    return CListContainerElementUI::Add(control);
}

bool CTreeNodeUI::AddAt(CControlUI* control, int index)
{
    CTreeNodeUI* child = control ? static_cast<CTreeNodeUI*>(control->GetInterface(L"TreeNode")) : nullptr;
    if (!child) return false;
    // An index outside the present children appends instead of failing.
    if (index < 0 || index >= m_aTreeNodes.GetSize()) return AddChildNode(child);
    CTreeNodeUI* before = GetChildNode(index);
    AttachChild(child);
    if (m_pTreeView && !m_pTreeView->AddAt(child, before)) {
        child->m_pParentTreeNode = nullptr;
        return false;
    }
    // The array changes only after the view has accepted the row, so a refusal leaves the list of
    // children as it was.
    m_aTreeNodes.InsertAt(index, child);
    return true;
}

bool CTreeNodeUI::Remove(CControlUI* control)
{
    CTreeNodeUI* child = control ? static_cast<CTreeNodeUI*>(control->GetInterface(L"TreeNode")) : nullptr;
    // Only a direct child is accepted. Its branch is then emptied from the bottom up: removing A,
    // with child B and grandchild C, first calls A's Remove for B, which in turn removes C.
    if (!child || m_aTreeNodes.Find(child) < 0) return false;
    while (child->GetCountChild() > 0) child->Remove(child->GetChildNode(0));
    // Unlinked before the node is given up, so that no pointer to it stays here and its Teardown
    // has no parent to call back. After the view or Destroy has had it, child must not be used.
    ForgetChild(child);
    child->m_pParentTreeNode = nullptr;
    if (m_pTreeView)
        m_pTreeView->Remove(child);
    else
        Destroy(child);
    return true;
}

bool CTreeNodeUI::AddChildNode(CControlUI* control)
{
    if (!IsNode(control)) return false;
    CTreeNodeUI* child = static_cast<CTreeNodeUI*>(control);
    AttachChild(child);
    if (m_pTreeView) {
        // Rows of a branch lie together, so the new row goes after the deepest last descendant. If
        // this node is row 3, its child row 4 and that one's child row 5, the new child becomes
        // row 6; without children it becomes row 4.
        CTreeNodeUI* last = m_aTreeNodes.IsEmpty() ? this : GetChildNode(m_aTreeNodes.GetSize() - 1)->GetDeepestLastNode();
        // The child follows the node's whole branch, also at the end of the view.
        if (m_pTreeView->InsertBranch(child, last->GetRowIndex() + 1) < 0) {
            child->m_pParentTreeNode = nullptr;
            return false;
        }
    }
    m_aTreeNodes.Add(child);
    return true;
}

CTreeNodeUI* CTreeNodeUI::AttachChild(CTreeNodeUI* child)
{
    child->m_pDottedLine->SetVisible(true);
    // Each level is 16 wider than its parent: from a root at 2, children get 18 and grandchildren
    // 34. The parent's width is read at this moment, so it should be set beforehand.
    child->m_pDottedLine->SetFixedWidth(m_pDottedLine->GetFixedWidth() + 16);
    child->m_pParentTreeNode = this;
    child->m_pItemButton->SetGroup(m_pItemButton->GetGroup());
    // May be null: a child of a node outside any view is outside too, and Teardown or Remove then
    // destroys it directly.
    child->m_pTreeView = m_pTreeView;
    return child;
}

CUIPtrArray CTreeNodeUI::GetChildNodes() const
{
    // Callers get their own array, so they can add or remove children while walking it; the nodes
    // themselves are not copied.
    CUIPtrArray copy;
    for (int i = 0; i < m_aTreeNodes.GetSize(); ++i) copy.Add(m_aTreeNodes.GetAt(i));
    return copy;
}

CTreeNodeUI* CTreeNodeUI::GetDeepestLastNode()
{
    if (m_aTreeNodes.IsEmpty()) return this;
    return GetChildNode(m_aTreeNodes.GetSize() - 1)->GetDeepestLastNode();
}

int CTreeNodeUI::GetRowIndex() const
{
    if (!m_pTreeView) return -1;
    // A linear search through the view, so each appended child costs a scan. The result is -1
    // without a view or when the node is not among its rows.
    for (int i = 0; i < m_pTreeView->GetCount(); ++i)
        if (m_pTreeView->GetItemAt(i) == this) return i;
    return -1;
}

CUIString CTreeNodeUI::GetItemText() const { return m_pItemButton->GetText(); }

bool CTreeNodeUI::Select(bool select)
{
    CDispatchGuard guard(m_pManager, this);
    const bool enabled = CListSupport::SelectRow(this, m_state, select);
    // Only the local result is used once the node may be gone.
    if (guard.AnyGone()) return enabled;
    // Takes the state the row really ended up with, which need not be the one asked for.
    SetItemButtonColor(m_state.selected ? m_dwSelItemTextColor : m_dwItemTextColor);
    return enabled;
}

void CTreeNodeUI::SetItemTextColor(DWORD color)
{
    m_dwItemTextColor = color;
    // This colour reaches the button at once, even on a selected row. The other three setters only
    // store theirs, to be applied by the next matching enter, leave or selection.
    SetItemButtonColor(color);
}

void CTreeNodeUI::SetItemHotTextColor(DWORD color)
{
    m_dwItemHotTextColor = color;
    Invalidate();
}

void CTreeNodeUI::SetSelItemTextColor(DWORD color)
{
    m_dwSelItemTextColor = color;
    Invalidate();
}

void CTreeNodeUI::SetSelItemHotTextColor(DWORD color)
{
    m_dwSelItemHotTextColor = color;
    Invalidate();
}

} // namespace SkinUI
