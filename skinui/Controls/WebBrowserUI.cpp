// CWebBrowserUI: creation and release, navigation, connecting the event
// sink and the document's UI handler, and the keyboard accelerators.
#include "Controls/WebBrowserUI.h"

#include "Utils/UINameCompare.h"

#include <string.h>

#include "Core/DispatchScope.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

void ReleaseUnknown(void* object, void*) { static_cast<IUnknown*>(object)->Release(); }

// The standard WebBrowser class.
const CLSID kWebBrowserClsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID kCustomDocIid = {0x3050F3F0, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

} // namespace

CWebBrowserUI::CWebBrowserUI()
    : m_pWebBrowser2(nullptr), m_pCallbacks(new CWebBrowserCallbacks(this)), m_dwCookie(0), m_bAutoNavi(false),
      m_pWebBrowserEventHandler(nullptr), m_pHandledDoc(nullptr)
{
    m_clsid = kWebBrowserClsid;
}

CWebBrowserUI::~CWebBrowserUI() { TeardownBeforeDelete(); }

void CWebBrowserUI::Teardown()
{
    // The browser and its documents may go on calling, and release their
    // references, after this control has gone; from here on the callbacks
    // answer without it (also to what the release below may call). This
    // control's own reference goes like the browser's (DispatchScope.h).
    m_pCallbacks->Detach();
    CWebBrowserUI::ReleaseControl();
    CDispatchScope::Defer(&ReleaseUnknown, static_cast<IDispatch*>(m_pCallbacks));
    CActiveXUI::Teardown();
}

void CWebBrowserUI::LeaveManager(CPaintManagerUI* manager)
{
    manager->RemoveTranslateAccelerator(this);
    CActiveXUI::LeaveManager(manager);
}

CControlUI* CWebBrowserUI::CreateControl()
{
    return new CWebBrowserUI;
}

void* CWebBrowserUI::GetInterface(const wchar_t* name)
{
    if (name && Is(name, L"WebBrowser")) return static_cast<CWebBrowserUI*>(this);
    return CActiveXUI::GetInterface(name);
}

void CWebBrowserUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (Is(name, L"homepage"))
        SetHomePage(value);
    else if (Is(name, L"autonavi"))
        SetAutoNavigation(value && Is(value, L"true"));
    else
        CActiveXUI::SetAttribute(name, value);
}

bool CWebBrowserUI::DoCreateControl()
{
    if (!CActiveXUI::DoCreateControl()) return false;
    // The "showactivex" handler may have ended it, and created it again.
    if (IsDestroyed()) return false;
    if (m_pManager) m_pManager->AddTranslateAccelerator(this);
    GetControl(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pWebBrowser2));
    if (m_bAutoNavi && !m_sHomePage.IsEmpty()) Navigate2(m_sHomePage.GetData());
    RegisterEventHandler(true);
    return true;
}

bool CWebBrowserUI::ReleaseControl()
{
    // Once only for a control that ended (CActiveXUI::ReleaseControl).
    if (IsDestroyed() && m_bLetGo) return false;
    m_bCreated = false;
    if (m_pManager) m_pManager->RemoveTranslateAccelerator(this);
    RegisterEventHandler(false);
    RemoveUIHandler();
    // The browser object goes with the host's object, so a second creation
    // never leaves the first browser alive (or its site pointing here). It
    // may be at work further down the stack: its reference goes through the
    // deferral, and a control that ended keeps naming it.
    if (m_pWebBrowser2) {
        CDispatchScope::Defer(&ReleaseUnknown, m_pWebBrowser2);
        if (!IsDestroyed()) m_pWebBrowser2 = nullptr;
    }
    return CActiveXUI::ReleaseControl();
}

void CWebBrowserUI::Navigate2(const wchar_t* url)
{
    if (!url || !m_pWebBrowser2 || IsDestroyed()) return;
    VARIANT target;
    VariantInit(&target);
    V_VT(&target) = VT_BSTR;
    V_BSTR(&target) = SysAllocString(url);
    m_pWebBrowser2->Navigate2(&target, nullptr, nullptr, nullptr, nullptr);
    VariantClear(&target);
}

HRESULT CWebBrowserUI::RegisterEventHandler(bool advise)
{
    IWebBrowser2* browser = nullptr;
    HRESULT hr = GetControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    if (hr == E_PENDING) return hr;
    if (FAILED(hr) || !browser) return hr;
    IConnectionPointContainer* container = nullptr;
    hr = browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    browser->Release();
    if (FAILED(hr) || !container) return hr;
    IConnectionPoint* point = nullptr;
    hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
    container->Release();
    if (FAILED(hr) || !point) return hr;
    if (advise) {
        hr = point->Advise(static_cast<IDispatch*>(m_pCallbacks), &m_dwCookie);
    } else if (m_dwCookie) {
        hr = point->Unadvise(m_dwCookie);
        m_dwCookie = 0;
    }
    point->Release();
    return hr;
}

void CWebBrowserUI::InstallUIHandler()
{
    if (!m_pWebBrowser2 || IsDestroyed()) return;
    IDispatch* document = nullptr;
    // Without an HTML engine there is no document: get_Document answers
    // S_FALSE and null.
    if (FAILED(m_pWebBrowser2->get_Document(&document)) || !document) return;
    ICustomDoc* custom = nullptr;
    if (SUCCEEDED(document->QueryInterface(kCustomDocIid, reinterpret_cast<void**>(&custom))) && custom) {
        // A new document replaces the one handled before.
        RemoveUIHandler();
        if (SUCCEEDED(custom->SetUIHandler(static_cast<IDocHostUIHandler*>(m_pCallbacks))))
            m_pHandledDoc = custom;
        else
            custom->Release();
    }
    document->Release();
}

void CWebBrowserUI::RemoveUIHandler()
{
    if (!m_pHandledDoc) return;
    ICustomDoc* custom = m_pHandledDoc;
    m_pHandledDoc = nullptr;
    custom->SetUIHandler(nullptr);
    // The document may be the caller further down the stack.
    CDispatchScope::Defer(&ReleaseUnknown, custom);
}

LRESULT CWebBrowserUI::TranslateAccelerator(MSG* pMsg)
{
    if (!pMsg || pMsg->message < WM_KEYDOWN || pMsg->message > 0x108) return S_FALSE;
    if (!m_pWebBrowser2 || IsDestroyed()) return E_NOTIMPL;
    // Only keys meant for the browser: the focus is in its window.
    HWND focus = ::GetFocus();
    HWND host = m_hwndHost;
    if (!host || (focus != host && !::IsChild(host, focus))) return S_FALSE;
    IOleInPlaceActiveObject* active = nullptr;
    if (FAILED(m_pWebBrowser2->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))) ||
        !active)
        return S_FALSE;
    const HRESULT hr = active->TranslateAccelerator(pMsg);
    active->Release();
    return hr;
}

} // namespace SkinUI
