// CPaintManagerUI: effect jobs and the hand-over to the effect player.
//
// A job queued here invalidates the window; its next WM_PAINT paints nothing
// and posts WM_SKINUI_EFFECT instead, whose handler creates the device,
// captures the window and cuts the jobs into tiles. From then on every
// WM_PAINT posts the message again and every message draws one frame and
// invalidates the window, so frames follow each other as fast as the message
// loop goes, until the player has retired every job and the window paints
// normally again.
#include "Core/PaintManagerUI.h"

#include <new>

#include "Core/EffectPlayer3D.h"

namespace SkinUI {

bool CPaintManagerUI::AddAnimationJob(const TEffectParams& params)
{
    TEffectParams* job = new (std::nothrow) TEffectParams(params);
    if (!job) return false;
    if (m_hWndPaint && !m_bRetired) InvalidateRect(m_hWndPaint, nullptr, FALSE);
    if (EffectPlayer3D().AddJob(job)) return true;
    delete job;
    return false;
}

bool CPaintManagerUI::HandOverPaintToEffects()
{
    const CEffectPlayer3D& player = EffectPlayer3D();
    if (!player.IsAnimating() && !player.HasPendingJobs()) return false;
    PostMessageW(m_hWndPaint, WM_SKINUI_EFFECT, 0, 0);
    return true;
}

void CPaintManagerUI::HandleEffectMessage()
{
    CEffectPlayer3D& player = EffectPlayer3D();
    if (player.IsAnimating()) {
        player.RenderFrame();
        PAINTSTRUCT ps;
        BeginPaint(m_hWndPaint, &ps);
        EndPaint(m_hWndPaint, &ps);
        InvalidateRect(m_hWndPaint, nullptr, FALSE);
    } else if (player.HasPendingJobs()) {
        // Without a device (or when the capture fails) the jobs are dropped
        // and the window paints normally.
        if (!player.Init(m_hWndPaint) || !player.Prepare(m_hWndPaint)) player.CancelAll();
        // The capture's WM_PRINTCLIENT may have destroyed the window (its
        // handle is cleared then): a null handle would repaint the desktop.
        if (m_hWndPaint) InvalidateRect(m_hWndPaint, nullptr, TRUE);
    }
}

void CPaintManagerUI::CancelEffects()
{
    CEffectPlayer3D& player = EffectPlayer3D();
    const bool showing = player.IsAnimating();
    const HWND hWnd = player.GetWindow();
    player.CancelAll();
    if (showing && hWnd && IsWindow(hWnd)) InvalidateRect(hWnd, nullptr, FALSE);
}

} // namespace SkinUI
