#pragma once
// Processes that a test starts: helper programs (Windows builds only) and
// the test program itself as a child.
// (ProgramFolder and RunProgram, for helper programs, are the harness's.)
#include "HarnessSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This test program started again as a child process that runs only the
// tests matching `gtestFilter`, with one extra environment variable. The
// child runs tests named DISABLED_ too, which is how a test that makes
// sense only as a child (the other end of its parent's test) stays out of
// the program's own run. It gets none of the parent's GTEST_ or
// TESTBRIDGE_ variables (a shard or a filter of the parent's is not the
// child's), and a run record of its own (RunRecord.h), which WaitForTests
// reads. Natively its output goes to a file, which the parent prints once
// the child has ended and reads for a sanitizer's report; a Windows child
// writes where its parent does (MinGW builds have no sanitizers).
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool StartSelf(const std::string& gtestFilter, const std::string& envName, const std::string& envValue);
    // The child's exit code (again on later calls), or -1 when it did not
    // end within the time.
    int Wait(int timeoutMs);
    // For a child that ends the process itself on purpose, with the exit
    // code the parent tests: a success only when it ended in time with that
    // code before gtest finished its run (gtest's own end, a failed test's
    // code 1 among them, is not the child ending itself), and no sanitizer
    // reported an error (a sanitizer ends a process with kSanitizerExitCode,
    // which no test may expect).
    testing::AssertionResult WaitForOwnEnd(int timeoutMs, int expectedCode);
    // For a child that runs its tests to their end: a success only when it
    // ended in time with exit code 0 and its run record says it selected at
    // least one test, ran them all, all passed and not all skipped. An exit
    // code of 0 alone would pass a child that ended itself before its check.
    // The child's skipped tests go into this program's record
    // (RunRecord::NoteChildSkips).
    testing::AssertionResult WaitForTests(int timeoutMs);

private:
    // The child's end as seen so far: its exit code, or -1 when it did not
    // end in time; once it ended, its output is printed and read.
    int Ended(int timeoutMs);
    void TakeOutput();

    // The platform's side: starts this program with these arguments and
    // exactly this environment ("NAME=value" each), natively with its
    // output into m_output; ends a running child.
    static std::vector<std::string> CurrentEnvironment();
    bool Launch(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
    void EndChild();

    long long m_handle = -1;
    int m_exitCode = -1; // once the child has been reaped
    std::string m_record; // the child's run record
    std::string m_output; // the file the child's output goes to (natively)
    bool m_outputTaken = false;
    std::string m_sanitizerReport; // the first line of one in its output
};
