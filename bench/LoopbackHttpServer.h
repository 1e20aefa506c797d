#pragma once
// LoopbackHttpServer.h: the HTTP benchmark's server, in the benchmark's own
// process. One thread serves every connection from one select loop and
// answers each request at once with the same fixed answer, so the server's
// share of a request is microseconds and the same for every client. It keeps
// a connection open while the client does, and keeps the head of the first
// request it saw.
#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    ~LoopbackHttpServer();

    // Listens on 127.0.0.1 (a free port) and answers every request with a
    // 200 and `body`; false when it cannot listen.
    bool Start(const std::string& body);
    void Stop();
    int Port() const { return m_port; }
    int Answered() const { return m_answered.load(); }
    std::string FirstRequestHead();

private:
    void Serve();

    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    std::string m_answer;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::mutex m_lock;
    std::string m_firstHead;
    std::thread m_thread;
};
