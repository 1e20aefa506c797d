#include "Core/SkinTimerList.h"

namespace SkinUI {

bool CSkinTimerList::Add(CSkinTimerBase* timer)
{
    if (!timer || m_aTimers.Find(timer) >= 0) return false;
    for (int i = 0; i < m_aTimers.GetSize();) {
        CSkinTimerBase* existing = GetAt(i);
        if (existing->HasSameBinding(*timer)) {
            m_aTimers.Remove(i);
            delete existing;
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
    for (int i = 0; i < m_aTimers.GetSize(); ++i) delete GetAt(i);
    m_aTimers.Empty();
}

} // namespace SkinUI
