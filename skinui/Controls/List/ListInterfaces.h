#pragma once
// The interfaces between a list (or a combo box) and its rows. A row answers
// GetInterface("ListItem") with its IListItemUI; an owner answers
// "IListOwner" with its IListOwnerUI, and a list "IList" with its IListUI.
// Row indexes are positions among the owner's rows.
#include <windows.h>

#include "Core/UIEvent.h"

namespace SkinUI {

class CControlUI;
class CListHeaderUI;
class CContainerUI;
class IListTextCallback;
struct TListItemStyle;

class IListOwnerUI {
public:
    virtual TListItemStyle* GetListInfo() = 0;
    // The row selected first, -1 when none is.
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index, bool takeFocus = false) = 0;
    // The owner's own event handling, which rows hand their events to.
    virtual void DoEvent(TControlEvent& event) = 0;

protected:
    ~IListOwnerUI() = default;
};

class IListUI : public IListOwnerUI {
public:
    virtual CListHeaderUI* GetHeader() const = 0;
    // The container that holds the rows.
    virtual CContainerUI* GetList() const = 0;
    virtual IListTextCallback* GetTextCallback() const = 0;
    virtual void SetTextCallback(IListTextCallback* callback) = 0;
    virtual bool ExpandItem(int index, bool expand = true) = 0;
    virtual int GetExpandedItem() const = 0;
    // Adds a row to the selection; in single-select mode it is SelectItem.
    virtual bool SelectMultiItem(int index, bool takeFocus = false) = 0;
    virtual void SetSingleSelect(bool single) = 0;
    virtual bool GetSingleSelect() const = 0;
    virtual bool UnSelectItem(int index) = 0;
    virtual void SelectAllItems() = 0;
    virtual void UnSelectAllItems() = 0;
    virtual int GetSelectItemCount() const = 0;
    // The selection entry after `start` (the first for a negative start),
    // -1 after the last or for an index that is not selected.
    virtual int GetNextSelItem(int start) const = 0;

protected:
    ~IListUI() = default;
};

class IListItemUI {
public:
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    // Takes the owner's answer to "IListOwner" (null when it has none).
    virtual void SetOwner(CControlUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool select = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool expand = true) = 0;
    virtual void DrawItemText(HDC hDC, const RECT& rcItem) = 0;

protected:
    ~IListItemUI() = default;
};

// Supplies the cell texts of multi-column rows in place of their own.
class IListTextCallback {
public:
    // Null is an empty cell.
    virtual const wchar_t* GetCellText(CControlUI* row, int rowIndex, int column) = 0;

protected:
    ~IListTextCallback() = default;
};

} // namespace SkinUI
