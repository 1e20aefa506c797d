// CWebBrowserUI: the document host's answers, the service provider, the
// command target that silences script errors, the download manager and the
// keyboard accelerators.
#include "Controls/WebBrowserUI.h"

#include <mshtml.h>

#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

// One GUID serves as both service id and interface id, so QueryService compares both of its
// arguments with this constant.
const IID kDownloadManagerIid = {0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};
// The document host's command group, and its "show script error" command.
const GUID kDocHostCommandGroup = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};
const DWORD kShowScriptError = 40;
const LCID kScriptErrorLocale = 2048;

} // namespace

STDMETHODIMP CWebBrowserUI::ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                            IDispatch* pDispatchObjectHit)
{
    // The handler's answer goes back unchanged, here and in the other methods that ask it, so the
    // fallback after it counts only while no handler is set.
    if (m_pWebBrowserEventHandler)
        return m_pWebBrowserEventHandler->ShowContextMenu(dwID, pptPosition, pCommandTarget, pDispatchObjectHit);
    // S_FALSE says the host showed no menu, so the browser shows its own.
    return S_FALSE;
}

STDMETHODIMP CWebBrowserUI::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->GetHostInfo(pInfo);
    // pInfo is left as it came, and the browser keeps its default settings.
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                                   IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                                   IOleInPlaceUIWindow* pDoc)
{
    if (m_pWebBrowserEventHandler)
        return m_pWebBrowserEventHandler->ShowUI(dwID, pActiveObject, pCommandTarget, pFrame, pDoc);
    // S_OK says the host supplies its own menus and toolbars, so the browser adds none. S_FALSE
    // would make it show its own.
    return S_OK;
}

STDMETHODIMP CWebBrowserUI::HideUI()
{
    return m_pWebBrowserEventHandler ? m_pWebBrowserEventHandler->HideUI() : S_OK;
}

STDMETHODIMP CWebBrowserUI::UpdateUI()
{
    return m_pWebBrowserEventHandler ? m_pWebBrowserEventHandler->UpdateUI() : S_OK;
}

