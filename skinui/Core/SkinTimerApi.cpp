/*
 * Hands out one shared, writable table, so a replaced entry affects later calls.
 */
#include "Core/SkinTimerApi.h"

namespace SkinUI {

TSkinTimerApi& SkinTimerApi()
{
    static TSkinTimerApi api = {timeGetDevCaps, timeBeginPeriod, timeEndPeriod, timeSetEvent, timeKillEvent};
    return api;
}

} // namespace SkinUI
