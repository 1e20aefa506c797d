#pragma once
// A list whose rows are the tree nodes of every level in one flat sequence,
// each parent before its descendants. Folding a branch hides its rows; the
// folder buttons, check boxes and double clicks of the nodes are handled
// here through delegates on the nodes and their buttons.
#include "Controls/List/ListUI.h"
#include "Core/UIInterfaces.h"

namespace SkinUI {

class CTreeNodeUI;

class CTreeViewUI : public CListUI, public INotifyUI {
public:
    CTreeViewUI();
    ~CTreeViewUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"TreeViewUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    // Removes the node at the row with its whole branch.
    bool RemoveAt(int index) override;

    using CListUI::Add;
    using CListUI::AddAt;
    using CListUI::Remove;
    // Appends the node and, after it, its whole branch in pre-order.
    virtual bool Add(CTreeNodeUI* node);
    // Inserts the node (and its branch) before the row at `index`; -1 for a
    // control that is not a node or an index that names no row. Else the
    // row after the inserted branch.
    virtual long AddAt(CTreeNodeUI* node, int index);
    virtual bool AddAt(CTreeNodeUI* node, CTreeNodeUI* before);
    // Removes the node's branch, then the node's row.
    virtual bool Remove(CTreeNodeUI* node);
    virtual bool OnCheckBoxNotify(TNotifyMsg* msg, long param);
    virtual bool OnFolderButtonNotify(TNotifyMsg* msg, long param);
    virtual bool OnNodeDoubleClick(TNotifyMsg* msg, long param);
    virtual bool CheckDescendants(bool checked, CTreeNodeUI* node);
    virtual void ShowDescendants(bool show, CTreeNodeUI* node);
    virtual void SetFolderButtonsVisible(bool visible);
    virtual bool GetFolderButtonsVisible() const { return m_bVisibleFolderBtn; }
    virtual void SetCheckBoxesVisible(bool visible);
    virtual bool GetCheckBoxesVisible() const { return m_bVisibleCheckBtn; }
    virtual void SetNodeMinWidth(UINT width);
    virtual UINT GetNodeMinWidth() const { return m_uItemMinWidth; }
    virtual void SetNodeTextColor(DWORD color);
    virtual void SetNodeHotTextColor(DWORD color);
    virtual void SetSelNodeTextColor(DWORD color);
    virtual void SetSelNodeHotTextColor(DWORD color);

    void Notify(TNotifyMsg&) override {}

    // Inserts the node and its branch at `index` (the end of the view
    // included); the row after the branch, or -1.
    long InsertBranch(CTreeNodeUI* node, int index);

private:
    static CTreeNodeUI* NodeOf(CControlUI* control);
    // The delegates, button visibility and minimum width every new row gets.
    void PrepareNode(CTreeNodeUI* node);

    UINT m_uItemMinWidth;
    bool m_bVisibleFolderBtn;
    bool m_bVisibleCheckBtn;
};

} // namespace SkinUI
