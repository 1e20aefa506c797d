// CGdiPainter: drawing images by description, through the paint manager's
// image cache.
#include "Render/GdiPainter.h"

#include "Core/PaintManagerUI.h"
#include "Render/ImageDescParser.h"

namespace SkinUI {

namespace {

struct TDrawContext {
    HDC hDC;
    CPaintManagerUI* manager;
    RECT item;
    RECT paint;
    bool ownAlpha;
    int fadeOverride;
    bool allDrawn;
};

RECT ToRect(const long* n) { return RECT{n[0], n[1], n[2], n[3]}; }

// The control's edge plus a skin's offset, without overflow, kept within
// +-2^30 so the widths and sums the drawing takes of two of them fit.
LONG Offset(LONG edge, long offset)
{
    const long long value = static_cast<long long>(edge) + offset;
    const long long limit = 1LL << 30;
    return static_cast<LONG>(value < -limit ? -limit : (value > limit ? limit : value));
}

void DrawOne(void* context, const TImageDrawSpec& spec)
{
    TDrawContext* c = static_cast<TDrawContext*>(context);
    const CUIString name(spec.name.text, spec.name.length);
    const CUIString type(spec.resType.text, spec.resType.length);
    RECT dest = c->item;
    if (spec.destSet) {
        // Relative to the control, and never past its right or bottom.
        dest = RECT{Offset(c->item.left, spec.dest[0]), Offset(c->item.top, spec.dest[1]),
                    Offset(c->item.left, spec.dest[2]), Offset(c->item.top, spec.dest[3])};
        if (dest.right > c->item.right) dest.right = c->item.right;
        if (dest.bottom > c->item.bottom) dest.bottom = c->item.bottom;
    }
    int fade = c->ownAlpha ? c->fadeOverride : spec.fade;
    fade = fade < 0 ? 0 : (fade > 255 ? 255 : fade);
    if (!CGdiPainter::DrawCachedImage(c->hDC, c->manager, c->item, c->paint, name, type, dest, ToRect(spec.source),
                                      ToRect(spec.corner), spec.mask, static_cast<BYTE>(fade), spec.hole,
                                      spec.xtiled, spec.ytiled, c->ownAlpha))
        c->allDrawn = false;
}

} // namespace

bool CGdiPainter::DrawImageDesc(HDC hDC, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                                const wchar_t* description, const wchar_t* modify, bool ownAlpha, int fadeOverride)
{
    if (!hDC || !manager) return false;
    TDrawContext context = {hDC, manager, item, paint, ownAlpha, fadeOverride, true};
    ParseImageDescription(description, modify, DrawOne, &context);
    // A description whose image is missing or broken was not drawn: the
    // caller falls back on something else.
    return context.allDrawn;
}

bool CGdiPainter::DrawCachedImage(HDC hDC, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                                  const wchar_t* name, const wchar_t* type, RECT dest, RECT source,
                                  const RECT& corner, DWORD mask, BYTE fade, bool hole, bool xtiled, bool ytiled,
                                  bool ownAlpha)
{
    if (!hDC || !manager || !name || !*name) return false;
    const TImageInfo* image = manager->GetImageEx(name, type && *type ? type : nullptr, mask);
    if (!image) return false;
    if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0) {
        source.right = image->nWidth;
        source.bottom = image->nHeight;
    } else {
        if (source.right > image->nWidth) source.right = image->nWidth;
        if (source.bottom > image->nHeight) source.bottom = image->nHeight;
    }
    RECT shown;
    if (!IntersectRect(&shown, &dest, &item) || !IntersectRect(&shown, &dest, &paint)) return true;
    DrawBitmap(hDC, image->hBitmap, dest, paint, source, corner, ownAlpha ? image->bAlpha : true, fade, hole, xtiled,
               ytiled);
    return true;
}

} // namespace SkinUI
