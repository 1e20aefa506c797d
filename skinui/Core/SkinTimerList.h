#pragma once
// The animation timers a control (or one of its action records) owns. A
// timer the list lets go (replaced, or all of them destroyed) stops at once
// and is freed through the deferral (DispatchScope.h): its own tick, or a
// step it was handed to, may be on the stack.
#include "Core/SkinTimerBase.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CSkinTimerList {
public:
    CSkinTimerList() = default;
    ~CSkinTimerList() { DestroyAll(); }
    CSkinTimerList(const CSkinTimerList&) = delete;
    CSkinTimerList& operator=(const CSkinTimerList&) = delete;

    // Takes ownership of `timer`. A timer with the same binding is destroyed
    // and replaced; an autostart timer is started at once. False (and the
    // caller keeps the timer) for null or a timer that is in the list already.
    bool Add(CSkinTimerBase* timer);
    void StartAll();
    void StopAll();
    // True when every timer runs (so also for an empty list).
    bool AllRunning() const;
    void DestroyAll();

    int GetSize() const { return m_aTimers.GetSize(); }
    CSkinTimerBase* GetAt(int index) const { return static_cast<CSkinTimerBase*>(m_aTimers.GetAt(index)); }

private:
    CUIPtrArray m_aTimers;
};

} // namespace SkinUI
