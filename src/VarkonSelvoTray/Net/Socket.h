#pragma once
// CSocket: the UDP socket that carries the mouse position to the main box.
// Every datagram goes to port 50103 of the host given to SendTo.
//
// Threads: the owner creates, binds and closes it on one thread; SendTo
// runs on the mouse-capture thread. The owner stops that thread before it
// closes the socket, so a send never meets a closed (or reused) handle.
#include <atomic>
#include <cstdint>

class CSocket {
public:
    static const unsigned short kBoxMousePort = 50103;

    CSocket();
    ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    static bool InitWinSocketLib();
    bool CreateSocket();
    // `address`: dotted IPv4 text, or null for any address; the system
    // picks the port.
    bool BindSocket(const char* address);
    // Bytes sent, SOCKET_ERROR, -1 without an open socket, -2 for a host
    // that cannot be resolved.
    int SendTo(const char* data, int length, const char* host);
    static bool Hostname2IP(const char* host, char* out, int outSize);
    void CloseSocket();
    bool IsOpen() const { return m_socket != kNoSocket; }

private:
    // The Winsock SOCKET (kept as its integer so that this header needs no
    // Winsock header).
    static constexpr uintptr_t kNoSocket = ~uintptr_t(0);
    std::atomic<uintptr_t> m_socket{kNoSocket};
    int m_bOwner = 1; // the object closes its socket
    int m_nKind = 1;  // 1 until CreateSocket made the UDP socket, then 0
};
