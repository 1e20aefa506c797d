/*
 * Holds the state of a text label and turns skin attributes into it; painting reads that state
 * later. SetAttribute parses a value and passes it to a setter or stores it directly, and names it
 * does not know go on to CControlUI. Alignment is kept twice, as DT_ flags for text drawn without
 * effects and as indexes from 0 to 2 for GDI+. The GDI+ session opened in the constructor stays
 * open until the destructor.
 */
#include "Controls/LabelUI.h"

#include "Controls/ControlAttributeReaders.h"
#include "Controls/GdiplusApi.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

// A text colour of 0 stands for the manager's default and is filled in at paint time; 0xFFFFFFFF
// in m_dwTextColor1 or m_dwShadowColorB repeats the first colour of that gradient. DT_VCENTER and
// an m_iVAlign of 1 state the same vertical alignment and must agree.
CLabelUI::CLabelUI()
    : m_dwTextColor(0), m_dwDisabledTextColor(0), m_iFont(-1), m_uTextStyle(DT_VCENTER), m_rcTextPadding(),
      m_bShowHtml(false), m_iHAlign(0), m_iVAlign(1), m_nTransShadow(60), m_nTransShadow1(60), m_nTransText(168),
      m_nTransText1(168), m_nTransStroke(255), m_nGradientLength(0), m_nGradientAngle(0), m_bEffects(false),
      m_bStroke(false), m_bShadow(false), m_dwTextColor1(0xFFFFFFFF), m_dwShadowColorA(0xFF000000),
      m_dwShadowColorB(0xFFFFFFFF), m_dwStrokeColor(0), m_ShadowOffset{0.0f, 0.0f, 0.0f, 0.0f}, m_gdiplusToken(0),
      m_nRenderingHint(0)
{
    // Each label holds a session of its own, so effects can be drawn at any
    // time of its life (GDI+ counts the sessions).
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) != Gdiplus::Ok) m_gdiplusToken = 0;
}

CLabelUI::~CLabelUI()
{
    if (m_gdiplusToken) Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

CControlUI* CLabelUI::CreateControl() { return new CLabelUI; }

void* CLabelUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"Label") == 0) return this;
    return CControlUI::GetInterface(name);
}

CUIString CLabelUI::GetText() const { return m_bEffects ? m_sEffectText : CControlUI::GetText(); }

// Writes just one of the two texts: a text set before effects are enabled is not carried over to
// the effect text.
void CLabelUI::SetText(const wchar_t* text)
{
    if (!m_bEffects) {
        CControlUI::SetText(text);
        return;
    }
    // The effect text is what such a label shows: a new one is painted.
    SetAndInvalidate(m_sEffectText, CUIString(text));
}

void CLabelUI::DoEvent(TControlEvent& event)
{
    // A label shows no focus, so gaining or losing it repaints nothing.
    if (event.Type == UIEVT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == UIEVT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }
    CControlUI::DoEvent(event);
}

// A fixed height wins; otherwise the height is that of the font plus 4, so a font height of 16
// gives 20, and a label without a manager gives 4. The text is not measured: the width is the
// fixed width as it stands.
SIZE CLabelUI::EstimateSize(SIZE)
{
    if (m_cyFixed != 0) return SIZE{m_cxFixed, m_cyFixed};
    const int fontHeight = m_pManager ? m_pManager->GetFontInfo(m_iFont)->tm.tmHeight : 0;
    return SIZE{m_cxFixed, fontHeight + 4};
}

void CLabelUI::SetTextColor(DWORD color) { SetAndInvalidate(m_dwTextColor, color); }

void CLabelUI::SetDisabledTextColor(DWORD color) { SetAndInvalidate(m_dwDisabledTextColor, color); }

void CLabelUI::SetFont(int index)
{
    m_iFont = index;
    Invalidate();
}

// Changes the DT_ flags alone; m_iHAlign and m_iVAlign, which the effect painting uses, keep their
// values.
void CLabelUI::SetTextStyle(UINT style)
{
    m_uTextStyle = style;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc)
{
    m_rcTextPadding = rc;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool show) { SetAndInvalidate(m_bShowHtml, show); }

