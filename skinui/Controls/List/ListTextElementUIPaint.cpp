// CListTextElementUI: painting the cells: each column's text in its cell,
// the links met on the way recorded for the mouse, and the column lines.
#include "Controls/List/ListTextElementUI.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

// Needs a non-null m_pOwnerList, which DrawItemText checks first, and a column below the style's
// columnCount. Left and right come from the rectangles the list copies from its header items, top
// and bottom from the row.
RECT CListTextElementUI::CellRect(const RECT& rcItem, int column) const
{
    const TListItemStyle& style = *m_pOwnerList->GetListInfo();
    RECT cell = {style.columnRects[column].left, rcItem.top, style.columnRects[column].right, rcItem.bottom};
    return cell;
}

// With a column spanning 100 to 200, a row from 20 to 44 and padding of 4, 2, 4, 2, the result is
// 104, 22, 196, 42. Padding wider than the cell turns the rectangle inside out, which IsRectEmpty
// reports as empty.
RECT CListTextElementUI::ContentRect(const RECT& rcItem, int column) const
{
    const TListItemStyle& style = *m_pOwnerList->GetListInfo();
    RECT rc = CellRect(rcItem, column);
    rc.left += style.textPadding.left;
    rc.top += style.textPadding.top;
    rc.right -= style.textPadding.right;
    rc.bottom -= style.textPadding.bottom;
    return rc;
}

void CListTextElementUI::DrawColumnLine(HDC hDC, const RECT& rcItem, int column)
{
    const TListItemStyle& style = *m_pOwnerList->GetListInfo();
    if (column + 1 >= style.columnCount || style.lineColor == 0 || !style.showColumnLines) return;
    // The right edge is exclusive, so a column ending at 200 gets its line at x = 199, inside its
    // own cell.
    const int x = CellRect(rcItem, column).right - 1;
    const RECT line = {x, rcItem.top, x, rcItem.bottom};
    CGdiPainter::DrawLine(hDC, line, 1, style.lineColor);
}

void CListTextElementUI::DrawItemText(HDC hDC, const RECT& rcItem)
{
    if (!m_pOwnerList || !m_pManager) return;
    const TListItemStyle& style = *m_pOwnerList->GetListInfo();
    const DWORD color = CListSupport::TextColor(style, m_state, IsEnabled());
    const UINT format = style.textStyle | DT_SINGLELINE;

    m_nLinks = 0;
    for (int i = 0; i < style.columnCount; ++i) {
        RECT rc = ContentRect(rcItem, i);
        const wchar_t* text = CellText(i);
        if (style.showHtml) {
            // Nothing is drawn (and no link met) in an empty cell.
            if (!IsRectEmpty(&rc)) {
                // Goes in as the number of free slots and comes back as the number filled: after 3
                // links, 5 remain for the later cells.
                int found = kMaxLinks - m_nLinks;
                CGdiPainter::DrawMarkupText(hDC, m_pManager, rc, text, color, &m_rcLinks[m_nLinks],
                                            &m_sLinks[m_nLinks], found, format);
                m_nLinks += found;
            }
        } else {
            CGdiPainter::DrawPlainText(hDC, m_pManager, rc, text, color, style.fontIndex, format);
        }
        DrawColumnLine(hDC, rcItem, i);
    }
    // Slots past the new count may still hold links of an earlier paint. Without showHtml the
    // count stays 0 and all eight are cleared.
    for (int i = m_nLinks; i < kMaxLinks; ++i) {
        SetRectEmpty(&m_rcLinks[i]);
        m_sLinks[i].Empty();
    }
}

} // namespace SkinUI
