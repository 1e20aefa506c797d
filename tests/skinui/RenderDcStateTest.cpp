// Every drawing routine of the render engine leaves the caller's device
// context as it found it: stretch mode, brush origin, selected objects,
// clip region, text settings and the rest. A routine that left HALFTONE
// behind, for one, made every later StretchBlt on that DC fifty times slower.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// What a drawing routine could leave changed, read from the DC.
struct TDcState {
    int stretchMode;
    POINT brushOrigin;
    // Handles of whatever the DC has selected. They are borrowed, so Free leaves them alone.
    HGDIOBJ pen, brush, font, bitmap, palette;
    COLORREF textColor, bkColor;
    int bkMode, rop2, polyFillMode, mapMode, graphicsMode, charExtra;
    UINT textAlign;
    POINT position;
    POINT viewportOrigin, windowOrigin;
    HRGN clip;  // owned; null when the DC has no clip region
};

// Takes a snapshot without changing the DC. The caller owns the region in it and hands the
// snapshot to Free once it has been compared.
TDcState Read(HDC dc)
{
    TDcState s = {};
    s.stretchMode = GetStretchBltMode(dc);
    GetBrushOrgEx(dc, &s.brushOrigin);
    s.pen = GetCurrentObject(dc, OBJ_PEN);
    s.brush = GetCurrentObject(dc, OBJ_BRUSH);
    s.font = GetCurrentObject(dc, OBJ_FONT);
    s.bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    s.palette = GetCurrentObject(dc, OBJ_PAL);
    s.textColor = GetTextColor(dc);
    s.bkColor = GetBkColor(dc);
    s.bkMode = GetBkMode(dc);
    s.rop2 = GetROP2(dc);
    s.polyFillMode = GetPolyFillMode(dc);
    s.mapMode = GetMapMode(dc);
    s.graphicsMode = GetGraphicsMode(dc);
    s.charExtra = GetTextCharacterExtra(dc);
    s.textAlign = GetTextAlign(dc);
    GetCurrentPositionEx(dc, &s.position);
    GetViewportOrgEx(dc, &s.viewportOrigin);
    GetWindowOrgEx(dc, &s.windowOrigin);
    // GetClipRgn copies into a region that must exist already, hence the empty one made first. It
    // returns 1 when the DC has a clip region; on 0 (none) or -1 (an error) the empty region is
    // deleted and null stands for "no clip".
    s.clip = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, s.clip) != 1) {
        DeleteObject(s.clip);
        s.clip = nullptr;
    }
    return s;
}

// The differences, one per line; empty when none.
std::string Compare(const TDcState& a, const TDcState& b)
{
    std::ostringstream out;
    // Values are widened to long long so that one check serves modes, colours, coordinates and
    // handles. A DC that went from BLACKONWHITE (1) to HALFTONE (4) gives the line "stretch mode:
    // 1 became 4".
    auto check = [&](const char* what, long long x, long long y) {
        if (x != y) out << what << ": " << x << " became " << y << "\n";
    };
    // Handles are compared by identity: another pen of the same colour and width still counts as a
    // change, since the caller's own pen is no longer selected.
    auto handle = [](HGDIOBJ h) { return static_cast<long long>(reinterpret_cast<INT_PTR>(h)); };
    check("stretch mode", a.stretchMode, b.stretchMode);
    check("brush origin x", a.brushOrigin.x, b.brushOrigin.x);
    check("brush origin y", a.brushOrigin.y, b.brushOrigin.y);
    check("pen", handle(a.pen), handle(b.pen));
    check("brush", handle(a.brush), handle(b.brush));
    check("font", handle(a.font), handle(b.font));
    check("bitmap", handle(a.bitmap), handle(b.bitmap));
    check("palette", handle(a.palette), handle(b.palette));
    check("text colour", a.textColor, b.textColor);
    check("background colour", a.bkColor, b.bkColor);
    check("background mode", a.bkMode, b.bkMode);
    check("ROP2", a.rop2, b.rop2);
    check("polygon fill mode", a.polyFillMode, b.polyFillMode);
    check("map mode", a.mapMode, b.mapMode);
    check("graphics mode", a.graphicsMode, b.graphicsMode);
    check("character extra", a.charExtra, b.charExtra);
    check("text align", a.textAlign, b.textAlign);
    check("position x", a.position.x, b.position.x);
    check("position y", a.position.y, b.position.y);
    check("viewport origin x", a.viewportOrigin.x, b.viewportOrigin.x);
    check("window origin x", a.windowOrigin.x, b.windowOrigin.x);
    // The two snapshots hold separate copies of the region, so their handles differ even when
    // nothing changed; EqualRgn compares the shapes instead. The first test catches a clip that
    // appeared or vanished, so EqualRgn is reached with two real regions.
    if (!a.clip != !b.clip || (a.clip && !EqualRgn(a.clip, b.clip))) out << "clip region changed\n";
    return out.str();
}

