#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        setenv(envName.c_str(), envValue.c_str(), 1);
        execl("/proc/self/exe", "child", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    m_handle = pid;
    return true;
}

int ChildProcess::Wait(int timeoutMs)
{
    if (m_handle <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(static_cast<pid_t>(m_handle), &status, WNOHANG);
        if (done == static_cast<pid_t>(m_handle)) {
            m_handle = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
