#pragma once
// What the list, its header items and every row class share: the readers of
// their attribute values, and the row behaviour that the simple rows and
// the container rows (which have different bases) both have: selection
// through the owner, dropping the selection when hidden or disabled,
// activation, invalidation within the visible part of the list, the text
// colour by state and the row background.
#include <windows.h>

#include "Controls/List/ListInterfaces.h"
#include "Controls/List/ListItemStyle.h"
#include "Utils/UIString.h"

namespace SkinUI {

class CControlUI;

class CListSupport {
public:
    // True only for the exact text "true".
    static bool IsTrue(const wchar_t* value);
    // Hexadecimal ARGB after an optional "#".
    static DWORD ParseColor(const wchar_t* value);
    // Four decimal numbers, one separator character after each.
    static RECT ParseRect(const wchar_t* value);
    // "left", "center" and "right" found in the value, tested in that order.
    static void ApplyAlign(UINT& style, const wchar_t* value);

    // A row's state, kept by every row class beside its IListItemUI part.
    struct TRowState {
        int index = -1;
        bool selected = false;
        UINT buttonState = 0;
        IListOwnerUI* owner = nullptr;
    };

    // Select (b) of the simple and container rows: a disabled row refuses;
    // a newly selected row with an owner asks the owner to select it.
    static bool SelectRow(CControlUI* row, TRowState& state, bool select);
    // After the row's visibility or enabling changed: a selected row that is
    // hidden or disabled drops its selection, and its owner drops the row's
    // entry. The row may be gone when this returns false.
    static bool DropSelectionIfUnusable(CControlUI* row, TRowState& state);
    // Enabling shared by the rows: a disabled row loses its hot look and its
    // selection. False when a handler destroyed the row.
    static bool SetRowEnabled(CControlUI* row, TRowState& state, bool enabled);
    // "itemactivate" from a visible, enabled row.
    static bool Activate(CControlUI* row);
    // The "selected" attribute: the row is selected only for "true".
    static void ApplySelectedAttribute(IListItemUI* item, const wchar_t* value);

    // Repaints the part of the row that its list shows: within its parent's
    // inset and scroll bars and within every ancestor.
    static void InvalidateRow(CControlUI* row);
    // The text colour of a row by its state (later rules win).
    static DWORD TextColor(const TListItemStyle& style, const TRowState& state, bool enabled);
    // Colour, state and background images, and the row line. `ownImage` is
    // the row's own "bkimage", emptied when it cannot be drawn.
    static void PaintBackground(CControlUI* row, HDC hDC, const TRowState& state, CUIString& ownImage);
};

} // namespace SkinUI