// A snapshot is a plain struct, and a copy of it shares the region, so only one of the copies may
// come here. Clearing the handle makes a second call on the same snapshot harmless.
void Free(TDcState& s)
{
    if (s.clip) DeleteObject(s.clip);
    s.clip = nullptr;
}

// A DC in a state no routine would pick by itself, so that one that "resets"
// rather than restores shows as well.
void Unusual(HDC dc, HPEN pen, HBRUSH brush, HFONT font, HRGN clip)
{
    SetStretchBltMode(dc, BLACKONWHITE);
    SetBrushOrgEx(dc, 3, 5, nullptr);
    // The objects selected before are not kept, so the caller has to select others in place of
    // these three before it deletes them.
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, OPAQUE);
    // A new DC has R2_COPYPEN, so a routine that sets the default back instead of restoring shows
    // up as "ROP2: 10 became 13".
    SetROP2(dc, R2_NOTXORPEN);
    SetPolyFillMode(dc, WINDING);
    SetTextCharacterExtra(dc, 2);
    SetTextAlign(dc, TA_BOTTOM | TA_RIGHT);
    MoveToEx(dc, 7, 9, nullptr);
    // The DC takes a copy of the region, so the caller still owns clip and can use it for the next
    // DC.
    SelectClipRgn(dc, clip);
}

// A 9 x 9 opaque bitmap, or one half transparent, as the engine's images are.
HBITMAP MakeBitmap(bool translucent)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 9;
    // A negative height puts the top row first in memory.
    bmi.bmiHeader.biHeight = -9;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    DWORD* px = static_cast<DWORD*>(bits);
    // Pixels are 0xAARRGGBB with the colour already multiplied by alpha: 0x80400000 is half
    // opaque, its red 0x40 standing for about 0x80. In the opaque bitmap the blue falls from 0xFF
    // to 0xAF at i = 80, so the subtraction never borrows from the green above it. At 32 bits a
    // pixel the rows have no padding, and 81 values fill the 9 x 9 image.
    for (int i = 0; i < 81; ++i) px[i] = translucent ? 0x80400000 : 0xFF0080FF - static_cast<DWORD>(i);
    return bitmap;
}

