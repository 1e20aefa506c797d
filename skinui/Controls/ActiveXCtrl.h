#pragma once
// The site an embedded ActiveX object talks to: its client site, windowless
// in-place site, control site, object-with-site and container, all on one
// reference-counted object. The site outlives its control as long as the
// object holds references; the control cuts itself off first (SetOwner
// null), after which every question that needs the control is answered
// E_UNEXPECTED.
//   ActiveXCtrl.cpp         IUnknown, client site, control site, object
//                           with site, container
//   ActiveXCtrlInPlace.cpp  the in-place and windowless site
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

namespace SkinUI {

class CActiveXUI;
class CActiveXWnd;

class CActiveXCtrl : public IOleClientSite,
                     public IOleInPlaceSiteWindowless,
                     public IOleControlSite,
                     public IObjectWithSite,
                     public IOleContainer {
public:
    explicit CActiveXCtrl(CActiveXUI* owner);

    CActiveXUI* GetOwner() const { return m_pOwner; }
    // Null cuts the site off from its control, which is going: what the
    // site made for the control (its accelerator table) goes with it.
    void SetOwner(CActiveXUI* owner);
    bool IsWindowless() const { return m_bWindowless; }
    bool IsInPlaceActive() const { return m_bInPlaceActive; }
    bool IsUIActive() const { return m_bUIActivated; }
    bool IsCaptured() const { return m_bCaptured; }
    bool IsFocused() const { return m_bFocused; }
    void SetFocused(bool focused) { m_bFocused = focused; }
    bool HasViewObject() const { return m_pViewObject != nullptr; }
    // Draws the object's content into a rectangle of a DC; false without a
    // view object.
    bool DrawContent(HDC hDC, const RECT& rc);
    // The windowless hit test; answers a hit when the object has no
    // IViewObjectEx to ask.
    bool HitTest(const RECT& bounds, POINT pt);
    // The in-place object's SetObjectRects; false without one.
    bool SetObjectRects(const RECT& pos, const RECT& clip);
    // The windowless object's message handling; S_FALSE without one.
    HRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Asks the object for its view object (IViewObjectEx, IViewObject2 or
    // IViewObject); false when it has none.
    bool QueryViewObject(IUnknown* object);
    CActiveXWnd* GetChildWindow() const { return m_pWindow; }
    // Creates the child window for a windowed object when it is missing.
    bool EnsureChildWindow();
    // The child window went (it deletes itself): the site forgets it.
    void ChildWindowGone(CActiveXWnd* window);

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // IObjectWithSite
    STDMETHOD(SetSite)(IUnknown* pUnkSite) override;
    STDMETHOD(GetSite)(REFIID riid, LPVOID* ppvSite) override;

    // IOleClientSite
    STDMETHOD(SaveObject)() override;
    STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    STDMETHOD(GetContainer)(IOleContainer** ppContainer) override;
    STDMETHOD(ShowObject)() override;
    STDMETHOD(OnShowWindow)(BOOL fShow) override;
    STDMETHOD(RequestNewObjectLayout)() override;

    // IOleInPlaceSiteWindowless
    STDMETHOD(CanWindowlessActivate)() override;
    STDMETHOD(GetCapture)() override;
    STDMETHOD(SetCapture)(BOOL fCapture) override;
    STDMETHOD(GetFocus)() override;
    STDMETHOD(SetFocus)(BOOL fFocus) override;
    STDMETHOD(GetDC)(LPCRECT pRect, DWORD grfFlags, HDC* phDC) override;
    STDMETHOD(ReleaseDC)(HDC hDC) override;
    STDMETHOD(InvalidateRect)(LPCRECT pRect, BOOL fErase) override;
    STDMETHOD(InvalidateRgn)(HRGN hRGN, BOOL fErase) override;
    STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip) override;
    STDMETHOD(AdjustRect)(LPRECT prc) override;
    STDMETHOD(OnDefWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override;

    // IOleInPlaceSiteEx
    STDMETHOD(OnInPlaceActivateEx)(BOOL* pfNoRedraw, DWORD dwFlags) override;
    STDMETHOD(OnInPlaceDeactivateEx)(BOOL fNoRedraw) override;
    STDMETHOD(RequestUIActivate)() override;

    // IOleInPlaceSite
    STDMETHOD(CanInPlaceActivate)() override;
    STDMETHOD(OnInPlaceActivate)() override;
    STDMETHOD(OnUIActivate)() override;
    STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHOD(Scroll)(SIZE scrollExtant) override;
    STDMETHOD(OnUIDeactivate)(BOOL fUndoable) override;
    STDMETHOD(OnInPlaceDeactivate)() override;
    STDMETHOD(DiscardUndoState)() override;
    STDMETHOD(DeactivateAndUndo)() override;
    STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) override;

    // IOleWindow
    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) override;

    // IOleControlSite
    STDMETHOD(OnControlInfoChanged)() override;
    STDMETHOD(LockInPlaceActive)(BOOL fLock) override;
    STDMETHOD(GetExtendedControl)(IDispatch** ppDisp) override;
    STDMETHOD(TransformCoords)(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) override;
    STDMETHOD(TranslateAccelerator)(MSG* pMsg, DWORD grfModifiers) override;
    STDMETHOD(OnFocus)(BOOL fGotFocus) override;
    STDMETHOD(ShowPropertyFrame)() override;

    // IOleContainer
    STDMETHOD(ParseDisplayName)(IBindCtx* pbc, LPOLESTR pszDisplayName, ULONG* pchEaten, IMoniker** ppmkOut) override;
    STDMETHOD(EnumObjects)(DWORD grfFlags, IEnumUnknown** ppenum) override;
    STDMETHOD(LockContainer)(BOOL fLock) override;

private:
    virtual ~CActiveXCtrl();
    // The control's rectangle, moved to 0,0 for a windowed object.
    RECT ObjectRect() const;
    HWND HostWindow() const;
    void DestroyChildWindow();
    void DestroyAccelerators();
    // Ends the run lock taken at in-place activation, if one is held.
    void UnlockRunning();

    LONG m_dwRef;
    CActiveXUI* m_pOwner;
    CActiveXWnd* m_pWindow;
    IUnknown* m_pUnkSite;
    // One reference, held through the richest interface the object has.
    IViewObject* m_pViewObject;
    IViewObjectEx* m_pViewObjectEx;
    IOleInPlaceObject* m_pInPlaceObject;
    IOleInPlaceObjectWindowless* m_pInPlaceWindowless;
    bool m_bLocked;
    // The frame's accelerator table, made on first request and handed out
    // on every later one; the site owns it.
    HACCEL m_hAccel;
    // The object kept running while in-place active (one lock, one
    // reference), released at deactivation.
    IOleObject* m_pRunLocked;
    bool m_bFocused;
    bool m_bCaptured;
    bool m_bUIActivated;
    bool m_bInPlaceActive;
    bool m_bWindowless;
};

} // namespace SkinUI
