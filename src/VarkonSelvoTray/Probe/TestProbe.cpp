/*
 * Serves line requests over TCP on a thread of its own and has the UI thread work out the answers.
 * Start opens the listener and the thread; Serve waits for readable sockets, ReadClient cuts the
 * received bytes into lines, and each line goes through the UI thread sink to Answer, whose text
 * is sent back. The atomic m_stopping is what both threads watch. The client list belongs to the
 * serving thread until Stop has waited for it to end, and only then does Stop close the sockets.
 */
#include "TestProbe.h"

#include "Core/UIThreadSink.h"
#include "Log.h"
#include "StringConvert.h"
#include "UI/UIResource.h"

#include <ws2tcpip.h>

#include <cstring>

#define PROBE_LOG(level, addLastError, ...) \
    LogW((level), g_strModuleName, __FILE__, __LINE__, (addLastError), __VA_ARGS__)

const char* const CTestProbe::kPortVariable = "PONDRA_PROBE_PORT";
const char* const CTestProbe::kVersionServiceVariable = "PONDRA_VERSION_SERVICE";

namespace {

// How often the serving thread looks for the stop request while idle.
const timeval kPollInterval = {0, 50 * 1000};

std::string Utf8(const std::wstring& text)
{
    std::string out;
    Unicode2Utf8S(text, out);
    return out;
}

std::string Escaped(const std::wstring& text)
{
    std::string out;
    // Works on the UTF-8 bytes: every byte of a multi-byte character is 0x80 or above, so none is
    // mistaken for a backslash, CR or LF.
    for (char c : Utf8(text)) {
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string RectText(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// The argument of "<verb> <argument>", or false when the line is not that verb.
bool Argument(const std::string& line, const char* verb, std::string& argument)
{
    const size_t length = std::strlen(verb);
    // Needs the verb, one space and at least one more character: "control ok" gives "ok", while
    // "control", "control " and "controls ok" are refused.
    if (line.compare(0, length, verb) != 0 || line.size() <= length + 1 || line[length] != ' ') return false;
    argument = line.substr(length + 1);
    return true;
}

bool SendAll(SOCKET socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from where it stopped.
        const int n = send(socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool CTestProbe::PortFromEnvironment(unsigned short& port)
{
    // The process's own environment (a CRT copy would miss later changes).
    char text[16] = {};
    const DWORD length = GetEnvironmentVariableA(kPortVariable, text, sizeof(text));
    // 0 means unset or empty. A value that does not fit returns the size it needs, at least that
    // of the buffer, and is refused rather than cut short.
    if (length == 0 || length >= sizeof(text)) return false;
    unsigned long number = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        number = number * 10 + static_cast<unsigned long>(*c - '0');
        // Checked after each digit, so the number cannot overflow: "65536" reaches 6553, then
        // 65536, and is refused. The caller's port is written only on success.
        if (number > 65535) return false;
    }
    port = static_cast<unsigned short>(number);
    return true;
}

bool CTestProbe::VersionServiceFromEnvironment(std::wstring& url)
{
    unsigned short port = 0;
    // Without a valid probe port the second variable is not even read.
    if (!PortFromEnvironment(port)) return false;
    char text[256] = {};
    const DWORD length = GetEnvironmentVariableA(kVersionServiceVariable, text, sizeof(text));
    if (length == 0 || length >= sizeof(text)) return false;
    static const char kLoopback[] = "http://127.";
    if (std::strncmp(text, kLoopback, sizeof(kLoopback) - 1) != 0) return false;
    // Only printable ASCII without spaces passes, so widening char by char below gives the same
    // text.
    for (const char* c = text; *c; ++c)
        if (*c <= ' ' || *c > '~') return false;
    url.assign(text, text + length);
    return true;
}

CTestProbe::CTestProbe(IProbeSource& source) : m_source(source) {}

CTestProbe::~CTestProbe() { Stop(); }

bool CTestProbe::Start(unsigned short port)
{
    if (m_thread) return false;
    // The sink is that of the calling thread, which is therefore the one that will run Answer.
    m_sink = SkinUI::CUIThreadSink::ForCurrentThread();
    if (!m_sink) {
        PROBE_LOG(LOG_ERROR, 0, L"Test probe has no UI thread sink, not started.");
        return false;
    }
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        PROBE_LOG(LOG_ERROR, 0, L"Test probe cannot start Winsock.");
        return false;
    }
    m_winsock = true;

    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    // getsockname overwrites the address with the one really bound, which is how a request for
    // port 0 learns the port the system chose.
    if (m_listener == INVALID_SOCKET || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Logged before Stop, whose own socket calls could replace the error code.
        PROBE_LOG(LOG_ERROR, 0, L"Test probe cannot listen on 127.0.0.1:%u, error %d.", unsigned(port),
                  WSAGetLastError());
        Stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    // An earlier Stop left this true; it must be cleared before the thread starts, or Serve would
    // return at once.
    m_stopping = false;
    m_thread = CreateThread(nullptr, 0, ServeThread, this, 0, nullptr);
    if (!m_thread) {
        PROBE_LOG(LOG_ERROR, 1, L"Test probe cannot start its thread.");
        Stop();
        return false;
    }
    PROBE_LOG(LOG_INFO, 0, L"Test probe listens on 127.0.0.1:%u.", unsigned(m_port));
    return true;
}

void CTestProbe::Stop()
{
    // Set before the wait: the serving thread leaves its loop on it, and requests already on their
    // way get the ending answer.
    m_stopping = true;
    if (m_thread) {
        // The thread may be waiting for this thread to answer a request
        // (a sent message, answered at once now): take sent messages until
        // it ends, also those that arrived before this wait began.
        for (;;) {
            MSG msg;
            // Peeking lets Windows deliver the waiting sent messages; with these flags posted
            // messages stay in the queue for the normal message loop.
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            const DWORD wait =
                MsgWaitForMultipleObjectsEx(1, &m_thread, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
            if (wait != WAIT_OBJECT_0 + 1) break;
        }
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    // The serving thread has ended or never ran, so its list can be used here. Sockets are closed
    // before WSACleanup ends the use of Winsock.
    for (Client& client : m_clients) closesocket(client.socket);
    m_clients.clear();
    if (m_listener != INVALID_SOCKET) {
        closesocket(m_listener);
        m_listener = INVALID_SOCKET;
    }
    if (m_winsock) {
        WSACleanup();
        m_winsock = false;
    }
    m_port = 0;
}

DWORD WINAPI CTestProbe::ServeThread(LPVOID param)
{
    static_cast<CTestProbe*>(param)->Serve();
    return 0;
}

void CTestProbe::Serve()
{
    while (!m_stopping) {
        fd_set readable;
        // Filled anew each round, because select leaves only the ready sockets in the set.
        FD_ZERO(&readable);
        FD_SET(m_listener, &readable);
        for (const Client& client : m_clients)
            if (readable.fd_count < FD_SETSIZE) FD_SET(client.socket, &readable);
        timeval timeout = kPollInterval;
        // A timeout, at most 50 ms after the call, leads back to the check of m_stopping.
        if (select(0, &readable, nullptr, nullptr, &timeout) <= 0) continue;

        if (FD_ISSET(m_listener, &readable)) {
            const SOCKET accepted = accept(m_listener, nullptr, nullptr);
            if (accepted != INVALID_SOCKET) {
                // One place in the set is the listener's, so one client fewer than FD_SETSIZE
                // fits; a further connection is closed at once.
                if (m_clients.size() < FD_SETSIZE - 1) m_clients.push_back(Client{accepted, std::string()});
                else closesocket(accepted);
            }
        }
        for (size_t i = 0; i < m_clients.size() && !m_stopping;) {
            // A client accepted just above is not in this round's set, so its first bytes are read
            // in the next round.
            if (FD_ISSET(m_clients[i].socket, &readable) && !ReadClient(m_clients[i])) {
                closesocket(m_clients[i].socket);
                m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
                // The index stays: erasing moved the next client into this place.
                continue;
            }
            ++i;
        }
    }
}

bool CTestProbe::ReadClient(Client& client)
{
    char buffer[512];
    const int n = recv(client.socket, buffer, sizeof(buffer), 0);
    // 0 means that the other side closed the connection, a negative value that it failed.
    if (n <= 0) return false;
    // TCP keeps no line boundaries: after "pa" and then "ge\nwin" arrive, "page" is answered and
    // "win" waits for the rest.
    client.pending.append(buffer, static_cast<size_t>(n));
    for (;;) {
        const size_t end = client.pending.find('\n');
        if (end == std::string::npos) break;
        std::string line = client.pending.substr(0, end);
        client.pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLine) {
            SendAll(client.socket, "error request too long\n");
            return false;
        }
        // The call points at the local line, which stays alive because SendCall returns only after
        // the answer is there.
        UiCall call = {this, &line, std::string()};
        if (m_stopping || !SkinUI::CUIThreadSink::SendCall(m_sink, AnswerOnUiThread, &call))
            call.answer = "error the program is ending";
        if (!SendAll(client.socket, call.answer + "\n")) return false;
    }
    // Catches a line that is too long before its LF has come, so a client that never ends its line
    // cannot make pending grow without limit.
    if (client.pending.size() > kMaxLine) {
        SendAll(client.socket, "error request too long\n");
        return false;
    }
    return true;
}

void CTestProbe::AnswerOnUiThread(void* context)
{
    UiCall* call = static_cast<UiCall*>(context);
    // Checked again on the UI thread: Stop may have begun while the call was on its way and be
    // delivering it from its own wait, and the source is then left alone.
    call->answer = call->self->m_stopping ? "error the program is ending" : call->self->Answer(*call->request);
}

std::string CTestProbe::Answer(const std::string& request)
{
    if (request == "page") return "page " + std::to_string(m_source.ProbePage());

    std::string argument;
    if (Argument(request, "control", argument)) {
        std::wstring name;
        ProbeControlInfo info;
        // A name that cannot be converted from UTF-8 gets the same "none" answer as an unknown
        // control, with the argument repeated as it was sent.
        if (!Utf82UnicodeS(argument, name) || !m_source.ProbeControl(name, info)) return "none " + argument;
        return "control " + argument + " visible=" + (info.visible ? "1" : "0") +
               " enabled=" + (info.enabled ? "1" : "0") + " selected=" + (info.selected ? "1" : "0") +
               " placed=" + (info.placed ? "1" : "0") + " rect=" + RectText(info.rect) + " text=" + Escaped(info.text);
    }
    if (Argument(request, "window", argument)) {
        std::wstring file;
        ProbeWindowInfo info;
        if (!Utf82UnicodeS(argument, file) || !m_source.ProbeWindow(file, info)) return "none " + argument;
        return "window " + argument + " rect=" + RectText(info.rect) + " visible=" + (info.visible ? "1" : "0");
    }
    return "error unknown request";
}
