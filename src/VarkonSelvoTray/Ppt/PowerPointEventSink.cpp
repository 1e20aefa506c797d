/*
 * Passes a presentation program's events from COM to an owner that can be detached at any time.
 * Invoke calls the owner while holding the lock that Detach takes to clear it. The object counts
 * its own references, starting with one for its creator, and deletes itself when the last is
 * released.
 */
#include "PowerPointEventSink.h"

// {914934C2-5A91-11CF-8700-00AA0060263B}
const IID IID_PPTApplicationEvents = {0x914934C2, 0x5A91, 0x11CF, {0x87, 0x00, 0x00, 0xAA, 0x00, 0x60, 0x26, 0x3B}};

CPowerPointEventSink::CPowerPointEventSink(BaseNotify* owner) : m_owner(owner)
{
    InitializeCriticalSection(&m_ownerLock);
}

CPowerPointEventSink::~CPowerPointEventSink() { DeleteCriticalSection(&m_ownerLock); }

void CPowerPointEventSink::Detach()
{
    EnterCriticalSection(&m_ownerLock);
    m_owner = nullptr;
    LeaveCriticalSection(&m_ownerLock);
}

HRESULT STDMETHODCALLTYPE CPowerPointEventSink::QueryInterface(REFIID riid, void** object)
{
    if (!object) return E_POINTER;
    // Accepts the event interface id besides the two standard ones, because a connection point
    // asks its subscriber for that interface.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, IID_PPTApplicationEvents)) {
        *object = static_cast<IPPTEventsHandler*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CPowerPointEventSink::AddRef() { return ULONG(InterlockedIncrement(&m_refs)); }

ULONG STDMETHODCALLTYPE CPowerPointEventSink::Release()
{
    // The count is kept in a local because m_refs no longer exists after the delete.
    const LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0) delete this;
    return ULONG(refs);
}

HRESULT STDMETHODCALLTYPE CPowerPointEventSink::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CPowerPointEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CPowerPointEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CPowerPointEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                                       EXCEPINFO*, UINT*)
{
    EnterCriticalSection(&m_ownerLock);
    // After Detach the event is dropped, yet the program still gets S_OK.
    if (m_owner) m_owner->OnEvent(id, params);
    LeaveCriticalSection(&m_ownerLock);
    return S_OK;
}
