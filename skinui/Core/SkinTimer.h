/*
 * Gives the base timer typed callbacks into its owner. Each constructor stores one kind of handler
 * and leaves the other two null; on a tick the base class picks one of the three overrides, which
 * calls its handler only if both owner and handler are set.
 */
#pragma once
// An animation timer bound to a member function of its owner. O is the
// owner's class, T the class declaring the handler, P the parameter type (a
// pointer).
#include "Core/SkinTimerBase.h"

namespace SkinUI {

template <class O, class T, class P>
class TSkinTimer : public CSkinTimerBase {
public:
    typedef void (T::*TimerFn)(CSkinTimerBase* timer);
    typedef void (T::*ParamFn)(CSkinTimerBase* timer, P param);
    typedef void (T::*WindowFn)(CSkinTimerBase* timer, HWND hWnd, UINT id, LPARAM param);

    // `param` must not be null: the base sends a tick without a parameter to OnTimer, where this
    // timer has no handler.
    TSkinTimer(O* owner, ParamFn fn, P param, int interval, int total, bool autostart = false, bool loop = false,
               bool reverse = false)
        : CSkinTimerBase(owner, TMemberFn::From(fn), (void*)(UINT_PTR)param, interval, total, autostart, loop,
                         reverse),
          m_paramFn(fn)
    {
    }
    TSkinTimer(O* owner, TimerFn fn, int interval, int total, bool autostart = false, bool loop = false,
               bool reverse = false)
        : CSkinTimerBase(owner, TMemberFn::From(fn), nullptr, interval, total, autostart, loop, reverse), m_timerFn(fn)
    {
    }
    TSkinTimer(O* owner, WindowFn fn, int interval, int total, bool autostart = false, bool loop = false,
               bool reverse = false)
        : CSkinTimerBase(owner, TMemberFn::From(fn), nullptr, interval, total, autostart, loop, reverse),
          m_windowFn(fn)
    {
    }

    // The copy is not running, and the caller owns it.
    CSkinTimerBase* Copy() const override { return new TSkinTimer(*this); }

    void OnOwnerTimer(CSkinTimerBase* timer, void* param) override
    {
        if (Owner() && m_paramFn) (Owner()->*m_paramFn)(timer, (P)(UINT_PTR)param);
    }
    void OnTimer(CSkinTimerBase* timer) override
    {
        if (Owner() && m_timerFn) (Owner()->*m_timerFn)(timer);
    }
    void OnWindowTimer(CSkinTimerBase* timer, HWND hWnd, UINT id, LPARAM param) override
    {
        // StartWindowTimer clears the owner, so its ticks are posted to the window as WM_TIMER.
        if (Owner() && m_windowFn)
            (Owner()->*m_windowFn)(timer, hWnd, id, param);
        else if (hWnd)
            PostMessageW(hWnd, WM_TIMER, id, param);
    }

private:
    TSkinTimer(const TSkinTimer& other) = default;
    // The void pointer was made from an O*, so it must return to O* before the cast to T* can
    // adjust the address.
    T* Owner() const { return static_cast<T*>(static_cast<O*>(GetOwner())); }

    ParamFn m_paramFn = nullptr;
    TimerFn m_timerFn = nullptr;
    WindowFn m_windowFn = nullptr;
};

} // namespace SkinUI
