// The single-instance claim of start-up.
#include "TrayInstance.h"

#include "Log.h"
#include "ShareRestrictedSD.h"
#include "UI/UIResource.h"

#define APP_LOG(level, addLastError, ...) \
    LogW((level), g_strModuleName, __FILE__, __LINE__, (addLastError), __VA_ARGS__)

const wchar_t* const CTrayInstance::kAliveMutexName = L"Global\\DESKORA_{9EFB0010-8A1B-4c85-B8F7-2EBB4F7E3D26}";
const wchar_t* const CTrayInstance::kSingletonEventName = L"Global\\DESKORA_{68D86F44-167E-403b-967A-074E39AD8B33}";

CTrayInstance::CTrayInstance(const std::wstring& mutexName, const std::wstring& eventName)
    : m_mutexName(mutexName), m_eventName(eventName)
{
}

CTrayInstance::~CTrayInstance()
{
    if (m_mutex) CloseHandle(m_mutex);
}

CTrayInstance::Result CTrayInstance::Claim()
{
    APP_LOG(LOG_INFO, 0, L"Create tray alive mutex event.");
    SECURITY_ATTRIBUTES* attributes = deskora::GetSharedSA();
    if (!attributes) APP_LOG(LOG_ERROR, 0, L"Call GetSharedSA failed!");

    const ULONGLONG deadline = GetTickCount64() + kQuittingWaitMs;
    for (bool waited = false;; waited = true) {
        m_mutex = CreateMutexW(attributes, FALSE, m_mutexName.c_str());
        if (!m_mutex) {
            // Nothing tells this start from another one: run as the first.
            APP_LOG(LOG_ERROR, 1, L"Create tray alive mutex failed!");
            return INSTANCE_FIRST;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            if (waited) APP_LOG(LOG_INFO, 0, L"The earlier instance ended, this one starts.");
            return INSTANCE_FIRST;
        }
        const Wake wake = WakeRunningInstance(!waited);
        if (wake == WAKE_TAKEN) break;
        // No singleton event, or a wake-up the instance did not take: the
        // running instance is quitting (it closes the event first, and its
        // singleton task no longer waits) or has not made it yet. A start is
        // not lost to a quit that is about to end: wait for the mutex to go,
        // for a while.
        if (GetTickCount64() >= deadline) break;
        if (!waited)
            APP_LOG(LOG_INFO, 0,
                    wake == WAKE_NO_EVENT ? L"Tray alive mutex exists without its singleton event, wait for its end."
                                          : L"The running instance did not take the wake-up, wait for its end.");
        CloseHandle(m_mutex);
        m_mutex = nullptr;
        Sleep(kQuittingPollMs);
    }
    APP_LOG(LOG_ERROR, 0, L"Tray alive mutex already exists, program abort.");
    return INSTANCE_SECOND;
}

CTrayInstance::Wake CTrayInstance::WakeRunningInstance(bool logFailure)
{
    const HANDLE event = OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, m_eventName.c_str());
    if (!event) {
        if (logFailure) APP_LOG(LOG_ERROR, 0, L"Open tray singleton event failed.");
        return WAKE_NO_EVENT;
    }
    SetEvent(event);
    APP_LOG(LOG_DEBUG, 0, L"Set tray singleton event success.");
    // The running instance's singleton task takes the wake-up at once, and
    // the event resets as it does; an instance whose quit began in between
    // never takes it. Looking takes a wake-up still there back: it is set
    // again, for an instance slower to take it than this look.
    Sleep(kWakeTakenMs);
    const bool taken = WaitForSingleObject(event, 0) == WAIT_TIMEOUT;
    if (!taken) SetEvent(event);
    CloseHandle(event);
    return taken ? WAKE_TAKEN : WAKE_NOT_TAKEN;
}
