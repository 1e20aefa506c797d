/*
 * A COM object that a host activates in place and that logs what the host does to it. The host
 * hands over a client site, then DoVerb picks one of two paths: the windowless one keeps the
 * site's windowless interface and relies on Draw and OnWindowMessage, the windowed one creates a
 * child window that WindowProc serves. Both paths leave their site in m_inPlaceSite and set
 * m_active, which InPlaceDeactivate undoes. SetObjectRects stores the placement that later draws
 * and repaints refer to. A click on either path sets m_clicked, which changes the fill color.
 */
#include "StandinControl.h"

#include "StandinLog.h"

namespace {

// Draw uses the windowless pair and WindowProc's WM_PAINT the windowed pair; m_clicked chooses
// within a pair, so a captured pixel tells both the kind and whether a click arrived.
const COLORREF kWindowlessColor = RGB(0, 160, 0);
const COLORREF kWindowlessClickedColor = RGB(255, 140, 0);
const COLORREF kWindowedColor = RGB(0, 0, 200);
const COLORREF kWindowedClickedColor = RGB(128, 0, 128);
const wchar_t kWindowClass[] = L"PondraActiveXStandin";

// Gives the four edges, not a size: a 100 by 50 box at 10,20 reads "10,20,110,70".
std::wstring RectText(const RECT& rc)
{
    return std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L"," + std::to_wstring(rc.right) + L"," +
           std::to_wstring(rc.bottom);
}

// Runs at each windowed activation. Once the class exists, a further RegisterClassW fails and
// leaves the first registration in place, so the result is not looked at.
void RegisterWindowClass()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CStandinControl::WindowProc;
    wc.hInstance = StandinModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
}

} // namespace

// The count starts at 1, which is the creator's own reference. The module count taken here is
// given back at the end of the destructor, so it covers the object's whole life.
CStandinControl::CStandinControl(Kind kind)
    : m_ref(1), m_kind(kind), m_clientSite(nullptr), m_inPlaceSite(nullptr), m_site(nullptr), m_window(nullptr),
      m_pos{0, 0, 0, 0}, m_clicked(false), m_active(false)
{
    StandinModuleAddRef();
    StandinLog(L"create " + std::to_wstring(kind));
}

CStandinControl::~CStandinControl()
{
    ReleaseSite();
    // The IObjectWithSite site is held apart from the two sites that ReleaseSite handles, so it
    // needs its own release.
    if (m_site) m_site->Release();
    StandinLog(L"destroy");
    StandinModuleRelease();
}

// Clears each member after letting it go, so members already emptied by InPlaceDeactivate are
// skipped and nothing is released twice.
void CStandinControl::ReleaseSite()
{
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_inPlaceSite) {
        m_inPlaceSite->Release();
        m_inPlaceSite = nullptr;
    }
    if (m_clientSite) {
        m_clientSite->Release();
        m_clientSite = nullptr;
    }
}

// Each cast selects the base whose vtable the caller expects, because the bases sit at different
// addresses inside the object. IUnknown goes through IOleObject each time, since COM compares
// IUnknown pointers to decide whether two interfaces belong to one object. The windowed kind
// denies IOleInPlaceObjectWindowless, so a host that asks does not treat it as windowless.
STDMETHODIMP CStandinControl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IOleObject)
        *ppv = static_cast<IOleObject*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
        *ppv = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IOleInPlaceObjectWindowless && m_kind != kWindowed)
        *ppv = static_cast<IOleInPlaceObjectWindowless*>(this);
    else if (riid == IID_IViewObject || riid == IID_IViewObject2 || riid == IID_IViewObjectEx)
        *ppv = static_cast<IViewObjectEx*>(this);
    else if (riid == IID_IPersist || riid == IID_IPersistStreamInit)
        *ppv = static_cast<IPersistStreamInit*>(this);
    else if (riid == IID_IObjectWithSite)
        *ppv = static_cast<IObjectWithSite*>(this);
    else if (riid == IID_IOleControl)
        *ppv = static_cast<IOleControl*>(this);
    else if (riid == IID_IRunnableObject)
        *ppv = static_cast<IRunnableObject*>(this);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CStandinControl::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}

