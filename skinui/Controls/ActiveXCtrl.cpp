// CActiveXCtrl: IUnknown, the client site, the control site, the
// object-with-site and the container.
#include "Controls/ActiveXCtrl.h"

#include "Controls/ActiveXEnum.h"
#include "Controls/ActiveXUI.h"
#include "Controls/ActiveXWnd.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

// Covers the site's lifetime and the calls that do not concern in-place activation. A new site
// carries one reference, its creator's, and deletes itself when Release brings the count to zero.
// The control behind m_pOwner is not counted; SetOwner clears the pointer, so the COM methods that
// need the control test it first. QueryViewObject fills the view pointers that DrawContent and
// HitTest use, while in-place activation fills the ones behind SetObjectRects and OnWindowMessage.
// The child window, run lock and accelerator table each have a helper that can be called
// repeatedly.
CActiveXCtrl::CActiveXCtrl(CActiveXUI* owner)
    : m_dwRef(1), m_pOwner(owner), m_pWindow(nullptr), m_pUnkSite(nullptr), m_pViewObject(nullptr),
      m_pViewObjectEx(nullptr), m_pInPlaceObject(nullptr), m_pInPlaceWindowless(nullptr), m_bLocked(false),
      m_hAccel(nullptr), m_pRunLocked(nullptr), m_bFocused(false), m_bCaptured(false), m_bUIActivated(false), m_bInPlaceActive(false), m_bWindowless(true)
{
}

CActiveXCtrl::~CActiveXCtrl()
{
    UnlockRunning();
    DestroyAccelerators();
    DestroyChildWindow();
    if (m_pUnkSite) m_pUnkSite->Release();
    // m_pViewObjectEx and m_pInPlaceWindowless are second names for the pointers released here and
    // hold no reference of their own, so releasing them too would drop the count twice.
    if (m_pViewObject) m_pViewObject->Release();
    if (m_pInPlaceObject) m_pInPlaceObject->Release();
}

void CActiveXCtrl::SetOwner(CActiveXUI* owner)
{
    m_pOwner = owner;
    if (!owner) DestroyAccelerators();
}

void CActiveXCtrl::DestroyAccelerators()
{
    if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
    // Nulled because the destructor calls this again after SetOwner(nullptr) has already destroyed
    // the table.
    m_hAccel = nullptr;
}

void CActiveXCtrl::UnlockRunning()
{
    if (!m_pRunLocked) return;
    IOleObject* object = m_pRunLocked;
    // The member is cleared before the calls below, which can run the object's own code: a nested
    // call then finds null and cannot unlock or release a second time.
    m_pRunLocked = nullptr;
    OleLockRunning(object, FALSE, FALSE);
    object->Release();
}

void CActiveXCtrl::DestroyChildWindow()
{
    if (!m_pWindow) return;
    CActiveXWnd* window = m_pWindow;
    // Cleared before Detach, so the site no longer hands out a window that is on its way out.
    m_pWindow = nullptr;
    // It deletes itself at its final message.
    window->Detach();
}

void CActiveXCtrl::ChildWindowGone(CActiveXWnd* window)
{
    // The comparison keeps a late report from an earlier window from clearing the pointer to a
    // newer one.
    if (m_pWindow == window) m_pWindow = nullptr;
}

HWND CActiveXCtrl::HostWindow() const
{
    return m_pOwner ? m_pOwner->GetHostWindow() : nullptr;
}

// Callers must have tested m_pOwner. For a control at (10,20)-(110,70) a windowless object gets
// exactly that, in the paint window's coordinates; a windowed one gets (0,0)-(100,50), because its
// child window starts its own coordinates at its corner.
RECT CActiveXCtrl::ObjectRect() const
{
    RECT rc = m_pOwner->GetPos();
    if (!m_bWindowless) OffsetRect(&rc, -rc.left, -rc.top);
    return rc;
}

