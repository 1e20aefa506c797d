// The test probe as a test client sees it: the bytes it answers on
// 127.0.0.1 for each request line, from a fake source of answers that
// records on which thread it was asked.
#include "Probe/TestProbe.h"

#include "LogLines.h"
#include "TestSupport.h"

#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Has no lock of its own. The probe's calls arrive on the thread that started it, and the tests
// read the records after the client thread has been joined.
class FakeSource : public IProbeSource {
public:
    int page = 1;
    std::map<std::wstring, ProbeControlInfo> controls;
    std::map<std::wstring, ProbeWindowInfo> windows;
    std::vector<DWORD> threads; // the thread of every call

    int ProbePage() override
    {
        threads.push_back(GetCurrentThreadId());
        return page;
    }
    bool ProbeControl(const std::wstring& name, ProbeControlInfo& info) override
    {
        threads.push_back(GetCurrentThreadId());
        // A name missing from the map returns false and leaves `info` alone; the probe turns that
        // into a "none" answer.
        auto it = controls.find(name);
        if (it == controls.end()) return false;
        info = it->second;
        return true;
    }
    bool ProbeWindow(const std::wstring& file, ProbeWindowInfo& info) override
    {
        threads.push_back(GetCurrentThreadId());
        auto it = windows.find(file);
        if (it == windows.end()) return false;
        info = it->second;
        return true;
    }
};

// A client connection of the test.
class Client {
public:
    explicit Client(unsigned short port)
    {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A refused connection is only recorded, so that a test can also check that the port is
        // closed.
        m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        // Milliseconds. A missing answer then ends as "<timeout>" instead of hanging the test.
        DWORD timeout = 10000;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    }
    ~Client() { closesocket(m_socket); }
    bool Connected() const { return m_connected; }
    void Send(const std::string& bytes) { send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0); }
    // The next line without its LF; "<closed>" when the probe closed the
    // connection, "<timeout>" when nothing came.
    std::string Line()
    {
        // One receive may bring part of a line or several lines. With "page 1\nnone x\n" pending,
        // this call returns "page 1" and the next one finds "none x" without reading the socket.
        for (;;) {
            const size_t end = m_pending.find('\n');
            if (end != std::string::npos) {
                std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return line;
            }
            char buffer[256];
            const int n = recv(m_socket, buffer, sizeof(buffer), 0);
            // Bytes that came without an LF before the close are not reported.
            if (n == 0) return "<closed>";
            if (n < 0) return WSAGetLastError() == WSAETIMEDOUT ? "<timeout>" : "<closed>";
            m_pending.append(buffer, static_cast<size_t>(n));
        }
    }
    // Blocks until the answer comes, so it must not run on the thread that serves the probe's
    // requests: that thread has to pump meanwhile.
    std::string Ask(const std::string& request)
    {
        Send(request + "\n");
        return Line();
    }

private:
    SOCKET m_socket;
    bool m_connected = false;
    std::string m_pending;
};

// Runs `body` on a thread of its own while this thread pumps messages, as
// the program's UI thread does.
void WhilePumping(const std::function<void()>& body)
{
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread client([&] {
        // An ASSERT that fails inside `body` returns from `body` only, so the event below is still
        // set and the pumping ends.
        body();
        SetEvent(done);
    });
    // WAIT_OBJECT_0 is the finished client; one more means that messages wait. Anything else, such
    // as 30 seconds without either, ends the loop.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    client.join();
    CloseHandle(done);
}

// SetUp starts the probe on the test's own thread, which makes that thread the one the source is
// asked on. Client calls that need an answer from the source therefore run inside WhilePumping.
class TestProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        ProbeControlInfo button;
        button.visible = true;
        button.enabled = false;
        button.rect = {100, 200, 400, 240};
        button.text = L"开始投屏";
        source.controls[L"startscreenbtn"] = button;
        ProbeControlInfo option;
        option.visible = true;
        option.enabled = true;
        option.selected = true;
        option.placed = true;
        // A negative edge, all flags set, and a text with a backslash and a line break, which must
        // be escaped to keep the answer on one line.
        option.rect = {-5, 0, 11, 16};
        option.text = L"a\\b\r\nc";
        source.controls[L"beforefullscreentab"] = option;
        ProbeWindowInfo menu;
        menu.rect = {10, 20, 178, 266};
        menu.visible = true;
        source.windows[L"TrayMenu.xml"] = menu;
        // Port 0 lets the system choose a free port, so tests do not collide; clients take the
        // real one from GetPort.
        ASSERT_TRUE(probe.Start(0));
        ASSERT_NE(0, probe.GetPort());
    }
    void TearDown() override
    {
        // The sockets must be closed before Winsock is shut down. Tests that have already stopped
        // the probe come here too, so a second Stop must do nothing.
        probe.Stop();
        WSACleanup();
    }

    // Declared before the probe, which refers to it, and so destroyed after it.
    FakeSource source;
    CTestProbe probe{source};
};

