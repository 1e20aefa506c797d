#pragma once
// Binds an object to a Win32 window: registers the window class (or a
// superclass of a system class), creates the window with the object as its
// creation parameter and routes every message to HandleMessage. The object
// outlives its window; OnFinalMessage tells it that the window is gone, once
// nothing on the thread's stack holds it any more (DispatchScope.h), so a
// window that owns itself may delete itself there.
#include <windows.h>

namespace SkinUI {

class CPaintManagerUI;

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    virtual const wchar_t* GetWindowClassName() const = 0;
    // A system class to superclass (its procedure handles what this object
    // leaves alone); null for a class of our own.
    virtual const wchar_t* GetSuperClassName() const { return nullptr; }
    virtual UINT GetClassStyle() const { return 0; }
    // Default: the previous window procedure.
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // After the window's last message; a window that owns itself deletes
    // itself here.
    virtual void OnFinalMessage(HWND hWnd) {}

    // The window's handle; one whose window has been destroyed keeps it
    // until its final message (DispatchScope.h), and HasWindow says no.
    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The window was made and has not been destroyed.
    bool HasWindow() const { return m_hWnd && !m_bFinalMessageWaits; }

    // The menu argument is not used: the window gets no menu or child id.
    // Null when the window could not be made, or its creation failed (the
    // object then gets its final message later, like any window's).
    HWND Create(HWND hwndParent, const wchar_t* name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = nullptr);
    // Routes an existing window's messages through this object.
    HWND Subclass(HWND hWnd);
    // Puts the previous window procedure back.
    void Unsubclass();
    // Centres the window on its owner (or the work area), inside the work area.
    void CenterWindow();

protected:
    // The window is gone and its final message is still to come.
    bool FinalMessageWaits() const { return m_bFinalMessageWaits; }
    bool RegisterWindowClass();
    bool RegisterSuperclass();
    static LRESULT CALLBACK StaticWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    WNDPROC m_OldWndProc;
    bool m_bSubclassed;

private:
    // The object lives in the window's user data (own classes) or in a window
    // property (superclassed and subclassed windows).
    static LRESULT RouteMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool inProperty);
    static LRESULT FinalMessage(CWindowWnd* wnd, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static bool FinalMessageMayCome(void* wnd, void* hWnd);
    static void RunFinalMessage(void* wnd, void* hWnd);

    // The window is gone and its final message waits (DispatchScope.h) for
    // the dispatches that may hold its paint managers.
    static const int kMaxRetired = 4;
    bool m_bFinalMessageWaits = false;
    CPaintManagerUI* m_aRetired[kMaxRetired] = {};
    int m_nRetired = 0;
};

} // namespace SkinUI
