#pragma once
// The native edit window of a CEditUI: a superclass of the system "Edit"
// class laid over the edit's text rectangle while the edit is typed in. It
// reports text changes, Enter and the other keys to its owner, colours
// itself from the owner's settings and closes itself when it loses the
// keyboard focus.
//
// Lifetime: the window owns this object, which deletes itself after the
// window's last message. The owner and the window know each other while the
// window is open; whichever goes first tells the other (an owner destroyed
// while its window is open destroys the window first, and a closing window
// lets go of its owner at once), so neither ever touches the other after it
// is gone. A notification sent from here may destroy the owner, its window,
// or this window; the object stays valid until the thread's message loop
// gets to its final message (DispatchScope.h).
#include "Core/WindowWnd.h"

namespace SkinUI {

class CEditUI;

class CEditWnd : public CWindowWnd {
public:
    CEditWnd();
    ~CEditWnd() override;

    // Creates the window over the owner's text rectangle, gives it the
    // owner's font, limits, text and styles, shows it and focuses it.
    // False, with nothing created, when the window cannot be made.
    bool Init(CEditUI* owner);
    // The owner's position less its text padding, cut to the font's height
    // and centred vertically when it is taller.
    RECT CalcEditRect() const;
    // Equal left and right margins that centre a text of the owner's length
    // drawn with characters `charWidth` wide (-1: the font's average width).
    void CenterTextMargins(int charWidth);
    CEditUI* GetOwner() const { return m_pOwner; }

    const wchar_t* GetWindowClassName() const override { return L"EditWnd"; }
    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    friend class CEditUI;

    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditChanged();
    LRESULT OnCtlColor(HDC hDC);
    void OnKey(UINT uMsg, WPARAM wParam);
    // The owner goes away; the window no longer refers to it.
    void DetachOwner() { m_pOwner = nullptr; }

    CEditUI* m_pOwner;
    HBRUSH m_hBkBrush;
    RECT m_rcWindow;
    SIZE m_szInner;
    bool m_bInit;
};

} // namespace SkinUI
