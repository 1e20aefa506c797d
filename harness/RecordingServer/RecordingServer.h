#pragma once
// Test-side handle on standins/recording_http_server.py: starts the server
// from a program running under Wine, scripts its answers and reads back the
// requests it received, byte for byte.
//
// The server connects back to this process (StandinLink); that connection
// carries the ready line and the control protocol, and the server exits as
// soon as it closes, also when the test program dies.
#include "StandinLink.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
    int index = 0;
    std::string address; // the local address it arrived on
    int port = 0;
    bool tls = false;
    bool complete = false; // the whole declared body arrived
    std::string method, target, version;
    HeaderList headers;    // in the order received
    std::string head;      // request line and headers, raw, up to the blank line
    std::string body;

    // The first value of a header (names compared without case), or "".
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// How the server answers a matching request.
struct ScriptedAnswer {
    enum class After { Default, Keep, Close, Hold };

    int status = 200;
    std::string reason;     // empty: the standard phrase
    HeaderList headers;
    std::string body;       // bytes
    // Content-Length: -1 the body's length, -2 none (the body ends with the
    // connection), else this declared value (may exceed the body).
    long long length = -1;
    bool chunked = false;
    int chunkSize = 1024;
    bool finalChunk = true;
    After after = After::Default; // default: keep when the body is complete
    bool silent = false;          // read the request, never answer
    int delayMs = 0;
    // A plain body trickles: paceBytes at a time, paceMs apart, the first
    // piece right after the head (a slow download); a chunked one a chunk
    // every paceMs.
    int paceMs = 0;
    int paceBytes = 1024;
    // The body is sent this many times; -1 without end, until the client
    // goes (with length -2 or chunked).
    int repeat = 1;
    // With paceMs, a plain body: the pieces after the first wait until the
    // test opens this gate (OpenGate), however slow the machine is.
    std::string gate;

    static ScriptedAnswer Body(const std::string& body, int status = 200);
    static ScriptedAnswer Redirect(int status, const std::string& location);
};

// Which requests a rule answers.
struct RequestMatch {
    std::string path = "*"; // path without the query, or "*"
    bool prefix = false;
    std::string method;     // empty: any
    int tls = -1;           // -1 either, 0 plain, 1 TLS
    int port = 0;           // 0: any listener
    int times = -1;         // uses; -1 unlimited

    static RequestMatch Path(const std::string& path) { RequestMatch m; m.path = path; return m; }
};

// One mouse datagram as a box received it.
struct BoxDatagram {
    std::string text;
    long long arrivalNs = 0; // monotonic clock of the server, when its thread read it
    long long kernelNs = 0;  // the kernel's receive time, ns since the box started
};

// The screen-stream side of a box.
struct BoxMirrorState {
    int connections = 0; // accepted so far
    int open = 0;        // open now
    std::vector<std::string> hellos; // first line of each connection ("MIRROR <key> <type>")
    int frames = 0;      // received so far
    int width = 0, height = 0; // of the latest frame
    std::string frameFile;     // where the box keeps it (a Linux path)
};

// A port of 127.0.0.1 that nothing listens on (taken from the system and
// released at once), for tests of a service that is not there.
int ClosedLoopbackPort();

class RecordingServer {
public:
    RecordingServer() = default;
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;
    ~RecordingServer();

    // Starts the server (with an HTTPS listener and a fresh self-signed
    // certificate when `https`) and waits for its ready line.
    bool Start(bool https = false);
    // Starts it as the stand-in cloud and version service too: requests
    // that no rule answers are answered from the room table (a Linux path;
    // empty: standins/rooms.json).
    bool StartCloud(const std::string& roomsFile = "");
    // Replaces the room table with `tableJson` (the layout of rooms.json).
    bool SetRooms(const std::string& tableJson);
    // The bytes of the installer the version service serves now (empty when
    // its table names none).
    bool Installer(std::string& bytes);
    void Stop();

    int HttpPort() const { return m_httpPort; }
    int HttpsPort() const { return m_httpsPort; }
    std::wstring HttpUrl(const std::string& path) const;
    std::wstring HttpsUrl(const std::string& path) const;

    bool Answer(const RequestMatch& match, const ScriptedAnswer& answer);
    bool Answer(const std::string& path, const ScriptedAnswer& answer) { return Answer(RequestMatch::Path(path), answer); }
    // Opens one more plain (or TLS) listener on `port`; returns the port, 0 on failure.
    int Listen(int port, bool tls = false);
    std::vector<RecordedRequest> Requests();
    // Waits until at least `count` requests were recorded.
    bool WaitForRequests(int count, int timeoutMs);
    bool Clear(); // forgets the requests
    bool Reset(); // forgets the requests, the rules and the opened gates
    bool OpenGate(const std::string& gate); // the bodies held there go on

    // Boxes (standins/box_service.py). StartBox fails when the address or
    // one of its ports is taken; StartBoxOnFreeAddress tries random
    // addresses 127.x.y.z (never 127.0.0.x) until one is free and returns
    // it, empty on failure.
    bool StartBox(const std::string& address, int mirrorPort);
    std::string StartBoxOnFreeAddress(int mirrorPort);
    std::vector<BoxDatagram> Datagrams(const std::string& address, size_t from = 0);
    BoxMirrorState Mirror(const std::string& address);
    std::string Frame(const std::string& address); // PNG bytes of the latest frame
    int DropMirror(const std::string& address);    // connections closed, -1 on failure
    // The box tells its senders a mirroring status ("STATUS <code>" on each
    // open stream connection); connections written to, -1 on failure.
    int NoticeMirror(const std::string& address, int status);

    // The last error of the control channel or the start, for test messages.
    const std::string& Error() const { return m_error; }

private:
    bool Launch(const std::vector<std::string>& arguments, bool https);
    bool Command(const std::string& json, std::string& reply);
    bool CommandOk(const std::string& json);

    StandinLink m_link;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    std::string m_error;
};
