// CButtonUI: the state image and the text colour of the state.
#include "Controls/ButtonUI.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

void CButtonUI::UpdateFocusAndDisabledState()
{
    if (IsFocused()) m_uButtonState |= UISTATE_FOCUSED;
    else m_uButtonState &= ~UISTATE_FOCUSED;
    // Cleared again once enabled: a button enabled after a disabled paint
    // must not keep its disabled look.
    if (IsEnabled()) m_uButtonState &= ~UISTATE_DISABLED;
    else m_uButtonState |= UISTATE_DISABLED;
}

bool CButtonUI::DrawStateImage(HDC hDC, CUIString& image)
{
    if (image.IsEmpty()) return false;
    if (DrawImage(hDC, image)) return true;
    image.Empty();
    return false;
}

void CButtonUI::PaintStatusImage(HDC hDC)
{
    UpdateFocusAndDisabledState();

    // The image of the first state that applies and draws; when it cannot be
    // drawn the normal image stands in. The fore image goes on top.
    bool drawn = false;
    if (m_uButtonState & UISTATE_DISABLED) {
        drawn = DrawStateImage(hDC, m_sDisabledImage);
    } else if (m_uButtonState & UISTATE_PUSHED) {
        drawn = DrawStateImage(hDC, m_sPushedImage);
    } else if (m_uButtonState & UISTATE_HOT) {
        if (!m_sHotImage.IsEmpty()) {
            drawn = DrawStateImage(hDC, m_sHotImage);
            if (drawn && DrawStateImage(hDC, m_sHotForeImage)) return; // in place of the fore image
        } else if (m_dwHotBkColor != 0) {
            CGdiPainter::FillColor(hDC, m_rcPaint, GetAdjustColor(m_dwHotBkColor));
            return;
        }
    } else if (m_uButtonState & UISTATE_FOCUSED) {
        drawn = DrawStateImage(hDC, m_sFocusedImage);
    }
    if (!drawn) DrawStateImage(hDC, m_sNormalImage);
    DrawStateImage(hDC, m_sForeImage);
}

DWORD CButtonUI::StateTextColor() const
{
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor != 0) return m_dwPushedTextColor;
    if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor != 0) return m_dwHotTextColor;
    if ((m_uButtonState & UISTATE_FOCUSED) && m_dwFocusedTextColor != 0) return m_dwFocusedTextColor;
    return IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
}

void CButtonUI::PaintText(HDC hDC)
{
    UpdateFocusAndDisabledState();
    ResolveTextColors();
    const CUIString text = GetText();
    if (text.IsEmpty()) return;
    DrawLabelText(hDC, TextRect(), text, StateTextColor(), m_uTextStyle);
}

} // namespace SkinUI
