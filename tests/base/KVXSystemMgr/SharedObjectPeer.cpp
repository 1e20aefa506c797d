// SharedObjectPeer <mutex name> <event name>
// Creates the mutex with the shared security attributes, as a second start
// of the program does; when it already exists, opens the event and sets it.
// Exit codes: 0 the mutex existed and the event is set; 1 bad arguments;
// 2 no shared attributes; 3 the mutex could not be created; 4 the mutex did
// not exist yet; 5 the event could not be opened; 6 it could not be set.
#include "ShareRestrictedSD.h"

#include <windows.h>

#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count != 3) return 1;
    SECURITY_ATTRIBUTES* shared = deskora::GetSharedSA();
    if (!shared) return 2;
    HANDLE mutex = CreateMutexW(shared, FALSE, args[1]);
    if (!mutex) return 3;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    int result = 4;
    if (existed) {
        HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, args[2]);
        result = !event ? 5 : SetEvent(event) ? 0 : 6;
        if (event) CloseHandle(event);
    }
    CloseHandle(mutex);
    LocalFree(args);
    return result;
}
