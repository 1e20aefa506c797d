/*
 * Reads attribute values and carries out the selection, repainting and background drawing that
 * rows with different base classes share. The functions are static and keep nothing themselves:
 * each caller passes its control and, where needed, its TRowState and the owner's style. Selection
 * changes the row's state first and then calls the owner, whose handlers may destroy the row, so a
 * dispatch guard decides whether the row may still be used. Painting reads the same state, with
 * disabled overriding selected and selected overriding hot. The style belongs to the owner, so an
 * image emptied here after a failed draw is gone for its other rows too.
 */
#include "Controls/List/ListSupport.h"

#include <wchar.h>

#include "Controls/ScrollBarUI.h"
#include "Core/ContainerUI.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"
#include "Utils/UINumberList.h"

namespace SkinUI {

bool CListSupport::IsTrue(const wchar_t* value) { return value && wcscmp(value, L"true") == 0; }

DWORD CListSupport::ParseColor(const wchar_t* value)
{
    if (!value) return 0;
    if (*value == L'#') ++value;
    // "#FF102030" gives 0xFF102030. Reading stops at the first character that is not a hexadecimal
    // digit, and a text without digits gives 0.
    return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

RECT CListSupport::ParseRect(const wchar_t* value)
{
    long n[4];
    ReadNumberList(value ? value : L"", -1, n, 4);
    RECT rc = {n[0], n[1], n[2], n[3]};
    return rc;
}

void CListSupport::ApplyAlign(UINT& style, const wchar_t* value)
{
    if (!value) return;
    // The tests run one after another, so the last match wins: "left right" ends as right. A value
    // with none of the words leaves the style as it was, and the vertical flags are not touched.
    if (wcsstr(value, L"left")) style &= ~static_cast<UINT>(DT_CENTER | DT_RIGHT);
    if (wcsstr(value, L"center")) {
        style |= DT_CENTER;
        style &= ~static_cast<UINT>(DT_RIGHT);
    }
    if (wcsstr(value, L"right")) {
        style |= DT_RIGHT;
        style &= ~static_cast<UINT>(DT_CENTER);
    }
}

bool CListSupport::SelectRow(CControlUI* row, TRowState& state, bool select)
{
    // A disabled row refuses deselection as well as selection.
    if (!row->IsEnabled()) return false;
    if (select == state.selected) return true;
    // The state is set before the owner is called, so if the owner calls back to select this row,
    // the test above returns at once.
    state.selected = select;
    CDispatchGuard guard(row->GetManager(), row);
    // The owner clears the other rows, records this one, scrolls to it and
    // sends "itemselect" (its handlers may destroy the row).
    if (select && state.owner) state.owner->SelectItem(state.index, false);
    // True here reports that the selection was accepted, not that the row still exists; a caller
    // that goes on using the row needs a guard of its own, as PressRow has.
    if (guard.AnyGone()) return true;
    InvalidateRow(row);
    return true;
}

bool CListSupport::DropSelectionIfUnusable(CControlUI* row, TRowState& state)
{
    // True means that the row may still be used, whether or not it had a selection to drop.
    if (!state.selected || (row->IsVisibleSelf() && row->IsEnabled())) return true;
    // Cleared before the owner is called, so a nested call for the same row ends at the test
    // above.
    state.selected = false;
    if (!state.owner) return true;
    CDispatchGuard guard(row->GetManager(), row);
    state.owner->SelectItem(-1, false);
    return !guard.AnyGone();
}

bool CListSupport::SetRowEnabled(CControlUI* row, TRowState& state, bool enabled)
{
    if (!enabled) state.buttonState = 0;
    // Tests the row's current IsEnabled and not the argument, so the new enabling must already be
    // in place when this is called.
    return DropSelectionIfUnusable(row, state);
}

bool CListSupport::Activate(CControlUI* row)
{
    if (!row->IsVisible() || !row->IsEnabled()) return false;
    if (CPaintManagerUI* manager = row->GetManager()) manager->SendNotify(row, L"itemactivate");
    return true;
}

void CListSupport::ApplySelectedAttribute(IListItemUI* item, const wchar_t* value)
{
    // Other values do nothing; they do not deselect a row that is already selected.
    if (IsTrue(value)) item->Select(true);
}

void CListSupport::InvalidateRow(CControlUI* row)
{
    if (!row->IsVisible()) return;
    CControlUI* parent = row->GetParent();
    CContainerUI* container = parent ? static_cast<CContainerUI*>(parent->GetInterface(L"Container")) : nullptr;
    CPaintManagerUI* manager = row->GetManager();
    if (!container || !manager) {
        // Without a container parent or a manager the visible part cannot be worked out, so the
        // control's own Invalidate is used.
        row->Invalidate();
        return;
    }
    // A container from 0 to 200 with an inset of 1 and a visible bar 16 wide shows its rows up to
    // 200 - 1 - 16 = 183.
    CUIRect view = container->GetPos();
    const CUIRect inset = container->GetInset();
    view.left += inset.left;
    view.top += inset.top;
    view.right -= inset.right;
    view.bottom -= inset.bottom;
    if (CScrollBarUI* vbar = container->GetVerticalScrollBar())
        if (vbar->IsVisible()) view.right -= vbar->GetFixedWidth();
    if (CScrollBarUI* hbar = container->GetHorizontalScrollBar())
        if (hbar->IsVisible()) view.bottom -= hbar->GetFixedHeight();

    RECT rc = row->GetPos();
    // A row scrolled fully out of view has no common area with it and causes no repaint.
    if (!IntersectRect(&rc, &rc, &view)) return;
    // Starts above the parent, whose area is already taken into account, because an ancestor may
    // show only part of the list.
    for (CControlUI* p = parent->GetParent(); p; p = p->GetParent()) {
        const RECT ancestor = p->GetPos();
        if (!IntersectRect(&rc, &rc, &ancestor)) return;
    }
    manager->Invalidate(rc);
}

DWORD CListSupport::TextColor(const TListItemStyle& style, const TRowState& state, bool enabled)
{
    DWORD color = style.textColor;
    if (state.buttonState & UISTATE_HOT) color = style.hotTextColor;
    if (state.selected) color = style.selectedTextColor;
    if (!enabled) color = style.disabledTextColor;
    return color;
}

void CListSupport::PaintBackground(CControlUI* row, HDC hDC, const TRowState& state, CUIString& ownImage)
{
    if (!state.owner) return;
    TListItemStyle* style = state.owner->GetListInfo();
    if (!style) return;
    // The first row has index 0 and counts as even. An index of -1, a row not yet numbered, counts
    // as odd because -1 % 2 is -1.
    const bool odd = (state.index % 2) != 0;
    const bool enabled = row->IsEnabled();
    const RECT& rc = row->GetPos();

    DWORD color = style->bkColor;
    // On alternating lists odd rows lose the normal colour but still get the hot, selected and
    // disabled ones, as those are chosen afterwards.
    if (style->alternateBk && odd) color = 0;
    if (state.buttonState & UISTATE_HOT) color = style->hotBkColor;
    if (state.selected) color = style->selectedBkColor;
    if (!enabled) color = style->disabledBkColor;
    // A colour of 0 means no fill, so whatever lies behind the row stays visible.
    if (color != 0) CGdiPainter::FillColor(hDC, rc, row->GetAdjustColor(color));

    // A state image of the style that draws ends the background; one that
    // cannot be drawn is not tried again.
    CUIString* stateImages[3] = {!enabled ? &style->disabledImage : nullptr,
                                 state.selected ? &style->selectedImage : nullptr,
                                 (state.buttonState & UISTATE_HOT) ? &style->hotImage : nullptr};
    // Tried in the order disabled, selected, hot. The return on success also skips the row line at
    // the end.
    for (CUIString* image : stateImages) {
        if (!image || image->IsEmpty()) continue;
        if (row->DrawImage(hDC, *image)) return;
        image->Empty();
    }
    if (!ownImage.IsEmpty() && !(style->alternateBk && odd)) {
        if (!row->DrawImage(hDC, ownImage)) ownImage.Empty();
    }
    // Tested again after the row's own image was tried, so a row whose image has just failed falls
    // back to the style's image in the same paint.
    if (ownImage.IsEmpty() && !style->bkImage.IsEmpty()) {
        if (row->DrawImage(hDC, style->bkImage)) return;
        style->bkImage.Empty();
    }

    if (style->lineColor != 0 && style->showRowLines) {
        // The line takes the last pixel row inside the rectangle: a row from 0 to 28 has it at 27,
        // where the next row does not paint over it.
        const RECT line = {rc.left, rc.bottom - 1, rc.right, rc.bottom - 1};
        CGdiPainter::DrawLine(hDC, line, 1, row->GetAdjustColor(style->lineColor));
    }
}

} // namespace SkinUI
