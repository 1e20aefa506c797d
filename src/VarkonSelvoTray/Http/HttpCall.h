#pragma once
// The completion of one request's WinHTTP calls, which run asynchronously so
// that the calling thread can stop waiting for them. Under Wine a blocked
// synchronous call (a server that holds its answer back, a stalled body)
// does not return when another thread closes its handles, so a quit would
// wait for the server's time-out; here the caller waits for the call's end
// or for the cancel event of its thread, whichever comes first.
//
// A read is not made on the calling thread at all. Wine's WinHTTP carries out
// an asynchronous read on its caller's thread whenever some of the body is
// already there, and then goes on reading from the socket until the buffer is
// full, or, for a chunked body, until the next chunk's head has come: a
// trickle or a stall would hold the caller for the whole receive time-out. The
// read is made from a thread of the process's pool instead, and the caller
// waits for it like for any other call.
//
// The object is shared by the client, WinHTTP's callback and the pool's
// thread, and counted: after a cancel WinHTTP may still finish the call later,
// into the buffer the object owns, and reports the request handle's closing
// last. A request handle that a read on the pool still uses is closed by that
// thread once the read has returned, never under it.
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
    // After Begin: WinHttpReadData of `want` bytes into `buffer` (from
    // Buffer), made from a thread of the pool; Wait then waits for the read
    // and for that thread to be out of it. False (the last error set) when
    // no thread could take it.
    bool ReadOffThread(HINTERNET request, char* buffer, DWORD want);
    // Waits for the call begun; true when it completed, with `bytes` the
    // count it reports (data available, read or written). False when it
    // failed (the last error tells why) or when the thread's cancel event
    // was set (ERROR_WINHTTP_OPERATION_CANCELLED).
    bool Wait(DWORD& bytes);
    // Closes the request handle now, or, while a read on the pool may still
    // use it, hands it to that thread, which closes it once the read returned.
    void CloseRequest(HINTERNET request);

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
    // The call's outcome (the first report counts); the wait ends once the
    // pool's thread, when it made the call, is out of it too.
    void Complete(DWORD error, DWORD bytes);
    static void CALLBACK ReadWork(PTP_CALLBACK_INSTANCE instance, void* context);
    void Read();

    std::atomic<LONG> m_refs{1};
    HANDLE m_done = nullptr;
    std::vector<char> m_buffer;
    // Guards what follows: the outcome, the pool's read and the handle it
    // is to close.
    SRWLOCK m_lock = SRWLOCK_INIT;
    DWORD m_error = 0;
    DWORD m_bytes = 0;
    bool m_completed = false;
    // A wait was cancelled: WinHTTP may still use the buffer.
    bool m_abandoned = false;
    // The call is a read on the pool: made (or skipped) and returned there.
    bool m_pooled = false;
    bool m_returned = false;
    HINTERNET m_readRequest = nullptr;
    char* m_readBuffer = nullptr;
    DWORD m_readWant = 0;
    // Closed by the pool's thread once its read returned.
    HINTERNET m_closeWhenReturned = nullptr;
};
