/*
 * Builds both possible answers before the serving thread starts, so that thread can read them
 * without the lock. From then on Serve alone owns the client sockets: it splits incoming bytes
 * into request heads, records each head and hands the request to Answer, whose result decides
 * whether the connection stays. Counts and heads are shared with the calling threads under m_lock,
 * while the side and the close setting are atomics read anew for each request.
 */
#include "LoopbackHttpServer.h"

#include <vector>

namespace {
struct Connection {
    SOCKET socket;
    // Numbered from 1 and not reused, unlike socket handles, so the per-side sets count distinct
    // connections.
    long id;
    std::string in;
};
} // namespace

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

bool LoopbackHttpServer::Start(const std::string& body)
{
    // Left without its closing blank line so that one more header can follow; a body of "ok" gives
    // Content-Length: 2.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n";
    m_keptAnswer = head + "\r\n" + body;
    m_closingAnswer = head + "Connection: close\r\n\r\n" + body;
    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // The port is still 0 at bind, so the system picks a free one, and getsockname writes it back
    // into address.
    if (m_listener == INVALID_SOCKET || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void LoopbackHttpServer::Stop()
{
    // The thread must be joined before the listener closes, since Serve still selects on it. A
    // second call finds nothing left to do.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener != INVALID_SOCKET) closesocket(m_listener);
    m_listener = INVALID_SOCKET;
}

std::string LoopbackHttpServer::FirstRequestHead()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_firstHead;
}

std::string LoopbackHttpServer::LastRequestHead(int side)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return side >= 0 && side < kSides ? m_lastHeads[side] : std::string();
}

int LoopbackHttpServer::Requests(int side)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return side >= 0 && side < kSides ? m_requests[side] : 0;
}

int LoopbackHttpServer::Connections(int side)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return side >= 0 && side < kSides ? int(m_connections[side].size()) : 0;
}

bool LoopbackHttpServer::Answer(SOCKET s, long id)
{
    // Read once, so the range check and the indexing see the same side even if SetSide runs in
    // between.
    const int side = m_side;
    if (side >= 0 && side < kSides) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Counted before the send, so a client that has its answer already finds the request in
        // the counts.
        ++m_requests[side];
        m_connections[side].insert(id);
    }
    const bool close = m_close;
    const std::string& answer = close ? m_closingAnswer : m_keptAnswer;
    const bool sent = send(s, answer.data(), int(answer.size()), 0) == int(answer.size());
    ++m_answered;
    return sent && !close;
}

void LoopbackHttpServer::Serve()
{
    std::vector<Connection> connections;
    long accepted = 0;
    char buffer[8192];
    while (!m_stop) {
        // select overwrites the set, so it is filled again on each pass.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listener, &readable);
        for (const Connection& c : connections) FD_SET(c.socket, &readable);
        // The timeout only bounds how late a stop is seen.
        timeval wait = {0, 100000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
        // The listener takes one place in the set, which leaves FD_SETSIZE - 1 for connections.
        if (FD_ISSET(m_listener, &readable) && connections.size() < FD_SETSIZE - 1) {
            const SOCKET s = accept(m_listener, nullptr, nullptr);
            if (s != INVALID_SOCKET) {
                BOOL noDelay = TRUE;
                setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
                connections.push_back(Connection{s, ++accepted, std::string()});
            }
        }
        for (size_t i = 0; i < connections.size();) {
            Connection& c = connections[i];
            bool open = true;
            if (FD_ISSET(c.socket, &readable)) {
                const int got = recv(c.socket, buffer, sizeof buffer, 0);
                open = got > 0;
                // A head may arrive in pieces or several in one read; an unfinished one waits here
                // for the next pass.
                if (open) c.in.append(buffer, size_t(got));
                // Requests without a body: each ends at its blank line.
                for (size_t end; open && (end = c.in.find("\r\n\r\n")) != std::string::npos;) {
                    {
                        std::lock_guard<std::mutex> guard(m_lock);
                        if (m_firstHead.empty()) m_firstHead = c.in.substr(0, end + 4);
                        const int side = m_side;
                        if (side >= 0 && side < kSides) m_lastHeads[side] = c.in.substr(0, end + 4);
                    }
                    c.in.erase(0, end + 4);
                    open = Answer(c.socket, c.id);
                }
            }
            if (open) {
                ++i;
            } else {
                closesocket(c.socket);
                // The next connection moves into place i, so i stays.
                connections.erase(connections.begin() + long(i));
            }
        }
    }
    for (const Connection& c : connections) closesocket(c.socket);
}
