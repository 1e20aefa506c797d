#include "TestSupport.h"

#include <cerrno>
#include <unistd.h>

void PrepareTestProcess() {}

void SetLastSystemError(unsigned long error) { errno = static_cast<int>(error); }
unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }
