#pragma once
// A list row with one text, drawn with the owner's row style; a press sends
// "itemclick" and selects the row. The tray menu's rows are made of these.
#include "Controls/List/ListElementUI.h"

namespace SkinUI {

class CListLabelElementUI : public CListElementUI {
public:
    CListLabelElementUI();
    ~CListLabelElementUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"ListLabelElementUI"; }
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override { return kRowFlags; }
    void DoEvent(TControlEvent& event) override;
    // The style's line height plus padding; the width of the text when no
    // width is fixed.
    SIZE EstimateSize(SIZE available) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

    // What every row adds to its control flags (read by nothing in the
    // toolkit core, which knows bits 1 and 2 only).
    static const UINT kRowFlags = 4;

protected:
    // The press of a simple row: "itemclick", then Select (true), then a
    // repaint, each step only while the row still exists.
    void PressRow();
    // The hot bit on mouse enter and leave.
    void TrackHot(const TControlEvent& event);
    // The height of one line of the style's font plus the row's margins.
    int LineHeight(const TListItemStyle& style);
};

} // namespace SkinUI
