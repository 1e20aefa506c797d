/*
 * Passes task codes from posting threads to the owner's callback on one worker thread. Posting
 * appends under the lock and then signals; Run waits for the event or a message, takes one code
 * through PopTask and checks for the end between rounds. The event follows the state of the queue,
 * so PopTask resets it once the queue is empty. Stop uses the same path for its final task.
 */
#include "TaskThread.h"

#include "PptLog.h"

CTaskThread::CTaskThread(TaskFunc func, void* context) : m_func(func), m_context(context)
{
    // The lock must exist before the thread does: Run takes it at once in QuitAndIdle.
    InitializeCriticalSection(&m_cs);
    m_hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_hEvent) m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!m_hThread) PPT_LOG(LOG_ERROR, L"CTaskThread::CTaskThread create thread failed!");
}

CTaskThread::~CTaskThread()
{
    Stop(0);
    if (m_hEvent) CloseHandle(m_hEvent);
    DeleteCriticalSection(&m_cs);
}

void CTaskThread::PostTask(unsigned task) { m_queue.push_back(task); }

void CTaskThread::Post(unsigned task)
{
    Lock();
    PostTask(task);
    Unlock();
    Signal();
}

unsigned CTaskThread::PopTask()
{
    // Stays 0 for an empty queue; Run skips a 0, so a posted code 0 never reaches the callback.
    unsigned task = 0;
    Lock();
    if (!m_queue.empty()) {
        task = m_queue.front();
        m_queue.pop_front();
    }
    // Reset under the lock: otherwise a code posted between the check and the reset could lose its
    // wake-up.
    if (m_queue.empty()) ResetEvent(m_hEvent);
    Unlock();
    return task;
}

void CTaskThread::Stop(unsigned finalTask)
{
    if (!m_hThread) return;
    Lock();
    // With finalTask 5 the queue becomes just {5}: Run pops and runs it, then finds m_quit set
    // with nothing queued and returns.
    m_queue.clear();
    if (finalTask) m_queue.push_back(finalTask);
    m_quit = true;
    Unlock();
    Signal();
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

DWORD WINAPI CTaskThread::ThreadProc(LPVOID param)
{
    static_cast<CTaskThread*>(param)->Run();
    return 0;
}

bool CTaskThread::QuitAndIdle()
{
    Lock();
    const bool done = m_quit && m_queue.empty();
    Unlock();
    return done;
}

void CTaskThread::Run()
{
    for (;;) {
        // Quitting: the final task (if any) has run and nothing is left.
        if (QuitAndIdle()) return;
        // Every input, posted message, timer, paint and hot-key message wakes
        // the thread (sent messages do not; they are delivered by the next
        // PeekMessage).
        const DWORD result = MsgWaitForMultipleObjects(1, &m_hEvent, FALSE, INFINITE, QS_ALLEVENTS);
        if (result == WAIT_OBJECT_0) {
            if (const unsigned task = PopTask()) m_func(m_context, task);
        } else if (result == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) return;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        } else {
            PPT_LOG(LOG_ERROR, L"CTaskThread::Run wait failed, the task thread ends!");
            return;
        }
    }
}