TEST_F(TestProbeTest, AnswersEachRequestWithOneLine)
{
    struct Case {
        const char* request;
        std::string answer;
    };
    // The escaped text travels as a\\b\r\nc, with each backslash a real character. "pages" shows
    // that a request must match as a whole, and "control " that an empty name is a bad request,
    // not an unknown control.
    const Case cases[] = {
        {"page", "page 1"},
        {"control startscreenbtn",
         "control startscreenbtn visible=1 enabled=0 selected=0 placed=0 rect=100,200,400,240 text=" + Utf8(L"开始投屏")},
        {"control beforefullscreentab",
         "control beforefullscreentab visible=1 enabled=1 selected=1 placed=1 rect=-5,0,11,16 text=a\\\\b\\r\\nc"},
        {"control nosuchbtn", "none nosuchbtn"},
        {"window TrayMenu.xml", "window TrayMenu.xml rect=10,20,178,266 visible=1"},
        {"window NotifyWnd.xml", "none NotifyWnd.xml"},
        {"pages", "error unknown request"},
        {"control", "error unknown request"},
        {"control ", "error unknown request"},
        {"", "error unknown request"},
    };
    std::vector<std::string> answers;
    WhilePumping([&] {
        Client client(probe.GetPort());
        ASSERT_TRUE(client.Connected());
        for (const Case& c : cases) answers.push_back(client.Ask(c.request));
    });
    // Stops here if the client could not connect, before answers are compared by index.
    ASSERT_EQ(std::size(cases), answers.size());
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(cases[i].answer, answers[i]) << cases[i].request;
}

TEST_F(TestProbeTest, SourceIsAskedOnTheThreadThatStartedTheProbe)
{
    WhilePumping([&] {
        Client client(probe.GetPort());
        client.Ask("page");
        client.Ask("control startscreenbtn");
        client.Ask("window TrayMenu.xml");
    });
    // Three requests give exactly three calls: none is repeated or answered from a stored result.
    ASSERT_EQ(3u, source.threads.size());
    for (DWORD thread : source.threads) EXPECT_EQ(GetCurrentThreadId(), thread);
}

TEST_F(TestProbeTest, RequestsMayArriveInPiecesOrTogetherAndEndInCrLf)
{
    std::vector<std::string> answers;
    WhilePumping([&] {
        Client client(probe.GetPort());
        // The cuts fall inside the word and between CR and LF. The last request ends in a bare LF,
        // so both endings are covered.
        client.Send("pa");
        client.Send("ge\r");
        client.Send("\ncontrol nosuchbtn\r\nwindow TrayMenu.xml\n");
        for (int i = 0; i < 3; ++i) answers.push_back(client.Line());
    });
    EXPECT_EQ((std::vector<std::string>{"page 1", "none nosuchbtn", "window TrayMenu.xml rect=10,20,178,266 visible=1"}),
              answers);
}

TEST_F(TestProbeTest, ClientsAreServedSideBySide)
{
    std::string first, second, third;
    WhilePumping([&] {
        Client a(probe.GetPort());
        Client b(probe.GetPort());
        a.Send("pa");          // a's request is not complete yet
        second = b.Ask("page"); // b is answered all the same
        // Completes the "pa" sent earlier, so the probe must keep unfinished input per connection.
        first = a.Ask("ge");
        // Written from the client thread, which is fine here because no request is open: both
        // earlier answers have arrived.
        source.page = 3;
        third = b.Ask("page");
    });
    EXPECT_EQ("page 1", first);
    EXPECT_EQ("page 1", second);
    EXPECT_EQ("page 3", third);
}

TEST_F(TestProbeTest, OverlongRequestIsRefusedAndItsConnectionClosed)
{
    std::string answer, after, other;
    WhilePumping([&] {
        Client client(probe.GetPort());
        // No LF is sent, so the probe has to refuse by length alone, at kMaxLine + 108 bytes, and
        // not wait for the line to end.
        client.Send("control " + std::string(CTestProbe::kMaxLine + 100, 'x'));
        answer = client.Line();
        after = client.Line();
        other = Client(probe.GetPort()).Ask("page");
    });
    EXPECT_EQ("error request too long", answer);
    EXPECT_EQ("<closed>", after);
    EXPECT_EQ("page 1", other) << "the probe goes on serving";
}

TEST_F(TestProbeTest, NamesThatAreNotUtf8AreUnknown)
{
    std::string answer;
    // C3 opens a two-byte sequence, but 28 is no continuation byte. The answer repeats the raw
    // bytes as they came.
    WhilePumping([&] { answer = Client(probe.GetPort()).Ask("control \xC3\x28"); });
    EXPECT_EQ("none \xC3\x28", answer);
}

