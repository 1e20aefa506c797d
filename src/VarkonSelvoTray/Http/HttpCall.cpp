/*
 * Lets a thread wait for asynchronous WinHTTP operations one at a time, with a way to cancel.
 * Begin clears the last result, the operation is started, and Wait blocks until Complete has
 * signalled m_done or the thread's cancel event is set. The WinHTTP callback and a pool read each
 * hold a reference, so the object and its buffer survive a waiter that gave up. The lock guards
 * the result and the flags that decide who signals and who closes the request.
 */
#include "HttpCall.h"

#include <new>

namespace {
thread_local HANDLE t_cancelEvent = nullptr;

// SRWLOCK held for a scope.
class CExclusive {
public:
    explicit CExclusive(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~CExclusive() { ReleaseSRWLockExclusive(&m_lock); }
    CExclusive(const CExclusive&) = delete;
    CExclusive& operator=(const CExclusive&) = delete;

private:
    SRWLOCK& m_lock;
};
} // namespace

CHttpCall* CHttpCall::Create()
{
    // A call whose event could not be created is useless to Wait, so it counts as a failed
    // allocation.
    CHttpCall* call = new (std::nothrow) CHttpCall();
    if (call && !call->m_done) {
        delete call;
        return nullptr;
    }
    return call;
}

CHttpCall::CHttpCall() : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CHttpCall::~CHttpCall()
{
    if (m_done) CloseHandle(m_done);
}

void CHttpCall::Release()
{
    if (--m_refs == 0) delete this;
}

bool CHttpCall::Attach(HINTERNET request)
{
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
    // The context is set before the reference is taken: on failure no closing report would reach
    // this object to drop it.
    if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) return false;
    // The callback's reference, dropped when the handle reports its closing.
    AddRef();
    return true;
}

char* CHttpCall::Buffer(DWORD size)
{
    // The buffer only grows, and growing may move it, so pointers from an earlier call can become
    // invalid.
    if (m_buffer.size() < size) m_buffer.resize(size);
    return m_buffer.data();
}

bool CHttpCall::Begin()
{
    CExclusive lock(m_lock);
    // After an abandoned wait the object takes no new operation, since the old one's late
    // completion would pass for the new one's result.
    if (m_abandoned || CancelledOnThisThread()) {
        SetLastError(ERROR_WINHTTP_OPERATION_CANCELLED);
        return false;
    }
    m_error = 0;
    m_bytes = 0;
    m_completed = m_pooled = m_returned = false;
    // The event is manual-reset and must be cleared before the operation starts; clearing it later
    // could erase a completion.
    ResetEvent(m_done);
    return true;
}

void CHttpCall::Complete(DWORD error, DWORD bytes)
{
    bool done = false;
    {
        CExclusive lock(m_lock);
        // Wine reports a read that fails on its caller's thread twice: to
        // the callback and by the call's result.
        if (!m_completed) {
            m_completed = true;
            m_error = error;
            m_bytes = bytes;
        }
        // A pooled read is finished only when its result is in and WinHttpReadData has returned;
        // whichever comes second sets the event.
        done = !m_pooled || m_returned;
    }
    if (done) SetEvent(m_done);
}

bool CHttpCall::ReadOffThread(HINTERNET request, char* buffer, DWORD want)
{
    {
        CExclusive lock(m_lock);
        m_pooled = true;
        m_readRequest = request;
        m_readBuffer = buffer;
        m_readWant = want;
    }
    AddRef(); // the pool thread's
    if (TrySubmitThreadpoolCallback(ReadWork, this, nullptr)) return true;
    const DWORD error = GetLastError();
    {
        CExclusive lock(m_lock);
        // Left set, the flag would make CloseRequest hand the handle to a pool thread that never
        // comes.
        m_pooled = false;
    }
    Release();
    SetLastError(error);
    return false;
}

void CALLBACK CHttpCall::ReadWork(PTP_CALLBACK_INSTANCE, void* context)
{
    CHttpCall* call = static_cast<CHttpCall*>(context);
    call->Read();
    call->Release();
}

