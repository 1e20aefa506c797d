// Prints what the render engine costs beside plain GDI doing the same work,
// in one run: a nine-grid image description drawn into 800x600 beside the
// same nine pieces drawn by bare GDI calls (AlphaBlend in HALFTONE, as the
// engine draws an image it does not know to be opaque) and beside one
// StretchBlt of the same bitmap in the DC's default stretch mode; and 1,000
// lines of tagged text beside DrawTextW of the same lines without their
// tags. Figure and references take turns round by round, so the machine's
// load falls on all alike. Before the rounds each side draws once onto a
// white canvas and its pixels are checked: a side that drew nothing (a
// bitmap that could not be selected, a missing image) is reported instead
// of timed. The image calls run on the DC as it stands, and the stretch
// mode is checked after every round: the nine-grid must leave the caller's
// mode as it found it. The text calls run between SaveDC and RestoreDC on
// both sides, since they select fonts and colours. Draws into memory DIBs;
// run under Wine (no display needed).
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

#include "BenchStats.h"

#include <windows.h>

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
    TCanvas()
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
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
    auto checkOnce = [&](const char* what, auto fn) { return DrawsTheImage(canvas.dc, what, fn); };
    if (!checkOnce("the nine-grid", nineGridDraw) || !checkOnce("the bare nine AlphaBlends", withSource(bareNine)) ||
        !checkOnce("the StretchBlt", withSource(oneStretch)))
        return 1;
    const int modeAfterNineGrid = GetStretchBltMode(canvas.dc);
    SetStretchBltMode(canvas.dc, defaultMode);

    // 1,000 lines of tagged text, and the same lines without tags.
    std::vector<std::wstring> tagged, plain;
    for (int i = 0; i < kLines; ++i) {
        wchar_t line[160];
        swprintf(line, 160, L"Line {b}%d{/b} of the list: {c #FF2040}coloured{/c} words and {a more}a link{/a}", i);
        tagged.push_back(line);
        swprintf(line, 160, L"Line %d of the list: coloured words and a link", i);
        plain.push_back(line);
    }
    const HFONT font = pm.GetDefaultFontInfo()->hFont;
    auto lineRect = [](int i) {
        const int top = (i * 16) % (kHeight - 16);
        return RECT{0, top, kWidth, top + 16};
    };

    BenchStats nineGrid, nine, stretch, markup, drawText;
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
        Round(canvas.dc, kLines, true, markup, [&](int i) {
            RECT rc = lineRect(i);
            int none = 0;
            CGdiPainter::DrawMarkupText(canvas.dc, &pm, rc, tagged[i].c_str(), 0xFF000000, nullptr, nullptr, none,
                                        DT_SINGLELINE);
        });
        Round(canvas.dc, kLines, true, drawText, [&](int i) {
            RECT rc = lineRect(i);
            SelectObject(canvas.dc, font);
            SetBkMode(canvas.dc, TRANSPARENT);
            DrawTextW(canvas.dc, plain[i].c_str(), -1, &rc, DT_SINGLELINE | DT_NOPREFIX);
        });
    }
    DeleteDC(source);
    DeleteFileW(path.c_str());

    printf("%d rounds, figure and references alternating; each side drew the image once, checked by its pixels\n",
           kRounds);
    printf("the DC's default stretch mode is %s; one nine-grid draw leaves it %s; rounds after which it had "
           "changed: %d of %d\n",
           StretchModeName(defaultMode), StretchModeName(modeAfterNineGrid), modeChanged, kRounds);
    nineGrid.Print("nine-grid image 800x600 (corner 8), per draw", "us", "%.1f");
    nine.Print("the same nine AlphaBlends, bare GDI (ref)", "us", "%.1f");
    stretch.Print("one StretchBlt 64x64 -> 800x600 (ref)", "us", "%.1f");
    const double tickUs = BenchStats::SteadyClockTick() * 1e6;
    BenchStats::PrintRatio("nine-grid / bare nine AlphaBlends", nineGrid, nine, tickUs / kBlits);
    BenchStats::PrintRatio("nine-grid / one StretchBlt", nineGrid, stretch, tickUs / kBlits);
    markup.Print("tagged text line (SaveDC/RestoreDC each)", "us", "%.2f");
    drawText.Print("DrawTextW of the untagged line (ref)", "us", "%.2f");
    BenchStats::PrintRatio("tagged text / DrawTextW", markup, drawText, tickUs / kLines);
    return 0;
}