STDMETHODIMP CWebBrowserUI::EnableModeless(BOOL fEnable)
{
    return m_pWebBrowserEventHandler ? m_pWebBrowserEventHandler->EnableModeless(fEnable) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::OnDocWindowActivate(BOOL fActivate)
{
    return m_pWebBrowserEventHandler ? m_pWebBrowserEventHandler->OnDocWindowActivate(fActivate) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::OnFrameWindowActivate(BOOL fActivate)
{
    return m_pWebBrowserEventHandler ? m_pWebBrowserEventHandler->OnFrameWindowActivate(fActivate) : E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow)
{
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->ResizeBorder(prcBorder, pUIWindow, fFrameWindow);
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID)
{
    if (m_pWebBrowserEventHandler)
        return m_pWebBrowserEventHandler->TranslateAccelerator(lpMsg, pguidCmdGroup, nCmdID);
    // The browser calls this overload to offer the host a key first. S_FALSE hands the key back
    // for the browser's normal handling, while S_OK would swallow it. The one-argument overload at
    // the end works the other way and passes keys into the browser.
    return S_FALSE;
}

STDMETHODIMP CWebBrowserUI::GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw)
{
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->GetOptionKeyPath(pchKey, dw);
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget)
{
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->GetDropTarget(pDropTarget, ppDropTarget);
    return S_FALSE;
}

STDMETHODIMP CWebBrowserUI::GetExternal(IDispatch** ppDispatch)
{
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->GetExternal(ppDispatch);
    return S_FALSE;
}

STDMETHODIMP CWebBrowserUI::TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut)
{
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->TranslateUrl(dwTranslate, pchURLIn, ppchURLOut);
    // The out pointer is cleared even though the call fails, so a caller that looks at it finds no
    // string to use or free.
    if (ppchURLOut) *ppchURLOut = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::FilterDataObject(IDataObject* pDO, IDataObject** ppDORet)
{
    if (m_pWebBrowserEventHandler) return m_pWebBrowserEventHandler->FilterDataObject(pDO, ppDORet);
    if (ppDORet) *ppDORet = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserUI::QueryService(REFGUID guidService, REFIID riid, void** ppvObject)
{
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // Both ids must match. The right service asked for through another interface, IID_IUnknown for
    // example, gets E_NOINTERFACE and a null pointer.
    if (IsEqualGUID(guidService, kDownloadManagerIid) && IsEqualIID(riid, kDownloadManagerIid)) {
        *ppvObject = static_cast<IDownloadManager*>(this);
        // The pointer handed out carries a reference of its own, which the caller must release.
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP CWebBrowserUI::Download(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF,
                                     BINDINFO* pBindInfo, LPCOLESTR pszHeaders, LPCOLESTR pszRedir, UINT uiCP)
{
    if (m_pWebBrowserEventHandler)
        return m_pWebBrowserEventHandler->Download(pmk, pbc, dwBindVerb, grfBINDF, pBindInfo, pszHeaders, pszRedir,
                                                   uiCP);
    // S_OK tells the browser that the host has taken the download over, so without a handler the
    // browser does not start its own download.
    return S_OK;
}

STDMETHODIMP CWebBrowserUI::QueryStatus(const GUID*, ULONG, OLECMD[], OLECMDTEXT*)
{
    // No command is reported as supported, not even the script error command that Exec handles.
    // Exec does not depend on this answer.
    return OLECMDERR_E_NOTSUPPORTED;
}

STDMETHODIMP CWebBrowserUI::Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD, VARIANT* pvaIn, VARIANT* pvaOut)
{
    if (!pguidCmdGroup || !IsEqualGUID(*pguidCmdGroup, kDocHostCommandGroup)) return OLECMDERR_E_UNKNOWNGROUP;
    if (nCmdID != kShowScriptError) return OLECMDERR_E_NOTSUPPORTED;

    // Reads the error's details from the window's current event (nothing
    // uses them; reading them is what the document expects of a host).
    HRESULT hr = S_OK;
    // Reading V_UNKNOWN is valid for both types, because IDispatch derives from IUnknown and the
    // two share the variant's storage. The pointer is borrowed from pvaIn and so is not released
    // here. With other input it stays null, the reading is skipped, and pvaOut is still answered.
    IUnknown* input = pvaIn && (V_VT(pvaIn) == VT_UNKNOWN || V_VT(pvaIn) == VT_DISPATCH) ? V_UNKNOWN(pvaIn) : nullptr;
    IHTMLDocument2* document = nullptr;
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
                    hr = event->GetIDsOfNames(IID_NULL, &member, 1, kScriptErrorLocale, &id);
                    // A name the event does not know is passed over, and the remaining names are
                    // still tried.
                    if (FAILED(hr)) continue;
                    DISPPARAMS none = {nullptr, nullptr, 0, 0};
                    VARIANT value;
                    VariantInit(&value);
                    hr = event->Invoke(id, IID_NULL, kScriptErrorLocale, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                                       nullptr);
                    // A string value such as the message is owned by the variant, so it must be
                    // freed before the next pass starts with a new one.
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
        // Whatever the caller's variant held is freed first, since overwriting the type would leak
        // a string or an interface. VARIANT_TRUE is -1, not 1, so a plain C++ true would not do
        // here.
        VariantClear(pvaOut);
        V_VT(pvaOut) = VT_BOOL;
        V_BOOL(pvaOut) = VARIANT_TRUE;
    }
    return hr;
}

LRESULT CWebBrowserUI::TranslateAccelerator(MSG* pMsg)
{
    // The range runs from WM_KEYDOWN (0x100) to 0x108 inclusive: WM_CHAR (0x102) and WM_SYSKEYDOWN
    // (0x104) pass, while WM_MOUSEMOVE (0x200) is turned away with S_FALSE.
    if (!pMsg || pMsg->message < WM_KEYDOWN || pMsg->message > 0x108) return S_FALSE;
    if (!m_pWebBrowser2) return E_NOTIMPL;
    // Only keys meant for the browser: the focus is in its window.
    HWND focus = ::GetFocus();
    HWND host = m_hwndHost;
    // IsChild is false when both windows are the same, so focus on the host window itself needs
    // its own comparison. It also finds deeper descendants, which matters because the browser
    // nests several windows. A null focus ends here too.
    if (!host || (focus != host && !::IsChild(host, focus))) return S_FALSE;
    IOleInPlaceActiveObject* active = nullptr;
    if (FAILED(m_pWebBrowser2->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))) ||
        !active)
        return S_FALSE;
    // S_OK means the browser used the key, and S_FALSE that it did not. The status is kept so that
    // the queried interface can be released before returning.
    const HRESULT hr = active->TranslateAccelerator(pMsg);
    active->Release();
    return hr;
}

} // namespace SkinUI
