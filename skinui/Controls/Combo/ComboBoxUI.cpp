#include "Controls/Combo/ComboBoxUI.h"

#include <stdlib.h>
#include <wchar.h>

namespace SkinUI {

namespace {

// Four decimal integers from `p`, each followed by one separator character.
bool ReadFour(const wchar_t* p, const wchar_t* end, int out[4])
{
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        wchar_t* next = nullptr;
        out[i] = static_cast<int>(wcstol(p, &next, 10));
        if (next == p) return false;
        p = next + 1;
    }
    return true;
}

} // namespace

CComboBoxUI::CComboBoxUI() : m_nArrowWidth(0) {}

CComboBoxUI::~CComboBoxUI() = default;

CControlUI* CComboBoxUI::CreateControl() { return new CComboBoxUI; }

void CComboBoxUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name && wcscmp(name, L"arrowimage") == 0)
        m_sArrowImage = value;
    else
        CComboUI::SetAttribute(name, value);
}

void CComboBoxUI::PaintStatusImage(HDC hDC)
{
    if (m_sArrowImage.IsEmpty()) {
        CComboUI::PaintStatusImage(hDC);
        return;
    }
    UpdateFocusAndDisabledState();
    int frame = 0;
    if (m_uButtonState & UISTATE_DISABLED)
        frame = 4;
    else if (m_uButtonState & UISTATE_PUSHED)
        frame = 2;
    else if (m_uButtonState & UISTATE_HOT)
        frame = 1;
    else if (m_uButtonState & UISTATE_FOCUSED)
        frame = 3;

    // The strip is cut from the description's "source" rectangle; a
    // description that names none has no frames to cut, and nothing is drawn.
    const wchar_t* text = m_sArrowImage.GetData();
    const wchar_t* source = wcsstr(text, L"source");
    if (!source) return;
    const wchar_t* open = wcschr(source + 6, L'\'');
    if (!open) return;
    const wchar_t* close = wcschr(open + 1, L'\'');
    if (!close) return;
    int r[4] = {0, 0, 0, 0};
    if (!ReadFour(open + 1, close + 1, r)) return;

    m_nArrowWidth = (r[2] - r[0]) / 5;
    const int left = r[0] + m_nArrowWidth * frame;
    RECT dest = {0, 0, GetWidth(), GetHeight()};
    InflateRect(&dest, -m_nBorderSize, -m_nBorderSize);
    dest.left = dest.right - m_nArrowWidth;

    CUIString replacement;
    replacement.Format(L"source='%d,%d,%d,%d' dest='%d,%d,%d,%d'", left, r[1], left + m_nArrowWidth, r[3],
                       static_cast<int>(dest.left), static_cast<int>(dest.top), static_cast<int>(dest.right),
                       static_cast<int>(dest.bottom));
    // The modifier's pairs override the description's: one frame, at the
    // right end. (A modifier naming the file again would draw a second image.)
    if (!DrawImage(hDC, m_sArrowImage, replacement)) m_sArrowImage.Empty();
}

void CComboBoxUI::PaintText(HDC hDC)
{
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.top += m_rcTextPadding.top;
    rc.right -= m_rcTextPadding.right + m_nArrowWidth;
    rc.bottom -= m_rcTextPadding.bottom;
    PaintSelectedRow(hDC, rc);
}

} // namespace SkinUI
