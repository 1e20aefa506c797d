// CDialogBuilder: tree nodes, which nest by being added to their parent node
// and reach the tree view with their whole branch.
#include "Core/DialogBuilder.h"

#include <wchar.h>

#include "Controls/Tree/TreeNodeUI.h"
#include "Controls/Tree/TreeViewUI.h"
#include "Core/HorizontalLayoutUI.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

bool CDialogBuilder::BuildTreeNode(CXmlNode& node, CControlUI* parent, CPaintManagerUI* manager)
{
    CTreeNodeUI* parentNode = static_cast<CTreeNodeUI*>(parent->GetInterface(L"TreeNode"));
    CTreeNodeUI* treeNode = new CTreeNodeUI;
    if (parentNode && !parentNode->Add(treeNode)) {
        delete treeNode;
        return true;
    }
    if (manager) {
        treeNode->SetManager(manager, nullptr, false);
        const wchar_t* defaults = manager->GetDefaultAttributes(L"TreeNode");
        if (defaults) treeNode->ApplyAttributeList(defaults);
    }
    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) treeNode->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    if (node.GetChild().IsValid()) Parse(&node, treeNode, manager);
    if (parentNode) return true;

    CTreeViewUI* view = static_cast<CTreeViewUI*>(parent->GetInterface(L"TreeView"));
    if (!view) {
        delete treeNode;
        return false;
    }
    if (!view->Add(treeNode)) delete treeNode;
    return true;
}

bool CDialogBuilder::AddToTreeNode(CControlUI* parent, CControlUI* control)
{
    CTreeNodeUI* treeNode = static_cast<CTreeNodeUI*>(parent->GetInterface(L"TreeNode"));
    if (!treeNode) return false;
    treeNode->GetTreeNodeHoriznotal()->Add(control);
    return true;
}

} // namespace SkinUI
