#pragma once
// One row of a tree view: a container row holding a horizontal layout with
// the dotted line (the indent), the folder button (selected = folded), the
// check box and the item button that shows the node's text. A node records
// its direct child nodes in display order; the tree view's list owns every
// row, so a node only points at its children and its parent.
#include "Controls/List/ListContainerElementUI.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CCheckBoxUI;
class CHorizontalLayoutUI;
class CLabelUI;
class COptionUI;
class CTreeViewUI;

class CTreeNodeUI : public CListContainerElementUI {
public:
    // The parent argument is not used: nodes are nested by adding them.
    explicit CTreeNodeUI(CTreeNodeUI* parent = nullptr);
    ~CTreeNodeUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"TreeNodeUI"; }
    void* GetInterface(const wchar_t* name) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // A tree node goes to the child nodes; any other control becomes an
    // ordinary child of the row.
    bool Add(CControlUI* control) override;
    // Inserts a child node before the child node at `index`; any other
    // index appends it after the node's whole branch.
    bool AddAt(CControlUI* control, int index) override;
    // Removes a direct child node with its whole branch.
    bool Remove(CControlUI* control) override;

    bool Select(bool select = true) override;

    bool AddChildNode(CControlUI* control);
    CTreeNodeUI* GetParentNode() const { return m_pParentTreeNode; }
    int GetCountChild() const { return m_aTreeNodes.GetSize(); }
    CTreeNodeUI* GetChildNode(int index) const { return static_cast<CTreeNodeUI*>(m_aTreeNodes.GetAt(index)); }
    CUIPtrArray GetChildNodes() const;
    // This node, or the last node of its branch in display order.
    CTreeNodeUI* GetDeepestLastNode();
    // The node's row in its view; -1 without a view.
    int GetRowIndex() const;
    CUIString GetItemText() const;

    CTreeViewUI* GetTreeView() const { return m_pTreeView; }
    void SetTreeView(CTreeViewUI* view) { m_pTreeView = view; }
    // True while the children are shown (the folder button not selected).
    bool IsNodeExpanded() const { return m_bIsVisable; }
    void SetNodeExpanded(bool expanded) { m_bIsVisable = expanded; }

    CHorizontalLayoutUI* GetTreeNodeHoriznotal() const { return m_pHoriz; }
    CLabelUI* GetDottedLine() const { return m_pDottedLine; }
    CCheckBoxUI* GetFolderButton() const { return m_pFolderButton; }
    CCheckBoxUI* GetCheckBox() const { return m_pCheckBox; }
    COptionUI* GetItemButton() const { return m_pItemButton; }

    void SetItemTextColor(DWORD color);
    DWORD GetItemTextColor() const { return m_dwItemTextColor; }
    void SetItemHotTextColor(DWORD color);
    DWORD GetItemHotTextColor() const { return m_dwItemHotTextColor; }
    void SetSelItemTextColor(DWORD color);
    DWORD GetSelItemTextColor() const { return m_dwSelItemTextColor; }
    void SetSelItemHotTextColor(DWORD color);
    DWORD GetSelItemHotTextColor() const { return m_dwSelItemHotTextColor; }

protected:
    // Leaves the parent node and the child nodes (ending the ones that never
    // reached a view), then the row.
    void Teardown() override;

private:
    // Indents the child one level below this node and gives it this node's
    // parent link, option group and view.
    CTreeNodeUI* AttachChild(CTreeNodeUI* child);
    // The child leaves the child nodes (no view work).
    void ForgetChild(CTreeNodeUI* child);
    static bool IsNode(CControlUI* control);
    void SetItemButtonColor(DWORD color);

    bool m_bIsVisable;
    bool m_bIsCheckBox;
    DWORD m_dwItemTextColor;
    DWORD m_dwItemHotTextColor;
    DWORD m_dwSelItemTextColor;
    DWORD m_dwSelItemHotTextColor;
    CTreeViewUI* m_pTreeView;
    CHorizontalLayoutUI* m_pHoriz;
    CLabelUI* m_pDottedLine;
    CCheckBoxUI* m_pFolderButton;
    CCheckBoxUI* m_pCheckBox;
    COptionUI* m_pItemButton;
    CTreeNodeUI* m_pParentTreeNode;
    CUIPtrArray m_aTreeNodes;

    friend class CTreeViewUI;
};

} // namespace SkinUI
