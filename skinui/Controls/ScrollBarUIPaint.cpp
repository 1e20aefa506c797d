// CScrollBarUI: painting. Background, buttons, thumb and rail each draw the
// image of their state (disabled before pushed before hot), else their
// normal image. Buttons and thumb without any usable image get a light-blue
// outline so the bar stays usable in a skin that gives it no images.
#include "Controls/ScrollBarUI.h"

#include "Render/GdiPainter.h"

namespace SkinUI {

namespace {

const DWORD kFallbackFrame = 0xFF85E4FF;
const int kFallbackWidth = 2;

bool IsEmptyRect(const RECT& rc) { return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0; }

} // namespace

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    PaintPart(hDC, PART_BK, m_uThumbState, nullptr);
    if (m_bShowButton1) PaintButton(hDC, PART_BUTTON1, m_uButton1State, m_rcButton1);
    if (m_bShowButton2) PaintButton(hDC, PART_BUTTON2, m_uButton2State, m_rcButton2);
    PaintThumb(hDC);
    PaintRail(hDC);
}

bool CScrollBarUI::PaintPart(HDC hDC, Part part, UINT& state, const RECT* dest)
{
    if (IsEnabled())
        state &= ~UISTATE_DISABLED;
    else
        state |= UISTATE_DISABLED;

    const wchar_t* modify = nullptr;
    if (dest) {
        m_sImageModify.Format(L"dest='%d,%d,%d,%d'", dest->left - m_rcItem.left, dest->top - m_rcItem.top,
                              dest->right - m_rcItem.left, dest->bottom - m_rcItem.top);
        modify = m_sImageModify;
    }
    // An image that cannot be drawn is dropped and never tried again.
    CUIString* images = m_sImages[part];
    auto draw = [&](ImageState which) {
        CUIString& image = images[which];
        if (image.IsEmpty()) return false;
        if (DrawImage(hDC, image, modify)) return true;
        image.Empty();
        return false;
    };
    ImageState preferred = IMAGE_NORMAL;
    if (state & UISTATE_DISABLED)
        preferred = IMAGE_DISABLED;
    else if (state & UISTATE_PUSHED)
        preferred = IMAGE_PUSHED;
    else if (state & UISTATE_HOT)
        preferred = IMAGE_HOT;
    if (preferred != IMAGE_NORMAL && draw(preferred)) return true;
    return draw(IMAGE_NORMAL);
}

void CScrollBarUI::PaintButton(HDC hDC, Part part, UINT& state, const CUIRect& rc)
{
    if (!PaintPart(hDC, part, state, &rc)) CGdiPainter::DrawFrameRect(hDC, rc, kFallbackWidth, kFallbackFrame);
}

void CScrollBarUI::PaintThumb(HDC hDC)
{
    if (IsEmptyRect(m_rcThumb)) return;
    if (PaintPart(hDC, PART_THUMB, m_uThumbState, &m_rcThumb)) return;
    // An outline drawn inside the thumb, its middle left as it is.
    HPEN pen = CreatePen(PS_INSIDEFRAME, kFallbackWidth, RGB(0x85, 0xE4, 0xFF));
    if (!pen) return;
    HGDIOBJ oldPen = SelectObject(hDC, pen);
    HGDIOBJ oldBrush = SelectObject(hDC, GetStockObject(NULL_BRUSH));
    Rectangle(hDC, m_rcThumb.left, m_rcThumb.top, m_rcThumb.right, m_rcThumb.bottom);
    SelectObject(hDC, oldBrush);
    SelectObject(hDC, oldPen);
    DeleteObject(pen);
}

void CScrollBarUI::PaintRail(HDC hDC)
{
    if (IsEmptyRect(m_rcThumb)) return;
    // A square of the bar's thickness in the middle of the thumb.
    CUIRect rail = m_rcThumb;
    if (m_bHorizontal) {
        const LONG t = m_cyFixed;
        rail.left = m_rcThumb.left + (m_rcThumb.GetWidth() - t) / 2;
        rail.right = rail.left + t;
    } else {
        const LONG t = m_cxFixed;
        rail.top = m_rcThumb.top + (m_rcThumb.GetHeight() - t) / 2;
        rail.bottom = rail.top + t;
    }
    PaintPart(hDC, PART_RAIL, m_uThumbState, &rail);
}

} // namespace SkinUI
