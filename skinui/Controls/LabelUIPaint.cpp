// CLabelUI: painting the text, through the render engine or, with text
// effects, through GDI+.
#include "Controls/LabelUI.h"

#include <memory>

#include "Controls/GdiplusApi.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

// Colour 2 of a gradient: 0xFFFFFFFF means "none", the first colour again.
DWORD SecondOr(DWORD second, DWORD first) { return second == 0xFFFFFFFF ? first : second; }

// The alpha byte of argb is ignored in favour of the alpha argument, of which the low 8 bits
// count: 168 with 0xFF102030 gives alpha 168, red 0x10, green 0x20 and blue 0x30.
Gdiplus::Color WithAlpha(int alpha, DWORD argb)
{
    return Gdiplus::Color(static_cast<BYTE>(alpha), static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
                          static_cast<BYTE>(argb));
}

} // namespace

// PaintText calls this before it draws, so both ways of drawing see the resolved colours. Once a
// default is filled in, a later change of the manager's default no longer reaches that colour.
void CLabelUI::ResolveTextColors()
{
    if (!m_pManager) return;
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
}

RECT CLabelUI::TextRect() const
{
    return RECT{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

void CLabelUI::DrawLabelText(HDC hDC, RECT rc, const wchar_t* text, DWORD color, UINT style)
{
    if (m_bShowHtml) {
        // Tagged text takes its fonts from its tags.
        int noLinks = 0;
        CGdiPainter::DrawMarkupText(hDC, m_pManager, rc, text, color, nullptr, nullptr, noLinks, style);
    } else {
        CGdiPainter::DrawPlainText(hDC, m_pManager, rc, text, color, m_iFont, style);
    }
}

void CLabelUI::PaintText(HDC hDC)
{
    ResolveTextColors();
    const RECT rc = TextRect();
    // The effect path does not look at the enabled state: it draws with m_dwTextColor either way.
    if (m_bEffects) {
        PaintEffectText(hDC, rc);
        return;
    }
    if (m_sText.IsEmpty()) return;
    // In GDI, DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, so the flag is added
    // whatever style was set.
    DrawLabelText(hDC, rc, m_sText, IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor, m_uTextStyle | DT_SINGLELINE);
}

void CLabelUI::PaintEffectText(HDC hDC, const RECT& rc)
{
    if (!m_gdiplusToken || !m_pManager || !hDC) return;

    // The wide form of the font keeps face names outside the ANSI code page
    // (Chinese faces among them) as they are.
    HFONT hFont = m_pManager->GetFont(m_iFont);
    LOGFONTW lf;
    std::unique_ptr<Gdiplus::Font> font;
    // GetObjectW returns the number of bytes it wrote, so anything but a whole LOGFONTW falls back
    // to the font selected in the DC. GDI+ does not take bitmap fonts; the status test below then
    // ends the painting with nothing drawn.
    if (hFont && GetObjectW(hFont, sizeof(lf), &lf) == sizeof(lf)) font.reset(new Gdiplus::Font(hDC, &lf));
    else font.reset(new Gdiplus::Font(hDC));
    if (!font || font->GetLastStatus() != Gdiplus::Ok) return;

    Gdiplus::Graphics graphics(hDC);
    graphics.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(m_nRenderingHint));
    Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    // The values 0, 1 and 2 are those of StringAlignmentNear, Center and Far, so both indexes can
    // be cast directly.
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(m_iHAlign));
    format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(m_iVAlign));

    const Gdiplus::RectF layout(static_cast<float>(rc.left), static_cast<float>(rc.top),
                                static_cast<float>(rc.right - rc.left), static_cast<float>(rc.bottom - rc.top));
    const Gdiplus::RectF shadowLayout(layout.X + m_ShadowOffset.x, layout.Y + m_ShadowOffset.y, layout.Width,
                                      layout.Height);
    const float length = m_nGradientLength != 0 ? static_cast<float>(m_nGradientLength) : layout.Height;
    // The angle serves as the x of the start point, not as degrees: with 0 and a length of 20 the
    // line runs from (0, 0) straight down to (0, 20); with 30 it starts at (30, 0). The points are
    // not relative to the label, so the tile wrap mode is what carries the gradient to where the
    // text lies.
    const Gdiplus::PointF from(static_cast<float>(m_nGradientAngle), 0.0f);
    const Gdiplus::PointF to(0.0f, length);
    Gdiplus::LinearGradientBrush shadowBrush(from, to, WithAlpha(m_nTransShadow, m_dwShadowColorA),
                                             WithAlpha(m_nTransShadow1, SecondOr(m_dwShadowColorB, m_dwShadowColorA)));
    shadowBrush.SetWrapMode(Gdiplus::WrapModeTile);
    Gdiplus::LinearGradientBrush textBrush(from, to, WithAlpha(m_nTransText, m_dwTextColor),
                                           WithAlpha(m_nTransText1, SecondOr(m_dwTextColor1, m_dwTextColor)));
    textBrush.SetWrapMode(Gdiplus::WrapModeTile);

    const wchar_t* text = m_sEffectText.GetData();
    const int count = m_sEffectText.GetLength();
    // A stroke colour of 0 turns the outline off. Both ends of its brush have the same colour, so
    // it paints evenly; the extra 2.0 keeps the two points apart even when height and angle are 0.
    if (m_bStroke && m_dwStrokeColor != 0) {
        // A one-pixel outline: the text drawn four times around its place.
        Gdiplus::LinearGradientBrush strokeBrush(Gdiplus::PointF(0.0f, layout.Height + 2.0f), from,
                                                 WithAlpha(m_nTransStroke, m_dwStrokeColor),
                                                 WithAlpha(m_nTransStroke, m_dwStrokeColor));
        strokeBrush.SetWrapMode(Gdiplus::WrapModeTile);
        static const float kAround[4][2] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}};
        for (const auto& d : kAround) {
            const Gdiplus::RectF moved(layout.X + d[0], layout.Y + d[1], layout.Width, layout.Height);
            graphics.DrawString(text, count, font.get(), moved, &format, &strokeBrush);
        }
    }
    if (m_bShadow && (m_dwShadowColorA != 0 || m_dwShadowColorB != 0))
        graphics.DrawString(text, count, font.get(), shadowLayout, &format, &shadowBrush);
    // Drawn last, over the outline and the shadow, which show through when the text alpha is below
    // 255, as with the default of 168.
    graphics.DrawString(text, count, font.get(), layout, &format, &textBrush);
}

} // namespace SkinUI
