/*
 * Runs frame playback for an owner control on that control's timer. A tick does not move the
 * cursor itself: OnEvent marks an advance as pending and invalidates the owner, and the next Paint
 * takes the step, draws and adjusts the timer. Ticks that come before that paint merge into one
 * step. m_uArmedDelay holds the period Paint last armed, with 0 meaning that the next frame drawn
 * must arm the timer.
 */
#include "Controls/GifPlayback.h"

#include "Core/ControlUI.h"
#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"
#include "Render/GifFrames.h"

namespace SkinUI {

CGifPlayback::CGifPlayback(CControlUI* owner)
    : m_nHeldFrame(-1), m_nStopFrame(-1), m_pOwner(owner), m_bAdvancePending(false), m_bMissing(false),
      m_uArmedDelay(0)
{
}

// The owner is still used here, so its CControlUI part must outlive this object, as it does when
// the playback is a member of a class derived from it.
CGifPlayback::~CGifPlayback() { KillTimer(); }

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
    if (!m_sName.IsEmpty()) {
        KillTimer();
        m_uArmedDelay = 0;
    }
    m_sName = name;
    m_bMissing = false;
    m_bAdvancePending = false;
    m_Cursor.Reset();
    // In a window the frames are looked up at once, ready when the control
    // first shows; otherwise when they are first needed.
    Frames();
    m_pOwner->Invalidate();
}

const CGifFrames* CGifPlayback::Frames()
{
    CPaintManagerUI* manager = m_pOwner->GetManager();
    if (m_sName.IsEmpty() || m_bMissing || !manager) return nullptr;
    const CGifFrames* frames =
        static_cast<const CGifFrames*>(manager->GetSharedImage(m_sName.GetData(), CGifFrames::Kind()));
    // Not looked for again on every paint.
    if (!frames) m_bMissing = true;
    return frames;
}

bool CGifPlayback::HasGif()
{
    const CGifFrames* frames = Frames();
    return frames && frames->GetFrameCount() > 0;
}

CGifHandler* CGifPlayback::GetGif() { return m_sName.IsEmpty() || m_bMissing ? nullptr : &m_Cursor; }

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
    const CGifFrames* frames = Frames();
    if (!frames || m_Cursor.IsStopped()) return;
    const TImageInfo* frame = frames->GetFrameAt(m_Cursor.GetCurrentIndex());
    // m_uArmedDelay is not updated here, so after a hide the next paint arms the timer once more.
    if (frame) Arm(frame->nDelay);
}

void CGifPlayback::Paint(HDC hDC, const RECT& item, const RECT& paint)
{
    const CGifFrames* frames = Frames();
    if (!frames || frames->GetFrameCount() == 0) return;
    // With a stop frame of 3 and the cursor at 3, the held frame becomes 3 and the stop frame -1.
    // An advance that is pending then stays pending until the hold is released.
    if (m_Cursor.GetCurrentIndex() == m_nStopFrame) {
        m_nHeldFrame = m_nStopFrame;
        m_nStopFrame = -1;
    }
    const TImageInfo* frame = nullptr;
    if (m_nHeldFrame == -1) {
        if (m_bAdvancePending) {
            m_bAdvancePending = false;
            frame = m_Cursor.NextFrame(*frames);
        } else if (!m_Cursor.IsStopped()) {
            frame = frames->GetFrameAt(m_Cursor.GetCurrentIndex());
        }
    } else if (!m_Cursor.IsStopped()) {
        frame = frames->GetFrameAt(m_nHeldFrame);
    }
    if (!frame || !frame->hBitmap) return;

    const RECT source = {0, 0, frame->nWidth, frame->nHeight};
    const RECT noCorners = {0, 0, 0, 0};
    CGdiPainter::DrawBitmap(hDC, frame->hBitmap, item, paint, source, noCorners, frame->bAlpha, 255);

    const UINT delay = frame->nDelay > 0 ? static_cast<UINT>(frame->nDelay) : kZeroDelayMs;
    // A delay of 0 counts as 100, so a frame of 0 after one of 100 leaves the timer running. The
    // delay is recorded only when arming succeeds, so a failure is tried again by the next paint
    // that draws a frame.
    if (delay != m_uArmedDelay && Arm(frame->nDelay)) m_uArmedDelay = delay;
}

} // namespace SkinUI
