// Prints what the render engine costs beside plain GDI drawing the same
// pixels, in one run: a nine-grid image description drawn into 800x600
// beside the same nine pieces drawn by bare GDI calls (AlphaBlend in
// HALFTONE, as the engine draws an image it does not know to be opaque),
// and 1,000 lines of tagged text (a bold number, a coloured word, a link)
// beside bare GDI drawing the same runs: each run's font selected, its
// colour set, TextOutW at the place the run before it ended, measured by
// GetTextExtentPoint32W. Before the rounds each side draws once onto a white
// canvas and the two canvases are compared pixel for pixel (every line of
// the text, all 800x600 of the image): a pair that differs is reported
// instead of timed. One StretchBlt of the whole image over the canvas is
// printed as a floor, without a ratio: it draws other pixels (no corners
// kept), and is the least any drawing of the image over the canvas costs.
// Figure, reference and floor take turns round by round, so the machine's
// load falls on all alike. The image calls run on the DC as it stands, and
// the stretch mode is checked after every round: the nine-grid must leave
// the caller's mode as it found it. The text calls run between SaveDC and
// RestoreDC on both sides, since they select fonts and colours. Draws into
// memory DIBs; run under Wine (no display needed).
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

#include "BenchStats.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
const int kHeight = 600;
const int kImageSize = 64;
const int kRounds = 9;
const int kBlits = 200;
const int kLines = 1000;

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A 24-bit BMP of a framed gradient, written where the bench can load it.
std::wstring WriteImage()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"pondra_render_bench.bmp";
    const int row = kImageSize * 3;
    std::vector<unsigned char> file(54 + row * kImageSize);
    BITMAPFILEHEADER* fh = reinterpret_cast<BITMAPFILEHEADER*>(file.data());
    BITMAPINFOHEADER* ih = reinterpret_cast<BITMAPINFOHEADER*>(file.data() + 14);
    fh->bfType = 0x4D42;
    fh->bfSize = static_cast<DWORD>(file.size());
    fh->bfOffBits = 54;
    ih->biSize = 40;
    ih->biWidth = kImageSize;
    ih->biHeight = kImageSize;
    ih->biPlanes = 1;
    ih->biBitCount = 24;
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize; ++x) {
            unsigned char* p = file.data() + 54 + y * row + x * 3;
            const bool frame = x < 8 || y < 8 || x >= kImageSize - 8 || y >= kImageSize - 8;
            p[0] = static_cast<unsigned char>(frame ? 40 : x * 4);
            p[1] = static_cast<unsigned char>(frame ? 40 : y * 4);
            p[2] = static_cast<unsigned char>(frame ? 200 : 128);
        }
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(h);
    return path;
}

struct TCanvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    const DWORD* bits = nullptr;
    TCanvas()
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* memory = nullptr;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<const DWORD*>(memory);
        old = SelectObject(dc, bitmap);
    }
    ~TCanvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// One round of `count` calls; adds the microseconds per call to `stats`.
// `saveDc`: each call between SaveDC and RestoreDC.
template <typename Fn>
void Round(HDC dc, int count, bool saveDc, BenchStats& stats, Fn fn)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const int saved = saveDc ? SaveDC(dc) : 0;
        fn(i);
        if (saveDc) RestoreDC(dc, saved);
    }
    GdiFlush();
    stats.Add(MicrosSince(start) / count);
}

const char* StretchModeName(int mode)
{
    switch (mode) {
    case BLACKONWHITE: return "BLACKONWHITE";
    case WHITEONBLACK: return "WHITEONBLACK";
    case COLORONCOLOR: return "COLORONCOLOR";
    case HALFTONE: return "HALFTONE";
    default: return "unknown";
    }
}

bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 8 && abs(GetGValue(a) - GetGValue(b)) <= 8 &&
           abs(GetBValue(a) - GetBValue(b)) <= 8;
}

