#pragma once
// The COM object the web browser talks to on behalf of a CWebBrowserUI: the
// DWebBrowserEvents2 event sink (IDispatch), the document host's answers
// (IDocHostUIHandler), a service provider (the download manager) and a
// command target that silences script-error dialogs.
//
// It is reference counted on its own: the browser and its documents may
// hold it, and call or release it, after the control has been destroyed
// with its tree. The control owns one reference and cuts the object off
// (Detach) when it goes; from then on the object reads nothing of the
// control and answers as a host without an event handler would.
//   WebBrowserCallbacks.cpp      IUnknown, the event sink
//   WebBrowserCallbacksHost.cpp  document host, service provider, command
//                                target, download manager
#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <servprov.h>
#include <downloadmgr.h>

namespace SkinUI {

// IDownloadManager's interface id, asked for as a service and as an interface.
inline const IID kDownloadManagerIid = {0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};

class CWebBrowserUI;
class CWebBrowserEventHandler;

class CWebBrowserCallbacks : public IDocHostUIHandler,
                             public IServiceProvider,
                             public IOleCommandTarget,
                             public IDispatch,
                             public IDownloadManager {
public:
    // One reference, the owner's.
    explicit CWebBrowserCallbacks(CWebBrowserUI* owner);
    CWebBrowserCallbacks(const CWebBrowserCallbacks&) = delete;
    CWebBrowserCallbacks& operator=(const CWebBrowserCallbacks&) = delete;

    // The owner is going: nothing of it is read from now on.
    void Detach() { m_pOwner = nullptr; }
    bool IsDetached() const { return m_pOwner == nullptr; }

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

private:
    virtual ~CWebBrowserCallbacks() = default;
    // The owner's event handler; null once detached.
    CWebBrowserEventHandler* Handler() const;

    LONG m_dwRef;
    CWebBrowserUI* m_pOwner;
};

} // namespace SkinUI
