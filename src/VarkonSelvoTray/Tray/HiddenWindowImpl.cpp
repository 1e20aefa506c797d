/*
 * Runs a message-only style of window for a C++ object: the first Create registers one shared
 * window class, and each window then carries a pointer to its object. That pointer travels through
 * the creation parameter into the window's user data during WM_NCCREATE, and WindowProc reads it
 * back for later messages. Messages go to the object's map first and to DefWindowProcW when it
 * declines them. The link is cut at WM_NCDESTROY or by the destructor, whichever comes first.
 */
#include "HiddenWindowImpl.h"

#include <cstdio>
#include <mutex>

namespace {

// The class record; its address makes the class name unique to this
// process and this copy of the code.
WNDCLASSEXW g_classRecord;
wchar_t g_className[40];
ATOM g_classAtom;
std::mutex g_classLock;

HINSTANCE ModuleOfThisCode()
{
    HMODULE module = nullptr;
    // Looks up the module by an address inside it, so the result is right in a DLL too. The
    // reference count is left alone, so the handle must not be freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&g_classRecord), &module);
    return module;
}

} // namespace

CHiddenWindowImpl::CHiddenWindowImpl() : m_hWnd(nullptr) {}

CHiddenWindowImpl::~CHiddenWindowImpl()
{
    if (::IsWindow(m_hWnd)) {
        // The derived part is gone: its message map must not run any more.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
}

const wchar_t* CHiddenWindowImpl::GetWndClassName()
{
    std::lock_guard<std::mutex> lock(g_classLock);
    return g_classAtom ? g_className : L"";
}

// Registered once per process; a failed registration is tried again by the
// next window.
ATOM CHiddenWindowImpl::RegisterClassOnce()
{
    std::lock_guard<std::mutex> lock(g_classLock);
    if (g_classAtom)
        return g_classAtom;
    // The limit is 39 of the 40 elements: _snwprintf adds no terminator when it truncates, and the
    // last element stays zero from static initialisation.
    _snwprintf(g_className, sizeof(g_className) / sizeof(g_className[0]) - 1, L"ATL:%p",
               static_cast<void*>(&g_classRecord));
    g_classRecord.cbSize = sizeof(g_classRecord);
    g_classRecord.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    g_classRecord.lpfnWndProc = WindowProc;
    g_classRecord.hInstance = ModuleOfThisCode();
    g_classRecord.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    g_classRecord.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    g_classRecord.lpszClassName = g_className;
    g_classAtom = RegisterClassExW(&g_classRecord);
    return g_classAtom;
}

HWND CHiddenWindowImpl::Create()
{
    if (!RegisterClassOnce())
        return nullptr;
    // WM_NCCREATE stores the handle in m_hWnd.
    HWND hwnd = CreateWindowExW(0, g_className, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, g_classRecord.hInstance, this);
    // Creation can still fail after WM_NCCREATE has stored the handle.
    if (!hwnd)
        m_hWnd = nullptr;
    return hwnd;
}

BOOL CHiddenWindowImpl::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

BOOL CHiddenWindowImpl::IsWindow() const { return ::IsWindow(m_hWnd); }

void CHiddenWindowImpl::OnFinalMessage(HWND) {}

LRESULT CALLBACK CHiddenWindowImpl::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CHiddenWindowImpl* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<CHiddenWindowImpl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hWnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CHiddenWindowImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);

    LRESULT result = 0;
    // WM_NCCREATE passes through here as well: a map that claims it and leaves the result 0 makes
    // CreateWindowExW fail.
    if (!self->ProcessWindowMessage(hwnd, msg, wParam, lParam, result, 0))
        result = DefWindowProcW(hwnd, msg, wParam, lParam);
    // OnFinalMessage comes last and self is not touched after it, so an override may delete the
    // object.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(hwnd);
    }
    return result;
}
