#include "TestSupport.h"

#include <cerrno>
#include <unistd.h>

void PrepareTestProcess() {}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }
