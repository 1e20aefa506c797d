// Lies beside the crashing program as its dbghelp.dll in the test of a dump
// that cannot be written: MiniDumpWriteDump writes the first bytes of a
// dump, as a disk that fills up would, and then fails.
#include <windows.h>

extern "C" __declspec(dllexport) BOOL WINAPI MiniDumpWriteDump(HANDLE, DWORD, HANDLE file, int, void*, void*, void*)
{
    DWORD written = 0;
    WriteFile(file, "MDMP", 4, &written, nullptr);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}
