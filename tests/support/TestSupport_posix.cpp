#include "TestSupport.h"

#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define PONDRA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDRA_LEAK_CHECK 1
#endif
#endif
#ifdef PONDRA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

void PrepareTestProcess() {}

void CheckLeaksNow()
{
#ifdef PONDRA_LEAK_CHECK
    // Ends the process when it finds a leak, and runs once: the check at
    // exit then does nothing more.
    __lsan_do_leak_check();
#endif
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

std::string EnvironmentValue(const std::string& name)
{
    const char* value = getenv(name.c_str());
    return value ? value : "";
}

void ClearEnvironmentValue(const std::string& name) { unsetenv(name.c_str()); }

unsigned AnsiCodePage() { return 65001; }

std::string NullDevicePath() { return "/dev/null"; }
