#pragma once
// CTaskThread: one worker thread that runs posted task codes one at a time,
// in the order posted, and pumps its messages while it waits (COM calls made
// on the thread need the pump).
//
// Posting: lock the queue, PostTask, unlock, then SetEvent; Post does all
// four. The event is manual-reset and stays signalled while the queue holds
// tasks.
//
// Teardown (Stop, or the destructor) drops the tasks still queued, lets the
// thread run one final task of the owner's choice, and waits for the thread
// to end before anything it uses is freed. A task that runs at that moment
// ends first.
#include <windows.h>

#include <deque>

class CTaskThread {
public:
    typedef void (*TaskFunc)(void* context, unsigned task);

    // Starts the thread at once; IsStarted tells whether that worked.
    CTaskThread(TaskFunc func, void* context);
    CTaskThread(const CTaskThread&) = delete;
    CTaskThread& operator=(const CTaskThread&) = delete;
    ~CTaskThread();

    bool IsStarted() const { return m_hThread != nullptr; }

    // The queue's lock, held around PostTask.
    void Lock() { EnterCriticalSection(&m_cs); }
    void Unlock() { LeaveCriticalSection(&m_cs); }
    // Appends a code to the queue (the caller holds the lock).
    void PostTask(unsigned task);
    // Wakes the thread for the queued tasks.
    void Signal() { SetEvent(m_hEvent); }
    // Lock, PostTask, unlock, Signal.
    void Post(unsigned task);

    // Ends the thread as described above; `finalTask` 0 runs nothing.
    // Waits without a time limit: the thread may be inside a task that
    // still uses the owner. Later calls do nothing.
    void Stop(unsigned finalTask);

private:
    unsigned PopTask();
    bool QuitAndIdle();
    void Run();
    static DWORD WINAPI ThreadProc(LPVOID param);

    TaskFunc m_func;
    void* m_context;
    HANDLE m_hThread = nullptr;
    bool m_quit = false; // under the queue's lock
    std::deque<unsigned> m_queue;
    CRITICAL_SECTION m_cs;
    HANDLE m_hEvent = nullptr;
};
