#pragma once
// The dispatch tests run each case in a child process of its own: this
// program again, with a test filter and the case's id in an environment
// variable. A read of freed memory there ends the process where it happens
// (the quarantine heap's exit code 3), and so does a read through a null
// pointer (exit code 4, reported on stderr), so the parent's test names the
// case that did it.
#include <gtest/gtest.h>

#include <string>

// The environment variable that names the child's case.
extern const char kCaseVariable[];

// What the child's exit codes mean, for the parent's failure message.
extern const char kChildExitCodes[];

// Parent side: runs the test `childTest` (its full name) in a child
// process with `variable` set to `id`; a success when the child ran it to
// its end and it passed (ChildProcess::WaitForTests), else the child's exit
// code or what is missing, within two minutes.
testing::AssertionResult RunCaseInChild(const char* childTest, const char* variable, const std::string& id);

// Child side, before the case: from here on a read through a null pointer
// ends the process with exit code 4. Wine runs window procedures inside
// exception handlers, which would otherwise swallow it.
void ReportNullReads();
