// CWebBrowserUI: creation and release, navigation, the event sink and the
// shared IUnknown of its COM parts.
#include "Controls/WebBrowserUI.h"

#include <string.h>

#include <exdispid.h>

#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// The standard WebBrowser class.
const CLSID kWebBrowserClsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID kCustomDocIid = {0x3050F3F0, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
const IID kDownloadManagerIid = {0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};

bool Is(const wchar_t* name, const wchar_t* candidate) { return wcscmp(name, candidate) == 0; }

// The event's arguments arrive last first: argument i of the event is
// rgvarg[count - 1 - i]; the dispatch code below names them as they lie.
VARIANT* Arg(DISPPARAMS* params, UINT index)
{
    return params && index < params->cArgs ? &params->rgvarg[index] : nullptr;
}

IDispatch* DispatchOf(VARIANT* v)
{
    if (!v) return nullptr;
    if (V_VT(v) == VT_DISPATCH) return V_DISPATCH(v);
    if (V_VT(v) == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(v)) return *V_DISPATCHREF(v);
    return nullptr;
}

VARIANT* RefOf(VARIANT* v)
{
    if (!v) return nullptr;
    return (V_VT(v) & VT_BYREF) && V_VT(v) == (VT_VARIANT | VT_BYREF) ? V_VARIANTREF(v) : v;
}

} // namespace

CWebBrowserUI::CWebBrowserUI()
    : m_pWebBrowser2(nullptr), m_dwRef(0), m_dwCookie(0), m_bAutoNavi(false), m_pWebBrowserEventHandler(nullptr),
      m_pHandledDoc(nullptr)
{
    m_clsid = kWebBrowserClsid;
}

CWebBrowserUI::~CWebBrowserUI()
{
    CWebBrowserUI::ReleaseControl();
}

CControlUI* CWebBrowserUI::CreateControl()
{
    return new CWebBrowserUI;
}

void* CWebBrowserUI::GetInterface(const wchar_t* name)
{
    if (name && Is(name, L"WebBrowser")) return static_cast<CWebBrowserUI*>(this);
    return CActiveXUI::GetInterface(name);
}

void CWebBrowserUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Is(name, L"homepage"))
        SetHomePage(value);
    else if (Is(name, L"autonavi"))
        SetAutoNavigation(value && Is(value, L"true"));
    else
        CActiveXUI::SetAttribute(name, value);
}

bool CWebBrowserUI::DoCreateControl()
{
    if (!CActiveXUI::DoCreateControl()) return false;
    if (m_pManager) m_pManager->AddTranslateAccelerator(this);
    GetControl(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pWebBrowser2));
    if (m_bAutoNavi && !m_sHomePage.IsEmpty()) Navigate2(m_sHomePage.GetData());
    RegisterEventHandler(true);
    return true;
}

bool CWebBrowserUI::ReleaseControl()
{
    m_bCreated = false;
    if (m_pManager) m_pManager->RemoveTranslateAccelerator(this);
    RegisterEventHandler(false);
    RemoveUIHandler();
    // The browser object goes with the host's object, so a second creation
    // never leaves the first browser alive (or its site pointing here).
    if (m_pWebBrowser2) {
        m_pWebBrowser2->Release();
        m_pWebBrowser2 = nullptr;
    }
    return CActiveXUI::ReleaseControl();
}

void CWebBrowserUI::Navigate2(const wchar_t* url)
{
    if (!url || !m_pWebBrowser2) return;
    VARIANT target;
    VariantInit(&target);
    V_VT(&target) = VT_BSTR;
    V_BSTR(&target) = SysAllocString(url);
    m_pWebBrowser2->Navigate2(&target, nullptr, nullptr, nullptr, nullptr);
    VariantClear(&target);
}

HRESULT CWebBrowserUI::RegisterEventHandler(bool advise)
{
    IWebBrowser2* browser = nullptr;
    HRESULT hr = GetControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (hr == E_PENDING) return hr;
    if (FAILED(hr) || !browser) return hr;
    IConnectionPointContainer* container = nullptr;
    hr = browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    browser->Release();
    if (FAILED(hr) || !container) return hr;
    IConnectionPoint* point = nullptr;
    hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
    container->Release();
    if (FAILED(hr) || !point) return hr;
    if (advise) {
        hr = point->Advise(static_cast<IDispatch*>(this), &m_dwCookie);
    } else if (m_dwCookie) {
        hr = point->Unadvise(m_dwCookie);
        m_dwCookie = 0;
    }
    point->Release();
    return hr;
}

void CWebBrowserUI::InstallUIHandler()
{
    if (!m_pWebBrowser2) return;
    IDispatch* document = nullptr;
    // Without an HTML engine there is no document: get_Document answers
    // S_FALSE and null.
    if (FAILED(m_pWebBrowser2->get_Document(&document)) || !document) return;
    ICustomDoc* custom = nullptr;
    if (SUCCEEDED(document->QueryInterface(kCustomDocIid, reinterpret_cast<void**>(&custom))) && custom) {
        // A new document replaces the one handled before.
        RemoveUIHandler();
        if (SUCCEEDED(custom->SetUIHandler(static_cast<IDocHostUIHandler*>(this))))
            m_pHandledDoc = custom;
        else
            custom->Release();
    }
    document->Release();
}

void CWebBrowserUI::RemoveUIHandler()
{
    if (!m_pHandledDoc) return;
    ICustomDoc* custom = m_pHandledDoc;
    m_pHandledDoc = nullptr;
    custom->SetUIHandler(nullptr);
    custom->Release();
}

STDMETHODIMP CWebBrowserUI::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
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
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWebBrowserUI::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_dwRef));
}

STDMETHODIMP_(ULONG) CWebBrowserUI::Release()
{
    // The control belongs to the control tree, not to its COM clients.
    return static_cast<ULONG>(InterlockedDecrement(&m_dwRef));
}

STDMETHODIMP CWebBrowserUI::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo) *pctinfo = 0;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD, DISPPARAMS* p, VARIANT*,
                                   EXCEPINFO*, UINT*)
{
    if (!IsEqualIID(riid, IID_NULL)) return E_INVALIDARG;
    CWebBrowserEventHandler* h = m_pWebBrowserEventHandler;
    switch (dispIdMember) {
    case DISPID_STATUSTEXTCHANGE:
        return S_OK;
    case DISPID_COMMANDSTATECHANGE:
        if (h && Arg(p, 1) && Arg(p, 0)) h->CommandStateChange(V_I4(Arg(p, 1)), V_BOOL(Arg(p, 0)));
        return S_OK;
    case DISPID_BEFORENAVIGATE2:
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
        InstallUIHandler();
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
            h->NewWindow3(V_DISPATCHREF(Arg(p, 4)), cancel, V_UI4(Arg(p, 2)), V_BSTR(Arg(p, 1)), V_BSTR(Arg(p, 0)));
        }
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace SkinUI
