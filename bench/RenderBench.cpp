// Prints what the render engine costs beside plain GDI doing the same work,
// in one run: a nine-grid image description drawn into 800x600 beside one
// StretchBlt of the same bitmap, and 1,000 lines of tagged text beside
// DrawTextW of the same lines without their tags. Figure and reference take
// turns round by round (ABAB), so the machine's load falls on both alike.
// Every call runs between SaveDC and RestoreDC, on both sides: a call that
// leaves the DC changed (a stretch mode, a brush origin, a font) cannot slow
// or speed up the calls after it, and the reference always blits in the
// DC's default stretch mode. Draws into memory DIBs; run under Wine (no
// display needed).
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

#include "BenchStats.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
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

// One round of `count` calls, each between SaveDC and RestoreDC; adds the
// microseconds per call to `stats`.
template <typename Fn>
void Round(HDC dc, int count, BenchStats& stats, Fn fn)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const int saved = SaveDC(dc);
        fn(i);
        RestoreDC(dc, saved);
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
    HDC source = CreateCompatibleDC(canvas.dc);
    HGDIOBJ oldSource = SelectObject(source, image->hBitmap);
    const int defaultMode = GetStretchBltMode(canvas.dc);
    CGdiPainter::DrawImageDesc(canvas.dc, &pm, full, full, description.c_str());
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

    BenchStats nineGrid, stretch, markup, drawText;
    for (int round = 0; round < kRounds; ++round) {
        Round(canvas.dc, kBlits, nineGrid,
              [&](int) { CGdiPainter::DrawImageDesc(canvas.dc, &pm, full, full, description.c_str()); });
        Round(canvas.dc, kBlits, stretch, [&](int) {
            StretchBlt(canvas.dc, 0, 0, kWidth, kHeight, source, 0, 0, kImageSize, kImageSize, SRCCOPY);
        });
        Round(canvas.dc, kLines, markup, [&](int i) {
            RECT rc = lineRect(i);
            int none = 0;
            CGdiPainter::DrawMarkupText(canvas.dc, &pm, rc, tagged[i].c_str(), 0xFF000000, nullptr, nullptr, none,
                                        DT_SINGLELINE);
        });
        Round(canvas.dc, kLines, drawText, [&](int i) {
            RECT rc = lineRect(i);
            SelectObject(canvas.dc, font);
            SetBkMode(canvas.dc, TRANSPARENT);
            DrawTextW(canvas.dc, plain[i].c_str(), -1, &rc, DT_SINGLELINE | DT_NOPREFIX);
        });
    }
    SelectObject(source, oldSource);
    DeleteDC(source);
    DeleteFileW(path.c_str());

    printf("%d rounds, figure and reference alternating; each call between SaveDC and RestoreDC\n", kRounds);
    printf("the DC's default stretch mode is %s; one nine-grid draw leaves it %s\n", StretchModeName(defaultMode),
           StretchModeName(modeAfterNineGrid));
    nineGrid.Print("nine-grid image 800x600 (corner 8), per draw", "us", "%.1f");
    stretch.Print("StretchBlt 64x64 -> 800x600, per blit (ref)", "us", "%.1f");
    BenchStats::PrintRatio("nine-grid / StretchBlt", nineGrid, stretch);
    markup.Print("tagged text line", "us", "%.2f");
    drawText.Print("DrawTextW of the untagged line (ref)", "us", "%.2f");
    BenchStats::PrintRatio("tagged text / DrawTextW", markup, drawText);
    return 0;
}
