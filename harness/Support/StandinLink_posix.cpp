#include "StandinLink.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
bool WaitReadable(int s, int timeoutMs)
{
    pollfd p{s, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}
} // namespace

StandinLink::~StandinLink() { Close(); }

bool StandinLink::Start(const std::string& script, const std::vector<std::string>& arguments, std::string& readyLine,
                        int timeoutMs)
{
    Close();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one; getsockname then reads it back for the
    // command line.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        m_error = "cannot listen for the stand-in's control connection";
        if (listener >= 0) close(listener);
        return false;
    }

    // Everything the child needs is made before fork.
    std::vector<std::string> words{"python3", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back("--control-connect");
    words.push_back(std::to_string(ntohs(address.sin_port)));
    // These pointers lead into the strings of words, which must not change or go away before
    // execv.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        m_error = "fork failed";
        close(listener);
        return false;
    }
    if (pid == 0) {
        execv("/usr/bin/python3", argv.data());
        // Reached only when execv fails; _exit leaves without running the parent's exit handlers
        // or flushing its copied stream buffers.
        _exit(127);
    }
    m_process = pid;

    int control = -1;
    if (WaitReadable(listener, timeoutMs)) control = accept(listener, nullptr, nullptr);
    close(listener);
    if (control < 0) {
        m_error = "the stand-in did not connect back";
        Close();
        return false;
    }
    m_socket = control;
    if (!ReadLine(readyLine, timeoutMs)) {
        m_error = "no ready line from the stand-in";
        Close();
        return false;
    }
    return true;
}

bool StandinLink::SendLine(const std::string& line)
{
    for (size_t sent = 0; sent < line.size();) {
        // send may take only part of the line, hence the loop; MSG_NOSIGNAL turns a closed
        // connection into an error instead of a SIGPIPE that would end the test.
        const ssize_t n = send(int(m_socket), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

bool StandinLink::ReadLine(std::string& line, int timeoutMs)
{
    // One deadline covers the whole line, so an answer arriving in small pieces cannot extend the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(int(m_socket), int(left.count()))) return false;
        char buffer[65536];
        const ssize_t got = recv(int(m_socket), buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        m_pending.append(buffer, size_t(got));
    }
}

void StandinLink::Close()
{
    // The connection has to close before the wait below, as the child exits because of it.
    if (m_socket >= 0) {
        close(int(m_socket));
        m_socket = -1;
    }
    m_pending.clear();
    if (m_process > 0) {
        // It exits once the connection is gone; a stand-in that does not is ended.
        const pid_t pid = pid_t(m_process);
        m_process = -1;
        // 500 rounds of 10 ms give the child about 5 seconds; waitpid also removes its zombie
        // entry.
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
