// CDialogBuilder: tree nodes, which nest by being added to their parent node
// and reach the tree view with their whole branch.
#include "Core/DialogBuilder.h"

#include <wchar.h>

#include "Controls/Tree/TreeNodeUI.h"
#include "Controls/Tree/TreeViewUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

// The match is exact and case-sensitive.
bool CDialogBuilder::IsTreeNode(const wchar_t* name) { return wcscmp(name, L"TreeNode") == 0; }

ISkinWalkSink::TStep CDialogBuilder::OpenTreeNode(CXmlNode& node, CControlUI* parent, CControlUI*& built)
{
    // A null parentNode means no parent tree node: the new node then stays unattached until
    // CloseTreeNode.
    CTreeNodeUI* parentNode = static_cast<CTreeNodeUI*>(parent->GetInterface(L"TreeNode"));
    CTreeNodeUI* treeNode = new CTreeNodeUI;
    if (parentNode && !parentNode->Add(treeNode)) {
        // A refused node has no owner yet, so it is freed here and built stays unset.
        CControlUI::Destroy(treeNode);
        return STEP_SKIPPED;
    }
    if (m_pManager) {
        treeNode->SetManager(m_pManager, nullptr, false);
        const wchar_t* defaults = m_pManager->GetDefaultAttributes(L"TreeNode");
        // Defaults go in before the element's own attributes, so that an own value is set last and
        // overrides the default.
        if (defaults) treeNode->ApplyAttributeList(defaults);
    }
    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) treeNode->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    built = treeNode;
    return STEP_BUILT;
}

ISkinWalkSink::TStep CDialogBuilder::CloseTreeNode(CControlUI* parent, CControlUI* treeNode)
{
    // OpenTreeNode has already added the node to a parent node; adding it again here would attach
    // it twice.
    if (parent->GetInterface(L"TreeNode")) return STEP_BUILT;
    CTreeViewUI* view = static_cast<CTreeViewUI*>(parent->GetInterface(L"TreeView"));
    if (!view) {
        CControlUI::Destroy(treeNode);
        return STEP_END_LEVEL;
    }
    // A node the view refuses is freed, yet the step still counts as built, so one refusal does
    // not end the level.
    if (!view->Add(static_cast<CTreeNodeUI*>(treeNode))) CControlUI::Destroy(treeNode);
    return STEP_BUILT;
}

// The parent alone decides, since a node opened under another node was added to it by
// OpenTreeNode.
bool CDialogBuilder::IsAttachedTreeNode(CControlUI* parent, CControlUI*) { return parent->GetInterface(L"TreeNode"); }

bool CDialogBuilder::AddToTreeNode(CControlUI* parent, CControlUI* control)
{
    CTreeNodeUI* treeNode = static_cast<CTreeNodeUI*>(parent->GetInterface(L"TreeNode"));
    if (!treeNode) return false;
    treeNode->GetTreeNodeHoriznotal()->Add(control);
    return true;
}

} // namespace SkinUI