bool CActiveXCtrl::QueryViewObject(IUnknown* object)
{
    // A repeated query first gives back the earlier reference; both pointers go, since they share
    // it.
    if (m_pViewObject) {
        m_pViewObject->Release();
        m_pViewObject = nullptr;
        m_pViewObjectEx = nullptr;
    }
    void* p = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IViewObjectEx, &p)) && p) {
        m_pViewObjectEx = static_cast<IViewObjectEx*>(p);
        // Both pointers now stand for the single reference QueryInterface gave. In the two
        // branches below m_pViewObjectEx stays null, which is how HitTest knows it cannot ask the
        // object.
        m_pViewObject = m_pViewObjectEx;
    } else if (SUCCEEDED(object->QueryInterface(IID_IViewObject2, &p)) && p) {
        m_pViewObject = static_cast<IViewObject2*>(p);
    } else if (SUCCEEDED(object->QueryInterface(IID_IViewObject, &p)) && p) {
        m_pViewObject = static_cast<IViewObject*>(p);
    }
    return m_pViewObject != nullptr;
}

bool CActiveXCtrl::DrawContent(HDC hDC, const RECT& rc)
{
    if (!m_pViewObject) return false;
    RECTL bounds = {rc.left, rc.top, rc.right, rc.bottom};
    return SUCCEEDED(
        m_pViewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, hDC, &bounds, &bounds, nullptr, 0));
}

bool CActiveXCtrl::HitTest(const RECT& bounds, POINT pt)
{
    // While the object holds the capture every point is a hit, so a drag that leaves the rectangle
    // still belongs to it.
    if (m_bCaptured) return true;
    // Only an IViewObjectEx can answer; any other object is hit over its
    // whole rectangle.
    if (!m_pViewObjectEx) return PtInRect(&bounds, pt) != FALSE;
    // Preset to outside, so a query that fails without writing an answer counts as a miss. Results
    // such as transparent or close are misses too; only HITRESULT_HIT passes.
    DWORD hit = HITRESULT_OUTSIDE;
    m_pViewObjectEx->QueryHitPoint(DVASPECT_CONTENT, &bounds, pt, 0, &hit);
    return hit == HITRESULT_HIT;
}

bool CActiveXCtrl::SetObjectRects(const RECT& pos, const RECT& clip)
{
    if (!m_pInPlaceObject) return false;
    return SUCCEEDED(m_pInPlaceObject->SetObjectRects(&pos, &clip));
}

HRESULT CActiveXCtrl::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!m_pInPlaceWindowless) return S_FALSE;
    // The object's handling may deactivate it (releasing this site's
    // reference) or release its control: it is held for the call.
    IOleInPlaceObjectWindowless* object = m_pInPlaceWindowless;
    object->AddRef();
    const HRESULT hr = object->OnWindowMessage(msg, wParam, lParam, result);
    object->Release();
    return hr;
}

bool CActiveXCtrl::EnsureChildWindow()
{
    if (m_pWindow) return true;
    // The manager's paint window becomes the parent, so without a control or its manager no child
    // can be made.
    if (!m_pOwner || !m_pOwner->GetManager()) return false;
    m_pWindow = new CActiveXWnd;
    HWND window = m_pWindow->Init(this, m_pOwner->GetManager()->GetPaintWindow());
    if (!window) {
        // Never made, or gone during its creation: its final message, if
        // one waits, goes with it.
        CActiveXWnd* failed = m_pWindow;
        m_pWindow = nullptr;
        delete failed;
        return false;
    }
    // From here HostWindow answers the child window, and drawing, capture and invalidation through
    // the site go there.
    m_pOwner->SetHostWindow(window);
    return true;
}

STDMETHODIMP CActiveXCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Each base interface has its own vtable pointer, so the cast has to name the right one.
    // IUnknown is answered through one fixed base, because COM compares objects by that pointer.
    if (riid == IID_IUnknown || riid == IID_IOleInPlaceSiteWindowless || riid == IID_IOleInPlaceSiteEx ||
        riid == IID_IOleInPlaceSite || riid == IID_IOleWindow)
        *ppv = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleControlSite)
        *ppv = static_cast<IOleControlSite*>(this);
    else if (riid == IID_IObjectWithSite)
        *ppv = static_cast<IObjectWithSite*>(this);
    else if (riid == IID_IOleContainer)
        *ppv = static_cast<IOleContainer*>(this);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CActiveXCtrl::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_dwRef));
}

