#pragma once
// LoopbackHttpServer.h: the HTTP benchmark's server, in the benchmark's own
// process. One thread serves every connection from one select loop and
// answers each request at once with the same fixed answer, so the server's
// share of a request is microseconds and the same for every client. It
// keeps a connection open while the client does, or closes it after each
// answer when told to (saying so in the answer), and keeps the head of the
// first request it saw and of the last one of each side.
//
// The benchmark names the side whose requests come next (SetSide); the
// server counts, per side, the requests it answered and the connections
// they came over, so what each client did on the wire is read here, not
// taken from the client.
#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class LoopbackHttpServer {
public:
    static const int kSides = 6;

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
    // The head of the last request answered while `side` was named.
    std::string LastRequestHead(int side);

    // The side (0 to kSides - 1) whose requests come from now on; -1: none
    // of them counted.
    void SetSide(int side) { m_side = side; }
    // True: every answer says "Connection: close" and its connection is
    // closed once it is sent.
    void SetCloseAfterAnswer(bool close) { m_close = close; }
    // The requests answered while `side` was named, and the connections
    // they came over.
    int Requests(int side);
    int Connections(int side);

private:
    void Serve();
    // Answers one request on connection `id`; false when the connection ends.
    bool Answer(SOCKET s, long id);

    SOCKET m_listener = INVALID_SOCKET;
    int m_port = 0;
    std::string m_keptAnswer, m_closingAnswer;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_close{false};
    std::atomic<int> m_side{-1};
    std::atomic<int> m_answered{0};
    std::mutex m_lock; // the first head and the counts
    std::string m_firstHead;
    std::string m_lastHeads[kSides];
    int m_requests[kSides] = {};
    std::set<long> m_connections[kSides];
    std::thread m_thread;
};
