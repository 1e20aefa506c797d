// CPaintManagerUI: the window geometry a skin's window element sets.
#include "Core/PaintManagerUI.h"

namespace SkinUI {

void CPaintManagerUI::SetRoundCorner(int cx, int cy)
{
    m_szRoundCorner.cx = cx;
    m_szRoundCorner.cy = cy;
}

void CPaintManagerUI::ApplyRoundCorner(bool withoutCorner) const
{
    const SIZE corner = m_szRoundCorner;
    if (!m_hWndPaint || m_bRetired || ::IsIconic(m_hWndPaint)) return;
    if (corner.cx == 0 && corner.cy == 0 && !withoutCorner) return;
    RECT rc;
    if (!::GetWindowRect(m_hWndPaint, &rc)) return;
    HRGN region = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx, corner.cy);
    // A region the window took belongs to the system from then on.
    if (region && !::SetWindowRgn(m_hWndPaint, region, TRUE)) ::DeleteObject(region);
}

void CPaintManagerUI::SetInitSize(int cx, int cy)
{
    m_szInitWindowSize.cx = cx;
    m_szInitWindowSize.cy = cy;
    // Once a tree is attached the window has been sized by then; resizing it
    // later is the window's own business.
    if (!m_pRoot && m_hWndPaint && !m_bRetired)
        SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

} // namespace SkinUI
