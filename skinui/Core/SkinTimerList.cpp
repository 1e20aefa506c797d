#include "Core/SkinTimerList.h"

#include "Core/DispatchScope.h"

namespace SkinUI {

namespace {

void DeleteTimer(void* timer, void*) { delete static_cast<CSkinTimerBase*>(timer); }

// A timer that goes stops at once, so it ticks no more; its memory waits
// for the deferral (DispatchScope.h): the tick that runs its handler, or a
// step that was handed it, may be further down the stack.
void LetGo(CSkinTimerBase* timer)
{
    timer->Stop();
    CDispatchScope::Defer(&DeleteTimer, timer);
}

} // namespace

bool CSkinTimerList::Add(CSkinTimerBase* timer)
{
    if (!timer || m_aTimers.Find(timer) >= 0) return false;
    for (int i = 0; i < m_aTimers.GetSize();) {
        CSkinTimerBase* existing = GetAt(i);
        if (existing->HasSameBinding(*timer)) {
            m_aTimers.Remove(i);
            LetGo(existing);
        } else {
            ++i;
        }
    }
    if (!m_aTimers.Add(timer)) return false;
    if (timer->IsAutoStart()) timer->Start();
    return true;
}

void CSkinTimerList::StartAll()
{
    for (int i = 0; i < m_aTimers.GetSize(); ++i) GetAt(i)->Start();
}

void CSkinTimerList::StopAll()
{
    for (int i = 0; i < m_aTimers.GetSize(); ++i) GetAt(i)->Stop();
}

bool CSkinTimerList::AllRunning() const
{
    for (int i = 0; i < m_aTimers.GetSize(); ++i)
        if (!GetAt(i)->IsRunning()) return false;
    return true;
}

void CSkinTimerList::DestroyAll()
{
    // Out of the list first: a timer's Stop cannot call back, but the list
    // is never seen holding what it let go.
    const CUIPtrArray timers(m_aTimers);
    m_aTimers.Empty();
    for (int i = 0; i < timers.GetSize(); ++i) LetGo(static_cast<CSkinTimerBase*>(timers.GetAt(i)));
}

} // namespace SkinUI
