// CWebBrowserCallbacks: the document host's answers, the service provider,
// the command target that silences script errors and the download manager.
// Each question goes to the event handler as the method's last step: the
// handler may destroy the control.
#include "Controls/WebBrowserCallbacks.h"

#include <mshtml.h>

#include "Core/WebBrowserEventHandler.h"

namespace SkinUI {

namespace {

// The document host's command group, and its "show script error" command.
const GUID kDocHostCommandGroup = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};
const DWORD kShowScriptError = 40;
// Used both to look up the property names and to read the properties, so the two steps agree on
// the locale.
const LCID kScriptErrorLocale = 2048;

} // namespace

STDMETHODIMP CWebBrowserCallbacks::ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                            IDispatch* pDispatchObjectHit)
{
    CWebBrowserEventHandler* h = Handler();
    if (h)
        return h->ShowContextMenu(dwID, pptPosition, pCommandTarget, pDispatchObjectHit);
    // S_FALSE says the host showed no menu, so the browser brings up its own.
    return S_FALSE;
}

STDMETHODIMP CWebBrowserCallbacks::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
    CWebBrowserEventHandler* h = Handler();
    if (h) return h->GetHostInfo(pInfo);
    // The structure is left untouched, and the browser keeps its default settings.
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                                   IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                                   IOleInPlaceUIWindow* pDoc)
{
    CWebBrowserEventHandler* h = Handler();
    if (h)
        return h->ShowUI(dwID, pActiveObject, pCommandTarget, pFrame, pDoc);
    // Unlike the menu's answer, S_OK here tells the browser that the host has dealt with the user
    // interface itself.
    return S_OK;
}

STDMETHODIMP CWebBrowserCallbacks::HideUI()
{
    CWebBrowserEventHandler* h = Handler();
    return h ? h->HideUI() : S_OK;
}

STDMETHODIMP CWebBrowserCallbacks::UpdateUI()
{
    CWebBrowserEventHandler* h = Handler();
    return h ? h->UpdateUI() : S_OK;
}

STDMETHODIMP CWebBrowserCallbacks::EnableModeless(BOOL fEnable)
{
    CWebBrowserEventHandler* h = Handler();
    // From here to ResizeBorder, a host without a handler reports the notification as not
    // implemented, while HideUI and UpdateUI accept it with S_OK.
    return h ? h->EnableModeless(fEnable) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::OnDocWindowActivate(BOOL fActivate)
{
    CWebBrowserEventHandler* h = Handler();
    return h ? h->OnDocWindowActivate(fActivate) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::OnFrameWindowActivate(BOOL fActivate)
{
    CWebBrowserEventHandler* h = Handler();
    return h ? h->OnFrameWindowActivate(fActivate) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow)
{
    CWebBrowserEventHandler* h = Handler();
    if (h) return h->ResizeBorder(prcBorder, pUIWindow, fFrameWindow);
    return E_NOTIMPL;
}

// The document asks here whether the host wants a key. This is the opposite direction from
// CWebBrowserUI::TranslateAccelerator, which offers the window's keys to the browser.
STDMETHODIMP CWebBrowserCallbacks::TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID)
{
    CWebBrowserEventHandler* h = Handler();
    if (h)
        return h->TranslateAccelerator(lpMsg, pguidCmdGroup, nCmdID);
    // S_FALSE leaves the key to the browser, so its usual shortcuts work when there is no handler.
    return S_FALSE;
}

STDMETHODIMP CWebBrowserCallbacks::GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw)
{
    CWebBrowserEventHandler* h = Handler();
    if (h) return h->GetOptionKeyPath(pchKey, dw);
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget)
{
    CWebBrowserEventHandler* h = Handler();
    if (h) return h->GetDropTarget(pDropTarget, ppDropTarget);
    // S_FALSE keeps the drop target the browser proposed.
    return S_FALSE;
}

STDMETHODIMP CWebBrowserCallbacks::GetExternal(IDispatch** ppDispatch)
{
    CWebBrowserEventHandler* h = Handler();
    if (h) return h->GetExternal(ppDispatch);
    // No object is offered to scripts as window.external.
    return S_FALSE;
}

