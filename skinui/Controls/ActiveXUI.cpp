// CActiveXUI: attributes, the class identifier, layout, visibility, painting
// and releasing the object.
#include "Controls/ActiveXUI.h"

#include "Utils/UINameCompare.h"

#include <string.h>
#include <wchar.h>

#include "Controls/ActiveXCtrl.h"
#include "Controls/HostedObjectUnits.h"
#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

const int kMaxClassText = 99;

void ReleaseObject(void* object, void*) { static_cast<IOleObject*>(object)->Release(); }
void ReleaseSite(void* site, void*) { static_cast<CActiveXCtrl*>(site)->Release(); }

} // namespace

CActiveXUI::CActiveXUI()
    : m_clsid(GUID_NULL), m_bCreated(false), m_bDelayCreate(true), m_pUnk(nullptr), m_pControl(nullptr),
      m_hwndHost(nullptr), m_bLetGo(false), m_bFilterRegistered(false), m_rcObject{0, 0, 0, 0}
{
}

CActiveXUI::~CActiveXUI() { TeardownBeforeDelete(); }

void CActiveXUI::Teardown()
{
    CActiveXUI::ReleaseControl();
    CControlUI::Teardown();
}

CControlUI* CActiveXUI::CreateControl()
{
    return new CActiveXUI;
}

void* CActiveXUI::GetInterface(const wchar_t* name)
{
    if (name && (Is(name, L"ActiveX") || Is(name, L"Control"))) return static_cast<CActiveXUI*>(this);
    return nullptr;
}

void CActiveXUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Is(name, L"clsid"))
        CreateControl(value);
    else if (Is(name, L"modulename"))
        SetModuleName(value);
    else if (Is(name, L"delaycreate"))
        SetDelayCreate(value && Is(value, L"true"));
    else
        CControlUI::SetAttribute(name, value);
}

bool CActiveXUI::CreateControl(const wchar_t* clsidOrProgId)
{
    if (!clsidOrProgId) return false;
    wchar_t text[kMaxClassText + 1] = {};
    wcsncpy(text, clsidOrProgId, kMaxClassText);
    CLSID clsid = GUID_NULL;
    if (text[0] == L'{')
        CLSIDFromString(text, &clsid);
    else
        CLSIDFromProgID(text, &clsid);
    return CreateControl(clsid);
}

bool CActiveXUI::CreateControl(const CLSID& clsid)
{
    if (IsEqualCLSID(clsid, GUID_NULL)) return false;
    m_bCreated = false;
    m_clsid = clsid;
    if (!m_bDelayCreate) DoCreateControl();
    return true;
}

void CActiveXUI::SetDelayCreate(bool delay)
{
    if (m_bDelayCreate == delay) return;
    m_bDelayCreate = delay;
    if (!delay && !m_bCreated && !IsEqualCLSID(m_clsid, GUID_NULL)) DoCreateControl();
}

HRESULT CActiveXUI::GetControl(const IID& iid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!m_pUnk) return E_PENDING;
    return m_pUnk->QueryInterface(iid, ppv);
}

void CActiveXUI::RegisterMessageFilter()
{
    if (m_bFilterRegistered || !m_pManager || IsDestroyed()) return;
    m_pManager->AddMessageFilter(this);
    m_bFilterRegistered = true;
}

void CActiveXUI::UpdateObjectRects()
{
    if (!m_pControl) return;
    RECT rc = m_rcItem;
    if (!m_pControl->IsWindowless()) OffsetRect(&rc, -rc.left, -rc.top);
    if (EqualRect(&rc, &m_rcObject)) return;
    if (m_pControl->SetObjectRects(rc, rc)) m_rcObject = rc;
}

void CActiveXUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    // The object is given its place by calls it may answer with an event,
    // whose handler may destroy this control (and its window): then the
    // placing ends; what was read stays until the control is freed
    // (DispatchScope.h).
    if (IsDestroyed()) return;
    CDispatchGuard guard(m_pManager, this);
    if (!m_bCreated) {
        // The "showactivex" handler may destroy this control (and its window).
        DoCreateControl();
        if (guard.AnyGone()) return;
    }
    if (!m_pUnk || !m_pControl) return;

    HDC screen = ::GetDC(nullptr);
    SIZEL extent = {MulDiv(m_rcItem.right - m_rcItem.left, kHimetricPerInch, GetDeviceCaps(screen, LOGPIXELSX)),
                    MulDiv(m_rcItem.bottom - m_rcItem.top, kHimetricPerInch, GetDeviceCaps(screen, LOGPIXELSY))};
    ::ReleaseDC(nullptr, screen);
    m_pUnk->SetExtent(DVASPECT_CONTENT, &extent);
    if (guard.AnyGone() || !m_pControl) return;
    m_rcObject = RECT{0, 0, 0, 0};
    UpdateObjectRects();
    if (guard.AnyGone() || !m_pControl) return;
    if (!m_pControl->IsWindowless() && m_hwndHost)
        ::MoveWindow(m_hwndHost, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left,
                     m_rcItem.bottom - m_rcItem.top, TRUE);
}

void CActiveXUI::SetVisible(bool visible)
{
    CControlUI::SetVisible(visible);
    if (m_hwndHost && m_pControl && !m_pControl->IsWindowless())
        ::ShowWindow(m_hwndHost, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CActiveXUI::SetInternVisible(bool visible)
{
    m_bInternVisible = visible;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (m_hwndHost && m_pControl && !m_pControl->IsWindowless())
        ::ShowWindow(m_hwndHost, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CActiveXUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT paint;
    if (!IntersectRect(&paint, &rcPaint, &m_rcItem)) return;
    if (!m_pControl || !m_pControl->IsWindowless() || !m_pControl->HasViewObject()) return;
    // An object that has not had this rectangle yet would draw itself where
    // it was before. Taking it, it may answer with an event whose handler
    // destroys this control: nothing is drawn then.
    CDispatchGuard guard(m_pManager, this);
    UpdateObjectRects();
    if (guard.AnyGone() || !m_pControl) return;
    m_pControl->DrawContent(hDC, m_rcItem);
}

bool CActiveXUI::ReleaseControl()
{
    // The object and the site may be at work further down the stack (a call
    // of theirs may be what ended this control): the references this
    // control holds go when nothing holds them (DispatchScope.h). A control
    // that ended keeps naming them for such a frame; a live one that lets
    // them go (to make another) has none from now on.
    const bool keep = IsDestroyed();
    // Once only for a control that ended: what it still names is let go.
    if (keep && m_bLetGo) return false;
    m_bLetGo = keep;
    if (m_pUnk) {
        IObjectWithSite* withSite = nullptr;
        if (SUCCEEDED(m_pUnk->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&withSite))) &&
            withSite) {
            withSite->SetSite(nullptr);
            withSite->Release();
        }
        m_pUnk->Close(OLECLOSE_NOSAVE);
        m_pUnk->SetClientSite(nullptr);
        CDispatchScope::Defer(&ReleaseObject, m_pUnk);
        if (!keep) m_pUnk = nullptr;
    }
    if (m_pControl) {
        m_pControl->SetOwner(nullptr);
        CDispatchScope::Defer(&ReleaseSite, m_pControl);
        if (!keep) m_pControl = nullptr;
    }
    if (!keep) m_hwndHost = nullptr;
    m_rcObject = RECT{0, 0, 0, 0};
    const bool wasRegistered = m_bFilterRegistered;
    m_bFilterRegistered = false;
    return wasRegistered && m_pManager && m_pManager->RemoveMessageFilter(this);
}

void CActiveXUI::LeaveManager(CPaintManagerUI* manager)
{
    if (m_bFilterRegistered) manager->RemoveMessageFilter(this);
    m_bFilterRegistered = false;
    CControlUI::LeaveManager(manager);
}

} // namespace SkinUI
