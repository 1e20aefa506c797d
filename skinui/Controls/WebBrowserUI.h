#pragma once
// The system web browser object embedded through the ActiveX host, with a
// home page and automatic navigation to it, the DWebBrowserEvents2 event
// sink, the document host's answers, a service provider (the download
// manager), a command target that silences script-error dialogs, and
// keyboard accelerator routing. Events and document-host questions go to an
// optional CWebBrowserEventHandler.
//   WebBrowserUI.cpp        creation, release, navigation, the event sink
//   WebBrowserUIHost.cpp    the COM parts: document host, service provider,
//                           command target, accelerators
#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <servprov.h>
#include <downloadmgr.h>

#include "Controls/ActiveXUI.h"
#include "Core/WebBrowserEventHandler.h"

namespace SkinUI {

class CWebBrowserUI : public CActiveXUI,
                      public IDocHostUIHandler,
                      public IServiceProvider,
                      public IOleCommandTarget,
                      public IDispatch,
                      public ITranslateAccelerator,
                      public IDownloadManager {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;
    static CControlUI* CreateControl();

    const wchar_t* GetClass() const override { return L"WebBrowserUI"; }
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    bool ReleaseControl() override;
    bool DoCreateControl() override;

    void SetHomePage(const wchar_t* url) { m_sHomePage = url ? url : L""; }
    CUIString GetHomePage() const { return m_sHomePage; }
    void SetAutoNavigation(bool autoNavigation) { m_bAutoNavi = autoNavigation; }
    bool IsAutoNavigation() const { return m_bAutoNavi; }
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* handler) { m_pWebBrowserEventHandler = handler; }
    IWebBrowser2* GetWebBrowser2() const { return m_pWebBrowser2; }
    void Navigate2(const wchar_t* url);

    // IUnknown, shared by every part.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // IDispatch: the browser's events.
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // IDocHostUIHandler
    STDMETHOD(ShowContextMenu)(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                               IDispatch* pDispatchObjectHit) override;
    STDMETHOD(GetHostInfo)(DOCHOSTUIINFO* pInfo) override;
    STDMETHOD(ShowUI)(DWORD dwID, IOleInPlaceActiveObject* pActiveObject, IOleCommandTarget* pCommandTarget,
                      IOleInPlaceFrame* pFrame, IOleInPlaceUIWindow* pDoc) override;
    STDMETHOD(HideUI)() override;
    STDMETHOD(UpdateUI)() override;
    STDMETHOD(EnableModeless)(BOOL fEnable) override;
    STDMETHOD(OnDocWindowActivate)(BOOL fActivate) override;
    STDMETHOD(OnFrameWindowActivate)(BOOL fActivate) override;
    STDMETHOD(ResizeBorder)(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) override;
    STDMETHOD(TranslateAccelerator)(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
    STDMETHOD(GetOptionKeyPath)(LPOLESTR* pchKey, DWORD dw) override;
    STDMETHOD(GetDropTarget)(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
    STDMETHOD(GetExternal)(IDispatch** ppDispatch) override;
    STDMETHOD(TranslateUrl)(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut) override;
    STDMETHOD(FilterDataObject)(IDataObject* pDO, IDataObject** ppDORet) override;

    // IServiceProvider
    STDMETHOD(QueryService)(REFGUID guidService, REFIID riid, void** ppvObject) override;

    // IOleCommandTarget
    STDMETHOD(QueryStatus)(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[], OLECMDTEXT* pCmdText) override;
    STDMETHOD(Exec)(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANT* pvaIn,
                    VARIANT* pvaOut) override;

    // IDownloadManager
    STDMETHOD(Download)(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF, BINDINFO* pBindInfo,
                        LPCOLESTR pszHeaders, LPCOLESTR pszRedir, UINT uiCP) override;

    // ITranslateAccelerator (the paint manager's): keys for the browser
    // while the focus is inside it.
    LRESULT TranslateAccelerator(MSG* pMsg) override;

protected:
    // Connects (Advise) or disconnects (Unadvise) the event sink; the last
    // status, E_PENDING without an object.
    HRESULT RegisterEventHandler(bool advise);
    // Makes this control the document's UI handler, when there is a
    // document.
    void InstallUIHandler();
    // Takes this control back from the document it was handed to, so the
    // document never calls a control that has gone.
    void RemoveUIHandler();

    IWebBrowser2* m_pWebBrowser2;
    LONG m_dwRef;
    DWORD m_dwCookie;
    CUIString m_sHomePage;
    bool m_bAutoNavi;
    CWebBrowserEventHandler* m_pWebBrowserEventHandler;
    // The document this control is the UI handler of (one reference).
    ICustomDoc* m_pHandledDoc;
};

} // namespace SkinUI
