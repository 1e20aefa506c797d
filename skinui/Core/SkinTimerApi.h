#pragma once
// The multimedia-timer functions that the animation timers call, gathered in
// one table so that tests can count or slow down the calls. Every entry
// starts as the system's own function.
#include <windows.h>
#include <mmsystem.h>

namespace SkinUI {

struct TSkinTimerApi {
    MMRESULT(WINAPI* getDevCaps)(LPTIMECAPS caps, UINT size);
    MMRESULT(WINAPI* beginPeriod)(UINT period);
    MMRESULT(WINAPI* endPeriod)(UINT period);
    MMRESULT(WINAPI* setEvent)(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
    MMRESULT(WINAPI* killEvent)(UINT id);
};

TSkinTimerApi& SkinTimerApi();

} // namespace SkinUI
