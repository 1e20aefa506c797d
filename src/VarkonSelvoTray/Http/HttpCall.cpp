#include "HttpCall.h"

#include <new>

namespace {
thread_local HANDLE t_cancelEvent = nullptr;
} // namespace

CHttpCall* CHttpCall::Create()
{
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
    if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) return false;
    // The callback's reference, dropped when the handle reports its closing.
    AddRef();
    return true;
}

char* CHttpCall::Buffer(DWORD size)
{
    if (m_buffer.size() < size) m_buffer.resize(size);
    return m_buffer.data();
}

bool CHttpCall::Begin()
{
    if (m_abandoned || CancelledOnThisThread()) {
        SetLastError(ERROR_WINHTTP_OPERATION_CANCELLED);
        return false;
    }
    m_error = 0;
    m_bytes = 0;
    ResetEvent(m_done);
    return true;
}

void CHttpCall::Complete(DWORD error, DWORD bytes)
{
    m_error = error;
    m_bytes = bytes;
    SetEvent(m_done);
}

bool CHttpCall::Wait(DWORD& bytes)
{
    bytes = 0;
    const HANDLE waits[2] = {m_done, t_cancelEvent};
    const DWORD result = WaitForMultipleObjects(t_cancelEvent ? 2 : 1, waits, FALSE, INFINITE);
    if (result != WAIT_OBJECT_0) {
        m_abandoned = true;
        SetLastError(result == WAIT_OBJECT_0 + 1 ? ERROR_WINHTTP_OPERATION_CANCELLED : GetLastError());
        return false;
    }
    if (m_error) {
        SetLastError(m_error);
        return false;
    }
    bytes = m_bytes;
    return true;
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
        call->Complete(result && result->dwError ? result->dwError : ERROR_WINHTTP_INTERNAL_ERROR, 0);
        break;
    }
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING: call->Release(); break;
    default: break;
    }
}

CHttpCall::CancelScope::CancelScope(HANDLE cancelEvent) : m_previous(t_cancelEvent) { t_cancelEvent = cancelEvent; }

CHttpCall::CancelScope::~CancelScope() { t_cancelEvent = m_previous; }

bool CHttpCall::CancelledOnThisThread()
{
    return t_cancelEvent && WaitForSingleObject(t_cancelEvent, 0) == WAIT_OBJECT_0;
}
