#include "StandinLink.h"

#include <winsock2.h>
#include <windows.h>

namespace {
// The DOS name Wine gives a Linux path (Z:\usr\bin\python3).
std::wstring DosPathOf(const char* unixPath)
{
    using ToDos = wchar_t*(CDECL*)(const char*);
    // Looked up at run time because only Wine's kernel32 exports it; on a system without it the
    // pointer is null and the path is built by hand below.
    auto toDos = reinterpret_cast<ToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (toDos) {
        if (wchar_t* dos = toDos(unixPath)) {
            std::wstring result(dos);
            // Wine allocates the returned name on the process heap and leaves it to the caller to
            // free.
            HeapFree(GetProcessHeap(), 0, dos);
            return result;
        }
    }
    std::wstring result = L"Z:";
    for (const char* p = unixPath; *p; ++p) result += *p == '/' ? L'\\' : wchar_t(*p);
    return result;
}

bool WaitReadable(SOCKET s, int timeoutMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // Splits milliseconds into seconds and microseconds: 1500 gives 1 and 500000. Winsock ignores
    // the first argument of select.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &tv) == 1;
}

// The leading space separates the word from the one before it, and the quotes keep a path with
// spaces in one piece. Each byte becomes one wide character.
std::wstring Quoted(const std::string& word) { return L" \"" + std::wstring(word.begin(), word.end()) + L"\""; }
} // namespace

StandinLink::~StandinLink() { Close(); }

bool StandinLink::Start(const std::string& script, const std::vector<std::string>& arguments, std::string& readyLine,
                        int timeoutMs)
{
    Close();
    // A static local runs WSAStartup once per process, at the first Start, and keeps its result
    // for later ones.
    static const bool winsock = [] {
        WSADATA wsa;
        return WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    }();
    if (!winsock) {
        m_error = "WSAStartup failed";
        return false;
    }
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Port 0 lets the system choose a free port, which getsockname reads back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        m_error = "cannot listen for the stand-in's control connection";
        if (listener != INVALID_SOCKET) closesocket(listener);
        return false;
    }

    std::wstring commandLine = L"python3" + Quoted(script);
    for (const std::string& argument : arguments) commandLine += Quoted(argument);
    commandLine += L" --control-connect " + std::to_wstring(ntohs(address.sin_port));
    const std::wstring python = DosPathOf("/usr/bin/python3");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(python.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        m_error = "CreateProcess of /usr/bin/python3 failed: " + std::to_string(GetLastError());
        closesocket(listener);
        return false;
    }
    // For a Linux program Wine returns no handles; close any it did return.
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);

    SOCKET control = INVALID_SOCKET;
    if (WaitReadable(listener, timeoutMs)) control = accept(listener, nullptr, nullptr);
    // One connection is all that is wanted, so the listener goes whether or not it came.
    closesocket(listener);
    if (control == INVALID_SOCKET) {
        m_error = "the stand-in did not connect back";
        return false;
    }
    m_socket = intptr_t(control);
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
        const int n = send(SOCKET(m_socket), line.data() + sent, int(line.size() - sent), 0);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

bool StandinLink::ReadLine(std::string& line, int timeoutMs)
{
    // The deadline is fixed once for the whole line; each wait below gets only what is left of it.
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);
    for (;;) {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline || !WaitReadable(SOCKET(m_socket), int(deadline - now))) return false;
        char buffer[65536];
        const int got = recv(SOCKET(m_socket), buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        m_pending.append(buffer, size_t(got));
    }
}

void StandinLink::Close()
{
    if (m_socket != -1) {
        closesocket(SOCKET(m_socket));
        m_socket = -1;
    }
    // Leftover bytes must not be taken for the first answer of a later connection.
    m_pending.clear();
}
