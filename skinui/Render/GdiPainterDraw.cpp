// CGdiPainter: bitmaps (nine-grid, tiles, fades), fills, gradients, lines,
// frames and the HSL colour shift.
#include "Render/GdiPainter.h"

#include <math.h>

#include <new>

namespace SkinUI {

namespace {

// Process-wide switch. AlphaBlender and GradientFiller test it before their kept pointers, so
// flipping it takes effect on the next draw even after msimg32 has been found.
bool g_softwareOnly = false;

// COLORREF keeps red in the lowest byte, the reverse of ARGB, and has no alpha: 0xFF112233 becomes
// 0x00332211.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// Coordinates from a skin are any 32-bit values: kept within +-2^29 they
// fit an int in sums of three (an edge, a corner and an offset), and no
// screen or bitmap comes near.
LONG InRange(LONG v)
{
    const LONG limit = 1L << 29;
    return v < -limit ? -limit : (v > limit ? limit : v);
}

RECT InRange(const RECT& rc) { return RECT{InRange(rc.left), InRange(rc.top), InRange(rc.right), InRange(rc.bottom)}; }

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

// A free function with AlphaBlend's parameters and calling convention, so AlphaBlender can hand it
// out in place of the msimg32 entry point and callers need not know which one they hold.
BOOL WINAPI SoftwareAlphaBlend(HDC hDC, int x, int y, int width, int height, HDC hSrc, int sx, int sy, int sw,
                               int sh, BLENDFUNCTION blend)
{
    return CGdiPainter::AlphaBitBlt(hDC, x, y, width, height, hSrc, sx, sy, sw, sh, blend);
}

// A 32-bit bottom-up DIB section selected into a memory DC of its own.
class CScratchDib {
public:
    // A failure at any step leaves the remaining members null instead of throwing, so callers must
    // test Ok() before they use Dc() or Bits().
    CScratchDib(HDC compatible, int width, int height)
        : m_dc(CreateCompatibleDC(compatible)), m_bitmap(nullptr), m_old(nullptr), m_bits(nullptr)
    {
        if (!m_dc || width <= 0 || height <= 0) return;
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        m_bitmap = CreateDIBSection(m_dc, &bmi, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        if (m_bitmap) m_old = SelectObject(m_dc, m_bitmap);
    }
    ~CScratchDib()
    {
        // The bitmap has to leave the DC first: GDI does not delete a bitmap that is still
        // selected.
        if (m_old) SelectObject(m_dc, m_old);
        if (m_bitmap) DeleteObject(m_bitmap);
        if (m_dc) DeleteDC(m_dc);
    }
    CScratchDib(const CScratchDib&) = delete;
    CScratchDib& operator=(const CScratchDib&) = delete;

    bool Ok() const { return m_dc && m_bitmap && m_bits; }
    HDC Dc() const { return m_dc; }
    BYTE* Bits() const { return static_cast<BYTE*>(m_bits); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    void* m_bits;
};

// HALFTONE for the stretched pieces while it lives; the caller's stretch
// mode and brush origin (which HALFTONE asks to be set) come back after.
// Left behind, HALFTONE slows every later StretchBlt on the caller's DC.
class CHalftoneScope {
public:
    // SetStretchBltMode returns the mode it replaced, or 0 on failure; the destructor puts a mode
    // back only when there was one.
    explicit CHalftoneScope(HDC dc) : m_dc(dc), m_mode(SetStretchBltMode(dc, HALFTONE)), m_origin{0, 0}
    {
        SetBrushOrgEx(dc, 0, 0, &m_origin);
    }
    ~CHalftoneScope()
    {
        if (m_mode) SetStretchBltMode(m_dc, m_mode);
        SetBrushOrgEx(m_dc, m_origin.x, m_origin.y, nullptr);
    }
    CHalftoneScope(const CHalftoneScope&) = delete;
    CHalftoneScope& operator=(const CHalftoneScope&) = delete;

private:
    HDC m_dc;
    int m_mode;
    POINT m_origin;
};

// x * y / 255, rounded to the nearest byte value, as GDI's blending does.
inline unsigned Scale(unsigned x, unsigned y) { return (x * y + 127) / 255; }

} // namespace

void CGdiPainter::UseSoftwareFallbacks(bool software) { g_softwareOnly = software; }

// Never returns null: without msimg32's AlphaBlend, or with the software switch on, the caller
// gets the in-memory blender and calls it the same way.
CGdiPainter::AlphaBlendFn CGdiPainter::AlphaBlender()
{
    // msimg32 is loaded by the first paint manager; a lookup that finds it
    // is kept, a failed one is tried again next time.
    static AlphaBlendFn found = nullptr;
    if (g_softwareOnly) return SoftwareAlphaBlend;
    if (!found) {
        // GetModuleHandleW neither loads the DLL nor adds a reference, so the kept pointer relies
        // on msimg32 staying loaded.
        HMODULE msimg = GetModuleHandleW(L"msimg32.dll");
        if (msimg) found = reinterpret_cast<AlphaBlendFn>(reinterpret_cast<void*>(GetProcAddress(msimg, "AlphaBlend")));
    }
    return found ? found : SoftwareAlphaBlend;
}

// Unlike AlphaBlender this may return null, which tells FillGradient to draw solid bands through
// FillGradientBands instead.
CGdiPainter::GradientFillFn CGdiPainter::GradientFiller()
{
    static GradientFillFn found = nullptr;
    if (g_softwareOnly) return nullptr;
    if (!found) {
        HMODULE msimg = GetModuleHandleW(L"msimg32.dll");
        if (msimg)
            found = reinterpret_cast<GradientFillFn>(reinterpret_cast<void*>(GetProcAddress(msimg, "GradientFill")));
    }
    return found;
}

// Blends in memory: the source is scaled and the destination copied into two scratch bitmaps of
// the same size, the pixels are mixed there, and the result is copied back. Only the last BitBlt
// writes to hDC, so an earlier failure returns FALSE with the destination unchanged.
BOOL CGdiPainter::AlphaBitBlt(HDC hDC, int x, int y, int width, int height, HDC hSrc, int sx, int sy, int sw, int sh,
                              BLENDFUNCTION blend)
{
    if (width <= 0 || height <= 0) return TRUE;
    CScratchDib src(hDC, width, height);
    CScratchDib dst(hDC, width, height);
    if (!src.Ok() || !dst.Ok()) return FALSE;
    // Straight copies: every byte, alpha included, as it stands.
    SetStretchBltMode(src.Dc(), COLORONCOLOR);
    // All scaling happens here, so afterwards source and destination pixels pair up one to one and
    // the loop can walk both buffers with a single index.
    if (!StretchBlt(src.Dc(), 0, 0, width, height, hSrc, sx, sy, sw, sh, SRCCOPY)) return FALSE;
    if (!BitBlt(dst.Dc(), 0, 0, width, height, hDC, x, y, SRCCOPY)) return FALSE;
    // GDI may batch its calls; the two copies must have finished before the bitmap memory is read
    // directly.
    GdiFlush();

    const unsigned constant = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    BYTE* s = src.Bits();
    BYTE* d = dst.Bits();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i, s += 4, d += 4) {
        if (perPixel) {
            // The source is premultiplied: scale it by the constant alpha and
            // lay it over what the destination keeps.
            const unsigned a = Scale(s[3], constant);
            // With a constant alpha of 255, a half-transparent red (red 128, alpha 128) over pure
            // blue gives red 128 + 0 = 128 and blue 0 + Scale(255, 127) = 127.
            for (int c = 0; c < 4; ++c) {
                const unsigned v = Scale(s[c], constant) + Scale(d[c], 255 - a);
                // A source colour larger than its alpha can push the sum past 255: 255 with alpha
                // 0 over 255 makes 510, which the cast alone would wrap to 254.
                d[c] = static_cast<BYTE>(v > 255 ? 255 : v);
            }
        } else {
            // Without per-pixel alpha, the two weights add up to 255 for the whole area: at
            // constant 128, source 200 over destination 100 gives 100 + 50 = 150. The source's
            // alpha byte is mixed like a colour and never used as a weight.
            for (int c = 0; c < 4; ++c) d[c] = static_cast<BYTE>(Scale(s[c], constant) + Scale(d[c], 255 - constant));
        }
    }
    return BitBlt(hDC, x, y, width, height, dst.Dc(), 0, 0, SRCCOPY);
}

// Draws up to nine pieces: the middle, stretched or tiled, then the edges and corners around it.
// Corner sizes are the same in source and destination, so corners keep their scale while edges
// stretch along their length. The bitmap stays the caller's and must not be selected into another
// DC during the call.
void CGdiPainter::DrawBitmap(HDC hDC, HBITMAP bitmap, const RECT& destGiven, const RECT& paintGiven,
                             const RECT& sourceGiven, const RECT& cornerGiven, bool alpha, BYTE fade, bool hole,
                             bool xtiled, bool ytiled)
{
    if (!hDC || !bitmap) return;
    const RECT dest = InRange(destGiven), paint = InRange(paintGiven), source = InRange(sourceGiven),
               corner = InRange(cornerGiven);
    const AlphaBlendFn alphaBlend = AlphaBlender();
    HDC mem = CreateCompatibleDC(hDC);
    if (!mem) return;
    HGDIOBJ old = SelectObject(mem, bitmap);
    const CHalftoneScope halftone(hDC);
    // The fade travels as the constant alpha on top of the per-pixel alpha, so the bitmap's
    // colours must already be premultiplied.
    const BLENDFUNCTION bf = {AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
    // An opaque image still needs the blender once it is faded.
    const bool blend = alpha || fade < 255;

    // One piece: source part `s` into destination part `d`, when `d` shows.
    auto piece = [&](const RECT& d, const RECT& s) {
        RECT shown;
        if (Width(d) <= 0 || Height(d) <= 0 || Width(s) <= 0 || Height(s) <= 0) return;
        // Paint only decides whether a piece is drawn at all. A piece that touches it is drawn
        // whole, because cutting a stretched piece would change which source pixels land where.
        if (!IntersectRect(&shown, &d, &paint)) return;
        if (blend)
            alphaBlend(hDC, d.left, d.top, Width(d), Height(d), mem, s.left, s.top, Width(s), Height(s), bf);
        else if (Width(d) == Width(s) && Height(d) == Height(s))
            BitBlt(hDC, d.left, d.top, Width(d), Height(d), mem, s.left, s.top, SRCCOPY);
        else
            StretchBlt(hDC, d.left, d.top, Width(d), Height(d), mem, s.left, s.top, Width(s), Height(s), SRCCOPY);
    };

    const bool noCorners = corner.left == 0 && corner.top == 0 && corner.right == 0 && corner.bottom == 0;
    if (!blend && noCorners && Width(dest) == Width(source) && Height(dest) == Height(source)) {
        // An unscaled opaque copy: only the part inside paint.
        RECT shown;
        // The source start moves by as much as paint cuts off: with dest.left 10, paint.left 25
        // and source.left 0, copying starts at source column 15.
        if (IntersectRect(&shown, &dest, &paint))
            BitBlt(hDC, shown.left, shown.top, Width(shown), Height(shown), mem, source.left + shown.left - dest.left,
                   source.top + shown.top - dest.top, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return;
    }

    // What the corners leave over in destination and source. Either may be empty or inverted when
    // the corners exceed the rectangle; piece() then skips whatever depends on it.
    const RECT dm = {dest.left + corner.left, dest.top + corner.top, dest.right - corner.right,
                     dest.bottom - corner.bottom};
    const RECT sm = {source.left + corner.left, source.top + corner.top, source.right - corner.right,
                     source.bottom - corner.bottom};
    RECT shown;
    // A hole leaves out the middle only; the edges and corners below are still drawn.
    if (!hole && Width(dm) > 0 && Height(dm) > 0 && IntersectRect(&shown, &dm, &paint)) {
        const int tileW = Width(sm), tileH = Height(sm);
        if (!xtiled && !ytiled) {
            piece(dm, sm);
        } else if (tileW > 0 && tileH > 0) {
            // An empty source middle has nothing to tile. Only the tiles
            // that reach the painted part are drawn, and at most
            // kMaxTilesPerPaint of them: a 1-pixel tile over a large control
            // would otherwise cost one draw call per pixel.
            const int kMaxTilesPerPaint = 4096;
            // Tile indexes count from the middle's left edge, not from paint, so a partial repaint
            // lines up with what is already on screen. With dm.left 0, tiles 10 wide and columns
            // 25 to 46 showing, firstCol is 2 and cols is 5: tiles 2, 3 and 4 are drawn.
            const int firstCol = xtiled ? (shown.left - dm.left) / tileW : 0;
            // An end index, not a count. The right edge is exclusive, hence the -1: when
            // shown.right is 50, the tile starting at 50 is left out.
            const int cols = xtiled ? (shown.right - 1 - dm.left) / tileW + 1 : 1;
            const int firstRow = ytiled ? (shown.top - dm.top) / tileH : 0;
            const int rows = ytiled ? (shown.bottom - 1 - dm.top) / tileH + 1 : 1;
            int tiles = 0;
            for (int r = firstRow; r < rows && tiles < kMaxTilesPerPaint; ++r) {
                // Starting from the full middles means that a direction which is not tiled is
                // stretched over its whole length.
                RECT d = dm, s = sm;
                if (ytiled) {
                    d.top = dm.top + r * tileH;
                    // The last tile is cut, not squeezed: in a middle 25 high with tiles 10 high,
                    // the third covers 20 to 25 and takes just the first 5 source rows.
                    d.bottom = d.top + tileH < dm.bottom ? d.top + tileH : dm.bottom;
                    s.bottom = sm.top + Height(d);
                }
                // The tile count runs on across rows, so the cap holds for the whole middle and
                // ends both loops.
                for (int c = firstCol; c < cols && tiles < kMaxTilesPerPaint; ++c, ++tiles) {
                    if (xtiled) {
                        d.left = dm.left + c * tileW;
                        d.right = d.left + tileW < dm.right ? d.left + tileW : dm.right;
                        s.right = sm.left + Width(d);
                    }
                    piece(d, s);
                }
            }
        }
    }

    // A corner needs both of its sizes and an edge only its own thickness; piece() drops edges
    // whose length is empty. The tiling flags do not apply here.
    const int cl = corner.left, ct = corner.top, cr = corner.right, cb = corner.bottom;
    if (cl > 0 && ct > 0)
        piece(RECT{dest.left, dest.top, dest.left + cl, dest.top + ct},
              RECT{source.left, source.top, source.left + cl, source.top + ct});
    if (ct > 0)
        piece(RECT{dm.left, dest.top, dm.right, dest.top + ct}, RECT{sm.left, source.top, sm.right, source.top + ct});
    if (cr > 0 && ct > 0)
        piece(RECT{dest.right - cr, dest.top, dest.right, dest.top + ct},
              RECT{source.right - cr, source.top, source.right, source.top + ct});
    if (cl > 0)
        piece(RECT{dest.left, dm.top, dest.left + cl, dm.bottom}, RECT{source.left, sm.top, source.left + cl, sm.bottom});
    if (cr > 0)
        piece(RECT{dest.right - cr, dm.top, dest.right, dm.bottom},
              RECT{source.right - cr, sm.top, source.right, sm.bottom});
    if (cl > 0 && cb > 0)
        piece(RECT{dest.left, dest.bottom - cb, dest.left + cl, dest.bottom},
              RECT{source.left, source.bottom - cb, source.left + cl, source.bottom});
    if (cb > 0)
        piece(RECT{dm.left, dest.bottom - cb, dm.right, dest.bottom},
              RECT{sm.left, source.bottom - cb, sm.right, source.bottom});
    if (cr > 0 && cb > 0)
        piece(RECT{dest.right - cr, dest.bottom - cb, dest.right, dest.bottom},
              RECT{source.right - cr, source.bottom - cb, source.right, source.bottom});

    // Deselecting first leaves the caller's bitmap free to be deleted or selected elsewhere.
    SelectObject(mem, old);
    DeleteDC(mem);
}

// Alpha picks the way: 0 draws nothing, 255 fills directly, and anything between goes through the
// alpha blender.
void CGdiPainter::FillColor(HDC hDC, const RECT& rc, DWORD color)
{
    if (!hDC || color <= 0x00FFFFFF) return;
    if (color >= 0xFF000000) {
        const COLORREF previous = SetBkColor(hDC, ToColorRef(color));
        // With ETO_OPAQUE and no text, this just fills the rectangle with the background colour,
        // so no brush has to be created.
        ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        SetBkColor(hDC, previous);
        return;
    }
    // One premultiplied pixel, stretched over the rectangle by the blender.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 1;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP pixel = CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!pixel || !bits) {
        if (pixel) DeleteObject(pixel);
        return;
    }
    const unsigned a = color >> 24;
    BYTE* px = static_cast<BYTE*>(bits);
    // DIB byte order is blue, green, red, alpha, and the blender expects premultiplied colours:
    // 0x80FF0000 is stored as 0, 0, 128, 128.
    px[0] = static_cast<BYTE>(Scale(color & 0xFF, a));
    px[1] = static_cast<BYTE>(Scale((color >> 8) & 0xFF, a));
    px[2] = static_cast<BYTE>(Scale((color >> 16) & 0xFF, a));
    px[3] = static_cast<BYTE>(a);
    const RECT source = {0, 0, 1, 1};
    const RECT none = {0, 0, 0, 0};
    // The rectangle serves as both destination and paint area, so nothing is culled; the single
    // pixel becomes the middle piece and is stretched over all of it.
    DrawBitmap(hDC, pixel, rc, rc, source, none, true, 255, false, false, false);
    DeleteObject(pixel);
}

// Approximates the gradient with 8 solid bands, or 16 when steps is above 15. Band 0 lies at the
// bottom or right edge in the pure second colour, and later bands move towards the first. Alpha is
// ignored; FillGradient applies it afterwards.
void CGdiPainter::FillGradientBands(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps)
{
    const int shift = steps > 15 ? 4 : 3;
    const int n = 1 << shift;
    const int length = vertical ? Height(rc) : Width(rc);
    for (int i = 0; i < n; ++i) {
        // Weights out of n: with 8 bands, band 4 mixes both colours equally, so 255 and 0 give
        // 127. The last band still holds one part in n of the second colour.
        auto channel = [&](int bit) {
            const int a = (second >> bit) & 0xFF, b = (first >> bit) & 0xFF;
            return static_cast<BYTE>((a * (n - i) + b * i) >> shift);
        };
        RECT band = rc;
        if (vertical) {
            // Neighbouring bands compute their shared edge with the same expression, so rounding
            // leaves neither gap nor overlap. For length 20 and 8 bands the first edges lie 2 and
            // 5 pixels from the end, and the last lies exactly at 20.
            band.top = rc.bottom - ((length * (i + 1)) >> shift);
            band.bottom = rc.bottom - ((length * i) >> shift);
        } else {
            band.left = rc.right - ((length * (i + 1)) >> shift);
            band.right = rc.right - ((length * i) >> shift);
        }
        // When the length is below the number of bands, some of them round to nothing.
        if (Width(band) < 1 || Height(band) < 1) continue;
        HBRUSH brush = CreateSolidBrush(RGB(channel(16), channel(8), channel(0)));
        FillRect(hDC, &band, brush);
        DeleteObject(brush);
    }
}

// Runs from first at the top or left to second at the bottom or right. steps matters only for the
// band fallback.
void CGdiPainter::FillGradient(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps)
{
    if (!hDC || Width(rc) <= 0 || Height(rc) <= 0) return;
    const GradientFillFn gradientFill = GradientFiller();
    // One alpha serves the whole area: 0xFF and 0x00 average to 127 everywhere instead of fading
    // across it. A mean of 0 draws nothing.
    const unsigned alpha = ((first >> 24) + (second >> 24)) >> 1;
    if (alpha == 0) return;

    HDC target = hDC;
    RECT area = rc;
    CScratchDib* scratch = nullptr;
    if (alpha != 255) {
        // Drawn opaque off screen, then laid over with the mean alpha.
        scratch = new (std::nothrow) CScratchDib(hDC, Width(rc), Height(rc));
        if (!scratch || !scratch->Ok()) {
            delete scratch;
            return;
        }
        target = scratch->Dc();
        // The scratch bitmap has its own origin, so the area moves to 0,0; rc is used again when
        // the result is blended back.
        area = RECT{0, 0, Width(rc), Height(rc)};
    }
    if (gradientFill) {
        TRIVERTEX v[2] = {};
        const DWORD colors[2] = {first, second};
        const LONG xs[2] = {area.left, area.right}, ys[2] = {area.top, area.bottom};
        for (int i = 0; i < 2; ++i) {
            v[i].x = xs[i];
            v[i].y = ys[i];
            // TRIVERTEX channels are 16 bits wide, so the byte goes in the upper half: 0x80
            // becomes 0x8000.
            v[i].Red = static_cast<COLOR16>(((colors[i] >> 16) & 0xFF) << 8);
            v[i].Green = static_cast<COLOR16>(((colors[i] >> 8) & 0xFF) << 8);
            v[i].Blue = static_cast<COLOR16>((colors[i] & 0xFF) << 8);
            v[i].Alpha = 0xFF00;
        }
        // Indexes into v: vertex 0 is the upper left corner, vertex 1 the lower right.
        GRADIENT_RECT gr = {0, 1};
        gradientFill(target, v, 2, &gr, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    } else {
        FillGradientBands(target, area, first, second, vertical, steps);
    }
    if (scratch) {
        // The off-screen pixels carry no alpha of their own (the band fill
        // leaves it 0): blend them with the constant alpha alone.
        const BLENDFUNCTION bf = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
        AlphaBlender()(hDC, rc.left, rc.top, Width(rc), Height(rc), scratch->Dc(), 0, 0, Width(rc), Height(rc), bf);
        delete scratch;
    }
}

// Draws from the rectangle's top left to its bottom right; LineTo leaves out the end point itself.
// The colour's alpha is ignored, and the DC's pen and current position are put back.
void CGdiPainter::DrawLine(HDC hDC, const RECT& rc, int width, DWORD color, int penStyle)
{
    if (!hDC) return;
    LOGPEN lp = {static_cast<UINT>(penStyle), {width, 0}, ToColorRef(color)};
    HPEN pen = CreatePenIndirect(&lp);
    if (!pen) return;
    HGDIOBJ old = SelectObject(hDC, pen);
    POINT previous;
    MoveToEx(hDC, rc.left, rc.top, &previous);
    LineTo(hDC, rc.right, rc.bottom);
    MoveToEx(hDC, previous.x, previous.y, nullptr);
    SelectObject(hDC, old);
    DeleteObject(pen);
}

void CGdiPainter::DrawFrameRect(HDC hDC, const RECT& rc, int width, DWORD color)
{
    DrawRoundFrameRect(hDC, rc, width, 0, 0, color);
}

// Outlines only, with the colour's alpha ignored. Both ellipse sizes must be 0 to get square
// corners through Rectangle.
void CGdiPainter::DrawRoundFrameRect(HDC hDC, const RECT& rc, int width, int ellipseWidth, int ellipseHeight,
                                     DWORD color)
{
    if (!hDC) return;
    // PS_INSIDEFRAME keeps a pen wider than one pixel inside the rectangle instead of centring it
    // on the edge.
    HPEN pen = CreatePen(PS_INSIDEFRAME, width, ToColorRef(color));
    if (!pen) return;
    HGDIOBJ oldPen = SelectObject(hDC, pen);
    // Rectangle and RoundRect fill with the current brush; the null brush leaves the interior as
    // it was.
    HGDIOBJ oldBrush = SelectObject(hDC, GetStockObject(NULL_BRUSH));
    if (ellipseWidth == 0 && ellipseHeight == 0)
        Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
    else
        RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, ellipseWidth, ellipseHeight);
    SelectObject(hDC, oldBrush);
    // The pen must be out of the DC before it is deleted.
    SelectObject(hDC, oldPen);
    DeleteObject(pen);
}

namespace {

// Gives hue in degrees from 0 to 360 and saturation and lightness from 0 to 1; alpha is ignored.
void RgbToHsl(DWORD color, float* h, float* s, float* l)
{
    const float r = ((color >> 16) & 0xFF) / 255.0f, g = ((color >> 8) & 0xFF) / 255.0f, b = (color & 0xFF) / 255.0f;
    const float maxc = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float minc = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const float delta = maxc - minc;
    *l = (maxc + minc) / 2.0f;
    // Grey has no hue, and returning here also avoids dividing by a zero delta below.
    if (delta <= 0.0f) {
        *h = 0.0f;
        *s = 0.0f;
        return;
    }
    *s = *l < 0.5f ? delta / (maxc + minc) : delta / (2.0f - maxc - minc);
    float hue;
    // Hue is counted in sixths of the circle from the strongest channel: green gives 0 + 2, or 120
    // degrees. Between red and blue the term is negative, so 6 is added: magenta gives -1 + 6 = 5,
    // or 300 degrees.
    if (maxc == r) hue = (g - b) / delta + (g < b ? 6.0f : 0.0f);
    else if (maxc == g) hue = (b - r) / delta + 2.0f;
    else hue = (r - g) / delta + 4.0f;
    *h = hue * 60.0f;
}

// One channel's value at position t on the hue circle, where a full turn is 1: it rises from p to
// q over the first sixth, stays at q until a half, falls back by two thirds and then rests at p.
float HueChannel(float p, float q, float t)
{
    // Callers pass the hue plus or minus a third, so t leaves the 0 to 1 range by less than one
    // turn and a single step brings it back.
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

BYTE ToByte(float v)
{
    // Adding a half makes the cast round to nearest; the clamp comes before the cast because an
    // out-of-range float has no defined byte value.
    const float scaled = v * 255.0f + 0.5f;
    return static_cast<BYTE>(scaled < 0.0f ? 0 : (scaled > 255.0f ? 255 : scaled));
}

} // namespace

// hue is an offset in degrees around 180, while saturation and lightness are percentages where 100
// changes nothing.
DWORD CGdiPainter::ShiftColorHsl(DWORD color, short hue, short saturation, short lightness)
{
    // Neutral settings return the colour exactly, without rounding from the trip through HSL and
    // back.
    if (hue == 180 && saturation == 100 && lightness == 100) return color;
    float h, s, l;
    RgbToHsl(color, &h, &s, &l);
    h += static_cast<float>(hue - 180);
    // Offsets down to -180 need one added turn at most: hue 30 with a setting of 100 gives -50,
    // then 310. A result of exactly 360 is brought to 0 by fmodf.
    if (h <= 0.0f) h += 360.0f;
    h = fmodf(h, 360.0f);
    s = s * saturation / 100.0f;
    l = l * lightness / 100.0f;
    if (s > 1.0f) s = 1.0f;
    if (l > 1.0f) l = 1.0f;
    float r, g, b;
    if (s <= 0.0f) {
        r = g = b = l;
    } else {
        // q and p are the highest and lowest channel values, with lightness midway between them.
        // Pure red with a hue setting of 300 has h 120, q 1 and p 0, so only green gets q and the
        // result is pure green.
        const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
        const float p = 2.0f * l - q;
        const float t = h / 360.0f;
        r = HueChannel(p, q, t + 1.0f / 3.0f);
        g = HueChannel(p, q, t);
        b = HueChannel(p, q, t - 1.0f / 3.0f);
    }
    // The original alpha is carried over unchanged; only the colour channels are shifted.
    return (color & 0xFF000000) | (static_cast<DWORD>(ToByte(r)) << 16) | (static_cast<DWORD>(ToByte(g)) << 8) |
           ToByte(b);
}

} // namespace SkinUI
