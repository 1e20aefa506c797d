// CWebBrowserCallbacks: the shared IUnknown of its parts, its lifetime, and
// the browser's events.
#include "Controls/WebBrowserCallbacks.h"

#include <exdispid.h>

#include "Controls/WebBrowserUI.h"

namespace SkinUI {

namespace {

// The event's arguments arrive last first: argument i of the event is
// rgvarg[count - 1 - i]; the dispatch code below names them as they lie.
VARIANT* Arg(DISPPARAMS* params, UINT index)
{
    // Missing parameters and an index past the end both give null, which DispatchOf and RefOf
    // accept and pass on.
    return params && index < params->cArgs ? &params->rgvarg[index] : nullptr;
}

// Returns the pointer without adding a reference: it belongs to the event's arguments and is good
// only for the duration of the call.
IDispatch* DispatchOf(VARIANT* v)
{
    if (!v) return nullptr;
    if (V_VT(v) == VT_DISPATCH) return V_DISPATCH(v);
    // By reference, the variant holds the address of the caller's pointer, which is followed only
    // when that address is not null.
    if (V_VT(v) == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(v)) return *V_DISPATCHREF(v);
    return nullptr;
}

// Strips one level of wrapping: a variant that points to another variant yields the inner one, and
// anything else comes back as it is. Handlers can then read the value directly whichever way the
// browser passed it.
VARIANT* RefOf(VARIANT* v)
{
    if (!v) return nullptr;
    return (V_VT(v) & VT_BYREF) && V_VT(v) == (VT_VARIANT | VT_BYREF) ? V_VARIANTREF(v) : v;
}

// Keeps a COM object alive to the end of a scope.
class CHold {
public:
    // The object must not be null; it is used without a test.
    explicit CHold(IUnknown* object) : m_object(object) { m_object->AddRef(); }
    ~CHold() { m_object->Release(); }
    CHold(const CHold&) = delete;
    CHold& operator=(const CHold&) = delete;

private:
    IUnknown* m_object;
};

} // namespace

CWebBrowserCallbacks::CWebBrowserCallbacks(CWebBrowserUI* owner) : m_dwRef(1), m_pOwner(owner) {}

// Asks the owner afresh on each call, so a detached object and an owner without a handler look the
// same to the callers: a single null test covers both.
CWebBrowserEventHandler* CWebBrowserCallbacks::Handler() const
{
    return m_pOwner ? m_pOwner->GetWebBrowserEventHandler() : nullptr;
}

STDMETHODIMP CWebBrowserCallbacks::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Every base brings its own IUnknown, so one of them has to be chosen. COM identity requires
    // the same pointer for each IUnknown request, hence the fixed cast.
    if (riid == IID_IUnknown || riid == IID_IDocHostUIHandler)
        *ppv = static_cast<IDocHostUIHandler*>(this);
    else if (riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(this);
    else if (riid == IID_IServiceProvider)
        *ppv = static_cast<IServiceProvider*>(this);
    else if (riid == IID_IOleCommandTarget)
        *ppv = static_cast<IOleCommandTarget*>(this);
    else if (riid == kDownloadManagerIid)
        *ppv = static_cast<IDownloadManager*>(this);
    // An unknown id leaves the null stored above and adds no reference.
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWebBrowserCallbacks::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_dwRef));
}

STDMETHODIMP_(ULONG) CWebBrowserCallbacks::Release()
{
    // The count is kept in a local because the object's members are gone once it deletes itself.
    const LONG count = InterlockedDecrement(&m_dwRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CWebBrowserCallbacks::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo) *pctinfo = 0;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    // Events arrive by number through Invoke, so no names need resolving.
    return E_NOTIMPL;
}

// A handler may destroy the control (and its window); the control's
// destruction disconnects this sink, which may drop the browser's last
// reference. So this object is held for the call, and nothing of the control
// is read after a handler has been called.
STDMETHODIMP CWebBrowserCallbacks::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD, DISPPARAMS* p, VARIANT*,
                                          EXCEPINFO*, UINT*)
{
    if (!IsEqualIID(riid, IID_NULL)) return E_INVALIDARG;
    CHold hold(static_cast<IDispatch*>(this));
    // Fetched once, before any owner code runs. A null handler still lets the known events answer
    // S_OK.
    CWebBrowserEventHandler* h = Handler();
    switch (dispIdMember) {
    case DISPID_STATUSTEXTCHANGE:
        return S_OK;
    case DISPID_COMMANDSTATECHANGE:
        // Two arguments, reversed: the command number is at index 1 and its enabled state at index
        // 0.
        if (h && Arg(p, 1) && Arg(p, 0)) h->CommandStateChange(V_I4(Arg(p, 1)), V_BOOL(Arg(p, 0)));
        return S_OK;
    case DISPID_BEFORENAVIGATE2:
        // With seven arguments the first, the browser's dispatch, lies at 7 - 1 - 0 = 6, and the
        // last, the cancel flag, at 0. The flag is passed as a pointer into the browser's own
        // variable, so what the handler writes there reaches the browser.
        if (h && p && p->cArgs >= 7) {
            VARIANT* url = RefOf(Arg(p, 5));
            VARIANT* flags = RefOf(Arg(p, 4));
            VARIANT* frame = RefOf(Arg(p, 3));
            VARIANT* post = RefOf(Arg(p, 2));
            VARIANT* headers = RefOf(Arg(p, 1));
            VARIANT_BOOL* cancel = V_BOOLREF(Arg(p, 0));
            h->BeforeNavigate2(DispatchOf(Arg(p, 6)), url, flags, frame, post, headers, cancel);
        }
        return S_OK;
    case DISPID_NAVIGATECOMPLETE2:
        // A navigation can bring a new document, which needs the UI handler set again, even when
        // nobody listens for events. It comes before the handler's call because that call may end
        // the control.
        if (m_pOwner) m_pOwner->InstallUIHandler();
        if (h && p && p->cArgs >= 2) {
            VARIANT* url = RefOf(Arg(p, 0));
            h->NavigateComplete2(DispatchOf(Arg(p, 1)), url);
        }
        return S_OK;
    case DISPID_DOCUMENTCOMPLETE:
        if (h && p && p->cArgs >= 2) {
            VARIANT* url = RefOf(Arg(p, 0));
            h->DocumentComplete(DispatchOf(Arg(p, 1)), url);
        }
        return S_OK;
    case DISPID_NAVIGATEERROR:
        // Five arguments: dispatch at 4, then address, frame and status, with the cancel flag at
        // 0.
        if (h && p && p->cArgs >= 5) {
            VARIANT* url = RefOf(Arg(p, 3));
            VARIANT* frame = RefOf(Arg(p, 2));
            VARIANT* status = RefOf(Arg(p, 1));
            VARIANT_BOOL* cancel = V_BOOLREF(Arg(p, 0));
            h->NavigateError(DispatchOf(Arg(p, 4)), url, frame, status, cancel);
        }
        return S_OK;
    case DISPID_NEWWINDOW3:
        if (h && p && p->cArgs >= 5) {
            VARIANT_BOOL* cancel = V_BOOLREF(Arg(p, 3));
            // The first argument goes out as a pointer to a dispatch pointer, through which the
            // handler can supply the browser for the new window. The flags and the two strings are
            // passed by value.
            h->NewWindow3(V_DISPATCHREF(Arg(p, 4)), cancel, V_UI4(Arg(p, 2)), V_BSTR(Arg(p, 1)), V_BSTR(Arg(p, 0)));
        }
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace SkinUI
