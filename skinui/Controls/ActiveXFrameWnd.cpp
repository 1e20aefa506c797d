/*
 * Serves as the in-place frame an embedded object asks for its window and reports its active
 * object to. GetWindow goes through the site to the owning control and its manager's paint window,
 * while menu, status and border calls are mostly accepted without effect. The frame counts its own
 * references and holds one on the site and one on the active object until it is destroyed.
 */
#include "Controls/ActiveXFrameWnd.h"

#include "Controls/ActiveXCtrl.h"
#include "Controls/ActiveXUI.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

CActiveXFrameWnd::CActiveXFrameWnd(CActiveXCtrl* site) : m_dwRef(1), m_pSite(site), m_pActiveObject(nullptr)
{
    if (m_pSite) m_pSite->AddRef();
}

CActiveXFrameWnd::~CActiveXFrameWnd()
{
    if (m_pActiveObject) m_pActiveObject->Release();
    if (m_pSite) m_pSite->Release();
}

STDMETHODIMP CActiveXFrameWnd::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // These interfaces form a single inheritance chain, so one pointer serves them all.
    if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceUIWindow ||
        riid == IID_IOleInPlaceFrame) {
        *ppv = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CActiveXFrameWnd::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_dwRef));
}

STDMETHODIMP_(ULONG) CActiveXFrameWnd::Release()
{
    const LONG count = InterlockedDecrement(&m_dwRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CActiveXFrameWnd::GetWindow(HWND* phwnd)
{
    if (!phwnd) return E_POINTER;
    *phwnd = nullptr;
    // The site outlives its control because of the reference held here, but its owner is set to
    // null on release, so the owner must be checked on each call.
    CActiveXUI* owner = m_pSite ? m_pSite->GetOwner() : nullptr;
    if (!owner || !owner->GetManager()) return E_UNEXPECTED;
    *phwnd = owner->GetManager()->GetPaintWindow();
    return S_OK;
}

STDMETHODIMP CActiveXFrameWnd::ContextSensitiveHelp(BOOL) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::GetBorder(LPRECT) { return S_OK; }
// Refusing tool space tells the object that it cannot place toolbars around the frame.
STDMETHODIMP CActiveXFrameWnd::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CActiveXFrameWnd::SetBorderSpace(LPCBORDERWIDTHS) { return S_OK; }

STDMETHODIMP CActiveXFrameWnd::SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR)
{
    // The new object is referenced before the old one is released, so passing the same object
    // again cannot free it in between. Null just clears the stored one.
    if (pActiveObject) pActiveObject->AddRef();
    if (m_pActiveObject) m_pActiveObject->Release();
    m_pActiveObject = pActiveObject;
    return S_OK;
}

STDMETHODIMP CActiveXFrameWnd::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::RemoveMenus(HMENU) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP CActiveXFrameWnd::EnableModeless(BOOL) { return S_OK; }
// S_FALSE reports that the keystroke was not translated.
STDMETHODIMP CActiveXFrameWnd::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

} // namespace SkinUI
