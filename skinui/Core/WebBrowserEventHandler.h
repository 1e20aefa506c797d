#pragma once
// The interface through which a web browser control hands its browser
// events and its document-host questions to the application. Every
// operation has a default body, so a window derives from it and overrides
// only what it needs. The document-host questions take the arguments of the
// IDocHostUIHandler method of the same name (Download those of
// IDownloadManager::Download); the defaults answer as a host that changes
// nothing would, and leave every output argument filled (a null pointer)
// so a caller never reads an uninitialised value.
#include <windows.h>
#include <ole2.h>
#include <mshtmhst.h>
#include <urlmon.h>

namespace SkinUI {

class CWebBrowserEventHandler {
public:
    CWebBrowserEventHandler() = default;
    virtual ~CWebBrowserEventHandler() = default;

    // Browser events. The reference arguments are the event's by-reference
    // arguments, so a handler can write through them (the cancel flag).
    virtual void BeforeNavigate2(IDispatch* browser, VARIANT*& url, VARIANT*& flags, VARIANT*& targetFrameName,
                                 VARIANT*& postData, VARIANT*& headers, VARIANT_BOOL*& cancel)
    {
    }
    virtual void NavigateError(IDispatch* browser, VARIANT*& url, VARIANT*& targetFrameName, VARIANT*& statusCode,
                               VARIANT_BOOL*& cancel)
    {
    }
    virtual void NavigateComplete2(IDispatch* browser, VARIANT*& url) {}
    virtual void DocumentComplete(IDispatch* browser, VARIANT*& url) {}
    // Kept for its slot; the browser control never calls it.
    virtual void SpareEvent(LONG value1, LONG value2) {}
    virtual void NewWindow3(IDispatch** browser, VARIANT_BOOL*& cancel, DWORD flags, BSTR urlContext, BSTR url) {}
    virtual void CommandStateChange(long command, VARIANT_BOOL enable) {}

    // Document-host questions.
    virtual HRESULT ShowContextMenu(DWORD id, POINT* position, IUnknown* commandTarget, IDispatch* objectHit)
    {
        return S_OK;
    }
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* info)
    {
        if (info) {
            info->dwFlags = 0;
            info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
            info->pchHostCss = nullptr;
            info->pchHostNS = nullptr;
        }
        return S_OK;
    }
    virtual HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
                           IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document)
    {
        return S_FALSE;
    }
    virtual HRESULT HideUI() { return S_OK; }
    virtual HRESULT UpdateUI() { return S_OK; }
    virtual HRESULT EnableModeless(BOOL enable) { return S_OK; }
    virtual HRESULT OnDocWindowActivate(BOOL activate) { return S_OK; }
    virtual HRESULT OnFrameWindowActivate(BOOL activate) { return S_OK; }
    virtual HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) { return S_OK; }
    virtual HRESULT TranslateAccelerator(LPMSG msg, const GUID* commandGroup, DWORD commandId) { return S_OK; }
    virtual HRESULT GetOptionKeyPath(LPOLESTR* key, DWORD reserved)
    {
        if (key) *key = nullptr;
        return S_OK;
    }
    virtual HRESULT GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement)
    {
        if (replacement) *replacement = nullptr;
        return S_OK;
    }
    virtual HRESULT GetExternal(IDispatch** external)
    {
        if (external) *external = nullptr;
        return S_OK;
    }
    virtual HRESULT TranslateUrl(DWORD translate, LPWSTR urlIn, LPWSTR* urlOut)
    {
        if (urlOut) *urlOut = nullptr;
        return S_OK;
    }
    virtual HRESULT FilterDataObject(IDataObject* object, IDataObject** replacement)
    {
        if (replacement) *replacement = nullptr;
        return S_OK;
    }
    virtual HRESULT Download(IMoniker* moniker, IBindCtx* bindContext, DWORD bindVerb, LONG bindFlags,
                             BINDINFO* bindInfo, LPCOLESTR headers, LPCOLESTR redirect, UINT codePage)
    {
        return S_OK;
    }
};

} // namespace SkinUI