// The canvas after `draw` on white: every pixel, its fourth byte dropped
// (GDI leaves it as it likes).
template <typename Fn>
std::vector<DWORD> DrawnOnWhite(const TCanvas& canvas, Fn draw)
{
    const RECT full = {0, 0, kWidth, kHeight};
    FillRect(canvas.dc, &full, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw();
    GdiFlush();
    std::vector<DWORD> pixels(canvas.bits, canvas.bits + kWidth * kHeight);
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// Both sides drawn on white; true when every pixel is the same and not all
// of them are white.
template <typename Figure, typename Reference>
bool SamePixels(const TCanvas& canvas, const char* what, Figure figure, Reference reference)
{
    const std::vector<DWORD> a = DrawnOnWhite(canvas, figure), b = DrawnOnWhite(canvas, reference);
    long differ = 0, drawn = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i];
        drawn += a[i] != 0xFFFFFF;
    }
    if (differ || !drawn)
        printf("%s: %ld of %ld pixels differ, %ld drawn: no figures\n", what, differ, long(a.size()), drawn);
    return differ == 0 && drawn > 0;
}

// Draws once on a white canvas and checks what shows: the image's frame
// colour in the corners, something other than white in the middle.
template <typename Fn>
bool DrawsTheImage(HDC dc, const char* what, Fn fn)
{
    const RECT full = {0, 0, kWidth, kHeight};
    FillRect(dc, &full, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    fn(0);
    GdiFlush();
    const COLORREF frame = RGB(200, 40, 40);
    const POINT corners[] = {{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}};
    bool ok = !Near(GetPixel(dc, kWidth / 2, kHeight / 2), RGB(255, 255, 255));
    for (const POINT& p : corners) ok = ok && Near(GetPixel(dc, p.x, p.y), frame);
    if (!ok)
        printf("%s did not draw the image (middle %06lx, corner %06lx): no figures\n", what,
               GetPixel(dc, kWidth / 2, kHeight / 2), GetPixel(dc, 2, 2));
    return ok;
}

// The nine pieces of a nine-grid with corners of `c` from a square image
// of `size` into `dest`: source and destination rectangles as
// left, top, width, height.
struct TPiece {
    int dx, dy, dw, dh, sx, sy, sw, sh;
};

std::vector<TPiece> NinePieces(const RECT& dest, int size, int c)
{
    const int w = dest.right - dest.left, h = dest.bottom - dest.top;
    const int dCol[3][2] = {{0, c}, {c, w - 2 * c}, {w - c, c}}, dRow[3][2] = {{0, c}, {c, h - 2 * c}, {h - c, c}};
    const int sCol[3][2] = {{0, c}, {c, size - 2 * c}, {size - c, c}};
    std::vector<TPiece> pieces;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            pieces.push_back(TPiece{dest.left + dCol[col][0], dest.top + dRow[row][0], dCol[col][1], dRow[row][1],
                                    sCol[col][0], sCol[row][0], sCol[col][1], sCol[row][1]});
    return pieces;
}

// The fonts and colours of the tagged lines, as the markup takes them from
// the paint manager: the default font, its bold and its underlined (link)
// variants, black, the tag's colour and the manager's link colour; and each
// font's top in a line as high as the highest of them.
struct TTextStyles {
    HFONT normal, bold, link;
    int normalTop, boldTop, linkTop;
    COLORREF black, coloured, linkColor;
};

HFONT FontVariant(CPaintManagerUI& pm, const TUIFontInfo& base, bool bold, bool underline)
{
    HFONT font = pm.FindFont(base.sFontName.GetData(), base.iSize, bold, underline, false);
    return font ? font : pm.AddFont(base.sFontName.GetData(), base.iSize, bold, underline, false);
}

bool TextStyles(CPaintManagerUI& pm, HDC dc, TTextStyles& styles)
{
    const TUIFontInfo* base = pm.GetDefaultFontInfo();
    styles.normal = base->hFont;
    styles.bold = FontVariant(pm, *base, true, false);
    styles.link = FontVariant(pm, *base, false, true);
    if (!styles.normal || !styles.bold || !styles.link) return false;
    int heights[3] = {}, line = 0;
    const HFONT fonts[3] = {styles.normal, styles.bold, styles.link};
    const int saved = SaveDC(dc);
    for (int i = 0; i < 3; ++i) {
        TEXTMETRICW tm = {};
        SelectObject(dc, fonts[i]);
        GetTextMetricsW(dc, &tm);
        heights[i] = tm.tmHeight + tm.tmExternalLeading;
        line = std::max(line, heights[i]);
    }
    RestoreDC(dc, saved);
    styles.normalTop = line - heights[0];
    styles.boldTop = line - heights[1];
    styles.linkTop = line - heights[2];
    styles.black = RGB(0, 0, 0);
    styles.coloured = RGB(0xFF, 0x20, 0x40);
    const DWORD link = pm.GetDefaultLinkFontColor();
    styles.linkColor = RGB((link >> 16) & 0xFF, (link >> 8) & 0xFF, link & 0xFF);
    return true;
}

// One run of a line: its text in one font and colour, `top` below the line's.
struct TRun {
    std::wstring text;
    HFONT font;
    COLORREF color;
    int top;
};
using TRunLine = std::vector<TRun>;

// The runs of tagged line `i`.
TRunLine RunsOf(const TTextStyles& s, int i)
{
    return {{L"Line ", s.normal, s.black, s.normalTop},
            {std::to_wstring(i), s.bold, s.black, s.boldTop},
            {L" of the list: ", s.normal, s.black, s.normalTop},
            {L"coloured", s.normal, s.coloured, s.normalTop},
            {L" words and ", s.normal, s.black, s.normalTop},
            {L"a link", s.link, s.linkColor, s.linkTop}};
}

// Bare GDI drawing a line's runs in `rc`, clipped to it as the markup
// clips; each run starts where the one before it ended.
void DrawRuns(HDC dc, const RECT& rc, const TRunLine& runs)
{
    IntersectClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
    SetBkMode(dc, TRANSPARENT);
    int x = rc.left;
    HFONT selected = nullptr;
    for (size_t r = 0; r < runs.size(); ++r) {
        const TRun& run = runs[r];
        if (run.font != selected) SelectObject(dc, selected = run.font);
        SetTextColor(dc, run.color);
        const int length = int(run.text.size());
        TextOutW(dc, x, rc.top + run.top, run.text.c_str(), length);
        SIZE size = {};
        if (r + 1 < runs.size() && GetTextExtentPoint32W(dc, run.text.c_str(), length, &size)) x += size.cx;
    }
}

} // namespace

