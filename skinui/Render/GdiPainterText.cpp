// CGdiPainter: text in one font and colour.
#include "Render/GdiPainter.h"

#include "Core/PaintManagerUI.h"

namespace SkinUI {

// Draws null-terminated text in one font and colour; the const-rectangle form works on a copy, so
// a size measured with DT_CALCRECT reaches only callers of the other form.
void CGdiPainter::DrawPlainText(HDC hDC, CPaintManagerUI* manager, const RECT& rc, const wchar_t* text, DWORD color,
                                int font, UINT style)
{
    RECT area = rc;
    // `area` is not const, so this picks the other overload instead of recursing.
    DrawPlainText(hDC, manager, area, text, color, font, style);
}

void CGdiPainter::DrawPlainText(HDC hDC, CPaintManagerUI* manager, RECT& area, const wchar_t* text, DWORD color,
                                int font, UINT style)
{
    if (!hDC || !text || !manager) return;
    const int oldMode = SetBkMode(hDC, TRANSPARENT);
    // COLORREF keeps red lowest: 0xFF8000 becomes 0x0080FF.
    const COLORREF oldColor = SetTextColor(hDC, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    HGDIOBJ oldFont = SelectObject(hDC, manager->GetFont(font));
    // DT_NOPREFIX makes an ampersand print as itself, not underline the next character.
    DrawTextW(hDC, text, -1, &area, style | DT_NOPREFIX);
    SelectObject(hDC, oldFont);
    SetTextColor(hDC, oldColor);
    SetBkMode(hDC, oldMode);
}

} // namespace SkinUI
