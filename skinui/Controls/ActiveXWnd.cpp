/*
 * Provides the child window that a windowed object lives in, turning focus and mouse activation
 * into OLE verbs on that object. Messages reach the object through the site and its owning
 * control, either of which may be gone. The window deletes itself after its final message, so it
 * must be created with new.
 */
#include "Controls/ActiveXWnd.h"

#include "Controls/ActiveXCtrl.h"
#include "Controls/ActiveXUI.h"

namespace SkinUI {

HWND CActiveXWnd::Init(CActiveXCtrl* owner, HWND hWndParent)
{
    m_pOwner = owner;
    // The window starts with no size; the control's SetPos later moves it into place.
    return Create(hWndParent, L"UIActiveX", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                  0);
}

void CActiveXWnd::Detach()
{
    // Clearing the owner first keeps OnFinalMessage from calling back into a site that has already
    // let go.
    m_pOwner = nullptr;
    // Without a window here its final message is on its way already.
    if (HasWindow()) ::DestroyWindow(m_hWnd);
}

void CActiveXWnd::OnFinalMessage(HWND)
{
    if (m_pOwner) m_pOwner->ChildWindowGone(this);
    delete this;
}

void CActiveXWnd::DoVerb(LONG verb)
{
    if (!m_pOwner || !m_pOwner->GetOwner()) return;
    CActiveXUI* control = m_pOwner->GetOwner();
    IOleObject* object = nullptr;
    // On success GetControl hands over a reference, released at the end, which keeps the object
    // alive through the verb.
    if (FAILED(control->GetControl(IID_IOleObject, reinterpret_cast<void**>(&object))) || !object) return;
    IOleClientSite* site = nullptr;
    m_pOwner->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&site));
    const RECT rc = control->GetPos();
    object->DoVerb(verb, nullptr, site, 0, m_hWnd, &rc);
    if (site) site->Release();
    object->Release();
}

LRESULT CActiveXWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_SETFOCUS:
        if (m_pOwner) {
            m_pOwner->SetFocused(true);
            // An object that is already UI active is not activated again.
            if (!m_pOwner->IsUIActive()) DoVerb(OLEIVERB_UIACTIVATE);
        }
        break;
    case WM_KILLFOCUS:
        if (m_pOwner) m_pOwner->SetFocused(false);
        break;
    case WM_ERASEBKGND:
        // A nonzero result tells Windows the background needs no erasing.
        if (m_pOwner && m_pOwner->HasViewObject()) return 1;
        break;
    case WM_PAINT: {
        // The empty paint pair validates the update region; without it Windows would keep sending
        // WM_PAINT.
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE: {
        IOleObject* object = nullptr;
        CActiveXUI* control = m_pOwner ? m_pOwner->GetOwner() : nullptr;
        if (control && SUCCEEDED(control->GetControl(IID_IOleObject, reinterpret_cast<void**>(&object))) && object) {
            DWORD status = 0;
            object->GetMiscStatus(DVASPECT_CONTENT, &status);
            object->Release();
            // Objects that refuse UI activation skip both the verb and the default handling.
            if (!(status & OLEMISC_NOUIACTIVATE)) {
                if (!m_pOwner->IsInPlaceActive()) DoVerb(OLEIVERB_INPLACEACTIVATE);
                break;
            }
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        return 0;
    default:
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

} // namespace SkinUI
