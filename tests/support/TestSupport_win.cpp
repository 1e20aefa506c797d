#include "TestSupport.h"

#include <windows.h>

void PrepareTestProcess()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

void SetLastSystemError(unsigned long error) { SetLastError(error); }
unsigned long CurrentProcessId() { return GetCurrentProcessId(); }
