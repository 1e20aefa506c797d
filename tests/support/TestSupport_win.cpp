/*
 * Windows versions of the process, environment and system helpers.
 */
#include "TestSupport.h"

#include <windows.h>

void PrepareTestProcess()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

// MinGW builds have no sanitizers.
void CheckLeaksNow() {}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

std::string EnvironmentValue(const std::string& name)
{
    char value[4096] = {};
    const DWORD n = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
    // On success n excludes the terminator; for a value too long it is the size needed. Both an
    // unset variable and one over 4095 bytes therefore read as empty.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// A null value deletes the variable instead of emptying it.
void ClearEnvironmentValue(const std::string& name) { SetEnvironmentVariableA(name.c_str(), nullptr); }

unsigned AnsiCodePage() { return GetACP(); }

std::string NullDevicePath() { return "NUL"; }