STDMETHODIMP CWebBrowserCallbacks::TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut)
{
    CWebBrowserEventHandler* h = Handler();
    if (h) return h->TranslateUrl(dwTranslate, pchURLIn, ppchURLOut);
    // The output is cleared only on this path; when a handler exists, filling it is the handler's
    // task. FilterDataObject follows the same rule.
    if (ppchURLOut) *ppchURLOut = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::FilterDataObject(IDataObject* pDO, IDataObject** ppDORet)
{
    CWebBrowserEventHandler* h = Handler();
    if (h) return h->FilterDataObject(pDO, ppDORet);
    if (ppDORet) *ppDORet = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserCallbacks::QueryService(REFGUID guidService, REFIID riid, void** ppvObject)
{
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // Both ids must match, as the download manager is the only service and is offered through its
    // own interface alone. Any other request leaves the output null and gets E_NOINTERFACE.
    if (IsEqualGUID(guidService, kDownloadManagerIid) && IsEqualIID(riid, kDownloadManagerIid)) {
        *ppvObject = static_cast<IDownloadManager*>(this);
        // The reference belongs to the caller, who must release it.
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP CWebBrowserCallbacks::Download(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF,
                                     BINDINFO* pBindInfo, LPCOLESTR pszHeaders, LPCOLESTR pszRedir, UINT uiCP)
{
    CWebBrowserEventHandler* h = Handler();
    if (h)
        return h->Download(pmk, pbc, dwBindVerb, grfBINDF, pBindInfo, pszHeaders, pszRedir,
                                                   uiCP);
    // Accepts the request without starting a download, so with no handler nothing is fetched here.
    return S_OK;
}

STDMETHODIMP CWebBrowserCallbacks::QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*)
{
    // Refuses every query, whatever the group. Exec does not depend on it and still handles its
    // one command.
    return OLECMDERR_E_NOTSUPPORTED;
}

// Works without the owner or its handler, so script errors stay silent even after Detach. Only the
// script error command of the document host's group is accepted; a null group, which stands for
// the standard commands, is turned away first.
STDMETHODIMP CWebBrowserCallbacks::Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD, VARIANT* pvaIn, VARIANT* pvaOut)
{
    if (!pguidCmdGroup || !IsEqualGUID(*pguidCmdGroup, kDocHostCommandGroup)) return OLECMDERR_E_UNKNOWNGROUP;
    if (nCmdID != kShowScriptError) return OLECMDERR_E_NOTSUPPORTED;

    // Reads the error's details from the window's current event (nothing
    // uses them; reading them is what the document expects of a host).
    HRESULT hr = S_OK;
    // Both variant types can be read through V_UNKNOWN, because IDispatch derives from IUnknown
    // and the two pointers share the same place in the union. The pointer is borrowed from the
    // argument and is not released here.
    IUnknown* input = pvaIn && (V_VT(pvaIn) == VT_UNKNOWN || V_VT(pvaIn) == VT_DISPATCH) ? V_UNKNOWN(pvaIn) : nullptr;
    IHTMLDocument2* document = nullptr;
    // From here on each level obtains a reference of its own and releases it at the end of its
    // block, so a failure further in still frees what was obtained outside it.
    if (input && SUCCEEDED(input->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document))) &&
        document) {
        IHTMLWindow2* window = nullptr;
        if (SUCCEEDED(document->get_parentWindow(&window)) && window) {
            IHTMLEventObj* event = nullptr;
            if (SUCCEEDED(window->get_event(&event)) && event) {
                const wchar_t* names[] = {L"errorLine", L"errorCharacter", L"errorCode", L"errorMessage",
                                          L"errorUrl"};
                for (const wchar_t* name : names) {
                    DISPID id = 0;
                    LPOLESTR member = const_cast<LPOLESTR>(name);
                    // A name that cannot be resolved is skipped and the loop goes on. Each pass
                    // overwrites hr, so the method returns the outcome of the last call made, or
                    // S_OK if no event was reached.
                    hr = event->GetIDsOfNames(IID_NULL, &member, 1, kScriptErrorLocale, &id);
                    if (FAILED(hr)) continue;
                    // Reading a property takes no arguments, hence the empty parameter block.
                    DISPPARAMS none = {nullptr, nullptr, 0, 0};
                    VARIANT value;
                    VariantInit(&value);
                    hr = event->Invoke(id, IID_NULL, kScriptErrorLocale, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                                       nullptr);
                    // Frees what the property returned, such as the string of the message or the
                    // address, before the next pass declares a new variant.
                    VariantClear(&value);
                }
                event->Release();
            }
            window->Release();
        }
        document->Release();
    }
    // Scripts go on running and no error dialog is shown.
    if (pvaOut) {
        // Releases whatever the caller's variant held before its type is overwritten; the variant
        // must therefore arrive initialized.
        VariantClear(pvaOut);
        V_VT(pvaOut) = VT_BOOL;
        // The document takes VARIANT_TRUE as the answer to go on running scripts on the page.
        V_BOOL(pvaOut) = VARIANT_TRUE;
    }
    return hr;
}

} // namespace SkinUI