STDMETHODIMP_(ULONG) CStandinControl::Release()
{
    // The count is kept in a local because m_ref no longer exists once the object has deleted
    // itself.
    const LONG count = InterlockedDecrement(&m_ref);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CStandinControl::SetClientSite(IOleClientSite* pClientSite)
{
    StandinLog(pClientSite ? L"SetClientSite" : L"SetClientSite null");
    // The new site is referenced before the old one is released; if both are the same object, its
    // count cannot reach zero in between. Null just drops the held site.
    if (pClientSite) pClientSite->AddRef();
    if (m_clientSite) m_clientSite->Release();
    m_clientSite = pClientSite;
    return S_OK;
}

// With no site set, the caller gets null together with S_OK; otherwise it receives a reference of
// its own to release.
STDMETHODIMP CStandinControl::GetClientSite(IOleClientSite** ppClientSite)
{
    if (!ppClientSite) return E_POINTER;
    *ppClientSite = m_clientSite;
    if (m_clientSite) m_clientSite->AddRef();
    return S_OK;
}

STDMETHODIMP CStandinControl::SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR)
{
    StandinLog(std::wstring(L"SetHostNames ") + (szContainerApp ? szContainerApp : L""));
    return S_OK;
}

// Ends the activation but keeps the client site, so a later DoVerb can activate the object again.
// The save option is ignored.
STDMETHODIMP CStandinControl::Close(DWORD)
{
    StandinLog(L"Close");
    InPlaceDeactivate();
    return S_OK;
}

// The position is only logged here; a windowed control takes its rectangle from GetWindowContext
// and a windowless one from SetObjectRects.
STDMETHODIMP CStandinControl::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent,
                                     LPCRECT lprcPosRect)
{
    StandinLog(L"DoVerb " + std::to_wstring(iVerb) + L" " + (lprcPosRect ? RectText(*lprcPosRect) : L"-"));
    // Other verbs succeed without doing anything, and so does a repeated activation, which would
    // otherwise take a second site reference or create a second window.
    if (iVerb != OLEIVERB_INPLACEACTIVATE && iVerb != OLEIVERB_UIACTIVATE && iVerb != OLEIVERB_SHOW) return S_OK;
    if (m_active) return S_OK;
    // The site passed with the call wins over the stored one; without either there is nothing to
    // activate in.
    IOleClientSite* site = pActiveSite ? pActiveSite : m_clientSite;
    if (!site) return E_UNEXPECTED;
    return m_kind == kWindowed ? ActivateWindowed(site) : ActivateWindowless(site);
}

// Asks the site for its windowless interface and activates through it. On success the reference
// from QueryInterface passes to m_inPlaceSite, and InPlaceDeactivate or ReleaseSite gives it back.
HRESULT CStandinControl::ActivateWindowless(IOleClientSite* site)
{
    IOleInPlaceSiteWindowless* windowless = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&windowless))))
        return E_NOINTERFACE;
    // This answer is only logged; the result of OnInPlaceActivateEx decides. Results are written
    // as signed decimals, so S_FALSE shows as 1 and E_FAIL as -2147467259.
    HRESULT hr = windowless->CanWindowlessActivate();
    StandinLog(L"CanWindowlessActivate " + std::to_wstring(hr));
    BOOL noRedraw = FALSE;
    hr = windowless->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
    StandinLog(L"OnInPlaceActivateEx " + std::to_wstring(hr));
    if (FAILED(hr)) {
        windowless->Release();
        return hr;
    }
    m_inPlaceSite = windowless;
    m_active = true;
    HWND window = nullptr;
    windowless->GetWindow(&window);
    StandinLog(std::wstring(L"site window ") + (window ? L"set" : L"none"));
    return S_OK;
}

// Follows the classic sequence: announce the activation, get the parent window, read the
// placement, then create the child. The parent is required, while a failed GetWindowContext leaves
// the rectangle at zeros and the child without size.
HRESULT CStandinControl::ActivateWindowed(IOleClientSite* site)
{
    IOleInPlaceSite* inPlace = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) return E_NOINTERFACE;
    HRESULT hr = inPlace->OnInPlaceActivate();
    StandinLog(L"OnInPlaceActivate " + std::to_wstring(hr));
    HWND parent = nullptr;
    if (SUCCEEDED(hr)) hr = inPlace->GetWindow(&parent);
    if (FAILED(hr) || !parent) {
        inPlace->Release();
        return FAILED(hr) ? hr : E_FAIL;
    }
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT pos = {}, clip = {};
    OLEINPLACEFRAMEINFO info = {};
    // The caller states the structure's size before the call, as COM expects for
    // OLEINPLACEFRAMEINFO.
    info.cb = sizeof(info);
    if (SUCCEEDED(inPlace->GetWindowContext(&frame, &document, &pos, &clip, &info))) {
        HWND frameWindow = nullptr;
        // Frame and document arrive with references that belong to this method. Only the frame's
        // window handle is wanted, for the log, so both are released right away.
        if (frame) {
            frame->GetWindow(&frameWindow);
            frame->Release();
        }
        if (document) document->Release();
        // The table belongs to the container, which destroys it; the test
        // checks that it does.
        StandinLog(L"GetWindowContext " + RectText(pos) + (frameWindow ? L" frame" : L" noframe"));
        if (info.haccel) StandinLog(L"accel " + std::to_wstring(reinterpret_cast<UINT_PTR>(info.haccel)));
    }
    RegisterWindowClass();
    // The position is in the parent's client coordinates, and edges become a size: 10,20,110,70
    // gives a 100 by 50 child at 10,20. The last argument reaches WindowProc in WM_NCCREATE and
    // ties the window to this object.
    m_window = CreateWindowExW(0, kWindowClass, L"standin", WS_CHILD | WS_VISIBLE, pos.left, pos.top,
                               pos.right - pos.left, pos.bottom - pos.top, parent, nullptr, StandinModule(), this);
    m_inPlaceSite = inPlace;
    m_active = true;
    StandinLog(std::wstring(L"window ") + (m_window ? L"created" : L"failed"));
    return m_window ? S_OK : E_FAIL;
}

