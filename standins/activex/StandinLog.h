#pragma once
// The stand-in ActiveX module's shared state: its module handle and lock
// count, the call log that tests read through the exported StandinCallLog
// (one call per line), and the event a test asks the controls to fire
// from a call (StandinFireOnCall).
#include <windows.h>

#include <string>

HINSTANCE StandinModule();
void StandinModuleAddRef();
void StandinModuleRelease();
void StandinLog(const std::wstring& line);
// Fires the event a test asked for when a control receives `call` (a
// message sent to the test's window while the call is under way, as an
// object that raises an event from there does); true when the test asked
// for the call to fail then.
bool StandinFireOnCall(const wchar_t* call);