TEST_F(TestProbeTest, StopWhileARequestWaitsForTheUiThread)
{
    Client client(probe.GetPort());
    client.Send("page\n");
    // This thread does not pump: the request waits for it, as a sent message.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // GetQueueStatus only looks at the queue and does not deliver the message. The high word holds
    // what is waiting now, so the loop ends once the request is really stuck on this thread.
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto before = std::chrono::steady_clock::now();
    // Runs on the very thread the request waits for, so Stop has to release that request itself;
    // waiting for it to be served would deadlock.
    probe.Stop();
    ReportDuration("stop_ms",
                   std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count());
    EXPECT_EQ("error the program is ending", client.Line());
    EXPECT_EQ("<closed>", client.Line());
    EXPECT_TRUE(source.threads.empty()) << "the source is not asked once stopping began";
}

TEST_F(TestProbeTest, StopClosesConnectionsAndThePort)
{
    // Read before stopping, since GetPort gives 0 afterwards.
    const unsigned short port = probe.GetPort();
    Client client(port);
    ASSERT_TRUE(client.Connected());
    probe.Stop();
    EXPECT_EQ("<closed>", client.Line());
    EXPECT_FALSE(Client(port).Connected());
    EXPECT_EQ(0, probe.GetPort());
    probe.Stop(); // again: nothing happens
}

TEST(TestProbe, LogsThePortItListensOn)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    FakeSource source;
    // Watches from before the start, so that the line logged by Start is caught.
    LogWatch log;
    CTestProbe probe(source);
    ASSERT_TRUE(probe.Start(0));
    EXPECT_EQ((std::vector<std::string>{"INFO Test probe listens on 127.0.0.1:" + std::to_string(probe.GetPort()) + "."}),
              log.Lines());

    // A second probe cannot take the same port.
    CTestProbe other(source);
    EXPECT_FALSE(other.Start(probe.GetPort()));
    EXPECT_EQ(1u, log.With("Test probe cannot listen on 127.0.0.1:" + std::to_string(probe.GetPort())).size());
    WSACleanup();
}

TEST(TestProbe, PortComesFromTheEnvironment)
{
    struct Case {
        const char* value; // null: unset
        bool listens;
        unsigned short port;
    };
    // 0 is a valid value, while 65536 is one past the range and the 20 digits overflow. The sign,
    // the leading space and the trailing letters are refused, though C's number parsers would read
    // a number from each.
    const Case cases[] = {
        {nullptr, false, 0}, {"", false, 0},    {"0", true, 0},        {"50555", true, 50555},
        {"65535", true, 65535}, {"65536", false, 0}, {"-1", false, 0}, {"+5", false, 0},
        {"12ab", false, 0},  {" 5", false, 0},  {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // A null value removes the variable, which is how the unset case is made.
        SetEnvironmentVariableA(CTestProbe::kPortVariable, c.value);
        // No case expects 1, so a port reported as found but never written would show.
        unsigned short port = 1;
        EXPECT_EQ(c.listens, CTestProbe::PortFromEnvironment(port)) << (c.value ? c.value : "(unset)");
        if (c.listens) {
            EXPECT_EQ(c.port, port) << c.value;
        }
    }
    // The environment belongs to the whole process, so a leftover value would reach later tests.
    SetEnvironmentVariableA(CTestProbe::kPortVariable, nullptr);
}

TEST(TestProbe, VersionServiceOnlyWithTheProbeAndOnlyOnLoopback)
{
    struct Case {
        const char* port;    // null: unset
        const char* service; // null: unset
        const char* url;     // null: not taken
    };
    // A service is taken only together with a valid probe port, over plain http, with a 127.x.x.x
    // host and no space in the address. Any 127 address will do, not just 127.0.0.1.
    const Case cases[] = {
        {"0", "http://127.5.6.7:8080/ps", "http://127.5.6.7:8080/ps"},
        {nullptr, "http://127.5.6.7:8080/ps", nullptr}, // no probe: the product's own service
        {"x", "http://127.5.6.7:8080/ps", nullptr},
        {"0", nullptr, nullptr},
        {"0", "", nullptr},
        {"0", "http://example.com/ps", nullptr},
        {"0", "https://127.0.0.1/ps", nullptr},
        {"0", "http://127.0.0.1:1/p s", nullptr},
    };
    for (const Case& c : cases) {
        SetEnvironmentVariableA(CTestProbe::kPortVariable, c.port);
        SetEnvironmentVariableA(CTestProbe::kVersionServiceVariable, c.service);
        std::wstring url = L"before";
        EXPECT_EQ(c.url != nullptr, CTestProbe::VersionServiceFromEnvironment(url)) << (c.service ? c.service : "-");
        // A refused address must leave the caller's text as it was. Widening character by
        // character is right because the addresses are ASCII.
        EXPECT_EQ(c.url ? std::wstring(c.url, c.url + std::strlen(c.url)) : L"before", url);
    }
    SetEnvironmentVariableA(CTestProbe::kPortVariable, nullptr);
    SetEnvironmentVariableA(CTestProbe::kVersionServiceVariable, nullptr);
}

} // namespace
