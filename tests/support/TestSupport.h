#pragma once
// Small helpers shared by the test programs.
#include <string>
#include <vector>

// Keeps a crashing test from waiting on an error dialog or a debugger.
void PrepareTestProcess();

unsigned long CurrentProcessId();

std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void RemoveFile(const std::string& path);
void MakeDirectories(const std::string& path);

// Splits a text at every occurrence of `separator`.
std::vector<std::string> Split(const std::string& text, const std::string& separator);

// A name that no other test program running at the same time uses.
std::string UniqueName(const std::string& prefix);

// This test program started again as a child process that runs only the
// tests matching `gtestFilter`, with one extra environment variable.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool StartSelf(const std::string& gtestFilter, const std::string& envName, const std::string& envValue);
    // The child's exit code, or -1 when it did not end within the time.
    int Wait(int timeoutMs);

private:
    long long m_handle = -1;
};

// The value of an environment variable, empty when it is not set.
std::string EnvironmentValue(const std::string& name);
