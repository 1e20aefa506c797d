// The driver's event subscription and the events it handles.
#include "PowerPointMgrImpl.h"

#include "DispatchCall.h"
#include "PowerPointEventSink.h"

#include <ocidl.h>

namespace {

// PowerPoint's application events that the automation follows.
enum {
    EVENT_PRESENTATION_CLOSE = 2004,
    EVENT_PRESENTATION_OPEN = 2006,
    EVENT_WINDOW_ACTIVATE = 2009,
    EVENT_SLIDESHOW_BEGIN = 2011,
    EVENT_SLIDESHOW_NEXT_SLIDE = 2013,
    EVENT_SLIDESHOW_END = 2014,
    // WPS's own ids for a presentation that closed.
    EVENT_WPS_PRESENTATION_CLOSE = 2025,
    EVENT_WPS_PRESENTATION_CLOSE_FINAL = 2049,
};

// The window state of an opened presentation's window that WPS activates.
const int kWpsOpenedWindowState = 3;

// "WindowState" of the window object WPS passes with a window activation
// (its last parameter, so the first argument); 0 when there is none.
int WindowStateOf(const DISPPARAMS* params)
{
    if (!params || params->cArgs < 1 || !params->rgvarg) return 0;
    const VARIANT& arg = params->rgvarg[0];
    IDispatch* window = nullptr;
    if (arg.vt == VT_DISPATCH)
        window = arg.pdispVal;
    else if (arg.vt == (VT_DISPATCH | VT_BYREF) && arg.ppdispVal)
        window = *arg.ppdispVal;
    int state = 0;
    if (window && FAILED(DispatchGetInt(window, L"WindowState", state))) state = 0;
    return state;
}

} // namespace

int CPowerPointMgrImpl::MapEvent(int kind, DISPID id, int windowState)
{
    switch (id) {
    case EVENT_SLIDESHOW_BEGIN:
    case EVENT_SLIDESHOW_NEXT_SLIDE:
    case EVENT_SLIDESHOW_END:
        return id;
    default:
        break;
    }
    if (kind == KIND_POWERPOINT) return id == EVENT_PRESENTATION_CLOSE || id == EVENT_PRESENTATION_OPEN ? id : 0;
    if (id == EVENT_WINDOW_ACTIVATE) return windowState == kWpsOpenedWindowState ? EVENT_PRESENTATION_OPEN : 0;
    if (id == EVENT_WPS_PRESENTATION_CLOSE || id == EVENT_WPS_PRESENTATION_CLOSE_FINAL) return EVENT_PRESENTATION_CLOSE;
    return 0;
}

void CPowerPointMgrImpl::OnEvent(DISPID dispId, DISPPARAMS* params)
{
    // The window object came with the event: reading it needs no cached object.
    const int windowState = m_nKind == KIND_WPS && dispId == EVENT_WINDOW_ACTIVATE ? WindowStateOf(params) : 0;
    const int eventId = MapEvent(m_nKind, dispId, windowState);
    if (!eventId) return;
    // Not re-read here: a command may hold the manager's lock while the
    // program waits for this event to return.
    m_bRefreshPending = true;
    if (m_pListener) m_pListener->OnPowerPointEvent(this, eventId);
}

HRESULT CPowerPointMgrImpl::Subscribe()
{
    if (!m_pApplication) return E_FAIL;
    Unsubscribe(true);
    CComRef<IConnectionPointContainer> container;
    HRESULT hr = m_pApplication->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.Put()));
    if (FAILED(hr)) return hr;
    CComRef<IConnectionPoint> point;
    hr = container->FindConnectionPoint(IID_PPTApplicationEvents, point.Put());
    if (FAILED(hr)) return hr;
    CPowerPointEventSink* sink = new CPowerPointEventSink(this);
    DWORD cookie = 0;
    hr = point->Advise(static_cast<IPPTEventsHandler*>(sink), &cookie);
    if (FAILED(hr)) {
        sink->Detach();
        sink->Release();
        return hr;
    }
    m_pSink = sink;
    m_dwCookie = cookie;
    m_pConnectionPoint.Reset(point.Get());
    point.Get()->AddRef();
    return S_OK;
}

void CPowerPointMgrImpl::Unsubscribe(bool programAlive)
{
    if (m_pConnectionPoint && programAlive) m_pConnectionPoint->Unadvise(m_dwCookie);
    m_pConnectionPoint.Reset();
    m_dwCookie = 0;
    if (m_pSink) {
        // Waits for an event being passed on; none reaches this driver afterwards.
        m_pSink->Detach();
        m_pSink->Release();
        m_pSink = nullptr;
    }
}
