#pragma once
// The "TaskbarCreated" message that Explorer broadcasts when the taskbar is
// (re)created. Registered before main; the message filter of the process is
// opened for it where the system has one.
#include <windows.h>

extern const UINT g_uTaskbarCreatedMsg;
