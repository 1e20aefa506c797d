#pragma once
// CPowerPointEventSink: the receiver a driver subscribes to its
// application's events. The program finds it through the connection point
// of the application event interface and calls it through IDispatch (the
// only interface COM can carry across processes without a type library),
// on a thread of COM's choosing.
//
// The owner is a plain pointer that the driver clears (Detach) before it
// lets go of the sink: Detach waits for an event being passed on, so the
// owner is never called after it returned.
#include "BaseNotify.h"

#include <windows.h>

// The application event interface of the presentation programs.
extern const IID IID_PPTApplicationEvents;

struct IPPTEventsHandler : public IDispatch {};

class CPowerPointEventSink final : public IPPTEventsHandler {
public:
    explicit CPowerPointEventSink(BaseNotify* owner);
    CPowerPointEventSink(const CPowerPointEventSink&) = delete;
    CPowerPointEventSink& operator=(const CPowerPointEventSink&) = delete;

    void Detach();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: only Invoke does something.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

private:
    ~CPowerPointEventSink();

    volatile LONG m_refs = 1;
    CRITICAL_SECTION m_ownerLock; // held while the owner is called
    BaseNotify* m_owner;
};
