#pragma once
// Helper programs that a test starts (Windows builds only).
#include <string>

// Folder of the running test program, ending in a backslash.
std::wstring ProgramFolder();

// Starts `program` with `arguments` and waits at most `timeoutMs` for it.
// True when it ended in time, its exit code in `exitCode`; a program still
// running at the time-out is ended and false returned.
bool RunProgram(const std::wstring& program, const std::wstring& arguments, unsigned long timeoutMs,
                unsigned long& exitCode);
