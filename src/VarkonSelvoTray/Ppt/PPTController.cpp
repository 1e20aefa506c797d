/*
 * Passes slide-show commands to the automation and keeps a copy of the presentation state for
 * callers. Commands go to PostTask, while a status thread started by Init polls the automation,
 * confirms a difference with a second reading and stores that one. m_stateLock guards m_status and
 * m_bChanged, which that thread shares with GetStatus and TakeStatus, so reading the status makes
 * no call into the automation. A failed start is tried again by the next command or GetState call.
 */
#include "PPTController.h"

#include "PPTTask.h"
#include "PowerPointMgr.h"
#include "PptLog.h"

#include <new>

namespace {
const DWORD kPollPeriodMs = 500;
const DWORD kConfirmDelayMs = 500;
const DWORD kNewPresentationDelayMs = 2000;
} // namespace

CPPTController::CPPTController() : m_pClock(&m_realClock)
{
    // Must come before Init, whose status thread enters this lock.
    InitializeCriticalSection(&m_stateLock);
    if (!Init()) PPT_LOG(LOG_ERROR, L"CPPTController call Init() failed!");
}

CPPTController::CPPTController(IPPTAutomation& automation, IPPTClock& clock)
    : m_pAutomation(&automation), m_pClock(&clock)
{
    InitializeCriticalSection(&m_stateLock);
    if (!Init()) PPT_LOG(LOG_ERROR, L"CPPTController call Init() failed!");
}

CPPTController::~CPPTController()
{
    // The thread uses the automation, the stop event and the lock, so it has to end before they
    // are destroyed.
    if (m_hStatusThread) {
        SetEvent(m_hStop);
        WaitForSingleObject(m_hStatusThread, INFINITE);
        CloseHandle(m_hStatusThread);
    }
    if (m_hStop) CloseHandle(m_hStop);
    delete m_pMgr;
    DeleteCriticalSection(&m_stateLock);
}

// Can run again after a failure: if only the thread could not be created, the next call reuses the
// automation and the stop event already made.
bool CPPTController::Init()
{
    if (m_bInit) return true;
    if (!m_pAutomation) {
        m_pMgr = new (std::nothrow) CPowerPointMgr;
        if (!m_pMgr || !m_pMgr->IsTaskThreadStarted()) {
            PPT_LOG(LOG_ERROR, L"CPPTController::Init() create CPowerPointMgr object failed!");
            delete m_pMgr;
            m_pMgr = nullptr;
            return false;
        }
        m_pAutomation = m_pMgr;
    }
    // Manual reset, so once signalled it also ends later waits of the status thread, whichever
    // Sleep it reaches next.
    if (!m_hStop) m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_hStop) m_hStatusThread = CreateThread(nullptr, 0, CheckStatusThread, this, 0, nullptr);
    if (!m_hStatusThread) {
        PPT_LOG(LOG_ERROR, L"CPPTController::Init() create check PPT status thread failed!");
        return false;
    }
    m_bInit = true;
    return true;
}

void CPPTController::Post(unsigned task)
{
    if (!m_bInit && !Init()) return;
    m_pAutomation->PostTask(task);
}

void CPPTController::StartShow() { Post(PPT_TASK_START_SHOW); }
void CPPTController::NextPage() { Post(PPT_TASK_NEXT); }
void CPPTController::PrevPage() { Post(PPT_TASK_PREVIOUS); }
void CPPTController::ExitShow() { Post(PPT_TASK_EXIT); }

int CPPTController::GetState()
{
    if (!m_bInit && !Init()) return STATE_NO_PRESENTATION;
    return StateOf(GetStatus());
}

int CPPTController::StateOf(const PPTStatus& status)
{
    if (status.bIsOnPlay) return STATE_SHOW_RUNNING;
    return status.bHavePPT ? STATE_PRESENTATION_OPEN : STATE_NO_PRESENTATION;
}

PPTStatus CPPTController::GetStatus()
{
    EnterCriticalSection(&m_stateLock);
    const PPTStatus status = m_status;
    LeaveCriticalSection(&m_stateLock);
    return status;
}

bool CPPTController::TakeStatus(PPTStatus& status)
{
    EnterCriticalSection(&m_stateLock);
    status = m_status;
    // Read and cleared under the same lock as the copy, so a change stored by the status thread is
    // not lost in between; several changes since the last call count as one.
    const bool changed = m_bChanged;
    m_bChanged = false;
    LeaveCriticalSection(&m_stateLock);
    return changed;
}

DWORD WINAPI CPPTController::CheckStatusThread(LPVOID param)
{
    PPT_LOG(LOG_INFO, L"Check PPT status task start.");
    // The programs' objects live in the multithreaded apartment of the task
    // thread; this thread joins it before its first read.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(com))
        PPT_LOG(LOG_ERROR, L"CPPTController::CheckStatusThread call CoInitializeEx failed(0x%08lX)!",
                static_cast<unsigned long>(com));
    static_cast<CPPTController*>(param)->StatusLoop();
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}

bool CPPTController::ReadStatus(PPTStatus& status, bool settleNewPresentation)
{
    status.bHavePPT = m_pAutomation->HavePresentation();
    // A presentation has just appeared: let it settle.
    if (settleNewPresentation && status.bHavePPT && status.bHavePPT != GetStatus().bHavePPT &&
        !m_pClock->Sleep(kNewPresentationDelayMs, m_hStop))
        return false;
    m_pAutomation->ReadShowState(status.bIsOnPlay, status.iTotalPages, status.iCurPage);
    return true;
}

// A newly opened presentation that just misses a poll takes about 3000 ms to reach m_status: 500
// until the next poll, 2000 to settle and 500 to confirm, plus the reads.
void CPPTController::StatusLoop()
{
    while (m_pClock->Sleep(kPollPeriodMs, m_hStop)) {
        PPTStatus first;
        if (!ReadStatus(first, true)) return;
        if (first == GetStatus()) continue;
        // Confirm; the second reading is stored even when it differs from the first.
        PPTStatus second;
        if (!m_pClock->Sleep(kConfirmDelayMs, m_hStop) || !ReadStatus(second, false)) return;
        EnterCriticalSection(&m_stateLock);
        // Stored even when not reported, so GetState already sees a show at slide 0; once a later
        // poll finds and confirms slide 1, that differs from this status and raises m_bChanged.
        m_status = second;
        // A show that has not settled on a slide yet is not reported.
        if (!(second.bIsOnPlay && second.iCurPage == 0)) m_bChanged = true;
        LeaveCriticalSection(&m_stateLock);
        PPT_LOG(LOG_INFO,
                L"CPPTController found PPT status changes: bHavePPT[%d], bIsOnPlay[%d], iTotalPages[%d], "
                L"iCurPage[%d].",
                int(second.bHavePPT), int(second.bIsOnPlay), second.iTotalPages, second.iCurPage);
    }
}
