// CSeparatorLayoutUI: the background GIF and the ghost separator that
// follows the pointer while a deferred drag runs.
#include "Core/SeparatorLayoutUI.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"
#include "Render/GifFrames.h"

namespace SkinUI {

namespace {

// Black at alpha 0xAA over whatever lies under the separator.
const DWORD kGhostColor = 0xAA000000;

} // namespace

void CSeparatorLayoutUI::SetBackGif(const wchar_t* name)
{
    m_sBackGif = name;
    Invalidate();
}

void CSeparatorLayoutUI::PaintBkImage(HDC hDC)
{
    const CGifFrames* frames = nullptr;
    if (!m_sBackGif.IsEmpty() && m_pManager) {
        frames = static_cast<const CGifFrames*>(m_pManager->GetSharedImage(m_sBackGif.GetData(), CGifFrames::Kind()));
        // A file that is missing is not looked for on every paint.
        if (!frames) m_sBackGif.Empty();
    }
    if (!frames) {
        CContainerUI::PaintBkImage(hDC);
        return;
    }
    if (m_nShownFrame == -1) return;
    const TImageInfo* frame = frames->GetFrameAt(m_nShownFrame);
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
