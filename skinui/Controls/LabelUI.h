#pragma once
// The toolkit's text control: one line of text inside the control, drawn by
// the render engine (plain or with inline tags) or, with text effects on,
// through GDI+ with gradient fills, a one-pixel outline and a drop shadow.
// The base of the button family, the edit, progress, slider, text and GIF
// controls.
//   LabelUI.cpp       state, text, attributes, events, size
//   LabelUIPaint.cpp  painting, plain and with effects
//
// With effects on the label paints its own effect text, which SetText and
// GetText reach while the effects flag is set; the control's ordinary text
// is kept apart and shown again when the effects are switched off.
#include "Core/ControlUI.h"

namespace SkinUI {

class CLabelUI : public CControlUI {
public:
    // Where the drop shadow is drawn, relative to the text; only X and Y are
    // used.
    struct TShadowOffset {
        float x;
        float y;
        float width;
        float height;
    };

    CLabelUI();
    ~CLabelUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"LabelUI"; }
    void* GetInterface(const wchar_t* name) override;
    CUIString GetText() const override;
    void SetText(const wchar_t* text) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(HDC hDC) override;

    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(DWORD color);
    DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetDisabledTextColor(DWORD color);
    int GetFont() const { return m_iFont; }
    void SetFont(int index);
    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(UINT style);
    const CUIRect& GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool show = true);
    // 0 near, 1 centre, 2 far.
    int GetHorizontalAlign() const { return m_iHAlign; }
    int GetVerticalAlign() const { return m_iVAlign; }

    // Text effects. The setters store without repainting.
    bool IsEffectsEnabled() const { return m_bEffects; }
    void SetEnabledEffect(bool enabled) { m_bEffects = enabled; }
    bool IsStrokeEnabled() const { return m_bStroke; }
    void SetEnabledStroke(bool enabled) { m_bStroke = enabled; }
    bool IsShadowEnabled() const { return m_bShadow; }
    void SetEnabledShadow(bool enabled) { m_bShadow = enabled; }
    int GetTransShadow() const { return m_nTransShadow; }
    void SetTransShadow(int alpha) { m_nTransShadow = alpha; }
    int GetTransShadow1() const { return m_nTransShadow1; }
    void SetTransShadow1(int alpha) { m_nTransShadow1 = alpha; }
    int GetTransText() const { return m_nTransText; }
    void SetTransText(int alpha) { m_nTransText = alpha; }
    int GetTransText1() const { return m_nTransText1; }
    void SetTransText1(int alpha) { m_nTransText1 = alpha; }
    int GetTransStroke() const { return m_nTransStroke; }
    void SetTransStroke(int alpha) { m_nTransStroke = alpha; }
    int GetGradientLength() const { return m_nGradientLength; }
    void SetGradientLength(int length) { m_nGradientLength = length; }
    int GetGradientAngle() const { return m_nGradientAngle; }
    void SetGradientAngle(int angle) { m_nGradientAngle = angle; }
    DWORD GetTextColor1() const { return m_dwTextColor1; }
    void SetTextColor1(DWORD color) { m_dwTextColor1 = color; }
    DWORD GetTextShadowColorA() const { return m_dwShadowColorA; }
    void SetTextShadowColorA(DWORD color) { m_dwShadowColorA = color; }
    DWORD GetTextShadowColorB() const { return m_dwShadowColorB; }
    void SetTextShadowColorB(DWORD color) { m_dwShadowColorB = color; }
    DWORD GetStrokeColor() const { return m_dwStrokeColor; }
    void SetStrokeColor(DWORD color) { m_dwStrokeColor = color; }
    const TShadowOffset& GetShadowOffset() const { return m_ShadowOffset; }
    // From a distance and an angle in degrees (-180..180; others change
    // nothing): the offset of the shadow from the text, in pixels.
    void SetShadowOffset(int distance, int angle);
    // GDI+ text rendering hint 0..5; anything else stores 0.
    int GetTextRenderingHint() const { return m_nRenderingHint; }
    void SetTextRenderingHint(int hint);

protected:
    // The text colours, with a zero colour replaced for good by the
    // manager's default.
    void ResolveTextColors();
    // The item rectangle less the text padding.
    RECT TextRect() const;
    // Text through the render engine: tagged or plain.
    void DrawLabelText(HDC hDC, RECT rc, const wchar_t* text, DWORD color, UINT style);
    void PaintEffectText(HDC hDC, const RECT& rc);

    DWORD m_dwTextColor;
    DWORD m_dwDisabledTextColor;
    int m_iFont;
    UINT m_uTextStyle;
    CUIRect m_rcTextPadding;
    bool m_bShowHtml;
    int m_iHAlign;
    int m_iVAlign;

    int m_nTransShadow;
    int m_nTransShadow1;
    int m_nTransText;
    int m_nTransText1;
    int m_nTransStroke;
    int m_nGradientLength;
    int m_nGradientAngle;
    bool m_bEffects;
    bool m_bStroke;
    bool m_bShadow;
    DWORD m_dwTextColor1;
    DWORD m_dwShadowColorA;
    DWORD m_dwShadowColorB;
    DWORD m_dwStrokeColor;
    TShadowOffset m_ShadowOffset;
    CUIString m_sEffectText;
    // This label's GDI+ session; 0 when GDI+ could not be started, and then
    // the effects are not drawn.
    ULONG_PTR m_gdiplusToken;
    int m_nRenderingHint;
};

} // namespace SkinUI
