#pragma once
// Small helpers shared by the test programs.
#include "HarnessSupport.h"

#include <string>
#include <vector>

// Keeps a crashing test from waiting on an error dialog or a debugger.
void PrepareTestProcess();

// The exit code the test command's sanitizer options end a program with
// (scripts/test-environment.sh): one that no test expects of a process, so
// a sanitizer's end is never taken for the end a test waits for.
constexpr int kSanitizerExitCode = 86;
// Runs the leak check now, where the program is built with the leak
// sanitizer (natively): leaks end the process with kSanitizerExitCode. It
// would otherwise run at exit only, after whatever exit handler ends the
// process first. Elsewhere it does nothing.
void CheckLeaksNow();

unsigned long CurrentProcessId();

bool FileExists(const std::string& path);
void RemoveFile(const std::string& path);
void MakeDirectories(const std::string& path);

// The UTF-8 bytes of a text.
std::string Utf8(const std::wstring& text);

// Splits a text at every occurrence of `separator`.
std::vector<std::string> Split(const std::string& text, const std::string& separator);

// A name that no other test program running at the same time uses.
std::string UniqueName(const std::string& prefix);

// The system's ANSI code page; 65001 natively, where narrow text is UTF-8.
unsigned AnsiCodePage();
// A character device that every system has: a file that is not on disk.
std::string NullDevicePath();

// The value of an environment variable, empty when it is not set.
std::string EnvironmentValue(const std::string& name);
// Removes a variable from this process's environment (and so from the
// environment of the processes it starts from now on).
void ClearEnvironmentValue(const std::string& name);

// A duration a test measured: printed and kept as a property of the test in
// its report, never judged (a loaded machine may take any time; figures
// belong in the benchmarks). `what` is one word, e.g. "quit_ms".
void ReportDuration(const std::string& what, long long ms);
