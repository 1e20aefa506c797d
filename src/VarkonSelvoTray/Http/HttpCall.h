#pragma once
// The completion of one request's WinHTTP calls, which run asynchronously so
// that the calling thread can stop waiting for them. Under Wine a blocked
// synchronous call (a server that holds its answer back, a stalled body)
// does not return when another thread closes its handles, so a quit would
// wait for the server's time-out; here the caller waits for the call's end
// or for the cancel event of its thread, whichever comes first.
//
// The object is shared by the client and WinHTTP's callback and counted:
// after a cancel WinHTTP may still finish the call later, into the buffer
// the object owns, and reports the request handle's closing last.
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <vector>

class CHttpCall {
public:
    // A new call object, held once by the caller.
    static CHttpCall* Create();
    void AddRef() { ++m_refs; }
    void Release();

    // Ties the object to a request handle of an asynchronous session: its
    // callback reports there, and the handle's closing drops one reference.
    bool Attach(HINTERNET request);

    // A buffer of at least `size` bytes owned by the object, for the data
    // of the next call (it must outlive a cancelled call).
    char* Buffer(DWORD size);
    // Before each call: forgets the outcome of the previous one. False (and
    // no call may be made) once a wait was cancelled or when the thread's
    // cancel event is set.
    bool Begin();
    // Waits for the call begun; true when it completed, with `bytes` the
    // count it reports (data available, read or written). False when it
    // failed (the last error tells why) or when the thread's cancel event
    // was set (ERROR_WINHTTP_OPERATION_CANCELLED).
    bool Wait(DWORD& bytes);

    // The cancel event of the calling thread (a manual-reset event that
    // outlives the scope); calls waited for on the thread end when it is set.
    class CancelScope {
    public:
        explicit CancelScope(HANDLE cancelEvent);
        ~CancelScope();
        CancelScope(const CancelScope&) = delete;
        CancelScope& operator=(const CancelScope&) = delete;

    private:
        HANDLE m_previous;
    };
    // True when the calling thread's cancel event is set.
    static bool CancelledOnThisThread();

    static void CALLBACK Callback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);

private:
    CHttpCall();
    ~CHttpCall();
    CHttpCall(const CHttpCall&) = delete;
    CHttpCall& operator=(const CHttpCall&) = delete;
    void Complete(DWORD error, DWORD bytes);

    std::atomic<LONG> m_refs{1};
    HANDLE m_done = nullptr;
    DWORD m_error = 0;
    DWORD m_bytes = 0;
    std::vector<char> m_buffer;
    // A wait was cancelled: WinHTTP may still use the buffer.
    bool m_abandoned = false;
};
