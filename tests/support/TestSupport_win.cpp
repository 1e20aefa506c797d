#include "TestSupport.h"

#include <windows.h>

void PrepareTestProcess()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }
