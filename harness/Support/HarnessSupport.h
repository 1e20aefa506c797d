#pragma once
// Small helpers of the harness, which the test programs use too: the folder
// of the running program, a helper program run to its end, whole files, and
// text through the system's ANSI code page.
#include <string>

#ifdef _WIN32
// Folder of the running program, ending in a backslash.
std::wstring ProgramFolder();

// Starts `program` with `arguments` and waits at most `timeoutMs` for it.
// True when it ended in time, its exit code in `exitCode`; a program still
// running at the time-out is ended and false returned.
bool RunProgram(const std::wstring& program, const std::wstring& arguments, unsigned long timeoutMs,
                unsigned long& exitCode);
#endif

std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Conversions through the system ANSI code page (UTF-8 natively); ASCII
// text comes through unchanged everywhere.
std::string Narrow(const std::wstring& text);
std::wstring Wide(const std::string& text);
