#pragma once
// The non-client hit test of the toolkit's frameless windows: where a point
// of the window is a sizing border, the caption (the window is dragged by
// it) or the client area. The windows differ in three rules, passed in.
#include <windows.h>

namespace SkinUI {

class CControlUI;
class CPaintManagerUI;

struct TNcHitRules {
    // The skin's size box makes sizing borders along the client's edges
    // (not while the window is maximised); false: the window keeps its size.
    bool bSizingBorders;
    // Points on the caption's left and top edges belong to it; false: only
    // points strictly right of and below them do.
    bool bCaptionIncludesEdges;
    // Controls in the caption that take a click themselves rather than let
    // it drag the window.
    bool (*pfnTakesClick)(const CControlUI* control);
};

// Buttons, options and texts (their class names, in any case).
bool TakesCaptionClick(const CControlUI* control);
// Buttons alone ("ButtonUI", exactly).
bool TakesButtonClick(const CControlUI* control);

// The hit-test code (HTCLIENT, HTCAPTION, HTLEFT, ...) of the screen point
// in a WM_NCHITTEST's lParam, for the window `manager` paints.
LRESULT NcHitTest(const CPaintManagerUI& manager, LPARAM lParam, const TNcHitRules& rules);

} // namespace SkinUI
