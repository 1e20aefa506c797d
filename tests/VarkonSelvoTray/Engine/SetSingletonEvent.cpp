// A second start of the program, as far as the singleton event goes: opens
// the running instance's global event (the name given as the one argument)
// and sets it. Exit code 0 when the event was set, 1 when it does not
// exist, 2 when it could not be set, 3 without a name.
#include <windows.h>

#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 2) return 3;
    const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[1]);
    if (!event) return 1;
    const BOOL set = SetEvent(event);
    CloseHandle(event);
    return set ? 0 : 2;
}
