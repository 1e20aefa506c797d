#include "Controls/GifPlayback.h"

#include "Core/ControlUI.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"
#include "Render/GifHandler.h"

namespace SkinUI {

CGifPlayback::CGifPlayback(CControlUI* owner)
    : m_nHeldFrame(-1), m_nStopFrame(-1), m_pOwner(owner), m_bAdvancePending(false), m_pGif(nullptr),
      m_uArmedDelay(0)
{
}

CGifPlayback::~CGifPlayback()
{
    KillTimer();
    delete m_pGif;
}

void CGifPlayback::KillTimer()
{
    CPaintManagerUI* manager = m_pOwner->GetManager();
    if (manager) manager->KillTimer(m_pOwner, kTimerId);
}

bool CGifPlayback::Arm(int delayMs)
{
    CPaintManagerUI* manager = m_pOwner->GetManager();
    if (!manager) return false;
    const UINT delay = delayMs > 0 ? static_cast<UINT>(delayMs) : kZeroDelayMs;
    manager->KillTimer(m_pOwner, kTimerId);
    return manager->SetTimer(m_pOwner, kTimerId, delay);
}

void CGifPlayback::Load(const wchar_t* name)
{
    if (!name) return;
    if (m_pGif) {
        KillTimer();
        m_uArmedDelay = 0;
        delete m_pGif;
        m_pGif = nullptr;
    }
    m_pGif = CGdiPainter::LoadGifRes(name);
    m_pOwner->Invalidate();
}

bool CGifPlayback::HasGif() const { return m_pGif && m_pGif->GetFrameCount() > 0; }

bool CGifPlayback::OnEvent(const TControlEvent& event)
{
    if (event.Type != UIEVT_TIMER || event.wParam != kTimerId) return false;
    m_bAdvancePending = true;
    m_pOwner->Invalidate();
    return true;
}

void CGifPlayback::OnShow(bool visible)
{
    if (!visible) {
        // Nothing is armed any more: the next paint arms the timer again
        // whatever the delay of the frame it shows.
        KillTimer();
        m_uArmedDelay = 0;
        return;
    }
    if (!HasGif() || m_pGif->IsStopped()) return;
    const TImageInfo* frame = m_pGif->GetFrameAt(m_pGif->GetCurrentIndex());
    if (frame) Arm(frame->nDelay);
}

void CGifPlayback::Paint(HDC hDC, const RECT& item, const RECT& paint)
{
    if (!HasGif()) return;
    if (m_pGif->GetCurrentIndex() == m_nStopFrame) {
        m_nHeldFrame = m_nStopFrame;
        m_nStopFrame = -1;
    }
    const TImageInfo* frame = nullptr;
    if (m_nHeldFrame == -1) {
        if (m_bAdvancePending) {
            m_bAdvancePending = false;
            frame = m_pGif->NextFrame();
        } else if (!m_pGif->IsStopped()) {
            frame = m_pGif->GetFrameAt(m_pGif->GetCurrentIndex());
        }
    } else if (!m_pGif->IsStopped()) {
        frame = m_pGif->GetFrameAt(m_nHeldFrame);
    }
    if (!frame || !frame->hBitmap) return;

    const RECT source = {0, 0, frame->nWidth, frame->nHeight};
    const RECT noCorners = {0, 0, 0, 0};
    CGdiPainter::DrawBitmap(hDC, frame->hBitmap, item, paint, source, noCorners, frame->bAlpha, 255);

    const UINT delay = frame->nDelay > 0 ? static_cast<UINT>(frame->nDelay) : kZeroDelayMs;
    if (delay != m_uArmedDelay && Arm(frame->nDelay)) m_uArmedDelay = delay;
}

} // namespace SkinUI
