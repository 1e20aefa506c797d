// CControlUI: painting into the paint manager's off-screen bitmap.
#include "Core/ControlUI.h"

namespace SkinUI {

namespace {

COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

} // namespace

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;

    const bool round = m_cxyBorderRound.cx >= 1 || m_cxyBorderRound.cy >= 1;
    int saved = 0;
    if (round) {
        // Paint only inside the rounded outline (and the paint rectangle).
        saved = SaveDC(hDC);
        HRGN clip = CreateRectRgnIndirect(&m_rcPaint);
        HRGN outline = CreateRoundRectRgn(m_rcItem.left, m_rcItem.top, m_rcItem.right + 1, m_rcItem.bottom + 1,
                                          m_cxyBorderRound.cx, m_cxyBorderRound.cy);
        CombineRgn(clip, clip, outline, RGN_AND);
        ExtSelectClipRgn(hDC, clip, RGN_AND);
        DeleteObject(outline);
        DeleteObject(clip);
    }
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
    if (round) RestoreDC(hDC, saved);
}

void CControlUI::PaintBkColor(HDC hDC)
{
    // Plain GDI fill of an opaque colour. Gradients (bkcolor2, bkcolor3) and
    // translucent colours need the render engine's blending and are not
    // drawn yet.
    if (m_dwBackColor == 0 || m_dwBackColor2 != 0) return;
    const DWORD color = GetAdjustColor(m_dwBackColor);
    if (color < 0xFF000000) return;
    HBRUSH brush = CreateSolidBrush(ToColorRef(color));
    FillRect(hDC, &m_rcPaint, brush);
    DeleteObject(brush);
}

} // namespace SkinUI
