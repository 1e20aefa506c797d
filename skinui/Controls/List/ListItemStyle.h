#pragma once
// The row style a list shares with all of its rows (and a combo box with the
// rows of its drop-down): fonts, alignment, colours and images per row
// state, the column rectangles taken from the list's header, grid lines and
// the check-box and icon sizes of image-text rows. Rows read it whenever
// they paint or measure themselves.
#include <windows.h>

#include "Utils/UIString.h"

namespace SkinUI {

// A header lends at most this many columns to the rows.
const int kListMaxColumns = 32;

struct TListItemStyle {
    int columnCount = 0;
    RECT columnRects[kListMaxColumns] = {};
    int fontIndex = -1;
    UINT textStyle = DT_VCENTER;
    RECT textPadding = {0, 0, 0, 0};
    DWORD textColor = 0xFF000000;
    DWORD bkColor = 0;
    CUIString bkImage;
    bool alternateBk = false;
    DWORD selectedTextColor = 0xFF000000;
    DWORD selectedBkColor = 0xFFC1E3FF;
    CUIString selectedImage;
    DWORD hotTextColor = 0xFF000000;
    DWORD hotBkColor = 0xFFE9F5FF;
    CUIString hotImage;
    DWORD disabledTextColor = 0xFFCCCCCC;
    DWORD disabledBkColor = 0xFFFFFFFF;
    CUIString disabledImage;
    DWORD lineColor = 0;
    bool showHtml = false;
    bool multiExpanding = false;
    SIZE checkImageSize = {0, 0};
    SIZE iconImageSize = {0, 0};
    bool showColumnLines = true;
    bool showRowLines = true;
};

} // namespace SkinUI
