#pragma once
// One tray program per machine. The first start creates the global
// "tray alive" mutex and keeps it for the life of the process; a later
// start finds it, wakes the running instance through the global singleton
// event (whose waiter shows the main window) and is told to end once the
// instance took the wake-up. A running instance without its singleton
// event, or one that does not take the wake-up, is quitting (or still
// starting): a start then waits up to kQuittingWaitMs (the quit's budget
// and the end of the process after it, Engine/QuitBudget.h) for the mutex
// to go, and runs, before it gives up the same way.
//
// Both objects live in the Global namespace with the shared security
// descriptor, so a start by another user or from another logon finds them.
// The names are parameters only so that tests can run beside a real
// instance; the program uses the defaults.
#include <windows.h>

#include "Engine/QuitBudget.h"

#include <string>

class CTrayInstance {
public:
    static const wchar_t* const kAliveMutexName;
    static const wchar_t* const kSingletonEventName;
    static constexpr DWORD kQuittingWaitMs = QuitBudget::kStartWaitsMs;
    static constexpr DWORD kQuittingPollMs = 100;
    // How long a running instance has to take a wake-up before this start
    // looks again (its waiting task takes it within microseconds).
    static constexpr DWORD kWakeTakenMs = 100;

    enum Result {
        INSTANCE_FIRST,  // this process runs the tray (also when the mutex could not be made)
        INSTANCE_SECOND, // another instance runs; it has been woken if possible
    };

    explicit CTrayInstance(const std::wstring& mutexName = kAliveMutexName,
                           const std::wstring& eventName = kSingletonEventName);
    // Closes the mutex: the process ends right after that.
    ~CTrayInstance();
    CTrayInstance(const CTrayInstance&) = delete;
    CTrayInstance& operator=(const CTrayInstance&) = delete;

    // Creates the mutex (logging what happens) and, when it already
    // existed, sets the singleton event. Call once.
    Result Claim();

private:
    enum Wake { WAKE_TAKEN, WAKE_NOT_TAKEN, WAKE_NO_EVENT };
    // Sets the running instance's singleton event and sees whether the
    // instance takes it; WAKE_NO_EVENT when there is none (logged when asked).
    Wake WakeRunningInstance(bool logFailure);

    const std::wstring m_mutexName;
    const std::wstring m_eventName;
    HANDLE m_mutex = nullptr;
};