STDMETHODIMP_(ULONG) CActiveXCtrl::Release()
{
    // The count is kept in a local because the member is gone after delete.
    const LONG count = InterlockedDecrement(&m_dwRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CActiveXCtrl::SetSite(IUnknown* pUnkSite)
{
    // The new site is referenced before the old one is released: when both are the same object,
    // the reverse order could destroy it in between.
    if (pUnkSite) pUnkSite->AddRef();
    if (m_pUnkSite) m_pUnkSite->Release();
    m_pUnkSite = pUnkSite;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetSite(REFIID riid, LPVOID* ppvSite)
{
    if (!ppvSite) return E_POINTER;
    *ppvSite = nullptr;
    if (!m_pUnkSite) return E_FAIL;
    return m_pUnkSite->QueryInterface(riid, ppvSite);
}

STDMETHODIMP CActiveXCtrl::SaveObject()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::GetContainer(IOleContainer** ppContainer)
{
    if (!ppContainer) return E_POINTER;
    *ppContainer = nullptr;
    // The container of the outer site set through SetSite comes first; without one, or when it has
    // none to give, this site answers as the container itself. Either way QueryInterface adds the
    // reference the caller must release.
    HRESULT hr = E_NOTIMPL;
    if (m_pUnkSite) hr = m_pUnkSite->QueryInterface(IID_IOleContainer, reinterpret_cast<void**>(ppContainer));
    if (FAILED(hr) || !*ppContainer) hr = QueryInterface(IID_IOleContainer, reinterpret_cast<void**>(ppContainer));
    return hr;
}

STDMETHODIMP CActiveXCtrl::ShowObject()
{
    if (!m_pOwner) return E_UNEXPECTED;
    HWND window = HostWindow();
    HDC dc = window ? ::GetDC(window) : nullptr;
    if (!dc) return E_FAIL;
    // Paints at once into the host window instead of waiting for a paint message.
    DrawContent(dc, m_pOwner->GetPos());
    ::ReleaseDC(window, dc);
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnShowWindow(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::OnControlInfoChanged()
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::LockInPlaceActive(BOOL)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetExtendedControl(IDispatch** ppDisp)
{
    if (!ppDisp) return E_POINTER;
    *ppDisp = nullptr;
    if (!m_pOwner) return E_UNEXPECTED;
    // There is no separate extender object: the caller gets the IDispatch that the control's
    // GetControl finds.
    return m_pOwner->GetControl(IID_IDispatch, reinterpret_cast<void**>(ppDisp));
}

STDMETHODIMP CActiveXCtrl::TransformCoords(POINTL*, POINTF*, DWORD)
{
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::TranslateAccelerator(MSG*, DWORD)
{
    // S_FALSE tells the object that the keystroke was not used here, so it goes on handling it.
    return S_FALSE;
}

STDMETHODIMP CActiveXCtrl::OnFocus(BOOL fGotFocus)
{
    m_bFocused = fGotFocus == TRUE;
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::ShowPropertyFrame()
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::EnumObjects(DWORD, IEnumUnknown** ppenum)
{
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;
    if (!m_pOwner) return E_UNEXPECTED;
    IUnknown* object = nullptr;
    // The pointer starts null and stays so when there is no object; the enumerator is then built
    // on null. The reference obtained here is given back after that.
    m_pOwner->GetControl(IID_IUnknown, reinterpret_cast<void**>(&object));
    *ppenum = new CActiveXEnum(object);
    if (object) object->Release();
    return S_OK;
}

STDMETHODIMP CActiveXCtrl::LockContainer(BOOL fLock)
{
    m_bLocked = fLock != FALSE;
    return S_OK;
}

} // namespace SkinUI
