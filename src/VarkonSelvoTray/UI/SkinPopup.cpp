/*
 * Runs a popup from the creation of its window to its own deletion. WM_CREATE binds the paint
 * manager to the window and builds the skin, and only a skin that fits reaches OnSkinBuilt. Later
 * messages pass down a chain that stops at the first taker. The final message unhooks the popup
 * and releases its controls before the object deletes itself, so a popup must be made with new.
 */
#include "SkinPopup.h"

#include "Core/DispatchGuard.h"
#include "Probe/SkinProbeSource.h"

#include <vector>

using namespace SkinUI;

CSkinPopup::CSkinPopup(const wchar_t* skinFile, CSkinProbeSource* probe) : m_pProbe(probe), m_skinFile(skinFile) {}

CUIString CSkinPopup::GetSkinFolder() { return CUIString(L"skin\\Pondra\\"); }

CUIString CSkinPopup::GetSkinFile() { return CUIString(m_skinFile); }

LRESULT CSkinPopup::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    bool handled = true;
    LRESULT result = 0;
    switch (uMsg) {
    case WM_CREATE: return OnCreate(uMsg, wParam, lParam, handled);
    case WM_KILLFOCUS: result = OnKillFocus(uMsg, wParam, lParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(uMsg, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(uMsg, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(uMsg, wParam, lParam, handled); break;
    default: handled = false; break;
    }
    // handled starts as true, so a handler that wants the message to go on must set it to false.
    if (handled) return result;
    if (Swallows(uMsg)) return 0;
    if (HandlePopupMessage(uMsg, wParam, lParam, result)) return result;
    {
        // The manager's handlers may close and destroy the window, and the
        // popup with it.
        CDispatchGuard guard(&m_manager);
        if (m_manager.MessageHandler(uMsg, wParam, lParam, result) || guard.ManagerGone()) return result;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CSkinPopup::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
    m_manager.Init(m_hWnd);
    std::vector<CControlUI*> found;
    if (!BuildPopupSkin(m_manager, Skin(), this, this, InitialSize(), found)) {
        m_bBroken = true;
        return 0;
    }
    OnSkinBuilt(found);
    return 0;
}

void CSkinPopup::ShowOverOwner(HWND hWnd)
{
    if (m_pProbe) m_pProbe->AddWindow(m_skinFile, hWnd, &m_manager);
    HWND top = hWnd;
    while (HWND owner = ::GetParent(top)) top = owner;
    ::ShowWindow(hWnd, SW_SHOW);
    // With the focus on the popup, Windows would draw the topmost owner's title bar as inactive;
    // WM_NCACTIVATE with TRUE has it drawn active.
    if (top != hWnd) ::SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
}

void CSkinPopup::OnFinalMessage(HWND hWnd)
{
    if (m_pProbe) m_pProbe->RemoveWindow(hWnd);
    m_manager.RemoveNotifier(this);
    m_manager.ReleaseControl(m_manager.GetRoot());
    OnWindowGone();
    delete this;
}
