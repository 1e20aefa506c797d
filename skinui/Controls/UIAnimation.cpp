#include "Controls/UIAnimation.h"

#include "Core/ControlUI.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

CUIAnimation::CUIAnimation(CControlUI* owner) : m_pOwner(owner) {}

CUIAnimation::~CUIAnimation()
{
    for (TAnimation* a : m_animations) delete a;
}

CUIAnimation::TAnimation* CUIAnimation::Find(int id) const
{
    for (TAnimation* a : m_animations)
        if (a->id == static_cast<UINT>(id)) return a;
    return nullptr;
}

void CUIAnimation::Remove(int id)
{
    for (size_t i = 0; i < m_animations.size(); ++i) {
        if (m_animations[i]->id != static_cast<UINT>(id)) continue;
        TAnimation* a = m_animations[i];
        m_animations.erase(m_animations.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_pOwner && m_pOwner->GetManager()) m_pOwner->GetManager()->KillTimer(m_pOwner, a->id);
        delete a;
        return;
    }
}

bool CUIAnimation::StartAnimation(int elapse, int totalFrames, int id, bool loop)
{
    if (Find(id) || elapse <= 0 || totalFrames <= 0 || !m_pOwner) return false;
    CPaintManagerUI* manager = m_pOwner->GetManager();
    if (!manager) return false;
    TAnimation* a = new TAnimation{static_cast<UINT>(id), elapse, totalFrames, 0, loop, true};
    if (!manager->SetTimer(m_pOwner, a->id, static_cast<UINT>(elapse))) {
        delete a;
        return false;
    }
    m_animations.push_back(a);
    return true;
}

void CUIAnimation::StopAnimation(int id)
{
    if (!m_pOwner) return;
    if (id != 0) {
        Remove(id);
        return;
    }
    while (!m_animations.empty()) Remove(static_cast<int>(m_animations.back()->id));
}

bool CUIAnimation::IsAnimationRunning(int id) const { return Find(id) != nullptr; }

int CUIAnimation::GetCurrentFrame(int id) const
{
    const TAnimation* a = Find(id);
    return a ? a->currentFrame : -1;
}

bool CUIAnimation::SetCurrentFrame(int frame, int id)
{
    TAnimation* a = Find(id);
    if (!a || frame < 0 || frame > a->totalFrames) return false;
    a->currentFrame = frame;
    return true;
}

void CUIAnimation::OnTimer(int id)
{
    if (!m_pOwner || !Find(id)) return;
    // The callbacks may stop this animation (or start others): the record
    // is looked up again after each. One that destroyed the owner (this
    // object with it) or its window ends the tick.
    CDispatchGuard guard(m_pOwner->GetManager(), m_pOwner);
    TAnimation* a = Find(id);
    if (a->currentFrame == 0) {
        const bool firstRun = a->firstRun;
        OnAnimationStart(id, firstRun);
        if (guard.AnyGone() || !(a = Find(id))) return;
        a->firstRun = false;
    }
    OnAnimationStep(a->totalFrames, a->currentFrame, id);
    if (guard.AnyGone() || !(a = Find(id))) return;
    if (a->currentFrame >= a->totalFrames) {
        OnAnimationStop(id);
        if (guard.AnyGone() || !(a = Find(id))) return;
        if (!a->loop) {
            Remove(id);
            return;
        }
        // A loop goes on from frame 1: frame 0 and the start callback
        // belong to the first run only, and the last frame of a run stands
        // in for frame 0 of the next.
        a->currentFrame = 0;
    }
    ++a->currentFrame;
}

} // namespace SkinUI
