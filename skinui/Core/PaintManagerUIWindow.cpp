// CPaintManagerUI: the window geometry a skin's window element sets.
#include "Core/PaintManagerUI.h"

namespace SkinUI {

void CPaintManagerUI::SetRoundCorner(int cx, int cy)
{
    m_szRoundCorner.cx = cx;
    m_szRoundCorner.cy = cy;
}

void CPaintManagerUI::SetInitSize(int cx, int cy)
{
    m_szInitWindowSize.cx = cx;
    m_szInitWindowSize.cy = cy;
    // Once a tree is attached the window has been sized by then; resizing it
    // later is the window's own business.
    if (!m_pRoot && m_hWndPaint)
        SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

} // namespace SkinUI