// Picks a sign for each axis instead of using sine and cosine, so each offset is the full distance
// or 0. With a distance of 3, angle 45 gives (-3, -3), 135 gives (-3, 3), -45 gives (3, -3), -90
// gives (3, 0) and -180 gives (0, 3).
void CLabelUI::SetShadowOffset(int distance, int angle)
{
    if (angle < -180 || angle > 180) return;
    // The shadow moves away from the light, whose direction the angle
    // gives. The result is relative to the text wherever the label sits.
    float x = 0.0f;
    if (angle >= 0) x = static_cast<float>(-distance);
    else if (angle > -180) x = static_cast<float>(distance);
    float y = 0.0f;
    if (angle >= -89 && angle <= 90) y = static_cast<float>(-distance);
    else if (angle != -90) y = static_cast<float>(distance);
    m_ShadowOffset.x = x;
    m_ShadowOffset.y = y;
}

// PaintEffectText casts this number straight to a Gdiplus::TextRenderingHint, so it has to be kept
// in range here: 6 or -1 becomes 0, the system default.
void CLabelUI::SetTextRenderingHint(int hint) { m_nRenderingHint = hint >= 0 && hint <= 5 ? hint : 0; }

void CLabelUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!name) return;
    if (!value) value = L"";
    using namespace Attr;

    // For two words on one axis the later test wins, so "left right" ends as right. The axes are
    // independent: "right bottom" gives DT_RIGHT with DT_BOTTOM and 2 in both indexes.
    if (Is(name, L"align")) {
        // Each word found applies, in this order.
        if (wcsstr(value, L"left")) {
            // DT_LEFT is 0, so left is expressed by clearing the other two flags.
            m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
            m_iHAlign = 0;
        }
        if (wcsstr(value, L"center")) {
            m_uTextStyle = (m_uTextStyle & ~DT_RIGHT) | DT_CENTER;
            m_iHAlign = 1;
        }
        if (wcsstr(value, L"right")) {
            m_uTextStyle = (m_uTextStyle & ~DT_CENTER) | DT_RIGHT;
            m_iHAlign = 2;
        }
        if (wcsstr(value, L"top")) {
            m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
            m_iVAlign = 0;
        }
        if (wcsstr(value, L"middle")) {
            m_uTextStyle = (m_uTextStyle & ~DT_BOTTOM) | DT_VCENTER;
            m_iVAlign = 1;
        }
        if (wcsstr(value, L"bottom")) {
            m_uTextStyle = (m_uTextStyle & ~DT_VCENTER) | DT_BOTTOM;
            m_iVAlign = 2;
        }
    } else if (Is(name, L"endellipsis")) {
        // Matters only for text drawn without effects, as PaintEffectText does not read
        // m_uTextStyle.
        if (Bool(value)) m_uTextStyle |= DT_END_ELLIPSIS;
        else m_uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (Is(name, L"font")) {
        SetFont(Int(value));
    } else if (Is(name, L"textcolor")) {
        m_dwTextColor = Color(value);
        Invalidate();
    } else if (Is(name, L"disabledtextcolor")) {
        m_dwDisabledTextColor = Color(value);
        Invalidate();
    } else if (Is(name, L"textpadding")) {
        SetTextPadding(Rect(value));
    } else if (Is(name, L"showhtml")) {
        SetShowHtml(Bool(value));
    } else if (Is(name, L"enabledeffect")) {
        SetEnabledEffect(Bool(value));
    } else if (Is(name, L"rhaa")) {
        SetTextRenderingHint(Int(value));
    } else if (Is(name, L"transshadow")) {
        SetTransShadow(Int(value));
    } else if (Is(name, L"transtext")) {
        SetTransText(Int(value));
    } else if (Is(name, L"transshadow1")) {
        SetTransShadow1(Int(value));
    } else if (Is(name, L"transtext1")) {
        SetTransText1(Int(value));
    } else if (Is(name, L"gradientangle")) {
        SetGradientAngle(Int(value));
    } else if (Is(name, L"enabledstroke")) {
        SetEnabledStroke(Bool(value));
    } else if (Is(name, L"enabledshadow")) {
        SetEnabledShadow(Bool(value));
    } else if (Is(name, L"transstroke")) {
        SetTransStroke(Int(value));
    } else if (Is(name, L"gradientlength")) {
        SetGradientLength(Int(value));
    } else if (Is(name, L"shadowoffset")) {
        long n[2];
        ReadNumberList(value, -1, n, 2);
        SetShadowOffset(static_cast<int>(n[0]), static_cast<int>(n[1]));
    } else if (Is(name, L"textcolor1")) {
        SetTextColor1(Color(value));
    } else if (Is(name, L"textshadowcolora")) {
        SetTextShadowColorA(Color(value));
    } else if (Is(name, L"textshadowcolorb")) {
        SetTextShadowColorB(Color(value));
    } else if (Is(name, L"strokecolor")) {
        SetStrokeColor(Color(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

} // namespace SkinUI