// The size is logged and not stored. The test's event fires even when no size was passed, and its
// answer decides between success and failure.
STDMETHODIMP CStandinControl::SetExtent(DWORD, SIZEL* psizel)
{
    if (psizel) StandinLog(L"SetExtent " + std::to_wstring(psizel->cx) + L"," + std::to_wstring(psizel->cy));
    return StandinFireOnCall(L"SetExtent") ? E_FAIL : S_OK;
}

STDMETHODIMP CStandinControl::GetMiscStatus(DWORD, DWORD* pdwStatus)
{
    if (!pdwStatus) return E_POINTER;
    // The windowless kind wants its site before it is initialised.
    *pdwStatus = m_kind == kWindowed ? 0 : OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

// Without a child window the caller gets null and E_FAIL, which is the answer for the windowless
// kind throughout its life.
STDMETHODIMP CStandinControl::GetWindow(HWND* phwnd)
{
    if (!phwnd) return E_POINTER;
    *phwnd = m_window;
    return m_window ? S_OK : E_FAIL;
}

STDMETHODIMP CStandinControl::InPlaceDeactivate()
{
    if (!m_active) return S_OK;
    // Cleared before the calls below, so a site that calls back into InPlaceDeactivate from its
    // notification returns at once.
    m_active = false;
    StandinLog(L"InPlaceDeactivate");
    // The child goes before the site hears of the deactivation, so the site's window no longer
    // contains it by then.
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_inPlaceSite) {
        m_inPlaceSite->OnInPlaceDeactivate();
        m_inPlaceSite->Release();
        m_inPlaceSite = nullptr;
    }
    return S_OK;
}

STDMETHODIMP CStandinControl::SetObjectRects(LPCRECT lprcPosRect, LPCRECT)
{
    if (!lprcPosRect) return E_POINTER;
    // Stored before the test's event fires, so the new placement stands even when the call is told
    // to fail. Both kinds store it, but only the windowed one has a window to move; the clip
    // rectangle is ignored.
    m_pos = *lprcPosRect;
    StandinLog(L"SetObjectRects " + RectText(m_pos));
    if (m_window)
        MoveWindow(m_window, m_pos.left, m_pos.top, m_pos.right - m_pos.left, m_pos.bottom - m_pos.top, TRUE);
    return StandinFireOnCall(L"SetObjectRects") ? E_FAIL : S_OK;
}

STDMETHODIMP CStandinControl::OnWindowMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT* plResult)
{
    if (plResult) *plResult = 0;
    // The cast to short keeps the sign, as captured mouse input can lie left of or above the
    // origin: a low word of 0xFFF6 is -10, not 65526.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    // The downcast holds because a windowless activation stored an IOleInPlaceSiteWindowless in
    // this member. It is null while inactive, hence the checks below.
    IOleInPlaceSiteWindowless* site = static_cast<IOleInPlaceSiteWindowless*>(m_inPlaceSite);
    switch (msg) {
    case WM_LBUTTONDOWN:
        StandinLog(L"message down " + std::to_wstring(x) + L"," + std::to_wstring(y));
        // Capture makes the host keep sending mouse messages here until the button is released,
        // even outside the box.
        if (site) site->SetCapture(TRUE);
        return S_OK;
    case WM_LBUTTONUP:
        StandinLog(L"message up " + std::to_wstring(x) + L"," + std::to_wstring(y));
        m_clicked = true;
        if (site) {
            site->SetCapture(FALSE);
            // There is no window of its own to invalidate, so the site is asked to repaint the
            // last placement; the Draw that follows shows the clicked color.
            site->InvalidateRect(&m_pos, FALSE);
        }
        return S_OK;
    case WM_KEYDOWN:
        StandinLog(L"message key");
        return S_OK;
    default:
        // S_FALSE tells the host that the message was not handled, so it can apply its default
        // treatment.
        return S_FALSE;
    }
}

