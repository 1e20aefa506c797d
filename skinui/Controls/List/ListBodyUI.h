#pragma once
// The scrolling part of a list that holds its rows. Rows are stacked like a
// vertical layout's children, but each spans the list's width or the
// header's width, whichever is larger; when the header is wider than the
// body the horizontal scroll bar (if the body has one) appears, and
// scrolling sideways moves the header items and the column rectangles with
// the rows. Every event the body gets goes to its list.
#include "Core/VerticalLayoutUI.h"

namespace SkinUI {

class CListUI;

class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* owner);
    ~CListBodyUI() override;

    void SetPos(RECT rc) override;
    void DoEvent(TControlEvent& event) override;
    void SetScrollPos(SIZE pos) override;

    CListUI* GetOwner() const { return m_pOwner; }

protected:
    // Every row spans the body or the header, whichever is wider.
    int StackedWidth(CControlUI* row, int available) const override;

private:
    // The width the rows need: the header's estimate when it has items,
    // else the widest row's.
    int NeededWidth(SIZE available);
    // Shows or hides the horizontal bar for that width; rc loses (or gets
    // back) the bar's height.
    void UpdateHorizontalBar(CUIRect& rc, int cxNeeded);
    // Moves the header items sideways with the rows and records the new
    // column rectangles.
    void ShiftColumns(int dx);

    CListUI* const m_pOwner;
    // The width the rows need, found by the layout that is under way.
    int m_cxRows;
};

} // namespace SkinUI
