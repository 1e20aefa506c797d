#pragma once
// IPPTClock: how the controller's status thread waits between its reads.
// The program waits in real time; tests step the waits themselves.
#include <windows.h>

class IPPTClock {
public:
    // Waits `ms` milliseconds; false when `stop` was signalled first (the
    // status thread then ends).
    virtual bool Sleep(DWORD ms, HANDLE stop) = 0;

protected:
    ~IPPTClock() = default;
};

class CPPTRealClock final : public IPPTClock {
public:
    bool Sleep(DWORD ms, HANDLE stop) override { return WaitForSingleObject(stop, ms) == WAIT_TIMEOUT; }
};
