#pragma once
// An animation timer on a periodic multimedia timer, with an elapsed-time
// counter that runs forward, optionally turns back at the end (reverse) and
// optionally starts again (loop).
//
// The system calls multimedia-timer callbacks on a thread of its own. This
// timer does nothing there but hand the tick over to the thread that created
// the timer (through that thread's CUIThreadSink), where the handler runs, the
// elapsed time advances and the done test may stop the timer. So handlers
// never touch controls off their UI thread, and a timer may be stopped or
// destroyed by its own handler. The system timer is killed synchronously, so
// a timer is never freed while the system's thread still looks at it.
#include <windows.h>

#include "Core/MemberFn.h"

namespace SkinUI {

class CSkinTimerBase {
public:
    CSkinTimerBase(void* owner, const TMemberFn& handler, void* param, int interval, int total, bool autostart,
                   bool loop, bool reverse);
    virtual ~CSkinTimerBase();

    // (Re)starts the system timer; a running one is stopped first. On failure
    // the owner and handler are dropped, so the timer stays inert.
    virtual bool Start();
    // Rebinds the timer to post WM_TIMER (wParam = id, lParam = param) to a
    // window at every tick, then starts it.
    virtual bool StartWindowTimer(HWND hWnd, UINT id, LPARAM param, int interval, int total, bool autostart,
                                  bool loop, bool reverse);
    // Stops the system timer (waiting for a tick being handed over) and resets
    // the elapsed time to one interval.
    virtual void Stop();
    // A stopped timer with the same binding and settings.
    virtual CSkinTimerBase* Copy() const = 0;

    virtual bool IsLoop() const { return m_bLoop; }
    virtual bool IsReverse() const { return m_bReverse; }
    virtual bool IsBackward() const { return m_bBackward; }
    virtual void SetLoop(bool loop) { m_bLoop = loop; }
    virtual void SetReverse(bool reverse) { m_bReverse = reverse; }
    virtual void SetBackward(bool backward) { m_bBackward = backward; }
    virtual void SetCurTimer(int elapsed) { m_iElapsed = elapsed; }
    virtual int GetInterval() const { return m_iInterval; }
    virtual int GetTotalTimer() const { return m_iTotal; }
    virtual int GetCurTimer() const { return m_iElapsed; }
    virtual bool IsAutoStart() const { return m_bAutoStart; }
    // The end test; for a looping timer it also wraps the elapsed time, and
    // for a timer without a usable total it advances the elapsed time.
    virtual bool IsDone();
    virtual HWND GetWindow() const { return m_hWnd; }
    virtual UINT GetTimerId() const { return m_uWindowTimerId; }
    virtual LPARAM GetTimerParam() const { return m_lWindowParam; }

    virtual void OnWindowTimer(CSkinTimerBase* timer, HWND hWnd, UINT id, LPARAM param) = 0;
    virtual void OnOwnerTimer(CSkinTimerBase* timer, void* param) = 0;
    virtual void OnTimer(CSkinTimerBase* timer) = 0;

    bool IsRunning() const { return m_uSystemTimer != 0; }
    void* GetOwner() const { return m_pOwner; }
    const TMemberFn& GetHandler() const { return m_handler; }
    void* GetParam() const { return m_pParam; }
    // Same owner, handler, parameter, interval, total and window binding.
    bool HasSameBinding(const CSkinTimerBase& other) const;

protected:
    CSkinTimerBase(const CSkinTimerBase& other);
    CSkinTimerBase& operator=(const CSkinTimerBase&) = delete;

private:
    static void CALLBACK SystemCallback(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    static void OnTickHandedOver(void* runId);
    void SetTiming(int interval, int total);
    void Tick(UINT_PTR runId);
    void Advance();

    void* m_pOwner;
    TMemberFn m_handler;
    void* m_pParam;
    bool m_bAutoStart;
    bool m_bLoop;
    bool m_bReverse;
    bool m_bBackward;
    int m_iInterval;
    int m_iTotal;
    int m_iElapsed;
    UINT m_uSystemTimer;
    UINT m_uResolution;
    HWND m_hWnd;
    UINT m_uWindowTimerId;
    LPARAM m_lWindowParam;

    // The thread that runs the handlers, and the hand-over state of the
    // current run: its id (ticks of earlier runs are dropped) and whether a
    // tick is already on its way (ticks do not pile up behind a busy UI).
    HWND m_hSink;
    UINT_PTR m_runId;
    volatile LONG m_tickPending;
};

} // namespace SkinUI
