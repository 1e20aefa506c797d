#pragma once
// The test probe: lets a test ask the running program what it shows.
// Skinned controls have no window handles, so a black-box test cannot find
// them on the screen by itself. Only when the environment variable
// PONDRA_PROBE_PORT holds a port number does the program listen, on
// 127.0.0.1 at that port (0: a free port, named in the log), for one-line
// UTF-8 requests, each answered with one line ending in LF:
//   page            -> "page <n>"
//   control <name>  -> "control <name> visible=<0|1> enabled=<0|1> selected=<0|1>
//                       placed=<0|1> rect=<l>,<t>,<r>,<b> text=<text>"  or "none <name>"
//                      (placed: its window is laid out, the rect is where it is drawn)
//   window <file>   -> "window <file> rect=<l>,<t>,<r>,<b> visible=<0|1>"  or "none <file>"
//   anything else   -> "error <what went wrong>"
// In the text, backslash, CR and LF are written "\\", "\r" and "\n". A
// request line may end in CR LF; one longer than kMaxLine bytes is answered
// with an error and its connection closed.
//
// Threads: Start and Stop run on the UI thread (the thread that runs the
// message loop). One thread of the probe's own serves every connection;
// it hands each request to the UI thread and waits for the answer there,
// so the source reads its controls between two window messages.
// Winsock's header must come before <windows.h>.
#include <winsock2.h>
#include <windows.h>

#include "ProbeSource.h"

#include <atomic>
#include <string>
#include <vector>

class CTestProbe {
public:
    static const char* const kPortVariable;
    static const char* const kVersionServiceVariable;
    static const size_t kMaxLine = 1024;

    // The port that PONDRA_PROBE_PORT names; false when it is not set or
    // not a number from 0 to 65535.
    static bool PortFromEnvironment(unsigned short& port);
    // A program under test must not ask whatever happens to listen at the
    // product's own version service: with the probe on, PONDRA_VERSION_SERVICE
    // may name the base URL of a stand-in on loopback ("http://127.x.y.z:port/...").
    // False (url untouched) when the probe is off or the variable is unset or
    // names anything else.
    static bool VersionServiceFromEnvironment(std::wstring& url);

    explicit CTestProbe(IProbeSource& source);
    ~CTestProbe();
    CTestProbe(const CTestProbe&) = delete;
    CTestProbe& operator=(const CTestProbe&) = delete;

    // Listens on 127.0.0.1:port; false (logged) when it cannot.
    bool Start(unsigned short port);
    // The port listened on; 0 before Start succeeded.
    unsigned short GetPort() const { return m_port; }
    // Closes every connection and ends the probe's thread. Safe to repeat.
    void Stop();

private:
    struct Client {
        SOCKET socket;
        std::string pending;
    };
    struct UiCall {
        CTestProbe* self;
        const std::string* request;
        std::string answer;
    };

    static DWORD WINAPI ServeThread(LPVOID param);
    void Serve();
    // Reads what a client sent and answers its complete lines; false when
    // the connection is over.
    bool ReadClient(Client& client);
    static void AnswerOnUiThread(void* context);
    // The answer line (without LF) to one request line.
    std::string Answer(const std::string& request);

    IProbeSource& m_source;
    HWND m_sink = nullptr;
    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    HANDLE m_thread = nullptr;
    bool m_winsock = false;
    std::atomic<bool> m_stopping{false};
    std::vector<Client> m_clients; // the serving thread's own
};