// Runs the drawing calls in the table one by one, each on a canvas of its own put into the unusual
// state, and compares the DC before and after. What the calls draw is not looked at here. A new
// drawing routine is covered by adding an entry to the table.
TEST(RenderDcState, EveryDrawingCallLeavesTheDcAsItFoundIt)
{
    ScratchFolder folder("renderdcstate");
    const std::wstring png = folder.At(L"grid.png");
    std::vector<TRgba> pixels(81, TRgba{20, 200, 60, 255});
    ASSERT_TRUE(WriteBytes(png, MakePng(9, 9, pixels)));
    CPaintManagerUI pm;
    pm.AddFont(L"Arial", 14, false, false, false);
    HBITMAP opaque = MakeBitmap(false);
    HBITMAP translucent = MakeBitmap(true);
    // The item is 100 x 60. With corners of 3 on all sides, the 3 x 3 middle of the source has to
    // cover 94 x 54 pixels, so the nine-grid entries really stretch or tile.
    const RECT item = {10, 10, 110, 70};
    const RECT source = {0, 0, 9, 9};
    const RECT corners = {3, 3, 3, 3};
    const RECT none = {0, 0, 0, 0};
    const std::wstring description = L"file='" + png + L"' corner='3,3,3,3'";

    const struct {
        const char* what;
        std::function<void(HDC)> draw;
    } calls[] = {
        {"nine-grid, stretched", [&](HDC dc) { CGdiPainter::DrawBitmap(dc, opaque, item, item, source, corners, false); }},
        {"nine-grid, tiled",
         [&](HDC dc) { CGdiPainter::DrawBitmap(dc, opaque, item, item, source, corners, false, 255, false, true, true); }},
        {"nine-grid, hole",
         [&](HDC dc) { CGdiPainter::DrawBitmap(dc, opaque, item, item, source, corners, false, 255, true); }},
        {"stretched, no corners", [&](HDC dc) { CGdiPainter::DrawBitmap(dc, opaque, item, item, source, none, false); }},
        {"unscaled copy",
         [&](HDC dc) { CGdiPainter::DrawBitmap(dc, opaque, RECT{5, 5, 14, 14}, item, source, none, false); }},
        {"alpha bitmap", [&](HDC dc) { CGdiPainter::DrawBitmap(dc, translucent, item, item, source, corners, true); }},
        {"faded bitmap", [&](HDC dc) { CGdiPainter::DrawBitmap(dc, opaque, item, item, source, none, false, 100); }},
        {"image description",
         [&](HDC dc) { CGdiPainter::DrawImageDesc(dc, &pm, item, item, description.c_str()); }},
        {"opaque fill", [&](HDC dc) { CGdiPainter::FillColor(dc, item, 0xFF102030); }},
        {"translucent fill", [&](HDC dc) { CGdiPainter::FillColor(dc, item, 0x80102030); }},
        {"gradient", [&](HDC dc) { CGdiPainter::FillGradient(dc, item, 0xFFFF0000, 0xFF0000FF, true, 16); }},
        {"translucent gradient",
         [&](HDC dc) { CGdiPainter::FillGradient(dc, item, 0x80FF0000, 0x800000FF, false, 16); }},
        {"gradient bands",
         [&](HDC dc) {
             // The switch belongs to the class, not to the DC, so it is turned off again before
             // the lambda ends; left on, it would send the entries after this one down the
             // fallback path too.
             CGdiPainter::UseSoftwareFallbacks(true);
             CGdiPainter::FillGradient(dc, item, 0xFFFF0000, 0xFF0000FF, true, 8);
             CGdiPainter::UseSoftwareFallbacks(false);
         }},
        {"software alpha blend",
         [&](HDC dc) {
             // Same drawing as the "alpha bitmap" entry, this time with the fallbacks on, so that
             // both ways of blending are held to the same rule.
             CGdiPainter::UseSoftwareFallbacks(true);
             CGdiPainter::DrawBitmap(dc, translucent, item, item, source, corners, true);
             CGdiPainter::UseSoftwareFallbacks(false);
         }},
        {"line", [&](HDC dc) { CGdiPainter::DrawLine(dc, item, 2, 0xFF000000, PS_DASH); }},
        {"frame", [&](HDC dc) { CGdiPainter::DrawFrameRect(dc, item, 2, 0xFF00FF00); }},
        {"round frame", [&](HDC dc) { CGdiPainter::DrawRoundFrameRect(dc, item, 2, 6, 6, 0xFF00FF00); }},
        {"plain text",
         [&](HDC dc) { CGdiPainter::DrawPlainText(dc, &pm, item, L"plain text", 0xFF000000, 0, DT_SINGLELINE); }},
        {"plain text, measured",
         [&](HDC dc) {
             RECT rc = item;
             CGdiPainter::DrawPlainText(dc, &pm, rc, L"plain text", 0xFF000000, 0, DT_CALCRECT);
         }},
        {"markup text",
         [&](HDC dc) {
             RECT rc = item;
             int links = 0;
             CGdiPainter::DrawMarkupText(dc, &pm, rc, L"{b}bold{/b} {c #FF0000}red{/c} {s}sel{/s}", 0xFF000000,
                                         nullptr, nullptr, links, DT_SINGLELINE);
         }},
    };

    HPEN pen = CreatePen(PS_SOLID, 3, RGB(9, 9, 9));
    HBRUSH brush = CreateSolidBrush(RGB(8, 8, 8));
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    // Smaller than the 160 x 100 canvas, so a routine that drops or widens the clip region changes
    // it visibly, yet large enough to hold the whole item, whose right and bottom are 110 and 70.
    HRGN clip = CreateRectRgn(0, 0, 150, 90);
    for (const auto& call : calls) {
        SCOPED_TRACE(call.what);
        // A new canvas for each call keeps a change left by one routine from showing up under the
        // name of the next.
        CMemoryCanvas canvas(160, 100);
        Unusual(canvas.Dc(), pen, brush, font, clip);
        TDcState before = Read(canvas.Dc());
        call.draw(canvas.Dc());
        TDcState after = Read(canvas.Dc());
        // Comparing with an empty string makes a failure print the list of differences, and
        // SCOPED_TRACE adds which call caused them.
        EXPECT_EQ("", Compare(before, after));
        Free(before);
        Free(after);
        // Back to what the canvas had, so that it frees its own objects.
        SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
        SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH));
        SelectObject(canvas.Dc(), GetStockObject(SYSTEM_FONT));
    }
    // GDI does not delete a pen or brush that is still selected into a DC. By now the loop has put
    // stock objects in their place and the canvases are gone. The two bitmaps have to last this
    // long as well, because the lambdas refer to them.
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
    DeleteObject(clip);
    DeleteObject(opaque);
    DeleteObject(translucent);
}

} // namespace
