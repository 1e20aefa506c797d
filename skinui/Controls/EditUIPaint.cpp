// CEditUI: painting while idle (the native window, when open, covers the
// text rectangle and draws the text being typed).
#include "Controls/EditUI.h"

#include <string>

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

} // namespace

void CEditUI::PaintBkColor(HDC hDC)
{
    if (IsEnabled() && !m_bReadOnly) {
        CLabelUI::PaintBkColor(hDC);
        return;
    }
    CGdiPainter::FillColor(hDC, m_rcItem, GetAdjustColor(m_dwDisabledBkColor));
}

void CEditUI::PaintStatusImage(HDC hDC)
{
    if (IsFocused())
        m_uButtonState |= UISTATE_FOCUSED;
    else
        m_uButtonState &= ~UISTATE_FOCUSED;
    if (IsEnabled())
        m_uButtonState &= ~UISTATE_DISABLED;
    else
        m_uButtonState |= UISTATE_DISABLED;

    // The first state image that applies and draws ends painting; one that
    // cannot be drawn is dropped for good, and the normal image stands in.
    CUIString* state = nullptr;
    if (m_uButtonState & UISTATE_DISABLED)
        state = &m_sDisabledImage;
    else if (m_uButtonState & UISTATE_FOCUSED)
        state = &m_sFocusedImage;
    else if (m_uButtonState & UISTATE_HOT)
        state = &m_sHotImage;
    if (state && !state->IsEmpty()) {
        if (DrawImage(hDC, *state)) return;
        state->Empty();
    }
    if (!m_sNormalImage.IsEmpty() && !DrawImage(hDC, m_sNormalImage)) m_sNormalImage.Empty();
}

void CEditUI::PaintText(HDC hDC)
{
    ResolveTextColors();
    DWORD color = m_dwTextColor;
    int font = m_iFont;
    if (m_sText == m_sTipValue) {
        color = m_dwTipValueColor;
        font = m_iTipValueFont;
    }
    if (m_sText.IsEmpty()) return;

    CUIString shown = m_sText;
    if (m_bPasswordMode) {
        // One mask character for each step of CharNextW through the text.
        std::wstring mask;
        for (const wchar_t* p = m_sText.GetData(); *p != L'\0'; p = ::CharNextW(p)) mask += m_cPasswordChar;
        shown = mask.c_str();
    }
    CGdiPainter::DrawPlainText(hDC, m_pManager, TextRect(), shown, IsEnabled() ? color : m_dwDisabledTextColor, font,
                               m_uTextStyle | DT_SINGLELINE);
}

} // namespace SkinUI
