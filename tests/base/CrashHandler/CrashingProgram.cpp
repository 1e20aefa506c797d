// Installs the crash handler, then writes through a null pointer.
#include "CrashHandler.h"

#include <windows.h>

int main()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(TrayunhandledExceptionHandler);
    // Volatile both ways, so the compiler can neither drop the write nor
    // turn it into a trap: the fault must be a real access violation.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
