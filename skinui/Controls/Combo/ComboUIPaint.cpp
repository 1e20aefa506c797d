// CComboUI: the face, its state images and the selected row's text.
#include "Controls/Combo/ComboUI.h"

namespace SkinUI {

void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    // The rows are not painted here: the face shows only the selected one.
    CControlUI::DoPaint(hDC, rcPaint);
}

void CComboUI::UpdateFocusAndDisabledState()
{
    if (IsFocused())
        m_uButtonState |= UISTATE_FOCUSED;
    else
        m_uButtonState &= ~UISTATE_FOCUSED;
    if (!IsEnabled())
        m_uButtonState |= UISTATE_DISABLED;
    else
        m_uButtonState &= ~UISTATE_DISABLED;
}

bool CComboUI::DrawFaceImage(HDC hDC, CUIString& image)
{
    if (image.IsEmpty()) return false;
    if (DrawImage(hDC, image)) return true;
    image.Empty();
    return false;
}

void CComboUI::PaintStatusImage(HDC hDC)
{
    UpdateFocusAndDisabledState();
    // The first state that applies; an image that is missing or cannot be
    // drawn leaves the normal image.
    if (m_uButtonState & UISTATE_DISABLED) {
        if (DrawFaceImage(hDC, m_sDisabledImage)) return;
    } else if (m_uButtonState & UISTATE_PUSHED) {
        if (DrawFaceImage(hDC, m_sPushedImage)) return;
    } else if (m_uButtonState & UISTATE_HOT) {
        if (DrawFaceImage(hDC, m_sHotImage)) return;
    } else if (m_uButtonState & UISTATE_FOCUSED) {
        if (DrawFaceImage(hDC, m_sFocusedImage)) return;
    }
    DrawFaceImage(hDC, m_sNormalImage);
}

void CComboUI::PaintText(HDC hDC)
{
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.top += m_rcTextPadding.top;
    rc.right -= m_rcTextPadding.right;
    rc.bottom -= m_rcTextPadding.bottom;
    PaintSelectedRow(hDC, rc);
}

void CComboUI::PaintSelectedRow(HDC hDC, RECT rcText)
{
    if (m_iCurSel < 0) return;
    CControlUI* row = GetItemAt(m_iCurSel);
    if (!row) return;
    IListItemUI* item = static_cast<IListItemUI*>(row->GetInterface(L"ListItem"));
    if (item) {
        item->DrawItemText(hDC, rcText);
        return;
    }
    const RECT old = row->GetPos();
    row->SetPos(rcText);
    row->DoPaint(hDC, rcText);
    row->SetPos(old);
}

} // namespace SkinUI
