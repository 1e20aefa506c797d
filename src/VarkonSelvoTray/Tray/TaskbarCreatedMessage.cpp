#include "TaskbarCreatedMessage.h"

namespace {

UINT RegisterTaskbarCreated()
{
    const UINT msg = RegisterWindowMessageW(L"TaskbarCreated");
    // A process running elevated would not get the message from the
    // unelevated Explorer without this; older systems do not have it.
    using ChangeFilterFn = BOOL(WINAPI*)(UINT, DWORD);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto changeFilter = user32 ? reinterpret_cast<ChangeFilterFn>(
                                     reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilter")))
                               : nullptr;
    if (changeFilter)
        changeFilter(msg, MSGFLT_ADD);
    return msg;
}

} // namespace

const UINT g_uTaskbarCreatedMsg = RegisterTaskbarCreated();
