#include "TestSupport.h"

#include <cstdlib>
#include <unistd.h>

void PrepareTestProcess() {}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

std::string EnvironmentValue(const std::string& name)
{
    const char* value = getenv(name.c_str());
    return value ? value : "";
}

void ClearEnvironmentValue(const std::string& name) { unsetenv(name.c_str()); }

unsigned AnsiCodePage() { return 65001; }

std::string NullDevicePath() { return "/dev/null"; }
