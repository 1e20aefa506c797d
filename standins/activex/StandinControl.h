/*
 * Declares one COM class that carries seven interfaces on a single reference count. A host reaches
 * them through QueryInterface, sets a client site, activates with DoVerb, positions with
 * SetObjectRects and ends with InPlaceDeactivate or Close. Methods that matter to this sequence
 * are defined in the source file, while the rest are answered inline with a fixed result. The
 * private members hold the sites, the child window and the placement that these calls share.
 */
#pragma once
// The stand-in ActiveX control: a small in-place object that does what a
// host needs (in-place activation, windowed or windowless, drawing, hit
// tests, window messages, its site interfaces) and writes every call it
// receives to the call log (StandinLog).
//
// The windowless kind draws a green box (orange after a click) and is hit
// only over its left half; the windowed kind shows a child window of its
// own, blue (purple after a click), inside the window its site gives it.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <string>

// Every base derives from IUnknown separately, so the object contains several IUnknown parts; the
// single overrides of QueryInterface, AddRef and Release serve them all.
class CStandinControl : public IOleObject,
                        public IOleInPlaceObjectWindowless,
                        public IViewObjectEx,
                        public IPersistStreamInit,
                        public IObjectWithSite,
                        public IOleControl,
                        public IRunnableObject {
public:
    // The number appears in the "create" log line: 0, 1 or 2. The control's own code tests only
    // for kWindowed, so kModuleOnly follows the windowless branches here.
    enum Kind { kWindowless, kWindowed, kModuleOnly };
    // The new object already holds one reference for its creator, who must give it back with
    // Release.
    explicit CStandinControl(Kind kind);

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // IOleObject
    STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) override;
    STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) override;
    STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) override;
    STDMETHOD(Close)(DWORD dwSaveOption) override;
    // The inline bodies neither log nor touch any state. E_NOTIMPL tells the host that the feature
    // is absent, and output parameters are left unwritten.
    STDMETHOD(SetMoniker)(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetClipboardData)(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHOD(DoVerb)(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                      LPCRECT lprcPosRect) override;
    STDMETHOD(EnumVerbs)(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHOD(Update)() override { return S_OK; }
    STDMETHOD(IsUpToDate)() override { return S_OK; }
    STDMETHOD(GetUserClassID)(CLSID*) override { return E_NOTIMPL; }
    STDMETHOD(GetUserType)(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) override;
    // IOleObject and IViewObject2 each have a GetExtent with different parameters, so both
    // overloads must be present for the class to be concrete.
    STDMETHOD(GetExtent)(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHOD(Advise)(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(Unadvise)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(EnumAdvise)(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) override;
    STDMETHOD(SetColorScheme)(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow / IOleInPlaceObject / IOleInPlaceObjectWindowless
    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL) override { return S_OK; }
    STDMETHOD(InPlaceDeactivate)() override;
    // There is no separate UI-active state to leave; OLEIVERB_UIACTIVATE is handled as a plain
    // in-place activation.
    STDMETHOD(UIDeactivate)() override { return S_OK; }
    STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    STDMETHOD(ReactivateAndUndo)() override { return E_NOTIMPL; }
    STDMETHOD(OnWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override;
    STDMETHOD(GetDropTarget)(IDropTarget**) override { return E_NOTIMPL; }

    // IViewObject / IViewObject2 / IViewObjectEx
    STDMETHOD(Draw)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev,
                    HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds, BOOL(STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR),
                    ULONG_PTR dwContinue) override;
    STDMETHOD(GetColorSet)(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    STDMETHOD(Freeze)(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(Unfreeze)(DWORD) override { return E_NOTIMPL; }
    // Accepts the sink without keeping it, so the host gets no view change notices through it;
    // repaints are requested through the in-place site instead.
    STDMETHOD(SetAdvise)(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
    STDMETHOD(GetAdvise)(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
    STDMETHOD(GetExtent)(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL) override { return E_NOTIMPL; }
    STDMETHOD(GetRect)(DWORD, LPRECTL) override { return E_NOTIMPL; }
    STDMETHOD(GetViewStatus)(DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(QueryHitPoint)(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG lCloseHint,
                             DWORD* pHitResult) override;
    STDMETHOD(QueryHitRect)(DWORD, LPCRECT, LPCRECT, LONG, DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(GetNaturalExtent)(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) override
    {
        return E_NOTIMPL;
    }

    // IPersist / IPersistStreamInit
    STDMETHOD(GetClassID)(CLSID* pClassID) override;
    // S_FALSE is COM's answer for "unchanged", so a host sees nothing to save. It is a success
    // code, and SUCCEEDED cannot tell it from S_OK.
    STDMETHOD(IsDirty)() override { return S_FALSE; }
    STDMETHOD(Load)(LPSTREAM) override { return E_NOTIMPL; }
    STDMETHOD(Save)(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // The one way to initialize the object, as Load is not implemented.
    STDMETHOD(InitNew)() override;

    // IRunnableObject: the host's run locks, logged as "LockRunning 1" / "LockRunning 0".
    STDMETHOD(GetRunningClass)(LPCLSID lpClsid) override;
    STDMETHOD(Run)(LPBINDCTX pbc) override;
    STDMETHOD_(BOOL, IsRunning)() override;
    STDMETHOD(LockRunning)(BOOL fLock, BOOL fLastUnlockCloses) override;
    STDMETHOD(SetContainedObject)(BOOL fContained) override;

    // IObjectWithSite
    STDMETHOD(SetSite)(IUnknown* pUnkSite) override;
    STDMETHOD(GetSite)(REFIID riid, void** ppvSite) override;

    // IOleControl
    STDMETHOD(GetControlInfo)(CONTROLINFO*) override { return E_NOTIMPL; }
    STDMETHOD(OnMnemonic)(MSG*) override { return E_NOTIMPL; }
    STDMETHOD(OnAmbientPropertyChange)(DISPID) override { return S_OK; }
    STDMETHOD(FreezeEvents)(BOOL) override { return S_OK; }

    // The stand-in's own child window (windowed kind).
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // Private, so code outside the class can neither delete the object nor place it on the stack;
    // its life ends in Release when the count reaches zero.
    virtual ~CStandinControl();
    HRESULT ActivateWindowless(IOleClientSite* site);
    HRESULT ActivateWindowed(IOleClientSite* site);
    void ReleaseSite();

    // Changed only through the interlocked functions once constructed, so counts from several
    // threads do not get lost.
    LONG m_ref;
    Kind m_kind;
    // Holds a reference. It outlives a deactivation and serves as the fallback when DoVerb gets no
    // site.
    IOleClientSite* m_clientSite;
    // Holds a reference from activation to deactivation. In the windowless case it really points
    // to an IOleInPlaceSiteWindowless, which OnWindowMessage relies on.
    IOleInPlaceSite* m_inPlaceSite;
    IUnknown* m_site;
    // Null for the windowless kind and while inactive.
    HWND m_window;
    // The rectangle from the last SetObjectRects, all zeros before that. Draw compares its bounds
    // with it.
    RECT m_pos;
    // Set by the first button release and not reset, so the clicked color survives a deactivation.
    bool m_clicked;
    // Guards both directions: DoVerb does nothing while it is true, InPlaceDeactivate nothing
    // while it is false.
    bool m_active;
};
