// COptionUI: the selected look over the button's states.
#include "Controls/OptionUI.h"

#include "Render/GdiPainter.h"

namespace SkinUI {

void COptionUI::PaintStatusImage(HDC hDC)
{
    // An option never looks pushed.
    m_uButtonState &= ~UISTATE_PUSHED;
    if ((m_uButtonState & UISTATE_HOT) && m_bSelected && !m_sSelectedHotImage.IsEmpty()) {
        if (!DrawStateImage(hDC, m_sSelectedHotImage)) CButtonUI::PaintStatusImage(hDC);
    } else if (m_bSelected) {
        if (m_sSelectedImage.IsEmpty() && m_dwSelectedBkColor != 0) {
            // The colour alone, without the fore image.
            CGdiPainter::FillColor(hDC, m_rcPaint, GetAdjustColor(m_dwSelectedBkColor));
            return;
        }
        if (!DrawStateImage(hDC, m_sSelectedImage)) CButtonUI::PaintStatusImage(hDC);
    } else {
        CButtonUI::PaintStatusImage(hDC);
    }
    DrawStateImage(hDC, m_sOptionForeImage);
}

void COptionUI::PaintText(HDC hDC)
{
    if (!m_bSelected) {
        CButtonUI::PaintText(hDC);
        return;
    }
    // The selected text colour for this paint only; the hot, pushed and
    // focused colours of the button do not apply.
    const DWORD kept = m_dwTextColor;
    if (m_dwSelectedTextColor != 0) m_dwTextColor = m_dwSelectedTextColor;
    ResolveTextColors();
    const CUIString text = GetText();
    if (!text.IsEmpty())
        DrawLabelText(hDC, TextRect(), text, IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor, m_uTextStyle);
    m_dwTextColor = kept;
}

} // namespace SkinUI
