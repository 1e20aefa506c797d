#include "Core/UIThreadSink.h"

#include "Core/DispatchScope.h"

#include <map>
#include <mutex>
#include <utility>

namespace SkinUI {

namespace {
const wchar_t kClassName[] = L"SkinUIThreadSink";
const UINT kCallMessage = WM_USER + 1;

thread_local HWND t_sink = nullptr;

// The calls waiting for a sink, by ticket. A message carries only the
// ticket: the window is visible to every process on the desktop, so what
// runs must come from this process, never from a message's parameters.
std::mutex g_callsLock;
std::map<WPARAM, std::pair<CUIThreadSink::Call, void*>> g_calls;
WPARAM g_nextTicket = 0;

WPARAM Enter(CUIThreadSink::Call call, void* context)
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    const WPARAM ticket = ++g_nextTicket;
    g_calls[ticket] = std::make_pair(call, context);
    return ticket;
}

// The call of a ticket, taken out of the table; false for an unknown ticket.
bool Take(WPARAM ticket, CUIThreadSink::Call& call, void*& context)
{
    std::lock_guard<std::mutex> lock(g_callsLock);
    const auto found = g_calls.find(ticket);
    if (found == g_calls.end()) return false;
    call = found->second.first;
    context = found->second.second;
    g_calls.erase(found);
    return true;
}
} // namespace

LRESULT CALLBACK CUIThreadSink::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kCallMessage) {
        Call call;
        void* context;
        if (!Take(wParam, call, context)) return 0;
        // Where the toolkit is entered (DispatchScope.h).
        CDispatchScope scope;
        call(context);
        return 1;
    }
    if (uMsg == WM_NCDESTROY && t_sink == hWnd) t_sink = nullptr;
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND CUIThreadSink::ForCurrentThread()
{
    if (t_sink && IsWindow(t_sink)) return t_sink;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    t_sink = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    return t_sink;
}

bool CUIThreadSink::SendCall(HWND sink, Call call, void* context)
{
    if (!sink || !call) return false;
    if (GetWindowThreadProcessId(sink, nullptr) == GetCurrentThreadId()) {
        call(context);
        return true;
    }
    const WPARAM ticket = Enter(call, context);
    if (SendMessageW(sink, kCallMessage, ticket, 0) == 1) return true;
    Take(ticket, call, context); // never delivered: forget it
    return false;
}

bool CUIThreadSink::PostCall(HWND sink, Call call, void* context)
{
    if (!sink || !call) return false;
    const WPARAM ticket = Enter(call, context);
    if (PostMessageW(sink, kCallMessage, ticket, 0)) return true;
    Take(ticket, call, context);
    return false;
}

} // namespace SkinUI
