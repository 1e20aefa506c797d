#pragma once
// Processes that a test starts: helper programs (Windows builds only) and
// the test program itself as a child.
// (ProgramFolder and RunProgram, for helper programs, are the harness's.)
#include "HarnessSupport.h"

#include <string>

// This test program started again as a child process that runs only the
// tests matching `gtestFilter`, with one extra environment variable.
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

private:
    long long m_handle = -1;
    int m_exitCode = -1; // once the child has been reaped
};
