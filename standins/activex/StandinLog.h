#pragma once
// The stand-in ActiveX module's shared state: its module handle and lock
// count, and the call log that tests read through the exported
// StandinCallLog (one call per line).
#include <windows.h>

#include <string>

HINSTANCE StandinModule();
void StandinModuleAddRef();
void StandinModuleRelease();
void StandinLog(const std::wstring& line);
