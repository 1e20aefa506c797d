#pragma once
// The child window given to an ActiveX object that is not windowless. Its
// site owns it and destroys it (Detach, then delete) when the object leaves
// in-place activation or the site goes away.
#include "Core/WindowWnd.h"

namespace SkinUI {

class CActiveXCtrl;

class CActiveXWnd : public CWindowWnd {
public:
    CActiveXWnd() : m_pOwner(nullptr) {}

    // Records the site and creates the window (at 0,0 with no size) in the
    // parent window; the window's handle, or null.
    HWND Init(CActiveXCtrl* owner, HWND hWndParent);
    // Destroys the window and forgets the site.
    void Detach();

    const wchar_t* GetWindowClassName() const override { return L"ActiveXWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void DoVerb(LONG verb);

    CActiveXCtrl* m_pOwner;
};

} // namespace SkinUI
