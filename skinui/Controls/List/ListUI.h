#pragma once
// The list: a vertical layout holding a header row (CListHeaderUI, child 0)
// and a scrolling body (CListBodyUI, child 1) with the rows. Controls added
// to the list are routed: a header to the list itself, a header item to the
// header, anything else to the body as a row. Rows answer "ListItem"; the
// list numbers them, keeps the indexes of the selected ones in the order
// they were selected, and moves the selection by keys and the wheel. Every
// row paints with the list's shared row style, whose column rectangles
// follow the header items.
//   ListUI.cpp            construction, interfaces, routing of children
//   ListUISelection.cpp   selection, expansion, scrolling a row into view
//   ListUIInput.cpp       keys and the wheel
//   ListUILayout.cpp      column geometry, forwarded scroll operations
//   ListUIAttributes.cpp  skin attributes
#include "Controls/List/ListInterfaces.h"
#include "Controls/List/ListItemStyle.h"
#include "Core/VerticalLayoutUI.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CListBodyUI;
class CListHeaderUI;

class CListUI : public CVerticalLayoutUI, public IListUI {
public:
    CListUI();
    ~CListUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ListUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    int GetChildPadding() const override;
    void SetChildPadding(int padding) override;

    // Rows (body), header items (header) and headers (the list itself).
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // The list never scrolls itself: these are the body's.
    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE pos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void HomeLeft() override;
    void EndRight() override;
    void EnableScrollBar(bool vertical = true, bool horizontal = false) override;
    CScrollBarUI* GetVerticalScrollBar() const override;
    CScrollBarUI* GetHorizontalScrollBar() const override;

    // IListOwnerUI
    TListItemStyle* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override;
    bool SelectItem(int index, bool takeFocus = false) override;

    // IListUI
    CListHeaderUI* GetHeader() const override { return m_pHeader; }
    CContainerUI* GetList() const override;
    IListTextCallback* GetTextCallback() const override { return m_pCallback; }
    void SetTextCallback(IListTextCallback* callback) override { m_pCallback = callback; }
    bool ExpandItem(int index, bool expand = true) override;
    int GetExpandedItem() const override { return m_iExpandedItem; }
    bool SelectMultiItem(int index, bool takeFocus = false) override;
    void SetSingleSelect(bool single) override;
    bool GetSingleSelect() const override { return m_bSingleSelect; }
    bool UnSelectItem(int index) override;
    void SelectAllItems() override;
    void UnSelectAllItems() override;
    int GetSelectItemCount() const override { return m_aSelItems.GetSize(); }
    int GetNextSelItem(int start) const override;

    bool IsScrollSelect() const { return m_bScrollSelect; }
    void SetScrollSelect(bool scrollSelect) { m_bScrollSelect = scrollSelect; }
    // Scrolls the body so that the row at `index` is inside its view.
    void EnsureVisible(int index);
    // The header's item count, at most kListMaxColumns, into the row style.
    void RefreshColumnCount();
    // Called by the list's header after it laid itself out.
    void HeaderLaidOut(CListHeaderUI* header);

protected:
    bool m_bScrollSelect;
    bool m_bSingleSelect;
    // Row indexes, stored as pointer-sized values.
    CUIPtrArray m_aSelItems;
    int m_iExpandedItem;
    IListTextCallback* m_pCallback;
    CListBodyUI* m_pList;
    CListHeaderUI* m_pHeader;
    TListItemStyle m_ListInfo;

private:
    enum Route { ROUTE_HEADER, ROUTE_COLUMN, ROUTE_ROW };
    static Route RouteOf(CControlUI* control);
    bool AddHeader(CControlUI* header);
    // Gives a row its owner and index (rows that answer "ListItem" only).
    void AdoptRow(CControlUI* row, int index);
    // Every row from `first` to `last` learns its index again.
    void Renumber(int first, int last);
    // The selection after the row at `index` is gone: its entry leaves and
    // the entries of the rows below it move up by one.
    void ForgetRemovedRow(int index);
    // Entries of rows that are gone, hidden, disabled or no longer selected.
    void DropStaleEntries();
    static int EntryAt(const CUIPtrArray& entries, int i);
    static void* EntryOf(int index);
    // The row at an index as a selectable list item: present, visible,
    // enabled and answering "ListItem"; null otherwise.
    IListItemUI* SelectableRow(int index) const;
    // The row's Select (true), during which a row that calls back into
    // SelectItem for itself is answered at once.
    bool SelectRow(IListItemUI* row, int index);
    // Appends, scrolls into view, takes the focus and sends "itemselect".
    bool FinishSelect(int index, bool takeFocus);
    // The header's items made visible for a layout while the header is
    // hidden, and hidden again afterwards.
    void ShowHiddenHeaderItems(bool show);

    // The header's items' rectangles into the row style (shifted by the
    // body's horizontal scroll position).
    void CopyColumnRects();
    // Moves every visible header item left by dx (none for 0) and takes its
    // rectangle into the row style. False when a handler of an item's
    // placing ended the list or the window.
    bool MoveColumns(int dx);

    // The row whose Select (true) the list is running, -1 for none.
    int m_iSelecting;
    // True while the list lays out its header itself.
    bool m_bLayingOut;

    friend class CListBodyUI;
};

} // namespace SkinUI
