/*
 * Sorts a window point into sizing border, caption or client area, in that order, so a border wins
 * where it overlaps the caption. The point is turned into client coordinates first, and the
 * caller's rules decide which controls inside the caption keep their clicks.
 */
#include "Core/NcHitTest.h"

#include <wchar.h>

#include "Core/ControlUI.h"
#include "Core/PaintManagerUI.h"
#include "Core/PaintManagerUIState.h"

namespace SkinUI {

bool TakesCaptionClick(const CControlUI* control)
{
    const wchar_t* cls = control->GetClass();
    return _wcsicmp(cls, L"ButtonUI") == 0 || _wcsicmp(cls, L"OptionUI") == 0 || _wcsicmp(cls, L"TextUI") == 0;
}

bool TakesButtonClick(const CControlUI* control) { return wcscmp(control->GetClass(), L"ButtonUI") == 0; }

LRESULT NcHitTest(const CPaintManagerUI& manager, LPARAM lParam, const TNcHitRules& rules)
{
    const HWND hWnd = manager.GetPaintWindow();
    POINT pt = PointOf(lParam);
    ::ScreenToClient(hWnd, &pt);
    RECT client;
    ::GetClientRect(hWnd, &client);

    if (rules.bSizingBorders && !::IsZoomed(hWnd)) {
        const RECT& box = manager.GetSizeBox();
        const bool left = pt.x < client.left + box.left;
        const bool right = pt.x > client.right - box.right;
        // The top and bottom rows are tested before the sides because they also settle the
        // corners: with a box of 4 all round, (2, 3) gives HTTOPLEFT and (2, 50) HTLEFT.
        if (pt.y < client.top + box.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (pt.y > client.bottom - box.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }

    // Left and right are margins from the client's edges, top and bottom
    // absolute.
    const RECT& caption = manager.GetCaptionRect();
    const LONG left = client.left + caption.left;
    const bool pastLeftTop = rules.bCaptionIncludesEdges ? pt.x >= left && pt.y >= caption.top
                                                         : pt.x > left && pt.y > caption.top;
    // In a client 400 wide, caption margins of 10 and 20 end the strip at x 379.
    if (!pastLeftTop || pt.x >= client.right - caption.right || pt.y >= caption.bottom) return HTCLIENT;
    const CControlUI* control = manager.FindControlAt(pt);
    // The rule is called unchecked, so pfnTakesClick must be set; a point with no control stays
    // client area.
    return control && !rules.pfnTakesClick(control) ? HTCAPTION : HTCLIENT;
}

} // namespace SkinUI
