#include "DispatchChild.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

const char kCaseVariable[] = "SKINUI_DISPATCH_CASE";

const char kChildExitCodes[] =
    "exit code 3: a freed block was read; 4: a null pointer; 1: a check failed (see the child's output)";

testing::AssertionResult RunCaseInChild(const char* childTest, const char* variable, const std::string& id)
{
    // Wine's desktop lives while a process uses it: one that comes and goes
    // with each child is started for each, a good part of a child's start.
    // Held by the parent, it stays for them all.
    static const HWND desktop = GetDesktopWindow();
    (void)desktop;
    // The pairs start children by the thousand: under load Wine now and
    // then fails a CreateProcess that goes through when tried again. The
    // start is not what a pair tests; a child that never starts still
    // fails it, with the error.
    ChildProcess child;
    for (int attempt = 1;; ++attempt) {
        if (child.StartSelf(childTest, variable, id)) break;
        const DWORD error = GetLastError();
        std::printf("the child did not start (error %lu), try %d of 3\n", static_cast<unsigned long>(error), attempt);
        std::fflush(stdout);
        if (attempt == 3) return testing::AssertionFailure() << "the child did not start (error " << error << ")";
        Sleep(500);
    }
    return child.WaitForTests(120000);
}

namespace {

LONG CALLBACK OnNullRead(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2 ||
        record->ExceptionInformation[1] >= 0x10000)
        return EXCEPTION_CONTINUE_SEARCH;
    std::fprintf(stderr, "null pointer: %s at %p (code at %p)\n", record->ExceptionInformation[0] == 1 ? "write" : "read",
                 reinterpret_cast<void*>(record->ExceptionInformation[1]), record->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 4);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

void ReportNullReads() { AddVectoredExceptionHandler(1, OnNullRead); }
