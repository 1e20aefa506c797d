/*
 * Finds the token the crash path works with and switches on one privilege in it.
 * GetImpersonationToken tries the thread and then the process; the open handle it gives belongs to
 * the caller, who passes it on to EnablePrivilege. The access asked for in the first must cover
 * what the second does.
 */
#include "CrashHandler.h"

BOOL GetImpersonationToken(HANDLE* token)
{
    // Adjusting needs TOKEN_ADJUST_PRIVILEGES; TOKEN_QUERY is needed as well because
    // EnablePrivilege also asks for the previous state.
    const DWORD access = TOKEN_QUERY | TOKEN_ADJUST_PRIVILEGES;
    // TRUE checks the access against the process's own identity, not the impersonated one, which
    // may not be allowed to open the token.
    if (OpenThreadToken(GetCurrentThread(), access, TRUE, token)) {
        DebugPrintW(L"GetImpersonationToken call OpenThreadToken success!");
        return TRUE;
    }
    const DWORD error = GetLastError();
    // Only "no token" leads on to the process token; another error means there is a thread token
    // that could not be opened.
    if (error != ERROR_NO_TOKEN) {
        DebugPrintW(L"GetImpersonationToken call OpenThreadToken failed! GetLastError = %d", static_cast<int>(error));
        return FALSE;
    }
    if (!OpenProcessToken(GetCurrentProcess(), access, token)) {
        DebugPrintW(L"GetImpersonationToken call OpenProcessToken failed! GetLastError = %d",
                    static_cast<int>(GetLastError()));
        return FALSE;
    }
    DebugPrintW(L"GetImpersonationToken call OpenProcessToken success!");
    return TRUE;
}

BOOL EnablePrivilege(HANDLE token, TOKEN_PRIVILEGES* previous)
{
    TOKEN_PRIVILEGES wanted = {};
    if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &wanted.Privileges[0].Luid)) {
        DebugPrintW(L"EnablePrivilege call LookupPrivilegeValue failed! GetLastError = %d",
                    static_cast<int>(GetLastError()));
        return FALSE;
    }
    DebugPrintW(L"EnablePrivilege call LookupPrivilegeValue success!");
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // TOKEN_PRIVILEGES has room for one entry, enough for the previous state since one privilege
    // is changed.
    DWORD previousSize = sizeof(TOKEN_PRIVILEGES);
    if (!AdjustTokenPrivileges(token, FALSE, &wanted, sizeof(TOKEN_PRIVILEGES), previous, &previousSize)) {
        DebugPrintW(L"EnablePrivilege call AdjustTokenPrivileges failed! GetLastError = %d",
                    static_cast<int>(GetLastError()));
        return FALSE;
    }
    // ERROR_NOT_ALL_ASSIGNED here means the token lacks the privilege.
    DebugPrintW(L"EnablePrivilege call AdjustTokenPrivileges success!GetLastError = %d", static_cast<int>(GetLastError()));
    return TRUE;
}
