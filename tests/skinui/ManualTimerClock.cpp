/*
 * Puts its own functions into the shared timer table and restores the saved table when destroyed.
 * The functions are static and reach the clock through s_current, so one clock may live at a time.
 */
#include "ManualTimerClock.h"

#include "SkinUITestSupport.h"

CManualTimerClock* CManualTimerClock::s_current = nullptr;

CManualTimerClock::CManualTimerClock() : m_saved(SkinUI::SkinTimerApi())
{
    s_current = this;
    SkinUI::TSkinTimerApi& api = SkinUI::SkinTimerApi();
    api.setEvent = SetEvent;
    api.killEvent = KillEvent;
    api.beginPeriod = Period;
    api.endPeriod = Period;
}

CManualTimerClock::~CManualTimerClock()
{
    SkinUI::SkinTimerApi() = m_saved;
    s_current = nullptr;
}

MMRESULT WINAPI CManualTimerClock::SetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT)
{
    // The system refuses a period below 1 ms.
    if (!s_current || delay < 1) return 0;
    // The first tick comes a full period after now: set at 100 with a delay of 40, it is due at
    // 140.
    TEntry e = {s_current->m_nextId++, delay, s_current->m_now + delay, callback, user, true};
    s_current->m_entries.push_back(e);
    return e.id;
}

MMRESULT WINAPI CManualTimerClock::KillEvent(UINT id)
{
    if (!s_current) return TIMERR_NOCANDO;
    for (TEntry& e : s_current->m_entries) {
        if (e.id == id && e.live) {
            e.live = false;
            return TIMERR_NOERROR;
        }
    }
    return TIMERR_NOCANDO;
}

int CManualTimerClock::Running() const
{
    int n = 0;
    for (const TEntry& e : m_entries) n += e.live ? 1 : 0;
    return n;
}

void CManualTimerClock::Advance(unsigned ms)
{
    const unsigned until = m_now + ms;
    for (;;) {
        // The live entry due first (the list may grow while ticks run).
        int next = -1;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const TEntry& e = m_entries[i];
            // On equal due times the timer set first wins.
            if (e.live && e.due <= until && (next < 0 || e.due < m_entries[next].due)) next = static_cast<int>(i);
        }
        if (next < 0) break;
        m_now = m_entries[next].due;
        // The next due time is set and the entry copied before the call, because a callback that
        // sets a timer may reallocate the list. Advance(100) from 0 with a period of 40 fires at
        // 40 and 80 and leaves 120 due.
        m_entries[next].due += m_entries[next].period;
        const TEntry fire = m_entries[next];
        fire.callback(fire.id, 0, fire.user, 0, 0);
        // The tick was handed over to this thread: let it run.
        PumpFor(0);
    }
    m_now = until;
}
