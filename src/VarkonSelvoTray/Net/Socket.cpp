/*
 * Opens, binds and closes one IPv4 UDP socket and sends datagrams through it, starting Winsock 2.2
 * on first use. The constructor triggers that start; after it the order is CreateSocket,
 * optionally BindSocket, then SendTo, with CloseSocket before another CreateSocket. The handle
 * lives in an atomic integer whose empty value has the same bits as INVALID_SOCKET, so a plain
 * cast serves for the checks. Failures are logged and reported through the return value.
 */
#include <winsock2.h>

#include "Socket.h"

#include "Log.h"

#include <ws2tcpip.h>

#include <atomic>
#include <cstring>

#define SOCKET_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace {
// Shared by all CSocket objects in the process; set only after WSAStartup succeeded, so a failed
// start is tried again by the next constructor.
std::atomic<bool> g_bWinsockStarted{false};
} // namespace

CSocket::CSocket()
{
    if (!g_bWinsockStarted) InitWinSocketLib();
}

CSocket::~CSocket()
{
    // Swapping the handle out leaves the member empty, and a socket already closed by CloseSocket
    // comes back as INVALID_SOCKET here, so it is not closed twice.
    const SOCKET s = SOCKET(m_socket.exchange(kNoSocket));
    if (m_bOwner == 1 && s != INVALID_SOCKET) closesocket(s);
}

bool CSocket::InitWinSocketLib()
{
    if (g_bWinsockStarted) return true;
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        SOCKET_LOG(LOG_ERROR, L"CSocket::InitWinSocketLib call WSAStartup failed! WSAGetLastError is %d",
                   WSAGetLastError());
        return false;
    }
    g_bWinsockStarted = true; // never cleaned up
    return true;
}

bool CSocket::CreateSocket()
{
    if (m_socket != kNoSocket) {
        SOCKET_LOG(LOG_ERROR, L"CSocket::CreateSocket found socket is open. please close it first.");
        return false;
    }
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        SOCKET_LOG(LOG_ERROR, L"CSocket::CreateSocket create socket failed WSAE = %u", unsigned(WSAGetLastError()));
        return false;
    }
    m_socket = uintptr_t(s);
    // Lets SendTo pass its kind check, which refuses to send while this is not 0.
    m_nKind = 0;
    return true;
}

bool CSocket::BindSocket(const char* address)
{
    const SOCKET s = SOCKET(m_socket.load());
    if (s == INVALID_SOCKET) {
        SOCKET_LOG(LOG_ERROR, L"CSocket::BindSocket m_socket is invalid. bind failed");
        return false;
    }
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = address ? inet_addr(address) : htonl(INADDR_ANY);
    local.sin_port = 0;
    if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        SOCKET_LOG(LOG_ERROR, L"CSocket::BindSocket bind failed. WSAE = %u", unsigned(WSAGetLastError()));
        return false;
    }
    return true;
}

int CSocket::SendTo(const char* data, int length, const char* host)
{
    const SOCKET s = SOCKET(m_socket.load());
    if (s == INVALID_SOCKET || m_nKind != 0) {
        SOCKET_LOG(LOG_DEBUG, L"CSocket::SendTo found m_socket is invalid. sendto failed");
        return -1;
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(kBoxMousePort);
    // A null host gives INADDR_NONE, as does text that is not a numeric address; both go on to
    // Hostname2IP, which refuses null and looks up a name.
    target.sin_addr.s_addr = host ? inet_addr(host) : INADDR_NONE;
    if (target.sin_addr.s_addr == INADDR_NONE) {
        char resolved[64];
        if (!Hostname2IP(host, resolved, sizeof resolved)) {
            SOCKET_LOG(LOG_DEBUG, L"CSocket::SendTo call Hostname2IP for invalid host [%S]", host ? host : "");
            return -2;
        }
        target.sin_addr.s_addr = inet_addr(resolved);
    }
    return sendto(s, data, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

bool CSocket::Hostname2IP(const char* host, char* out, int outSize)
{
    if (!host || !out || outSize <= 0) return false;
    const hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) {
        SOCKET_LOG(LOG_ERROR, L"CSocket::Hostname2IP call gethostbyname for[%S] failed. WSAERROR = %d", host,
                   WSAGetLastError());
        return false;
    }
    in_addr address;
    memcpy(&address, entry->h_addr_list[0], sizeof address);
    const char* text = inet_ntoa(address);
    if (!text || int(strlen(text)) >= outSize) {
        SOCKET_LOG(LOG_ERROR, L"CSocket::Hostname2IP call inet_ntoa failed. WSAERROR = %d", WSAGetLastError());
        return false;
    }
    strcpy(out, text);
    return true;
}

void CSocket::CloseSocket()
{
    if (m_bOwner != 1 || m_socket == kNoSocket) {
        SOCKET_LOG(LOG_DEBUG, L"CSocket::CloseSocket have found invalid param!");
        return;
    }
    closesocket(SOCKET(m_socket.exchange(kNoSocket)));
}
