#include "Core/WindowWnd.h"

#include "Core/DispatchGuard.h"
#include "Core/DispatchScope.h"
#include "Core/PaintManagerUI.h"

namespace SkinUI {

namespace {
// The window property that holds the object of a superclassed or subclassed
// window (their user data belongs to the system class).
const wchar_t kObjectProperty[] = L"WndX";
} // namespace

CWindowWnd::CWindowWnd() : m_hWnd(nullptr), m_OldWndProc(::DefWindowProcW), m_bSubclassed(false) {}

CWindowWnd::~CWindowWnd()
{
    // Deleted by its owner while its final message waited: it never comes.
    if (m_bFinalMessageWaits) CDispatchScope::Withdraw(this);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

HWND CWindowWnd::Create(HWND hwndParent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y, int cx,
                        int cy, HMENU)
{
    if (GetSuperClassName() ? !RegisterSuperclass() : !RegisterWindowClass()) return nullptr;
    // The window's first message stores its handle here. A creation that
    // fails may have given the window its last message already; the final
    // one, where a window that owns itself deletes itself, waits while this
    // call holds the object, and nothing of it is touched after.
    CDispatchScope creating(this);
    return ::CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, hwndParent, nullptr,
                             CPaintManagerUI::GetInstance(), this);
}

bool CWindowWnd::RegisterWindowClass()
{
    WNDCLASSW wc = {};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = StaticWindowProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
        !::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc))
        return false;
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = StaticControlProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LRESULT CWindowWnd::FinalMessage(CWindowWnd* wnd, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = ::CallWindowProcW(wnd->m_OldWndProc, hWnd, uMsg, wParam, lParam);
    if (wnd->m_bSubclassed) wnd->Unsubclass();
    // The window's paint managers dispatch nothing more. The final message,
    // where a window that owns itself deletes itself (its paint manager and
    // tree with it), waits while code further down the stack may still hold
    // them (DispatchScope.h); until then the object keeps the handle such
    // code read, and HasWindow says that the window has gone.
    wnd->m_nRetired = CPaintManagerUI::RetireManagersOf(hWnd, wnd->m_aRetired, kMaxRetired);
    wnd->m_bFinalMessageWaits = true;
    CDispatchScope::DeferUntil(&CWindowWnd::FinalMessageMayCome, &CWindowWnd::RunFinalMessage, wnd, hWnd);
    return result;
}

bool CWindowWnd::FinalMessageMayCome(void* wnd, void* hWnd)
{
    const CWindowWnd* window = static_cast<const CWindowWnd*>(wnd);
    if (CDispatchScope::Holds(hWnd) || CDispatchScope::Holds(wnd) || window->m_nRetired > kMaxRetired) return false;
    for (int i = 0; i < window->m_nRetired; ++i)
        if (CDispatchGuard::Watches(window->m_aRetired[i])) return false;
    return true;
}

void CWindowWnd::RunFinalMessage(void* wnd, void* hWnd)
{
    CWindowWnd* window = static_cast<CWindowWnd*>(wnd);
    window->m_hWnd = nullptr;
    window->m_bFinalMessageWaits = false;
    window->m_nRetired = 0;
    window->OnFinalMessage(static_cast<HWND>(hWnd));
}

LRESULT CWindowWnd::RouteMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool inProperty)
{
    // Where the window enters the toolkit: its handlers may destroy what
    // the stack holds, the window among it (DispatchScope.h).
    CDispatchScope scope(hWnd);
    CWindowWnd* wnd = nullptr;
    if (uMsg == WM_NCCREATE) {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        wnd = static_cast<CWindowWnd*>(cs->lpCreateParams);
        if (wnd) {
            wnd->m_hWnd = hWnd;
            if (inProperty)
                ::SetPropW(hWnd, kObjectProperty, wnd);
            else
                ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(wnd));
        }
    } else {
        wnd = inProperty ? static_cast<CWindowWnd*>(::GetPropW(hWnd, kObjectProperty))
                         : reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (uMsg == WM_NCDESTROY && wnd) {
            if (inProperty)
                ::RemovePropW(hWnd, kObjectProperty);
            else
                ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
            return FinalMessage(wnd, hWnd, uMsg, wParam, lParam);
        }
    }
    return wnd ? wnd->HandleMessage(uMsg, wParam, lParam) : ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::StaticWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteMessage(hWnd, uMsg, wParam, lParam, false);
}

LRESULT CALLBACK CWindowWnd::StaticControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RouteMessage(hWnd, uMsg, wParam, lParam, true);
}

HWND CWindowWnd::Subclass(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd) || HasWindow()) return nullptr;
    // The property goes first: the new procedure may run at once.
    ::SetPropW(hWnd, kObjectProperty, this);
    m_OldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticControlProc)));
    if (!m_OldWndProc) {
        ::RemovePropW(hWnd, kObjectProperty);
        m_OldWndProc = ::DefWindowProcW;
        return nullptr;
    }
    m_bSubclassed = true;
    m_hWnd = hWnd;
    return m_hWnd;
}

void CWindowWnd::Unsubclass()
{
    if (!m_hWnd || !::IsWindow(m_hWnd) || !m_bSubclassed) return;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
    m_OldWndProc = ::DefWindowProcW;
    m_bSubclassed = false;
}

void CWindowWnd::CenterWindow()
{
    if (!HasWindow()) return;
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    RECT rcWork;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    RECT rcCenter = rcWork;
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) ::GetWindowRect(owner, &rcCenter);

    const int width = rcWindow.right - rcWindow.left;
    const int height = rcWindow.bottom - rcWindow.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - width / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - height / 2;
    if (x < rcWork.left)
        x = rcWork.left;
    else if (x + width > rcWork.right)
        x = rcWork.right - width;
    if (y < rcWork.top)
        y = rcWork.top;
    else if (y + height > rcWork.bottom)
        y = rcWork.bottom - height;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace SkinUI
