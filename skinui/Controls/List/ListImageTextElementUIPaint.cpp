// CListImageTextElementUI: the geometry of a cell (check box, icon, text)
// and its painting.
#include "Controls/List/ListImageTextElementUI.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

// Between the check box, the icon and the text.
const int kGap = 2;

// A box of `size` at `left` inside `content`, centred vertically and cut to
// the content.
RECT PlaceBox(const RECT& content, int left, SIZE size)
{
    RECT rc;
    rc.left = left;
    // With content from 10 to 100, a box 16 wide at 10 ends at 26; if the content ended at 20, it
    // would be cut to 20. A start beyond the content's right edge gives an empty box.
    rc.right = left + size.cx < content.right ? left + size.cx : content.right;
    if (rc.right < rc.left) rc.right = rc.left;
    // Half of the spare height goes above the box: 16 high in a content of 0 to 20 gives top 2 and
    // bottom 18.
    rc.top = content.top + (content.bottom - content.top - size.cy) / 2;
    rc.bottom = rc.top + size.cy < content.bottom ? rc.top + size.cy : content.bottom;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

} // namespace

RECT CListImageTextElementUI::CheckBoxRect(int column, const RECT& content) const
{
    RECT none = {0, 0, 0, 0};
    // An empty rectangle stands for "no check box"; IconRect and TextRect test for it and then
    // reserve no room. A zero checkImageSize in the style has the same effect.
    if (IsRectEmpty(&content) || !HasCheckBox(column) || !m_pOwnerList) return none;
    return PlaceBox(content, content.left, m_pOwnerList->GetListInfo()->checkImageSize);
}

RECT CListImageTextElementUI::IconRect(int column, const RECT& content) const
{
    RECT none = {0, 0, 0, 0};
    const CUIString* icon = StringAt(m_aIcons, column);
    const CUIString* selected = StringAt(m_aSelectedIcons, column);
    // Either icon is enough to reserve the space, so the text does not shift when selecting the
    // row switches from one icon to the other.
    const bool any = (icon && !icon->IsEmpty()) || (selected && !selected->IsEmpty());
    if (IsRectEmpty(&content) || !any || !m_pOwnerList) return none;
    const RECT check = CheckBoxRect(column, content);
    // A check box that ends at 26 puts the icon at 28; without one the icon starts at the
    // content's left edge.
    const int left = IsRectEmpty(&check) ? content.left : check.right + kGap;
    return PlaceBox(content, left, m_pOwnerList->GetListInfo()->iconImageSize);
}

RECT CListImageTextElementUI::TextRect(int column, const RECT& content) const
{
    RECT rc = content;
    const RECT icon = IconRect(column, content);
    const RECT check = CheckBoxRect(column, content);
    // The icon already lies to the right of the check box, so its right edge alone decides: an
    // icon ending at 44 starts the text at 46.
    if (!IsRectEmpty(&icon))
        rc.left = icon.right + kGap;
    else if (!IsRectEmpty(&check))
        rc.left = check.right + kGap;
    // In a column too narrow for its boxes the text rectangle becomes empty instead of getting a
    // negative width.
    if (rc.left > rc.right) rc.left = rc.right;
    return rc;
}

void CListImageTextElementUI::DrawCellImage(HDC hDC, CUIPtrArray& strings, int column, const RECT& rc)
{
    CUIString* image = static_cast<CUIString*>(strings.GetAt(column));
    if (!image || image->IsEmpty() || IsRectEmpty(&rc)) return;
    // Emptying the string stops a failing image from being tried at every paint. For an icon it
    // also gives up the reserved space, unless the column's other icon is still set.
    if (!CGdiPainter::DrawImageDesc(hDC, m_pManager, rc, m_rcPaint, *image)) image->Empty();
}

void CListImageTextElementUI::DrawItemText(HDC hDC, const RECT& rcItem)
{
    if (!m_pOwnerList || !m_pManager) return;
    const TListItemStyle& style = *m_pOwnerList->GetListInfo();
    const DWORD color = CListSupport::TextColor(style, m_state, IsEnabled());
    const UINT format = style.textStyle | DT_SINGLELINE;
    // This row collects no link rectangles: the markup calls below pass null arrays and a count of
    // 0. With m_nLinks at 0, the link handling inherited from the text row finds nothing to hit.
    m_nLinks = 0;
    for (int i = 0; i < style.columnCount; ++i) {
        const RECT content = ContentRect(rcItem, i);
        if (HasCheckBox(i))
            DrawCellImage(hDC, IsChecked(i) ? m_aCheckedImages : m_aCheckBoxImages, i, CheckBoxRect(i, content));
        // A selected row draws from the selected icons only; a column that has just a normal icon
        // keeps its space but shows no image while selected.
        DrawCellImage(hDC, m_state.selected ? m_aSelectedIcons : m_aIcons, i, IconRect(i, content));
        RECT text = TextRect(i, content);
        if (style.showHtml) {
            int none = 0;
            if (!IsRectEmpty(&text))
                CGdiPainter::DrawMarkupText(hDC, m_pManager, text, CellText(i), color, nullptr, nullptr, none, format);
        } else {
            CGdiPainter::DrawPlainText(hDC, m_pManager, text, CellText(i), color, style.fontIndex, format);
        }
        // Drawn after the cell's images and text, so the line lies over them.
        DrawColumnLine(hDC, rcItem, i);
    }
}

} // namespace SkinUI
