// CControlUI: painting into the paint manager's off-screen bitmap through
// the render engine.
#include "Core/ControlUI.h"

#include "Core/ClipRegion.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;

    if (m_cxyBorderRound.cx < 1 && m_cxyBorderRound.cy < 1) {
        PaintSteps(hDC);
        return;
    }
    // Paint only inside the rounded outline (and the paint rectangle); the
    // clip in force before comes back when `clip` ends.
    CClipRegion clip;
    CClipRegion::ClipRoundRect(hDC, m_rcPaint, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy, clip);
    PaintSteps(hDC);
}

void CControlUI::PaintSteps(HDC hDC)
{
    // Derived controls replace single steps, never the order.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

DWORD CControlUI::GetAdjustColor(DWORD color) const
{
    return m_bColorHSL ? CGdiPainter::ShiftColorHsl(color, 180, 100, 100) : color;
}

bool CControlUI::DrawImage(HDC hDC, const wchar_t* image, const wchar_t* modify, bool ownAlpha, int fadeOverride)
{
    return CGdiPainter::DrawImageDesc(hDC, m_pManager, m_rcItem, m_rcPaint, image, modify, ownAlpha, fadeOverride);
}

void CControlUI::PaintBkColor(HDC hDC)
{
    if (m_dwBackColor == 0) return;
    const DWORD color1 = GetAdjustColor(m_dwBackColor);
    if (m_dwBackColor2 != 0) {
        const DWORD color2 = GetAdjustColor(m_dwBackColor2);
        if (m_dwBackColor3 != 0) {
            // Two gradients meeting in the middle.
            const int mid = (m_rcItem.top + m_rcItem.bottom) / 2;
            RECT upper = m_rcItem, lower = m_rcItem;
            upper.bottom = mid;
            lower.top = mid;
            CGdiPainter::FillGradient(hDC, upper, color1, color2, true, 8);
            CGdiPainter::FillGradient(hDC, lower, color2, GetAdjustColor(m_dwBackColor3), true, 8);
        } else {
            CGdiPainter::FillGradient(hDC, m_rcItem, color1, color2, true, 16);
        }
        return;
    }
    // An opaque colour fills what is being painted; a translucent one blends
    // over the whole item.
    if (color1 >= 0xFF000000) CGdiPainter::FillColor(hDC, m_rcPaint, color1);
    else CGdiPainter::FillColor(hDC, m_rcItem, color1);
}

void CControlUI::PaintBkImage(HDC hDC)
{
    if (m_sBkImage.IsEmpty()) return;
    // An image that cannot be drawn is dropped, not retried on every paint.
    if (!DrawImage(hDC, m_sBkImage, nullptr, false, 255)) m_sBkImage.Empty();
}

void CControlUI::PaintBorder(HDC hDC)
{
    if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0) return;
    if (m_nBorderSize > 0 && (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy >= 1)) {
        const DWORD color = IsFocused() && m_dwFocusBorderColor != 0 ? m_dwFocusBorderColor : m_dwBorderColor;
        CGdiPainter::DrawRoundFrameRect(hDC, m_rcItem, m_nBorderSize, m_cxyBorderRound.cx, m_cxyBorderRound.cy,
                                        GetAdjustColor(color));
        return;
    }
    if (IsFocused() && m_dwFocusBorderColor != 0 && m_nBorderSize > 0) {
        CGdiPainter::DrawFrameRect(hDC, m_rcItem, m_nBorderSize, GetAdjustColor(m_dwFocusBorderColor));
        return;
    }
    const CUIRect& sides = m_rcBorderSize;
    if (sides.left < 1 && sides.top < 1 && sides.right < 1 && sides.bottom < 1) {
        if (m_nBorderSize >= 1)
            CGdiPainter::DrawFrameRect(hDC, m_rcItem, m_nBorderSize, GetAdjustColor(m_dwBorderColor));
        return;
    }
    const DWORD color = GetAdjustColor(m_dwBorderColor);
    const CUIRect& rc = m_rcItem;
    if (sides.left > 0)
        CGdiPainter::DrawLine(hDC, RECT{rc.left, rc.top, rc.left, rc.bottom}, sides.left, color, m_nBorderStyle);
    if (sides.top > 0)
        CGdiPainter::DrawLine(hDC, RECT{rc.left, rc.top, rc.right, rc.top}, sides.top, color, m_nBorderStyle);
    if (sides.right > 0)
        CGdiPainter::DrawLine(hDC, RECT{rc.right - sides.right, rc.top, rc.right - sides.right, rc.bottom}, sides.right,
                              color, m_nBorderStyle);
    if (sides.bottom > 0)
        CGdiPainter::DrawLine(hDC, RECT{rc.left, rc.bottom, rc.right, rc.bottom}, sides.bottom, color,
                              m_nBorderStyle);
}

} // namespace SkinUI
