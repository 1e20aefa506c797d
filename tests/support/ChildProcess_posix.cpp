#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

ChildProcess::~ChildProcess()
{
    if (m_handle > 0) {
        kill(static_cast<pid_t>(m_handle), SIGKILL);
        waitpid(static_cast<pid_t>(m_handle), nullptr, 0);
    }
}

bool ChildProcess::StartSelf(const std::string& gtestFilter, const std::string& envName, const std::string& envValue)
{
    const std::string filter = "--gtest_filter=" + gtestFilter;
    // Everything the child needs is made before fork: between fork and exec
    // only async-signal-safe calls are allowed.
    const std::string assignment = envName + "=" + envValue;
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, assignment.c_str(), envName.size() + 1) != 0) environment.push_back(*entry);
    environment.push_back(const_cast<char*>(assignment.c_str()));
    environment.push_back(nullptr);
    char* const argv[] = {const_cast<char*>("child"), const_cast<char*>(filter.c_str()), nullptr};

    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        execve("/proc/self/exe", argv, environment.data());
        _exit(127);
    }
    m_handle = pid;
    return true;
}

int ChildProcess::Wait(int timeoutMs)
{
    if (m_handle <= 0) return m_exitCode;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(static_cast<pid_t>(m_handle), &status, WNOHANG);
        if (done == static_cast<pid_t>(m_handle)) {
            m_handle = -1;
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_exitCode;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