void CHttpCall::Read()
{
    HINTERNET request = nullptr;
    bool skip = false;
    {
        CExclusive lock(m_lock);
        // Cancelled before this thread came: nobody waits for the read any
        // more (the handle's close waits for this thread, CloseRequest).
        skip = m_abandoned;
        request = m_readRequest;
    }
    // A successful call only means that the read was started: its byte count comes through the
    // callback, so just a failure is completed here.
    if (skip) Complete(ERROR_WINHTTP_OPERATION_CANCELLED, 0);
    else if (!WinHttpReadData(request, m_readBuffer, m_readWant, nullptr)) Complete(GetLastError(), 0);

    HINTERNET close = nullptr;
    bool done = false;
    {
        CExclusive lock(m_lock);
        m_returned = true;
        done = m_completed;
        close = m_closeWhenReturned;
        m_closeWhenReturned = nullptr;
    }
    if (done) SetEvent(m_done);
    // Closed outside the lock, as closing can bring callbacks that take it. The pool thread's own
    // reference keeps this object alive even if the closing report drops the callback's.
    if (close) WinHttpCloseHandle(close);
}

bool CHttpCall::Wait(DWORD& bytes)
{
    bytes = 0;
    // m_done comes first because the lowest signalled index wins: a result already there beats a
    // cancel.
    const HANDLE waits[2] = {m_done, t_cancelEvent};
    const DWORD result = WaitForMultipleObjects(t_cancelEvent ? 2 : 1, waits, FALSE, INFINITE);
    if (result != WAIT_OBJECT_0) {
        const DWORD error = result == WAIT_OBJECT_0 + 1 ? DWORD(ERROR_WINHTTP_OPERATION_CANCELLED) : GetLastError();
        {
            CExclusive lock(m_lock);
            // The operation may still be running and writing to the buffer; the flag blocks the
            // next Begin and lets a pool read that has not started skip its work.
            m_abandoned = true;
        }
        SetLastError(error);
        return false;
    }
    CExclusive lock(m_lock);
    if (m_error) {
        SetLastError(m_error);
        return false;
    }
    bytes = m_bytes;
    return true;
}

void CHttpCall::CloseRequest(HINTERNET request)
{
    {
        CExclusive lock(m_lock);
        if (m_pooled && !m_returned) {
            // The handle is still in use by the pool thread, so closing it passes to the end of
            // Read and this call returns without waiting.
            m_closeWhenReturned = request;
            return;
        }
    }
    WinHttpCloseHandle(request);
}

void CALLBACK CHttpCall::Callback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
{
    CHttpCall* call = reinterpret_cast<CHttpCall*>(context);
    if (!call) return; // the session's and the connection's own reports
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: call->Complete(0, 0); break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
    case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
        call->Complete(0, info && length >= sizeof(DWORD) ? *static_cast<DWORD*>(info) : 0);
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: call->Complete(0, length); break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        const WINHTTP_ASYNC_RESULT* result = static_cast<WINHTTP_ASYNC_RESULT*>(info);
        // Wait takes an error of 0 for success, so a failure without a code gets a general one.
        call->Complete(result && result->dwError ? result->dwError : ERROR_WINHTTP_INTERNAL_ERROR, 0);
        break;
    }
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING: call->Release(); break;
    default: break;
    }
}

// Scopes nest on one thread: the inner event replaces the outer until the destructor restores it,
// and a null event makes the waits inside uncancellable.
CHttpCall::CancelScope::CancelScope(HANDLE cancelEvent) : m_previous(t_cancelEvent) { t_cancelEvent = cancelEvent; }

CHttpCall::CancelScope::~CancelScope() { t_cancelEvent = m_previous; }

bool CHttpCall::CancelledOnThisThread()
{
    // The zero timeout makes this a poll; an auto-reset event would be used up by it.
    return t_cancelEvent && WaitForSingleObject(t_cancelEvent, 0) == WAIT_OBJECT_0;
}
