#pragma once
// The clock and the polling wait of the benchmarks that drive the program
// from outside (Windows only).
#include <windows.h>

inline double NowMs()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Polls `check` every `pollMs` until it holds or `timeoutMs` has passed.
template <class Check>
bool Until(Check check, int timeoutMs, DWORD pollMs = 5)
{
    for (const double deadline = NowMs() + timeoutMs;; Sleep(pollMs)) {
        if (check()) return true;
        if (NowMs() >= deadline) return false;
    }
}
