// Prints what the render engine costs beside plain GDI doing the same work,
// in one run: a nine-grid image description drawn into 800x600 beside one
// StretchBlt of the same bitmap, and 1,000 lines of tagged text beside
// DrawTextW of the same lines without their tags. Draws into memory DIBs;
// run under Wine (no display needed).
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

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
const int kRounds = 5;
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

template <typename Fn>
double BestOf(Fn fn)
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        fn();
        GdiFlush();
        const double us = MicrosSince(start);
        if (us < best) best = us;
    }
    return best;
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
    const double nineGridUs = BestOf([&] {
        for (int i = 0; i < kBlits; ++i)
            CGdiPainter::DrawImageDesc(canvas.dc, &pm, full, full, description.c_str());
    }) / kBlits;
    HDC source = CreateCompatibleDC(canvas.dc);
    HGDIOBJ oldSource = SelectObject(source, image->hBitmap);
    const double stretchUs = BestOf([&] {
        for (int i = 0; i < kBlits; ++i)
            StretchBlt(canvas.dc, 0, 0, kWidth, kHeight, source, 0, 0, kImageSize, kImageSize, SRCCOPY);
    }) / kBlits;
    SelectObject(source, oldSource);
    DeleteDC(source);

    // 1,000 lines of tagged text, and the same lines without tags.
    std::vector<std::wstring> tagged, plain;
    for (int i = 0; i < kLines; ++i) {
        wchar_t line[160];
        swprintf(line, 160, L"Line {b}%d{/b} of the list: {c #FF2040}coloured{/c} words and {a more}a link{/a}", i);
        tagged.push_back(line);
        swprintf(line, 160, L"Line %d of the list: coloured words and a link", i);
        plain.push_back(line);
    }
    const double markupUs = BestOf([&] {
        for (int i = 0; i < kLines; ++i) {
            RECT rc = {0, (i * 16) % (kHeight - 16), kWidth, (i * 16) % (kHeight - 16) + 16};
            int none = 0;
            CGdiPainter::DrawMarkupText(canvas.dc, &pm, rc, tagged[i].c_str(), 0xFF000000, nullptr, nullptr, none,
                                        DT_SINGLELINE);
        }
    });
    HGDIOBJ oldFont = SelectObject(canvas.dc, pm.GetDefaultFontInfo()->hFont);
    SetBkMode(canvas.dc, TRANSPARENT);
    const double drawTextUs = BestOf([&] {
        for (int i = 0; i < kLines; ++i) {
            RECT rc = {0, (i * 16) % (kHeight - 16), kWidth, (i * 16) % (kHeight - 16) + 16};
            DrawTextW(canvas.dc, plain[i].c_str(), -1, &rc, DT_SINGLELINE | DT_NOPREFIX);
        }
    });
    SelectObject(canvas.dc, oldFont);
    DeleteFileW(path.c_str());

    printf("nine-grid image %dx%d (corner 8): %9.1f us per draw (best of %d rounds of %d)\n", kWidth, kHeight,
           nineGridUs, kRounds, kBlits);
    printf("plain StretchBlt %dx%d:           %9.1f us per blit, the nine-grid is %.1fx\n", kWidth, kHeight,
           stretchUs, nineGridUs / stretchUs);
    printf("tagged text, %d lines:          %9.1f us (%.1f us per line)\n", kLines, markupUs, markupUs / kLines);
    printf("plain DrawTextW, %d lines:      %9.1f us, the tagged text is %.1fx\n", kLines, drawTextUs,
           markupUs / drawTextUs);
    return 0;
}
