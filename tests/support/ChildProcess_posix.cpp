/*
 * Runs the child with fork and execve and reaps it with waitpid. Launch puts the pid in m_handle;
 * Wait polls that pid and, once the child has ended, keeps its code in m_exitCode and sets
 * m_handle back to -1, so a reaped pid, which the system may give to another process, is not
 * signalled or waited for again. EndChild kills and reaps a child that is still held.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

std::vector<std::string> ChildProcess::CurrentEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) entries.push_back(*entry);
    return entries;
}

bool ChildProcess::Launch(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    // Everything the child needs is made before fork: between fork and exec
    // only async-signal-safe calls are allowed.
    std::vector<char*> argv{const_cast<char*>("child")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // Both streams into one file, in the order written: the parent prints
    // it and looks for a sanitizer's report in it.
    const int output = open(m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (output < 0) return false;

    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0) _exit(127);
        execve("/proc/self/exe", argv.data(), envp.data());
        // Reached only when execve failed. _exit leaves the parent's copied stdio buffers
        // unflushed; Launch has still returned true, so the failure shows as exit code 127 from
        // Wait.
        _exit(127);
    }
    close(output);
    if (pid < 0) return false;
    m_handle = pid;
    return true;
}

void ChildProcess::EndChild()
{
    if (m_handle > 0) {
        kill(static_cast<pid_t>(m_handle), SIGKILL);
        // Reaps the killed child, which would otherwise stay a zombie.
        waitpid(static_cast<pid_t>(m_handle), nullptr, 0);
        m_handle = -1;
    }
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
            // A child ended by a signal gets 128 plus the signal's number: SIGKILL (9) gives 137.
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_exitCode;
        }
        // Tested after the poll, so even a timeout of 0 looks at the child once.
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
