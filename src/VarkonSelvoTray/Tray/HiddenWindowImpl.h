#pragma once
// A window that is never shown and exists only to receive messages: one
// window class per process, registered on first use, whose window procedure
// hands every message to the object's message map. A class derives from it
// and implements ProcessWindowMessage.
//
// The window belongs to the thread that called Create: its messages are
// dispatched only while that thread runs a message loop, and only that
// thread can destroy it.
#include <windows.h>

class CHiddenWindowImpl {
public:
    CHiddenWindowImpl();
    // Destroys the window when it still exists, without calling the message
    // map (a derived class destroys it in its own destructor when its
    // WM_DESTROY handling matters).
    virtual ~CHiddenWindowImpl();

    CHiddenWindowImpl(const CHiddenWindowImpl&) = delete;
    CHiddenWindowImpl& operator=(const CHiddenWindowImpl&) = delete;

    // A WS_POPUP window with no parent, no title and the default position and
    // size; returns it, or null when it could not be created.
    HWND Create();
    BOOL DestroyWindow();
    BOOL IsWindow() const;
    HWND GetHwnd() const { return m_hWnd; }

    // The name of the window class, "ATL:" followed by the address of the
    // class record; empty before the class was registered.
    static const wchar_t* GetWndClassName();

protected:
    // The message map. Returns TRUE when the message was handled and then
    // stores its result; unhandled messages go to DefWindowProcW. Only map
    // id 0 is used.
    virtual BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                      DWORD mapId) = 0;
    // Called with the last message of the window (WM_NCDESTROY), after the
    // handle was forgotten.
    virtual void OnFinalMessage(HWND hwnd);

    HWND m_hWnd;

private:
    static ATOM RegisterClassOnce();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};
