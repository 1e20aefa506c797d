// CListHeaderItemUI: painting: one state image (pushed, hot, focused or
// normal), the separator image over the separator strip, and the caption.
#include "Controls/List/ListHeaderItemUI.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

// The button-state bit of a focused item.
const UINT kFocusedBit = 0x01;

} // namespace

bool CListHeaderItemUI::DrawStateImage(HDC hDC, CUIString& image, const wchar_t* modify)
{
    if (image.IsEmpty()) return false;
    if (DrawImage(hDC, image, modify)) return true;
    image.Empty();
    return false;
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC)
{
    if (IsFocused())
        m_uButtonState |= kFocusedBit;
    else
        m_uButtonState &= ~kFocusedBit;

    CUIString* state = nullptr;
    if (m_uButtonState & UISTATE_PUSHED)
        state = &m_sPushedImage;
    else if (m_uButtonState & UISTATE_HOT)
        state = &m_sHotImage;
    else if (m_uButtonState & kFocusedBit)
        state = &m_sFocusedImage;
    // A state without an image of its own shows the normal one.
    if (!state || state->IsEmpty())
        DrawStateImage(hDC, m_sNormalImage);
    else
        DrawStateImage(hDC, *state);

    if (m_sSepImage.IsEmpty()) return;
    const CUIRect thumb = GetThumbRect();
    m_sSepImageModify.Format(L"dest='%d,%d,%d,%d'", thumb.left - m_rcItem.left, thumb.top - m_rcItem.top,
                             thumb.right - m_rcItem.left, thumb.bottom - m_rcItem.top);
    DrawStateImage(hDC, m_sSepImage, m_sSepImageModify);
}

void CListHeaderItemUI::PaintText(HDC hDC)
{
    if (m_dwTextColor == 0 && m_pManager) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_sText.IsEmpty() || !m_pManager) return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.top += m_rcTextPadding.top;
    rc.right -= m_rcTextPadding.right;
    rc.bottom -= m_rcTextPadding.bottom;
    const UINT style = m_uTextStyle | DT_SINGLELINE;
    if (m_bShowHtml) {
        int links = 0;
        CGdiPainter::DrawMarkupText(hDC, m_pManager, rc, m_sText, m_dwTextColor, nullptr, nullptr, links, style);
    } else {
        CGdiPainter::DrawPlainText(hDC, m_pManager, rc, m_sText, m_dwTextColor, m_iFont, style);
    }
}

} // namespace SkinUI
