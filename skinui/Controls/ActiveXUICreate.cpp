// CActiveXUI: creating the object and routing window messages to a
// windowless one.
#include "Controls/ActiveXUI.h"

#include "Controls/ActiveXCtrl.h"
#include "Controls/InputMessages.h"
#include "Core/DispatchGuard.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {

typedef HRESULT(STDAPICALLTYPE* DllGetClassObjectFn)(REFCLSID, REFIID, LPVOID*);

// The object made through a module's own class factory, or null.
IUnknown* CreateFromModule(const wchar_t* module, const CLSID& clsid)
{
    HMODULE library = ::LoadLibraryW(module);
    if (!library) return nullptr;
    // The module stays loaded: its objects may live as long as the process.
    DllGetClassObjectFn getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(reinterpret_cast<void*>(::GetProcAddress(library, "DllGetClassObject")));
    if (!getClassObject) return nullptr;
    IClassFactory* factory = nullptr;
    if (FAILED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) || !factory)
        return nullptr;
    IUnknown* object = nullptr;
    if (FAILED(factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(&object)))) object = nullptr;
    factory->Release();
    return object;
}

} // namespace

// A "showactivex" handler may destroy this control: then false comes back at
// once, and callers that go on must watch the control with a guard of their
// own.
bool CActiveXUI::DoCreateControl()
{
    // A control that ended makes nothing more.
    if (IsDestroyed()) return false;
    ReleaseControl();
    m_bCreated = true;

    IUnknown* created = nullptr;
    if (!m_sModuleName.IsEmpty()) created = CreateFromModule(m_sModuleName.GetData(), m_clsid);
    if (!created &&
        FAILED(::CoCreateInstance(m_clsid, nullptr, CLSCTX_ALL, IID_IOleControl, reinterpret_cast<void**>(&created))))
        return false;
    if (!created) return false;
    const HRESULT hrObject = created->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_pUnk));
    created->Release();
    if (FAILED(hrObject) || !m_pUnk) {
        m_pUnk = nullptr;
        return false;
    }

    m_pControl = new CActiveXCtrl(this);
    DWORD status = 0;
    m_pUnk->GetMiscStatus(DVASPECT_CONTENT, &status);
    IOleClientSite* clientSite = nullptr;
    m_pControl->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&clientSite));
    if (status & OLEMISC_SETCLIENTSITEFIRST) m_pUnk->SetClientSite(clientSite);

    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(m_pUnk->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))) && persist) {
        const HRESULT hrInit = persist->InitNew();
        persist->Release();
        if (FAILED(hrInit)) {
            if (clientSite) clientSite->Release();
            return false;
        }
    }
    if (!(status & OLEMISC_SETCLIENTSITEFIRST)) m_pUnk->SetClientSite(clientSite);

    const bool hasView = m_pControl->QueryViewObject(m_pUnk);
    m_pUnk->SetHostNames(L"UIActiveX", nullptr);

    if (m_pManager) {
        // The handler may destroy this control (and its window).
        CDispatchGuard guard(m_pManager, this);
        m_pManager->SendNotify(this, L"showactivex", 0, 0, false);
        if (guard.AnyGone()) {
            if (clientSite) clientSite->Release();
            return false;
        }
    }

    bool ok = false;
    if (!(status & OLEMISC_INVISIBLEATRUNTIME)) {
        HWND window = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
        const HRESULT hrVerb = m_pUnk->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0, window, &m_rcItem);
        ok = SUCCEEDED(hrVerb);
    } else {
        ok = hasView;
    }
    if (clientSite) clientSite->Release();

    IObjectWithSite* withSite = nullptr;
    if (m_pUnk && SUCCEEDED(m_pUnk->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&withSite))) &&
        withSite) {
        withSite->SetSite(static_cast<IOleClientSite*>(m_pControl));
        withSite->Release();
    }
    return ok;
}

LRESULT CActiveXUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    if (!m_pControl || !m_pControl->IsInPlaceActive() || !m_pControl->IsWindowless()) return 0;
    bool handledValue = true;
    if (IsMouseMessage(uMsg) || uMsg == WM_SETCURSOR) {
        if (IsMouseMessage(uMsg) && !IsMouseEnabled()) return 0;
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (uMsg == WM_MOUSEWHEEL && m_pManager) ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
        if (uMsg == WM_SETCURSOR) {
            ::GetCursorPos(&pt);
            if (m_pManager) ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
            handledValue = false;
        }
        if (!m_pControl->HitTest(m_rcItem, pt)) return 0;
    } else if (IsKeyMessage(uMsg)) {
        if (!IsFocused()) return 0;
    } else if (uMsg == WM_HELP || uMsg == WM_CONTEXTMENU) {
        handledValue = false;
    } else {
        return 0;
    }
    // The object may call back into its site and release this control.
    CActiveXCtrl* site = m_pControl;
    site->AddRef();
    LRESULT result = 0;
    const HRESULT hr = site->OnWindowMessage(uMsg, wParam, lParam, &result);
    site->Release();
    if (hr == S_OK) handled = handledValue;
    return result;
}

} // namespace SkinUI
