// CSeparatorLayoutUI: the background GIF and the ghost separator that
// follows the pointer while a deferred drag runs.
#include "Core/SeparatorLayoutUI.h"

#include "Render/GdiPainter.h"
#include "Render/GifHandler.h"

namespace SkinUI {

namespace {

// Black at alpha 0xAA over whatever lies under the separator.
const DWORD kGhostColor = 0xAA000000;

} // namespace

void CSeparatorLayoutUI::SetBackGif(const wchar_t* name)
{
    delete m_pBackGif;
    m_pBackGif = nullptr;
    m_nGifFrameCount = 0;
    m_pBackGif = CGdiPainter::LoadGifRes(name);
    Invalidate();
}

void CSeparatorLayoutUI::PaintBkImage(HDC hDC)
{
    if (!m_pBackGif) {
        CContainerUI::PaintBkImage(hDC);
        return;
    }
    if (m_nShownFrame == -1 || m_pBackGif->IsStopped()) return;
    const TImageInfo* frame = m_pBackGif->GetFrameAt(m_nShownFrame);
    if (!frame || !frame->hBitmap) return;
    const RECT source = {0, 0, frame->nWidth, frame->nHeight};
    const RECT noCorners = {0, 0, 0, 0};
    CGdiPainter::DrawBitmap(hDC, frame->hBitmap, m_rcItem, m_rcPaint, source, noCorners, frame->bAlpha, 255);
}

void CSeparatorLayoutUI::DoPostPaint(HDC hDC, const RECT&)
{
    if (IsDragging() && !m_bImmMode) CGdiPainter::FillColor(hDC, GetThumbRect(true), kGhostColor);
}

} // namespace SkinUI