STDMETHODIMP CStandinControl::Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL lprcBounds,
                                   LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
{
    if (!hdcDraw || !lprcBounds) return E_INVALIDARG;
    RECT rc = {lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
    // The box is drawn where the host last placed the object, so a draw
    // before any placement shows up as a mismatch in the log.
    StandinLog(L"Draw " + RectText(rc) + (EqualRect(&rc, &m_pos) ? L" placed" : L" unplaced"));
    HBRUSH brush = CreateSolidBrush(m_clicked ? kWindowlessClickedColor : kWindowlessColor);
    FillRect(hdcDraw, &rc, brush);
    DeleteObject(brush);
    return S_OK;
}

STDMETHODIMP CStandinControl::QueryHitPoint(DWORD, LPCRECT pRectBounds, POINT ptlLoc, LONG, DWORD* pHitResult)
{
    if (!pRectBounds || !pHitResult) return E_POINTER;
    // Only the left half of the box answers.
    RECT left = *pRectBounds;
    // For bounds from 10 to 110 the new right edge is 60. PtInRect excludes the right edge, so x =
    // 59 hits and x = 60 is outside.
    left.right = (left.left + left.right) / 2;
    *pHitResult = PtInRect(&left, ptlLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

STDMETHODIMP CStandinControl::GetClassID(CLSID* pClassID)
{
    return pClassID ? E_NOTIMPL : E_POINTER;
}

// The log line shows whether the host honored OLEMISC_SETCLIENTSITEFIRST, that is, called
// SetClientSite before this.
STDMETHODIMP CStandinControl::InitNew()
{
    StandinLog(std::wstring(L"InitNew ") + (m_clientSite ? L"with site" : L"without site"));
    return S_OK;
}

STDMETHODIMP CStandinControl::SetSite(IUnknown* pUnkSite)
{
    StandinLog(pUnkSite ? L"SetSite" : L"SetSite null");
    // Same order as in SetClientSite: reference the new site first, so passing the current one
    // again is harmless.
    if (pUnkSite) pUnkSite->AddRef();
    if (m_site) m_site->Release();
    m_site = pUnkSite;
    return S_OK;
}

STDMETHODIMP CStandinControl::GetSite(REFIID riid, void** ppvSite)
{
    if (!ppvSite) return E_POINTER;
    *ppvSite = nullptr;
    // QueryInterface on the site takes the reference that the caller must release.
    return m_site ? m_site->QueryInterface(riid, ppvSite) : E_FAIL;
}

LRESULT CALLBACK CStandinControl::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_NCCREATE has stored the pointer, so the cases below check it before use.
    CStandinControl* self = reinterpret_cast<CStandinControl*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE: {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        // Leaves the switch for DefWindowProcW, whose nonzero answer lets creation go on;
        // returning 0 here would cancel the window.
        break;
    }
    case WM_LBUTTONUP:
        if (self) {
            StandinLog(L"window click " + std::to_wstring(static_cast<short>(LOWORD(lParam))) + L"," +
                       std::to_wstring(static_cast<short>(HIWORD(lParam))));
            self->m_clicked = true;
            InvalidateRect(hWnd, nullptr, TRUE);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(hWnd, &ps);
        RECT rc;
        GetClientRect(hWnd, &rc);
        HBRUSH brush = CreateSolidBrush(self && self->m_clicked ? kWindowedClickedColor : kWindowedColor);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        EndPaint(hWnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

STDMETHODIMP CStandinControl::GetRunningClass(LPCLSID lpClsid)
{
    if (!lpClsid) return E_POINTER;
    *lpClsid = CLSID_NULL;
    return S_OK;
}

STDMETHODIMP CStandinControl::Run(LPBINDCTX)
{
    return S_OK;
}

STDMETHODIMP_(BOOL) CStandinControl::IsRunning()
{
    return TRUE;
}

// Only logs the request; no lock count is kept and IsRunning stays TRUE whatever the host does.
STDMETHODIMP CStandinControl::LockRunning(BOOL fLock, BOOL)
{
    StandinLog(std::wstring(L"LockRunning ") + (fLock ? L"1" : L"0"));
    return S_OK;
}

STDMETHODIMP CStandinControl::SetContainedObject(BOOL)
{
    return S_OK;
}
