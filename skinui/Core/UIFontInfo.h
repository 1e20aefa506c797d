#pragma once
// A font of a paint manager's font table, or its default font.
#include <windows.h>

#include "Utils/UIString.h"

namespace SkinUI {

struct TUIFontInfo {
    HFONT hFont;        // owned by the paint manager
    CUIString sFontName;
    int iSize;          // pixels, positive
    bool bBold;
    bool bUnderline;
    bool bItalic;
    TEXTMETRICW tm;     // measured on first use: tmHeight 0 means not yet
};

} // namespace SkinUI