int main()
{
    CPaintManagerUI pm;
    pm.SetDefaultFont(L"Tahoma", 13, false, false, false);
    TCanvas canvas;
    const RECT full = {0, 0, kWidth, kHeight};

    // Nine-grid image description.
    const std::wstring path = WriteImage();
    const std::wstring description = L"file='" + path + L"' corner='8,8,8,8'";
    TImageInfo* image = pm.GetImageEx(path.c_str());
    if (!image) {
        printf("cannot load the bench image\n");
        return 1;
    }
    // The references draw the engine's own bitmap of the image. A bitmap is
    // selected into one DC at a time, so it is in the references' source DC
    // only during their rounds: held there, it would leave the engine's
    // draws with nothing to select, and they would draw nothing at all.
    HDC source = CreateCompatibleDC(canvas.dc);
    const HGDIOBJ sourceDefault = SelectObject(source, image->hBitmap);
    SelectObject(source, sourceDefault);
    auto withSource = [&](auto fn) {
        return [&, fn](int i) {
            SelectObject(source, image->hBitmap);
            fn(i);
            SelectObject(source, sourceDefault);
        };
    };
    const int defaultMode = GetStretchBltMode(canvas.dc);

    auto nineGridDraw = [&](int) { CGdiPainter::DrawImageDesc(canvas.dc, &pm, full, full, description.c_str()); };
    const std::vector<TPiece> pieces = NinePieces(full, kImageSize, 8);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    auto bareNine = [&](int) {
        const int mode = SetStretchBltMode(canvas.dc, HALFTONE);
        POINT origin;
        SetBrushOrgEx(canvas.dc, 0, 0, &origin);
        for (const TPiece& p : pieces)
            AlphaBlend(canvas.dc, p.dx, p.dy, p.dw, p.dh, source, p.sx, p.sy, p.sw, p.sh, blend);
        SetStretchBltMode(canvas.dc, mode);
        SetBrushOrgEx(canvas.dc, origin.x, origin.y, nullptr);
    };
    auto oneStretch = [&](int) {
        StretchBlt(canvas.dc, 0, 0, kWidth, kHeight, source, 0, 0, kImageSize, kImageSize, SRCCOPY);
    };
    if (!DrawsTheImage(canvas.dc, "the nine-grid", nineGridDraw)) return 1;
    const int modeAfterNineGrid = GetStretchBltMode(canvas.dc);
    SetStretchBltMode(canvas.dc, defaultMode);
    if (!SamePixels(canvas, "nine-grid / bare nine AlphaBlends", [&] { nineGridDraw(0); },
                    [&] { withSource(bareNine)(0); }) ||
        !DrawsTheImage(canvas.dc, "the StretchBlt", withSource(oneStretch)))
        return 1;
    SetStretchBltMode(canvas.dc, defaultMode);

    // 1,000 lines of tagged text, and the runs they draw.
    std::vector<std::wstring> tagged;
    std::vector<TRunLine> runs;
    TTextStyles styles = {};
    if (!TextStyles(pm, canvas.dc, styles)) {
        printf("the markup's fonts are missing\n");
        return 1;
    }
    for (int i = 0; i < kLines; ++i) {
        wchar_t line[160];
        swprintf(line, 160, L"Line {b}%d{/b} of the list: {c #FF2040}coloured{/c} words and {a more}a link{/a}", i);
        tagged.push_back(line);
        runs.push_back(RunsOf(styles, i));
    }
    auto lineRect = [](int i) {
        const int top = (i * 16) % (kHeight - 16);
        return RECT{0, top, kWidth, top + 16};
    };
    auto markupLine = [&](int i) {
        RECT rc = lineRect(i);
        int none = 0;
        CGdiPainter::DrawMarkupText(canvas.dc, &pm, rc, tagged[i].c_str(), 0xFF000000, nullptr, nullptr, none,
                                    DT_SINGLELINE);
    };
    auto runsLine = [&](int i) { DrawRuns(canvas.dc, lineRect(i), runs[i]); };
    auto allLines = [&](auto draw) {
        return [&, draw] {
            for (int i = 0; i < kLines; ++i) {
                const int saved = SaveDC(canvas.dc);
                draw(i);
                RestoreDC(canvas.dc, saved);
            }
        };
    };
    if (!SamePixels(canvas, "tagged text / the same runs by bare GDI", allLines(markupLine), allLines(runsLine)))
        return 1;

    BenchStats nineGrid, nine, stretch, markup, bareRuns;
    int modeChanged = 0;
    for (int round = 0; round < kRounds; ++round) {
        Round(canvas.dc, kBlits, false, nineGrid, nineGridDraw);
        if (GetStretchBltMode(canvas.dc) != defaultMode) {
            ++modeChanged;
            SetStretchBltMode(canvas.dc, defaultMode);
        }
        // The references hold the source bitmap for their whole rounds:
        // selecting it per call would add two calls to their side.
        SelectObject(source, image->hBitmap);
        Round(canvas.dc, kBlits, false, nine, bareNine);
        Round(canvas.dc, kBlits, false, stretch, oneStretch);
        SelectObject(source, sourceDefault);
        Round(canvas.dc, kLines, true, markup, markupLine);
        Round(canvas.dc, kLines, true, bareRuns, runsLine);
    }
    DeleteDC(source);
    DeleteFileW(path.c_str());

    printf("%d rounds, figures, references and floor alternating; each pair's pixels checked equal before "
           "timing\n",
           kRounds);
    printf("the DC's default stretch mode is %s; one nine-grid draw leaves it %s; rounds after which it had "
           "changed: %d of %d\n",
           StretchModeName(defaultMode), StretchModeName(modeAfterNineGrid), modeChanged, kRounds);
    const double tickUs = BenchStats::SteadyClockTick() * 1e6;
    nineGrid.Print("nine-grid image 800x600 (corner 8), per draw", "us", "%.1f");
    nine.Print("the same nine AlphaBlends, bare GDI (ref)", "us", "%.1f");
    BenchStats::PrintRatio("nine-grid / bare nine AlphaBlends", nineGrid, nine, tickUs / kBlits);
    stretch.Print("floor: one StretchBlt 64x64 -> 800x600", "us", "%.1f");
    markup.Print("tagged text line (SaveDC/RestoreDC each)", "us", "%.2f");
    bareRuns.Print("the same runs by bare GDI (ref)", "us", "%.2f");
    BenchStats::PrintRatio("tagged text / bare runs", markup, bareRuns, tickUs / kLines);
    return 0;
}
