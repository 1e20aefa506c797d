#pragma once
// The child window given to an ActiveX object that is not windowless. Its
// site destroys it (Detach) when the object leaves in-place activation or
// the site goes away; the object deletes itself at its final message, which
// waits while the stack holds it (DispatchScope.h), and tells the site
// when the window went by other means (its parent's end).
#include "Core/WindowWnd.h"

namespace SkinUI {

class CActiveXCtrl;

class CActiveXWnd : public CWindowWnd {
public:
    CActiveXWnd() : m_pOwner(nullptr) {}

    // Records the site and creates the window (at 0,0 with no size) in the
    // parent window; the window's handle, or null.
    HWND Init(CActiveXCtrl* owner, HWND hWndParent);
    // Forgets the site and destroys the window.
    void Detach();

    const wchar_t* GetWindowClassName() const override { return L"ActiveXWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void DoVerb(LONG verb);

    CActiveXCtrl* m_pOwner;
};

} // namespace SkinUI
