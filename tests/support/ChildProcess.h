#pragma once
// Processes that a test starts: helper programs (Windows builds only) and
// the test program itself as a child.
#include <string>

#ifdef _WIN32
// Folder of the running test program, ending in a backslash.
std::wstring ProgramFolder();

// Starts `program` with `arguments` and waits at most `timeoutMs` for it.
// True when it ended in time, its exit code in `exitCode`; a program still
// running at the time-out is ended and false returned.
bool RunProgram(const std::wstring& program, const std::wstring& arguments, unsigned long timeoutMs,
                unsigned long& exitCode);
#endif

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
