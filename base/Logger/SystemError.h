#pragma once
// The calling thread's last system error (GetLastError on Windows, errno
// elsewhere), for the libraries that report failures through it.

void SetSystemError(unsigned long error);
unsigned long GetSystemError();
