// CEffectPlayer3D: drawing the frames.
#include "Core/EffectPlayer3D.h"

#include <math.h>
#include <stdlib.h>

namespace SkinUI {

namespace {

const double kPi = 3.14159265358979323846;

// Whether a tick lies at or after another, across the wrap of the 32-bit
// millisecond clock.
bool NotBefore(DWORD tick, DWORD other) { return static_cast<LONG>(tick - other) >= 0; }

} // namespace

bool CEffectPlayer3D::RenderFrame()
{
    if (!m_bAnimating || !m_bInitialized) return false;
    IDirect3DSurface9* target = nullptr;
    // A frame that cannot be drawn now will not be drawn later either (a
    // lost or broken device): the jobs are retired and the window paints
    // normally, rather than asking for frame after frame.
    if (FAILED(m_pDevice->GetRenderTarget(0, &target)) || !target) {
        CancelAll();
        return false;
    }
    // The captured picture covers the whole target: nothing else clears it.
    m_pDevice->UpdateSurface(m_pCaptured, nullptr, target, nullptr);
    if (FAILED(EffectPlayer3DApi().beginScene(m_pDevice))) {
        target->Release();
        CancelAll();
        return false;
    }

    const DWORD now = EffectPlayer3DApi().now();
    bool running = false;
    for (int i = 0; i < m_aJobs.GetSize(); ++i) {
        TEffectParams* job = JobAt(i);
        // A job whose start lies ahead is neither drawn nor counted.
        if (!NotBefore(now, job->startTick)) continue;
        const DWORD elapsed = now - job->startTick;
        const DWORD tick = elapsed < job->duration ? now : job->startTick + job->duration;
        if (job->type == 0) RenderTiles(job, tick);
        if (elapsed < job->duration) running = true;
    }
    m_pDevice->EndScene();
    m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    SafeRelease(target);

    if (!running) CancelAll();
    return true;
}

bool CEffectPlayer3D::RenderTiles(TEffectParams* job, DWORD tick)
{
    // f runs from 1 at the start of the job to 0 at its end. A job without
    // a run time is drawn at rest.
    float f = 0.0f;
    if (job->duration > 0) {
        const float r = static_cast<float>(job->startTick + job->duration - tick) / static_cast<float>(job->duration);
        if (job->easing == 0)
            f = r;
        else if (job->easing == 1)
            f = static_cast<float>((1.0 - cos(kPi * r)) * 0.5);
    }

    const RECT& area = job->area;
    const float cx = area.left + 0.5f * (area.right - area.left);
    const float cy = area.top + 0.5f * (area.bottom - area.top);
    const float dx = job->offsetX * f;
    const float dy = job->offsetY * f;
    const float zoom = static_cast<float>(abs(job->zoom));
    const float s = job->zoom >= 0 ? 1.0f + zoom * f : 1.0f + zoom * (1.0f - f);
    const float angle = job->rotation * f;
    const float cosA = cosf(angle);
    const float sinA = sinf(angle);
    const float fade = static_cast<float>(abs(job->alpha));
    int alpha = static_cast<int>(job->alpha >= 0 ? 255.0f - fade * f : 255.0f - fade * (1.0f - f));
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    const DWORD color = (static_cast<DWORD>(alpha) << 24) | 0xFFFFFF;

    // A job queued after the tiles were cut has none of its own.
    const int first = job->firstTile < 0 ? 0 : job->firstTile;
    const int end = job->endTile > m_nTiles ? m_nTiles : job->endTile;
    for (int i = first; i < end; ++i) {
        void* data = nullptr;
        if (FAILED(m_pTileBuffers[i]->Lock(0, 0, &data, 0)) || !data) return false;
        TTileVertex* out = static_cast<TTileVertex*>(data);
        for (int k = 0; k < 4; ++k) {
            const TTileVertex& v = m_tileVertices[i][k];
            const float X = (v.x - cx + dx) * s;
            const float Y = (v.y - cy + dy) * s;
            out[k] = v;
            out[k].x = X * cosA - Y * sinA + cx;
            out[k].y = X * sinA + Y * cosA + cy;
            out[k].color = color;
        }
        m_pTileBuffers[i]->Unlock();
        m_pDevice->SetStreamSource(0, m_pTileBuffers[i], 0, sizeof(TTileVertex));
        m_pDevice->SetFVF(kTileFVF);
        m_pDevice->SetTexture(0, m_pTileTextures[i]);
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
    }
    return true;
}

} // namespace SkinUI
