#pragma once
// The render engine: static routines that load skin images into
// premultiplied 32-bit bitmaps and draw everything controls show: images by
// description (nine-grid corners, holes, tiles, masks, fades), colour fills,
// gradients, lines, frames, and plain and tagged text. Transparency goes
// through msimg32's AlphaBlend and GradientFill, looked up at run time, with
// software fallbacks. The routines are spread over several source files:
//   GdiPainterLoad.cpp       image and GIF loading
//   GdiPainterDraw.cpp       bitmaps, fills, gradients, lines, colours
//   GdiPainterImageDesc.cpp  image descriptions and the image cache
//   GdiPainterText.cpp       plain text
//   GdiPainterMarkup.cpp     text with inline tags
#include <windows.h>

#include <objidl.h>

#include "Utils/UIRect.h"
#include "Utils/UIString.h"

namespace SkinUI {

class CGifFrames;
class CPaintManagerUI;

// A loaded image: a 32-bit top-down DIB section, pixels in memory order
// blue, green, red, alpha, colours premultiplied by alpha.
struct TImageInfo {
    HBITMAP hBitmap;
    int nWidth;
    int nHeight;
    int nDelay;        // frame delay of a GIF frame (ms); 0 for still images
    bool bAlpha;       // some pixel is not opaque or was masked out
    CUIString sResType; // filled by the paint manager
    DWORD dwMask;      // filled by the paint manager
    // Its bitmap's part of the skin's image budget (CSkinImageBudget),
    // given back by FreeImage.
    unsigned long long nHeldBytes;
};

class CGdiPainter {
public:
    // Loading. `name` is a skin file name relative to the resource folder
    // (or zip), or, with a resource type, a resource name or
    // MAKEINTRESOURCE id in the resource module. `mask` is an ARGB value
    // made fully transparent (0 for none). Null on any failure; `tried`
    // (when given) says whether there was a file to try, so that the
    // failure is the file's own (broken, or refused: too large, too dear)
    // rather than a file missing.
    static TImageInfo* LoadImageRes(const wchar_t* name, const wchar_t* type, DWORD mask, bool* tried = nullptr);
    // The frames of a GIF file of the skin (the paint manager keeps them,
    // one per name, for the controls that play it). Null when the bytes
    // cannot be read; an empty frame list when they are not a GIF or it is
    // refused.
    static CGifFrames* LoadGifRes(const wchar_t* name);
    // A skin image file for a decoder other than ours (GDI+), screened
    // first as ours would read it (the file cap, its header's size, the
    // decoder's work; a GIF's frames composed by our own code) and charged
    // to the skin's image budget for what that decoder will hold (its copy
    // of the file and two bitmaps of the image's size), which `held` takes
    // (given back with CSkinImageBudget::Process().Give when the image
    // goes). Null, with a log line naming the file and why, when it is
    // refused, and for a file missing or not of a format the screen knows;
    // `tried` (when given) says whether there was a file.
    static IStream* OpenScreenedImage(const wchar_t* name, unsigned long long& held, bool* tried = nullptr);
    // Deletes the record and its bitmap (null is fine).
    static void FreeImage(TImageInfo* image);

    // Image descriptions. False for a null device context or manager, and
    // when an image the description names cannot be had.
    static bool DrawImageDesc(HDC hDC, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                              const wchar_t* description, const wchar_t* modify = nullptr, bool ownAlpha = false,
                              int fadeOverride = 255);
    // One image from the manager's cache, loaded and registered under its
    // name when absent. False when the name is empty or the image cannot be
    // had.
    static bool DrawCachedImage(HDC hDC, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                                const wchar_t* name, const wchar_t* type, RECT dest, RECT source,
                                const RECT& corner, DWORD mask, BYTE fade, bool hole, bool xtiled, bool ytiled,
                                bool ownAlpha);
    // The nine-grid drawing of `source` of the bitmap into `dest`, limited
    // to `paint`: corners unstretched, edges stretched along their length,
    // the middle stretched or tiled (or left out with `hole`).
    static void DrawBitmap(HDC hDC, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                           const RECT& corner, bool alpha, BYTE fade = 255, bool hole = false, bool xtiled = false,
                           bool ytiled = false);

    // Fills. Colours are ARGB (0xAARRGGBB); alpha 0 draws nothing.
    static void FillColor(HDC hDC, const RECT& rc, DWORD color);
    static void FillGradient(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps);
    // From (left, top) to (right, bottom).
    static void DrawLine(HDC hDC, const RECT& rc, int width, DWORD color, int penStyle = PS_SOLID);
    static void DrawFrameRect(HDC hDC, const RECT& rc, int width, DWORD color);
    static void DrawRoundFrameRect(HDC hDC, const RECT& rc, int width, int ellipseWidth, int ellipseHeight,
                                   DWORD color);
    // Hue 180, saturation 100 and lightness 100 leave a colour unchanged.
    static DWORD ShiftColorHsl(DWORD color, short hue, short saturation, short lightness);
    // The software stand-in for AlphaBlend, with the same arguments.
    static BOOL AlphaBitBlt(HDC hDC, int x, int y, int width, int height, HDC hSrc, int sx, int sy, int sw, int sh,
                            BLENDFUNCTION blend);

    // Text in one font and colour through DrawTextW (plus DT_NOPREFIX).
    // With DT_CALCRECT nothing is drawn and rc becomes the size needed (the
    // form with a constant rectangle only draws).
    static void DrawPlainText(HDC hDC, CPaintManagerUI* manager, RECT& rc, const wchar_t* text, DWORD color, int font,
                              UINT style);
    static void DrawPlainText(HDC hDC, CPaintManagerUI* manager, const RECT& rc, const wchar_t* text, DWORD color,
                              int font, UINT style);
    // Text with inline tags. Links found are written to `links` and
    // `linkNames` (up to `linkCount`, which comes back as the number
    // written). With DT_CALCRECT nothing is drawn and rc becomes the size
    // needed.
    static void DrawMarkupText(HDC hDC, CPaintManagerUI* manager, RECT& rc, const wchar_t* text, DWORD color,
                               RECT* links, CUIString* linkNames, int& linkCount, UINT style);

    // Test probe: true makes the drawing routines use their software
    // fallbacks in place of msimg32's AlphaBlend and GradientFill.
    static void UseSoftwareFallbacks(bool software);

private:
    typedef BOOL(WINAPI* AlphaBlendFn)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    typedef BOOL(WINAPI* GradientFillFn)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
    static AlphaBlendFn AlphaBlender();
    static GradientFillFn GradientFiller();
    static void FillGradientBands(HDC hDC, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps);
    // A 32-bit top-down DIB section made from RGBA pixels, converted to
    // premultiplied BGRA; pixels equal to `mask` become transparent.
    static TImageInfo* MakeImage(const unsigned char* rgba, int width, int height, DWORD mask);
};

} // namespace SkinUI
