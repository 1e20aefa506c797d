// CActiveXCtrl: the in-place site, windowed and windowless.
#include "Controls/ActiveXCtrl.h"

#include "Controls/ActiveXFrameWnd.h"
#include "Controls/ActiveXUI.h"
#include "Controls/ActiveXWnd.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

// Takes an object through in-place activation and maps its window requests onto the host window.
// OnInPlaceActivateEx takes the run lock, picks the windowless or windowed way, stores the
// in-place pointers and sends the first rectangles; OnInPlaceDeactivateEx undoes this. In
// windowless mode the host is the manager's paint window, otherwise a child window made by
// EnsureChildWindow. Capture, focus, device context and invalidation calls work on that host and
// answer E_UNEXPECTED once the control has cut itself off.
STDMETHODIMP CActiveXCtrl::GetWindow(HWND* phwnd)
{
    if (!phwnd) return E_POINTER;
    *phwnd = nullptr;
    if (!m_pOwner) return E_UNEXPECTED;
    // An object may ask for the window before activation has chosen one; the child window is then
    // made on demand, and EnsureChildWindow records it as the host that the next line reads.
    if (!m_pOwner->GetHostWindow() && !EnsureChildWindow()) return E_FAIL;
    *phwnd = m_pOwner->GetHostWindow();
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ContextSensitiveHelp(BOOL)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::CanInPlaceActivate()
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceActivate()
{
    BOOL noRedraw = FALSE;
    // Flags of 0 lack ACTIVATE_WINDOWLESS, so an object that uses this older call is activated
    // with a child window.
    return OnInPlaceActivateEx(&noRedraw, 0);
}

STDMETHODIMP CActiveXCtrl::OnUIActivate()
{
    m_bUIActivated = true;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                            LPRECT lprcPosRect, LPRECT lprcClipRect,
                                            LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect) return E_POINTER;
    *ppFrame = nullptr;
    *ppDoc = nullptr;
    if (!m_pOwner) return E_UNEXPECTED;
    // With a child window the object fills its client area, which starts at 0,0; without one it
    // gets the control's place inside the paint window. The clip equals the position in both
    // cases.
    if (m_pWindow) {
        ::GetClientRect(m_pWindow->GetHWND(), lprcPosRect);
        ::GetClientRect(m_pWindow->GetHWND(), lprcClipRect);
    } else {
        *lprcPosRect = m_pOwner->GetPos();
        *lprcClipRect = m_pOwner->GetPos();
    }
    *ppFrame = new CActiveXFrameWnd(this);
    if (lpFrameInfo) {
        // One zeroed entry, since CreateAcceleratorTable does not accept an empty table.
        ACCEL accel = {};
        lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = m_pOwner->GetManager() ? m_pOwner->GetManager()->GetPaintWindow() : nullptr;
        // The container owns the table: one per site, however often the
        // object asks, destroyed when the site is cut off or goes.
        if (!m_hAccel) m_hAccel = CreateAcceleratorTableW(&accel, 1);
        lpFrameInfo->haccel = m_hAccel;
        lpFrameInfo->cAccelEntries = 1;
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::Scroll(SIZE)
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::OnUIDeactivate(BOOL)
{
    m_bUIActivated = false;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivate()
{
    return OnInPlaceDeactivateEx(TRUE);
}

STDMETHODIMP CActiveXCtrl::DiscardUndoState()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::DeactivateAndUndo()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::OnPosRectChange(LPCRECT)
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceActivateEx(BOOL*, DWORD dwFlags)
{
    if (!m_pOwner) return E_UNEXPECTED;
    IOleObject* object = nullptr;
    if (FAILED(m_pOwner->GetControl(IID_IOleObject, reinterpret_cast<void**>(&object))) || !object)
        return E_UNEXPECTED;
    // Kept running while in place; one lock however often the object is
    // activated, given back at deactivation.
    if (!m_pRunLocked && SUCCEEDED(OleLockRunning(object, TRUE, FALSE))) {
        m_pRunLocked = object;
        // The lock keeps a reference of its own, because the local one is released further down.
        m_pRunLocked->AddRef();
    }

    // A repeated activation drops the earlier pointers first. They share one reference, so there
    // is one Release.
    if (m_pInPlaceObject) {
        m_pInPlaceObject->Release();
        m_pInPlaceObject = nullptr;
        m_pInPlaceWindowless = nullptr;
    }
    HRESULT hr = E_FAIL;
    bool windowless = false;
    if (dwFlags & ACTIVATE_WINDOWLESS) {
        m_bWindowless = true;
        hr = object->QueryInterface(IID_IOleInPlaceObjectWindowless, reinterpret_cast<void**>(&m_pInPlaceWindowless));
        m_pOwner->SetHostWindow(m_pOwner->GetManager() ? m_pOwner->GetManager()->GetPaintWindow() : nullptr);
        m_pOwner->RegisterMessageFilter();
        if (SUCCEEDED(hr) && m_pInPlaceWindowless) {
            // Takes over the reference from QueryInterface without another AddRef; the windowless
            // pointer is only a second view of it.
            m_pInPlaceObject = m_pInPlaceWindowless;
            windowless = true;
        } else {
            m_pInPlaceWindowless = nullptr;
        }
    }
    // Reached when windowless activation was not asked for, and also when it was but the object
    // lacks the windowless interface.
    if (!windowless) {
        // Must be settled before ObjectRect below, which moves the rectangle to 0,0 for a windowed
        // object.
        m_bWindowless = false;
        hr = EnsureChildWindow() ? S_OK : E_FAIL;
        if (SUCCEEDED(hr))
            hr = object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
        if (FAILED(hr)) m_pInPlaceObject = nullptr;
    }
    object->Release();
    if (m_pInPlaceObject) {
        const RECT rc = ObjectRect();
        hr = m_pInPlaceObject->SetObjectRects(&rc, &rc);
    }
    // hr comes from the last step that ran, so an object that refuses its rectangles does not
    // count as active.
    m_bInPlaceActive = SUCCEEDED(hr);
    return hr;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivateEx(BOOL)
{
    // Uses no owner, so an object can still deactivate after the control is gone. The flag falls
    // first: calls coming back during the releases already find the site inactive.
    m_bInPlaceActive = false;
    UnlockRunning();
    if (m_pInPlaceObject) {
        m_pInPlaceObject->Release();
        m_pInPlaceObject = nullptr;
        m_pInPlaceWindowless = nullptr;
    }
    DestroyChildWindow();
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::RequestUIActivate()
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::CanWindowlessActivate()
{
    // Agreeing here invites the object to activate with ACTIVATE_WINDOWLESS, the first branch of
    // OnInPlaceActivateEx.
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetCapture()
{
    if (!m_pOwner) return E_UNEXPECTED;
    return m_bCaptured ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetCapture(BOOL fCapture)
{
    if (!m_pOwner) return E_UNEXPECTED;
    // HitTest reads this flag to claim points outside the rectangle. The global qualifier below is
    // needed because the site's own methods of the same names hide the Windows functions.
    m_bCaptured = fCapture == TRUE;
    if (m_bCaptured)
        ::SetCapture(HostWindow());
    else
        ::ReleaseCapture();
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetFocus()
{
    if (!m_pOwner) return E_UNEXPECTED;
    return m_bFocused ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetFocus(BOOL fFocus)
{
    if (!m_pOwner) return E_UNEXPECTED;
    // The control takes the focus before the flag is written, so the flag ends up as the object
    // asked. Giving up the focus only clears the flag and moves it nowhere.
    if (fFocus) m_pOwner->SetFocus();
    m_bFocused = fFocus == TRUE;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetDC(LPCRECT, DWORD grfFlags, HDC* phDC)
{
    if (!phDC) return E_POINTER;
    *phDC = nullptr;
    if (!m_pOwner) return E_UNEXPECTED;
    HWND window = HostWindow();
    *phDC = ::GetDC(window);
    if (!*phDC) return E_FAIL;
    if (grfFlags & OLEDC_PAINTBKGND) {
        // Only the object's own area is filled, though the DC covers the whole host window. The
        // added 1 is how Windows tells a system colour index from a brush handle.
        const RECT rc = ObjectRect();
        ::FillRect(*phDC, &rc, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    }
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ReleaseDC(HDC hDC)
{
    if (!m_pOwner) return E_UNEXPECTED;
    ::ReleaseDC(HostWindow(), hDC);
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::InvalidateRect(LPCRECT pRect, BOOL fErase)
{
    if (!m_pOwner) return E_UNEXPECTED;
    HWND window = HostWindow();
    // Given a null window, the Windows function would repaint every window on the desktop, so the
    // request ends here. A null pRect is passed on and means the host's whole client area.
    if (!window) return E_FAIL;
    return ::InvalidateRect(window, pRect, fErase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::InvalidateRgn(HRGN hRGN, BOOL fErase)
{
    if (!m_pOwner) return E_UNEXPECTED;
    HWND window = HostWindow();
    // Same guard as in InvalidateRect; a null region likewise stands for the whole client area.
    if (!window) return E_FAIL;
    return ::InvalidateRgn(window, hRGN, fErase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::ScrollRect(INT, INT, LPCRECT, LPCRECT)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::AdjustRect(LPRECT)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult)
{
    if (!m_pOwner) return E_UNEXPECTED;
    // A windowless object has no window procedure to fall back on, so default handling runs on the
    // host window.
    const LRESULT result = ::DefWindowProcW(HostWindow(), msg, wParam, lParam);
    if (plResult) *plResult = result;
    return S_OK;
}

} // namespace SkinUI
