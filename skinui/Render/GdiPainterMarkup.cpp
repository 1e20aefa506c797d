// CGdiPainter: text with inline tags. The text is laid out line by line;
// each line runs twice from the same tag state: a measuring pass that finds
// where the line ends and how high it is, then a pass that draws it (or,
// when only measuring, walks it) with that height and records the links.
#include "Render/GdiPainter.h"

#include <vector>

#include "Core/PaintManagerUI.h"
#include "Render/MarkupScanner.h"
#include "Utils/UINumberList.h"

namespace SkinUI {

namespace {

// Positions are kept within +-2^30, so sums and widths of two of them fit
// an int.
int ClampedOffset(long long value)
{
    const long long limit = 1LL << 30;
    return static_cast<int>(value < -limit ? -limit : (value > limit ? limit : value));
}

// Everything the tags have switched on; copied at the start of each line
// so both passes start from the same state.
struct TMarkupState {
    std::vector<TUIFontInfo*> fonts;
    std::vector<DWORD> colors;
    std::vector<int> lineExtras;
    int lineExtra = 0;
    bool raw = false;
    bool selected = false;
    bool inLink = false;
    bool linkHover = false;
    int linkStartX = 0;
    CUIString linkName;
};

enum ELineEnd { LINE_TEXT_END, LINE_BREAK, LINE_EDGE };

struct TLine {
    int end;       // where the next line starts
    int height;    // measuring pass: the height found
    int right;     // the position reached
    ELineEnd reason;
};

bool IsAsciiLetter(wchar_t ch) { return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z'); }

class CMarkupLayout {
public:
    CMarkupLayout(HDC hDC, CPaintManagerUI* manager, const RECT& rc, const wchar_t* text, DWORD color, RECT* links,
                  CUIString* linkNames, int linkRoom, UINT style)
        : m_hDC(hDC), m_pm(manager), m_rc(rc), m_text(text), m_length(static_cast<int>(wcslen(text))),
          m_defaultColor(color), m_links(links), m_linkNames(linkNames), m_linkRoom(linkRoom), m_linkCount(0),
          m_style(style), m_single((style & DT_SINGLELINE) != 0), m_calc((style & DT_CALCRECT) != 0),
          m_maxX(rc.left)
    {
    }

    void SetHoverLink(const CUIString& name)
    {
        m_hoverName = name;
        m_hasHover = true;
    }

    // Lays out (and unless measuring, draws) the whole text; answers the
    // bottom of the last line.
    int Run()
    {
        TMarkupState state;
        int y = m_rc.top;
        int pos = 0;
        bool openLine = true; // a line (maybe empty) still counts at the end
        while (pos < m_length) {
            TMarkupState probe = state;
            const TLine measured = Layout(probe, pos, y, 0, false);
            TLine drawn = Layout(state, pos, y, measured.height, true);
            (void)drawn;
            if (measured.right > m_maxX) m_maxX = measured.right;
            y += measured.height;
            // Every line takes something, whatever the text holds.
            pos = measured.end > pos ? measured.end : pos + 1;
            openLine = measured.reason == LINE_BREAK;
            if (m_single && measured.reason != LINE_TEXT_END) {
                openLine = false;
                break;
            }
            if (!m_calc && y >= m_rc.bottom) {
                openLine = false;
                break;
            }
        }
        if (openLine) y += FontHeight(Font(state));
        return y;
    }

    int MaxX() const { return m_maxX; }
    int LinkCount() const { return m_linkCount; }

private:
    TUIFontInfo* Font(const TMarkupState& s) const { return s.fonts.empty() ? m_pm->GetDefaultFontInfo() : s.fonts.back(); }
    DWORD Color(const TMarkupState& s) const { return s.colors.empty() ? m_defaultColor : s.colors.back(); }

    // Selecting a font costs more than measuring with it: a font is
    // selected only when it changes, and the device context's own font
    // comes back with its saved state at the end.
    void Use(TUIFontInfo* font)
    {
        if (font->hFont == m_selected) return;
        SelectObject(m_hDC, font->hFont);
        m_selected = font->hFont;
    }

    const TEXTMETRICW& Metrics(TUIFontInfo* font)
    {
        if (font->tm.tmHeight == 0) {
            Use(font);
            GetTextMetricsW(m_hDC, &font->tm);
        }
        return font->tm;
    }
    int FontHeight(TUIFontInfo* font) { return Metrics(font).tmHeight + Metrics(font).tmExternalLeading; }

    // The variant of the font in force with one more style switched on.
    TUIFontInfo* Variant(TUIFontInfo* f, bool bold, bool underline, bool italic)
    {
        bold = bold || f->bBold;
        underline = underline || f->bUnderline;
        italic = italic || f->bItalic;
        HFONT font = m_pm->FindFont(f->sFontName, f->iSize, bold, underline, italic);
        if (!font) font = m_pm->AddFont(f->sFontName, f->iSize, bold, underline, italic);
        return font ? m_pm->GetFontInfo(font) : f;
    }

    void PushFont(TMarkupState& s, TUIFontInfo* font, int& lineHeight)
    {
        s.fonts.push_back(font);
        const int h = FontHeight(font);
        if (h > lineHeight) lineHeight = h;
    }

    // Closing a font tag; an italic run that ends gets half a blank of room
    // so its overhang does not touch what follows.
    void PopFont(TMarkupState& s, int& x)
    {
        if (s.fonts.empty()) return;
        TUIFontInfo* closing = s.fonts.back();
        s.fonts.pop_back();
        if (closing->bItalic && !Font(s)->bItalic) {
            ABC abc = {};
            Use(closing);
            if (GetCharABCWidthsW(m_hDC, L' ', L' ', &abc)) x += abc.abcC / 2;
        }
    }

    void RecordLink(TMarkupState& s, int x, int top, int height)
    {
        // A link whose first word moved to the next line has nothing here.
        if (m_linkCount >= m_linkRoom || !m_links || x <= s.linkStartX) return;
        m_links[m_linkCount] = RECT{s.linkStartX, top, x, top + height};
        if (m_linkNames) m_linkNames[m_linkCount] = s.linkName;
        ++m_linkCount;
    }

    void ApplyDrawState(const TMarkupState& s)
    {
        const DWORD c = Color(s);
        SetTextColor(m_hDC, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        SetBkMode(m_hDC, s.selected ? OPAQUE : TRANSPARENT);
    }

    int TextWidth(const wchar_t* text, int count)
    {
        SIZE size = {};
        if (count > 0) GetTextExtentPoint32W(m_hDC, text, count, &size);
        return size.cx;
    }

    // One line from `pos`. The measuring pass (draw false) finds its end and
    // height; the drawing pass (draw true) gets that height and stops at the
    // same place.
    TLine Layout(TMarkupState& s, int pos, int top, int height, bool draw)
    {
        const bool paint = draw && !m_calc;
        int x = m_rc.left;
        int lineHeight = FontHeight(Font(s));
        bool content = false;
        // The line may break before what comes next: at its start, after a
        // character that is not a letter, an image or an escape.
        bool breakBefore = true;
        TLine line = {pos, 0, x, LINE_TEXT_END};
        if (s.inLink) s.linkStartX = x;

        auto finish = [&](ELineEnd reason) {
            line.end = pos;
            line.reason = reason;
            line.right = x;
            // Lines never run upwards, whatever the tags say.
            const long long tall = static_cast<long long>(lineHeight) + s.lineExtra;
            line.height = tall > 0 ? ClampedOffset(tall) : 0;
            if (draw && s.inLink) RecordLink(s, x, top, height);
            return line;
        };

        while (pos < m_length) {
            const wchar_t ch = m_text[pos];
            if (ch == L'\n') {
                ++pos;
                if (m_single) continue;
                return finish(LINE_BREAK);
            }
            const TMarkupToken tok = ScanMarkupToken(m_text, m_length, pos, s.raw);
            if (tok.kind == MARKUP_OPEN) {
                const TTextSlice arg = TrimMarkupArg(tok.arg);
                switch (tok.tag) {
                case L'a': {
                    TUIFontInfo* f = Variant(Font(s), false, true, false);
                    PushFont(s, f, lineHeight);
                    s.linkName.Assign(arg.text, arg.length);
                    s.linkHover = m_hasHover && s.linkName == m_hoverName;
                    s.colors.push_back(s.linkHover ? m_pm->GetDefaultLinkHoverFontColor()
                                                   : m_pm->GetDefaultLinkFontColor());
                    s.inLink = true;
                    s.linkStartX = x;
                    break;
                }
                case L'b':
                    PushFont(s, Variant(Font(s), true, false, false), lineHeight);
                    break;
                case L'u':
                    PushFont(s, Variant(Font(s), false, true, false), lineHeight);
                    break;
                case L'c':
                    s.colors.push_back(ReadHexColor(arg.text, arg.length));
                    break;
                case L'f': {
                    TFontTagSpec spec;
                    ParseFontTag(arg, spec);
                    TUIFontInfo* f = nullptr;
                    if (spec.byIndex) {
                        f = m_pm->GetFontInfo(spec.index);
                    } else {
                        const CUIString face = spec.face[0] ? CUIString(spec.face) : Font(s)->sFontName;
                        HFONT font = m_pm->FindFont(face, spec.size, spec.bold, spec.underline, spec.italic);
                        if (!font) font = m_pm->AddFont(face, spec.size, spec.bold, spec.underline, spec.italic);
                        f = font ? m_pm->GetFontInfo(font) : Font(s);
                    }
                    PushFont(s, f, lineHeight);
                    break;
                }
                case L'i': {
                    TImageTagSpec spec;
                    if (!ParseImageTag(arg, spec)) {
                        PushFont(s, Variant(Font(s), false, false, true), lineHeight);
                        break;
                    }
                    const CUIString name(spec.name.text, spec.name.length);
                    const CUIString type(spec.resType.text, spec.resType.length);
                    const TImageInfo* image = m_pm->GetImageEx(name, type.IsEmpty() ? nullptr : type.GetData(), 0);
                    if (!image) break;
                    const int w = image->nWidth / spec.count;
                    if (!m_single && content && x + w > m_rc.right) return finish(LINE_EDGE);
                    if (paint) {
                        const int h = image->nHeight;
                        const int imageTop = h < height ? top + (height - h) / 2 : top;
                        const RECT dest = {x, imageTop, x + w, imageTop + h};
                        const RECT source = {spec.index * w, 0, (spec.index + 1) * w, h};
                        const RECT none = {0, 0, 0, 0};
                        CGdiPainter::DrawBitmap(m_hDC, image->hBitmap, dest, m_rc, source, none, image->bAlpha, 255);
                    }
                    if (image->nHeight > lineHeight) lineHeight = image->nHeight;
                    x += w;
                    content = true;
                    breakBefore = true;
                    break;
                }
                case L'n':
                    pos += tok.length;
                    if (m_single) continue;
                    return finish(LINE_BREAK);
                case L'p':
                    // A paragraph starts on a line of its own.
                    if (content && !m_single) return finish(LINE_BREAK);
                    s.lineExtras.push_back(s.lineExtra);
                    s.lineExtra = ReadMarkupNumber(arg);
                    break;
                case L'r':
                    s.raw = true;
                    break;
                case L's':
                    s.selected = !s.selected;
                    break;
                case L'x':
                    // A skin's number: added without overflow, and kept
                    // within reach of the layout's own arithmetic.
                    x = ClampedOffset(static_cast<long long>(x) + ReadMarkupNumber(arg));
                    break;
                case L'y': {
                    const int h = ReadMarkupNumber(arg);
                    lineHeight = h > 0 ? h : 0;
                    break;
                }
                default:
                    break;
                }
                pos += tok.length;
                continue;
            }
            if (tok.kind == MARKUP_CLOSE) {
                switch (tok.tag) {
                case L'a':
                    if (s.inLink && draw) RecordLink(s, x, top, height);
                    s.inLink = false;
                    s.linkHover = false;
                    if (!s.colors.empty()) s.colors.pop_back();
                    PopFont(s, x);
                    break;
                case L'b':
                case L'f':
                case L'i':
                case L'u':
                    PopFont(s, x);
                    break;
                case L'c':
                    if (!s.colors.empty()) s.colors.pop_back();
                    break;
                case L'p':
                    if (content && !m_single) return finish(LINE_BREAK);
                    if (!s.lineExtras.empty()) {
                        s.lineExtra = s.lineExtras.back();
                        s.lineExtras.pop_back();
                    }
                    break;
                case L'r':
                    s.raw = false;
                    break;
                case L's':
                    s.selected = !s.selected;
                    break;
                default:
                    break;
                }
                pos += tok.length;
                continue;
            }

            TUIFontInfo* font = Font(s);
            const TEXTMETRICW& tm = Metrics(font);
            const int fh = tm.tmHeight + tm.tmExternalLeading;
            if (fh > lineHeight) lineHeight = fh;
            const int textTop = top + height - tm.tmHeight - tm.tmExternalLeading;
            Use(font);

            if (tok.kind == MARKUP_ESCAPE) {
                const int w = TextWidth(&tok.literal, 1);
                if (!m_single && content && x + w > m_rc.right) return finish(LINE_EDGE);
                if (paint) {
                    ApplyDrawState(s);
                    TextOutW(m_hDC, x, textTop, &tok.literal, 1);
                }
                x += w;
                content = true;
                breakBefore = true;
                pos += tok.length;
                continue;
            }

            // A plain run: up to the next line feed or bracket, or as much as
            // fits before the right edge.
            const int runEnd = FindMarkupRunEnd(m_text, m_length, pos, s.raw);
            int take = runEnd - pos;
            bool edge = false;
            if (x + tm.tmMaxCharWidth * take >= m_rc.right) {
                int fit = 0;
                SIZE size = {};
                const int room = m_rc.right - x;
                // No more characters than pixels of room are needed to find
                // the edge (every glyph takes at least one).
                const int probe = take < room + 1 ? take : room + 1;
                if (room > 0) GetTextExtentExPointW(m_hDC, m_text + pos, probe, room, &fit, nullptr, &size);
                if (fit < take) {
                    edge = true;
                    const int missing = pos + fit; // the first character that does not fit
                    // At the line's start at least one character is taken,
                    // so every line makes progress.
                    take = fit > 0 ? fit : (content ? 0 : 1);
                    if (m_style & DT_WORDBREAK) {
                        int lastBreak = -1;
                        for (int i = pos; i < pos + take; ++i)
                            if (!IsAsciiLetter(m_text[i])) lastBreak = i + 1;
                        // A blank that did not fit ends the line unseen.
                        if (IsBlank(m_text[missing]) && take == missing - pos) lastBreak = missing + 1;
                        if (lastBreak > pos) take = lastBreak - pos;
                        // A word that starts after a break goes whole to the
                        // next line.
                        else if (content && breakBefore) take = 0;
                    }
                    if ((m_style & DT_END_ELLIPSIS) && take > 0) take -= take > 1 ? 2 : 1;
                }
            }
            if (take == 0 && edge && content && !(m_style & DT_END_ELLIPSIS)) return finish(LINE_EDGE);
            const int w = TextWidth(m_text + pos, take);
            if (paint && take > 0) {
                ApplyDrawState(s);
                int drawX = x;
                if (!m_single && (m_style & DT_CENTER)) drawX += (m_rc.right - m_rc.left - w) / 2;
                else if (!m_single && (m_style & DT_RIGHT)) drawX += m_rc.right - m_rc.left - w;
                TextOutW(m_hDC, drawX, textTop, m_text + pos, take);
            }
            x += w;
            pos += take;
            if (take > 0) {
                content = true;
                breakBefore = !IsAsciiLetter(m_text[pos - 1]);
            }
            if (edge) {
                if (m_style & DT_END_ELLIPSIS) {
                    if (paint) {
                        ApplyDrawState(s);
                        TextOutW(m_hDC, x, top, L"...", 3);
                    }
                    x = m_rc.right;
                }
                // A blank that did not fit is not carried to the next line.
                if ((m_style & DT_WORDBREAK) && pos < m_length && IsBlank(m_text[pos]) && m_text[pos] != L'\n') ++pos;
                return finish(LINE_EDGE);
            }
        }
        return finish(LINE_TEXT_END);
    }

    HDC m_hDC;
    CPaintManagerUI* m_pm;
    RECT m_rc;
    const wchar_t* m_text;
    int m_length;
    DWORD m_defaultColor;
    RECT* m_links;
    CUIString* m_linkNames;
    int m_linkRoom;
    int m_linkCount;
    UINT m_style;
    bool m_single;
    bool m_calc;
    int m_maxX;
    bool m_hasHover = false;
    CUIString m_hoverName;
    HFONT m_selected = nullptr;
};

} // namespace

void CGdiPainter::DrawMarkupText(HDC hDC, CPaintManagerUI* manager, RECT& rc, const wchar_t* text, DWORD color,
                                 RECT* links, CUIString* linkNames, int& linkCount, UINT style)
{
    if (!hDC || !text || !manager || rc.right <= rc.left || rc.bottom <= rc.top) return;
    const bool calc = (style & DT_CALCRECT) != 0;
    RECT area = rc;
    if (!calc && (style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM))) {
        RECT size = {0, 0, 9999, 100};
        int none = 0;
        DrawMarkupText(hDC, manager, size, text, color, nullptr, nullptr, none, style | DT_CALCRECT);
        const int w = size.right - size.left, h = size.bottom - size.top;
        const int spareX = rc.right - rc.left - w, spareY = rc.bottom - rc.top - h;
        if ((style & DT_SINGLELINE) && spareX > 0) {
            if (style & DT_CENTER) area.left += spareX / 2;
            else if (style & DT_RIGHT) area.left += spareX;
        }
        if (spareY > 0) {
            if (style & DT_VCENTER) area.top += spareY / 2;
            else if (style & DT_BOTTOM) area.top += spareY;
        }
    }

    // The link under the mouse, from the rectangles of the last layout.
    CMarkupLayout layout(hDC, manager, area, text, color, links, linkNames, links ? linkCount : 0, style);
    const POINT mouse = manager->GetMousePos();
    for (int i = 0; links && linkNames && i < linkCount; ++i) {
        if (PtInRect(&links[i], mouse)) {
            layout.SetHoverLink(linkNames[i]);
            break;
        }
    }

    const int saved = SaveDC(hDC);
    if (!calc) IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    const DWORD selected = manager->GetDefaultSelectedBkColor();
    SetBkColor(hDC, RGB((selected >> 16) & 0xFF, (selected >> 8) & 0xFF, selected & 0xFF));
    const int bottom = layout.Run();
    RestoreDC(hDC, saved);

    linkCount = layout.LinkCount();
    if (calc) {
        rc.bottom = bottom;
        if (layout.MaxX() < rc.right) rc.right = layout.MaxX();
    }
}

} // namespace SkinUI
