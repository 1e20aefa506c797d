#pragma once
// An injected clock for the animation timers: while it lives, the periodic
// multimedia timers of CSkinTimerBase are not the system's but entries
// here, and time moves only when the test advances it. Every period that
// falls due fires its timer's callback as the system would, and the tick
// then runs on this (the UI) thread before the next one fires.
#include "Core/SkinTimerApi.h"

#include <vector>

class CManualTimerClock {
public:
    CManualTimerClock();
    ~CManualTimerClock();
    CManualTimerClock(const CManualTimerClock&) = delete;
    CManualTimerClock& operator=(const CManualTimerClock&) = delete;

    // Moves the time on by `ms`, firing every period that falls due on the
    // way, in time order.
    void Advance(unsigned ms);
    unsigned Now() const { return m_now; }
    // Timers set and not killed.
    int Running() const;

private:
    struct TEntry {
        UINT id;
        unsigned period;
        unsigned due;
        LPTIMECALLBACK callback;
        DWORD_PTR user;
        bool live;
    };
    static MMRESULT WINAPI SetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
    static MMRESULT WINAPI KillEvent(UINT id);
    static MMRESULT WINAPI Period(UINT) { return TIMERR_NOERROR; }

    SkinUI::TSkinTimerApi m_saved;
    std::vector<TEntry> m_entries;
    unsigned m_now = 0;
    UINT m_nextId = 100;
    static CManualTimerClock* s_current;
};
