#pragma once
// A multi-column row of texts: one cell per header column of its list, the
// text of each from the list's text callback when it has one, else from the
// row's own column texts. With "itemshowhtml" the texts may carry tags, and
// their links (up to eight a row) can be clicked ("link"). A press selects
// the row by the list's rules: Ctrl adds it to (or takes it out of) a
// multiple selection.
//   ListTextElementUI.cpp       texts, selection, events
//   ListTextElementUIPaint.cpp  cells, links and column lines
#include "Controls/List/ListLabelElementUI.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CListTextElementUI : public CListLabelElementUI {
public:
    static const int kMaxLinks = 8;

    CListTextElementUI();
    ~CListTextElementUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ListTextElementUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;

    // IListItemUI
    void SetOwner(CControlUI* owner) override;
    bool Select(bool select = true) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

    // The row's own text of a column (null: an empty cell).
    const wchar_t* GetColumnText(int column) const;
    bool SetColumnText(int column, const wchar_t* text);
    IListUI* GetOwnerList() const { return m_pOwnerList; }
    // The links recorded at the last paint.
    int GetLinkCount() const { return m_nLinks; }
    RECT GetLinkRect(int i) const;
    int GetHoverLink() const { return m_nHoverLink; }

protected:
    // The text a cell shows: the callback's, else the column's own.
    const wchar_t* CellText(int column);
    // The cell of a column: the column's span, the row's height.
    RECT CellRect(const RECT& rcItem, int column) const;
    // The content of a cell: the cell less the style's text padding.
    RECT ContentRect(const RECT& rcItem, int column) const;
    // A one-pixel line at the right edge of every column but the last.
    void DrawColumnLine(HDC hDC, const RECT& rcItem, int column);
    // The press of a multi-column row: "itemclick", then the selection by
    // the list's rules, then the press goes to the list.
    void PressRow(TControlEvent& event);
    int LinkAt(POINT pt) const;

    int m_nLinks;
    RECT m_rcLinks[kMaxLinks];
    CUIString m_sLinks[kMaxLinks];
    int m_nHoverLink;
    IListUI* m_pOwnerList;
    // Owned CUIString pointers, one per column.
    CUIPtrArray m_aTexts;
};

} // namespace SkinUI
