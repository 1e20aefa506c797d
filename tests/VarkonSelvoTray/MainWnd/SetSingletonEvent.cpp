// A second start of the program, as far as the singleton event goes: opens
// the running instance's global event and sets it. Exit code 0 when the
// event was set, 1 when it does not exist, 2 when it could not be set.
#include <windows.h>

int main()
{
    const HANDLE event =
        OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Global\\DESKORA_{68D86F44-167E-403b-967A-074E39AD8B33}");
    if (!event) return 1;
    const BOOL set = SetEvent(event);
    CloseHandle(event);
    return set ? 0 : 2;
}
