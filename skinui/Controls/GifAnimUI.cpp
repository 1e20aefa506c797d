/*
 * Plays an animated GIF by passing control between paint and timer. The first paint that overlaps
 * the control looks up the image and arms the timer; a tick then steps the frame index, asks for a
 * repaint and arms the timer again for the new frame's delay. Painting draws whatever frame the
 * index names, so extra repaints do not speed the animation up.
 */
#include "Controls/GifAnimUI.h"

#include "Controls/GdiplusAnimation.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

CGifAnimUI::CGifAnimUI() : m_nFramePosition(0), m_bStarted(false), m_bMissing(false) {}

CGifAnimUI::~CGifAnimUI()
{
    if (m_pManager) m_pManager->KillTimer(this, kTimerId);
}

CControlUI* CGifAnimUI::CreateControl() { return new CGifAnimUI; }

void* CGifAnimUI::GetInterface(const wchar_t* name)
{
    if (name && wcscmp(name, L"GifAnim") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CGifAnimUI::DoEvent(TControlEvent& event)
{
    if (event.Type == UIEVT_TIMER) OnTimer(event.wParam);
}

CGdiplusAnimation* CGifAnimUI::Animation()
{
    if (!m_bStarted || m_bMissing || !m_pManager || m_sBkImage.IsEmpty()) return nullptr;
    CGdiplusAnimation* animation =
        static_cast<CGdiplusAnimation*>(m_pManager->GetSharedImage(m_sBkImage.GetData(), CGdiplusAnimation::Kind()));
    if (!animation) m_bMissing = true;
    return animation && !animation->IsEmpty() ? animation : nullptr;
}

UINT CGifAnimUI::GetFrameCount()
{
    CGdiplusAnimation* animation = Animation();
    return animation ? animation->GetFrameCount() : 0;
}

void CGifAnimUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    // Animation() returns null until m_bStarted is set, so the flag goes up before the lookup, and
    // its old value is kept so that only the first paint arms the timer.
    const bool first = !m_bStarted;
    m_bStarted = true;
    CGdiplusAnimation* animation = Animation();
    if (!animation) return;
    // A still image needs no timer.
    const UINT delay = animation->FrameDelayMs(m_nFramePosition);
    if (first && animation->GetFrameCount() > 1 && delay > 0) m_pManager->SetTimer(this, kTimerId, delay);
    animation->Draw(hDC, m_rcItem.left, m_rcItem.top, m_nFramePosition);
}

void CGifAnimUI::OnTimer(UINT_PTR id)
{
    if (id != kTimerId || !m_pManager) return;
    // The timer would go on repeating at the old frame's period; it is stopped here and armed
    // again below, since delays may differ between frames.
    m_pManager->KillTimer(this, kTimerId);
    CGdiplusAnimation* animation = Animation();
    if (!animation || animation->GetFrameCount() == 0) return;
    if (++m_nFramePosition >= animation->GetFrameCount()) m_nFramePosition = 0;
    Invalidate();
    const UINT delay = animation->FrameDelayMs(m_nFramePosition);
    if (delay > 0) m_pManager->SetTimer(this, kTimerId, delay);
}

} // namespace SkinUI
