/*
 * Plays the SDK's side of a cast: connects to receivers over TCP, sends them pictures and tells
 * the program's callback what happened. Calls from the program pass through ANSWER, which journals
 * them and may refuse them before they change anything. Start connects the boxes and starts the
 * stream thread, which sends frames and reads status lines; whatever is to be reported goes
 * through Queue to the report thread, which calls OnData. Both threads share the state under
 * m_lock and are woken through m_changed. Init has to come before Start, since Queue drops reports
 * while there is no callback.
 */
#include "StandinMirror.h"

#include "MirrorReceiver.h"
#include "StandinCapture.h"
#include "StandinControl.h"

#include <ws2tcpip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
const int kConnectTimeoutMs = 2000;
const int kSendTimeoutMs = 2000;
// The pause after each round, so frames lie this far apart plus the time to capture and send them.
const int kFramePeriodMs = 500;
const int kReportWaitMs = 3000;
const int kStatusSuccess = 0, kStatusPaused = 2, kStatusResumed = 3, kStatusStopped = 4, kStatusSeized = 7,
          kStatusDisconnected = 14, kStatusReceiverError = 17;
const size_t kMaxNotice = 256;

// Guards g_handle, the handle built last. It is taken before a handle's m_lock, never while that
// is held.
std::mutex g_handleLock;
CStandinMirror* g_handle = nullptr;

std::string Join(std::initializer_list<long long> values)
{
    std::string text;
    for (long long value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

// The first call only measures. The length is passed explicitly, so no closing null is counted; an
// empty text measures 0 and comes back empty.
std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

// send may take only part of the data, so it repeats with what is left, at most 1 MiB a time
// because send takes an int. After false the receiver may hold half a message, so callers close
// the socket instead of sending more.
bool SendAll(SOCKET s, const char* data, size_t size)
{
    while (size > 0) {
        const int sent = send(s, data, int(size > 0x100000 ? 0x100000 : size), 0);
        if (sent <= 0) return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// Marks the handle's operation as running for the overlap check.
class CInside {
public:
    CInside(std::mutex& lock, std::vector<std::string>& inside, const std::string& operation, std::string& note)
        : m_lock(lock), m_inside(inside)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Names the call that has been inside longest: a Stop made while Pause still waits for its
        // report is journalled with " [overlaps Pause]".
        if (!m_inside.empty()) note = " [overlaps " + m_inside.front() + "]";
        m_inside.push_back(operation);
        m_operation = operation;
    }
    ~CInside()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Two calls of the same operation leave equal entries, so it does not matter which of them
        // is removed.
        for (auto it = m_inside.begin(); it != m_inside.end(); ++it)
            if (*it == m_operation) {
                m_inside.erase(it);
                break;
            }
    }

private:
    std::mutex& m_lock;
    std::vector<std::string>& m_inside;
    std::string m_operation;
};
} // namespace

// Use it once, at the top level of a method: its locals live until the method returns, so the
// overlap mark and the serial lock cover the whole call. The mark is set before the serial lock is
// awaited, so a call that has to queue behind another is still journalled as overlapping it.
#define ANSWER(operation, arguments)                                                                   \
    std::string note_;                                                                                 \
    CInside inside_(m_callsLock, m_inside, operation, note_);                                          \
    const auto serial_ = CStandinControl::Get().Serialised();                                          \
    if (CStandinControl::Get().Call(operation, arguments, note_)) return kRefused

CStandinMirror::CStandinMirror()
{
    static const bool started = [] {
        WSADATA wsa;
        return WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    }();
    (void)started;
    std::lock_guard<std::mutex> lock(g_handleLock);
    g_handle = this;
}

// The handle is unregistered first. Inject keeps g_handleLock while it queues, so once this block
// is left no injected report can reach the dying object. Both threads are joined before the
// members go.
CStandinMirror::~CStandinMirror()
{
    {
        std::lock_guard<std::mutex> lock(g_handleLock);
        if (g_handle == this) g_handle = nullptr;
    }
    StopStream();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopReports = true;
        for (const Connection& c : m_connections) closesocket(c.socket);
        m_connections.clear();
    }
    m_changed.notify_all();
    if (m_reporter.joinable()) m_reporter.join();
}

bool CStandinMirror::Inject(int type, long long wParam, long long lParam)
{
    std::lock_guard<std::mutex> lock(g_handleLock);
    return g_handle && g_handle->Queue(type, wParam, lParam) != 0;
}

CStandinMirror::Status CStandinMirror::Init(mirrorsdk::IMirrorDataCB* callback)
{
    ANSWER("Init", callback ? "callback" : "null");
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = callback;
    // Release leaves this true. It must be false before the thread starts, or ReportLoop would
    // return at once and no report would go out. A second Init only exchanges the callback and
    // keeps the running thread.
    m_stopReports = false;
    if (!m_reporter.joinable()) m_reporter = std::thread(&CStandinMirror::ReportLoop, this);
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetLogPath(std::string folder)
{
    ANSWER("SetLogPath", folder);
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetStartupOptionA(int a, int b)
{
    ANSWER("SetStartupOptionA", Join({a, b}));
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetStartupOptionB(int a, int b)
{
    ANSWER("SetStartupOptionB", Join({a, b}));
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetStartupOptionC(int value)
{
    ANSWER("SetStartupOptionC", Join({value}));
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetScreenType(int type)
{
    ANSWER("SetScreenType", Join({type}));
    std::lock_guard<std::mutex> lock(m_lock);
    // A running cast uses it from its next round on; the next Start overwrites it with its own
    // type.
    m_screenType = type;
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetCodecMethod(int method)
{
    ANSWER("SetCodecMethod", Join({method}));
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetCodecOption(int option)
{
    ANSWER("SetCodecOption", Join({option}));
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

// The type behind entries depends on the mode, so it is cast only for 0 and 2; other modes are
// just journalled. The list is built before ANSWER, so a refused call shows its receivers too.
CStandinMirror::Status CStandinMirror::setReport(int mode, std::string address, int number, const void* entries,
                                                 int count, unsigned char flag)
{
    // Mode 0 hands over the receivers of the coming start; mode 2 a pair of
    // wide texts.
    std::string list;
    if (mode == 0)
        for (int i = 0; entries && i < count; ++i) {
            const MirrorReceiver& r = static_cast<const MirrorReceiver*>(entries)[i];
            list += " " + r.strIp + ":" + r.strPort + ":" + std::to_string(r.nAction);
        }
    if (mode == 2 && entries && count > 0) {
        const std::wstring* texts = static_cast<const std::wstring*>(entries);
        list = " " + Utf8(texts[0]) + "|" + Utf8(texts[1]);
    }
    ANSWER("setReport", std::to_string(mode) + " " + address + " " + Join({number, count, flag}) + list);
    if (mode == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        // Replaces the earlier list instead of adding to it. Null entries or a count of 0 give an
        // empty range, which clears it.
        m_pending.assign(static_cast<const MirrorReceiver*>(entries),
                         static_cast<const MirrorReceiver*>(entries) + (entries && count > 0 ? count : 0));
    }
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

// Action 3 removes a receiver, whatever else adds one: at once during a cast, otherwise by leaving
// it for the next Start. One failed connection does not stop the rest from being tried, but the
// call then returns kNoConnection.
CStandinMirror::Status CStandinMirror::UpdateReceivers(int mode, MirrorReceiver* entries, int count,
                                                       unsigned char flag)
{
    std::string list;
    for (int i = 0; entries && i < count; ++i)
        list += " " + entries[i].strIp + ":" + entries[i].strPort + ":" + std::to_string(entries[i].nAction);
    ANSWER("UpdateReceivers", Join({mode, count, flag}) + list);
    bool ok = true;
    for (int i = 0; entries && i < count; ++i) {
        const MirrorReceiver& r = entries[i];
        const std::string box = r.strIp + ":" + r.strPort;
        if (r.nAction == 3) {
            Disconnect(box);
            continue;
        }
        std::string failure;
        bool streaming;
        {
            // Only the flag is read under the lock, because Connect takes m_lock itself and the
            // mutex is not recursive.
            std::lock_guard<std::mutex> lock(m_lock);
            streaming = m_streaming;
            if (!streaming) m_pending.push_back(r);
        }
        if (streaming && !Connect(r.strIp, r.strPort, failure)) {
            CStandinControl::Get().Event("connect " + failure);
            ok = false;
        }
    }
    return ok ? mirrorsdk::MIRROR_RETURN_SUCCESS : kNoConnection;
}

CStandinMirror::Status CStandinMirror::Start(std::string key, std::vector<std::string>* addresses,
                                             unsigned short port, int type, HWND window)
{
    std::string list;
    for (size_t i = 0; addresses && i < addresses->size(); ++i) list += (i ? "," : "") + (*addresses)[i];
    char hwnd[32];
    snprintf(hwnd, sizeof hwnd, "0x%llx", (unsigned long long)(uintptr_t)window);
    ANSWER("Start", key + " " + list + " " + std::to_string(port) + " " + std::to_string(type) + " " + hwnd);

    // A second start replaces the first cast.
    StopStream();
    std::vector<MirrorReceiver> pending;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const Connection& c : m_connections) closesocket(c.socket);
        m_connections.clear();
        m_key = key;
        m_mainBox = addresses && !addresses->empty() ? addresses->front() + ":" + std::to_string(port) : "";
        m_screenType = type;
        m_window = window;
        m_paused = false;
        // Takes the list out, so these receivers count for this start only, even when the main box
        // cannot be reached.
        pending.swap(m_pending);
    }
    std::string failure;
    // Only the first address is connected; the others are just journalled. Connect fills failure
    // before it tries anything, so an empty text below means there was no address.
    if (!addresses || addresses->empty() || !Connect(addresses->front(), std::to_string(port), failure)) {
        CStandinControl::Get().Event("connect " + (failure.empty() ? std::string("no address") : failure));
        return kNoConnection;
    }
    // An extra receiver that cannot be reached is journalled but does not fail the start.
    for (const MirrorReceiver& r : pending)
        if (r.nAction != 3 && !Connect(r.strIp, r.strPort, failure))
            CStandinControl::Get().Event("connect " + failure);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_streaming = true;
        // StopStream left this true; unless it is reset before the thread starts, StreamLoop would
        // end in its first round.
        m_stopStream = false;
    }
    m_stream = std::thread(&CStandinMirror::StreamLoop, this);
    Queue(0, kStatusSuccess, 0);
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

// The connections stay open and the stream thread goes on checking the boxes; it just sends no
// frames. Called from inside OnData, this cannot be confirmed, because the report thread would be
// waiting for itself: it returns kNoReport after 3000 ms. Without a callback nothing is queued and
// it succeeds at once.
CStandinMirror::Status CStandinMirror::Pause()
{
    ANSWER("Pause", "");
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_paused = true;
    }
    // Confirmed the way a real SDK does it: the call returns once its
    // report went out.
    return WaitDelivered(Queue(0, kStatusPaused, 0), "Pause") ? mirrorsdk::MIRROR_RETURN_SUCCESS : kNoReport;
}

CStandinMirror::Status CStandinMirror::Resume()
{
    ANSWER("Resume", "");
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_paused = false;
    }
    return WaitDelivered(Queue(0, kStatusResumed, 0), "Resume") ? mirrorsdk::MIRROR_RETURN_SUCCESS : kNoReport;
}

CStandinMirror::Status CStandinMirror::Stop()
{
    ANSWER("Stop", "");
    // The thread has to be gone before its sockets are closed.
    StopStream();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const Connection& c : m_connections) closesocket(c.socket);
        m_connections.clear();
        m_pending.clear();
    }
    Queue(0, kStatusStopped, 0);
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetVolume(int volume)
{
    ANSWER("SetVolume", Join({volume}));
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

// Ends both threads, then drops the callback and the reports not yet delivered. Waiters in
// WaitDelivered are let go by m_stopReports. Reports are accepted again only after another Init.
CStandinMirror::Status CStandinMirror::Release()
{
    ANSWER("Release", "");
    StopStream();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const Connection& c : m_connections) closesocket(c.socket);
        m_connections.clear();
        m_stopReports = true;
    }
    m_changed.notify_all();
    // No report reaches the program after this returns.
    if (m_reporter.joinable()) {
        // A call from inside OnData runs on the report thread, and a thread cannot join itself. It
        // is detached instead and leaves its loop once the callback has returned.
        if (m_reporter.get_id() == std::this_thread::get_id()) m_reporter.detach();
        else m_reporter.join();
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = nullptr;
    m_reports.clear();
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

CStandinMirror::Status CStandinMirror::SetDataPath(std::string folder)
{
    ANSWER("SetDataPath", folder);
    return mirrorsdk::MIRROR_RETURN_SUCCESS;
}

// Call it without m_lock. The wait for the box, up to 2000 ms, runs unlocked so that other calls
// and the stream go on. On success the socket belongs to m_connections, and whoever erases the
// entry must close it.
bool CStandinMirror::Connect(const std::string& address, const std::string& port, std::string& failure)
{
    const std::string box = address + ":" + port;
    failure = box + " failed";
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    // Takes numeric addresses only: a host name gives INADDR_NONE and fails without being looked
    // up.
    target.sin_addr.s_addr = inet_addr(address.c_str());
    target.sin_port = htons(u_short(atoi(port.c_str())));
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET || target.sin_addr.s_addr == INADDR_NONE) {
        if (s != INVALID_SOCKET) closesocket(s);
        return false;
    }
    // A blocking connect could not be limited to kConnectTimeoutMs, so it is started non-blocking
    // and select does the waiting.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    bool connected = connect(s, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval wait = {kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
        int error = 0, size = sizeof error;
        // select returns 0 on a timeout. Being writable is not taken as proof on its own: the
        // socket's pending error must be 0 as well.
        connected = select(0, nullptr, &writable, &failed, &wait) == 1 && FD_ISSET(s, &writable) &&
                    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
    }
    // Blocking again, so that send waits for room instead of failing with WSAEWOULDBLOCK; the send
    // timeout keeps a stuck box from blocking it for good.
    nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    const DWORD timeout = kSendTimeoutMs;
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    std::lock_guard<std::mutex> lock(m_lock);
    // An empty key is sent as "-", so the line keeps its three fields: with screen type 0 it is
    // "MIRROR - 0". It goes out before the socket joins m_connections, so no frame can get ahead
    // of it.
    const std::string hello = "MIRROR " + (m_key.empty() ? std::string("-") : m_key) + " " +
                              std::to_string(m_screenType) + "\n";
    if (!connected || !SendAll(s, hello.data(), hello.size())) {
        closesocket(s);
        return false;
    }
    m_connections.push_back({box, s, std::string()});
    CStandinControl::Get().Event("connected " + box);
    return true;
}

// Removes at most one connection and one waiting receiver with this address and port. The box is
// only journalled as disconnected; the program gets no report, unlike in ReportLost.
void CStandinMirror::Disconnect(const std::string& box)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        if (it->box == box) {
            closesocket(it->socket);
            m_connections.erase(it);
            CStandinControl::Get().Event("disconnected " + box);
            break;
        }
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        if (it->strIp + ":" + it->strPort == box) {
            m_pending.erase(it);
            break;
        }
}

// Returns when the stream thread has ended; without one it just resets the flags. The notification
// cuts the wait between frames short, but a capture or send under way is finished first. The join
// is done without m_lock, which the thread needs to get out.
void CStandinMirror::StopStream()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopStream = true;
    }
    m_changed.notify_all();
    if (m_stream.joinable()) m_stream.join();
    std::lock_guard<std::mutex> lock(m_lock);
    m_streaming = false;
}

void CStandinMirror::StreamLoop()
{
    // MIRRORSDK_STANDIN_FRAMES=0: connections and reports as usual, but no
    // frame is captured, encoded or sent; benchmarks measure the program's
    // own share of casting that way.
    char framesSetting[8] = {};
    const bool sendFrames =
        !GetEnvironmentVariableA("MIRRORSDK_STANDIN_FRAMES", framesSetting, sizeof framesSetting) ||
        std::string(framesSetting) != "0";
    for (;;) {
        int type;
        HWND window;
        bool paused;
        {
            // Copied so that the capture runs without the lock; a change made meanwhile counts
            // from the next round.
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stopStream) return;
            type = m_screenType;
            window = m_window;
            paused = m_paused;
        }
        // Comes before the pause check, so a box that goes away is noticed during a pause and with
        // frames switched off.
        CheckDropped();
        std::string png;
        int width = 0, height = 0;
        if (sendFrames && !paused && CaptureFrame(type, window, png, width, height)) {
            // The size tells the receiver where the picture ends: "FRAME 1920 1080 250000" is
            // followed by exactly 250000 bytes of PNG.
            const std::string head =
                "FRAME " + Join({width, height, (long long)png.size()}) + "\n";
            std::vector<std::string> lost;
            {
                // Held during the sends, so Disconnect cannot close a socket in use. Other calls
                // that need m_lock wait meanwhile, with a slow box as long as its send timeout
                // allows. Lost boxes are reported after the block because ReportLost locks m_lock
                // again.
                std::lock_guard<std::mutex> lock(m_lock);
                for (auto it = m_connections.begin(); it != m_connections.end();) {
                    if (SendAll(it->socket, head.data(), head.size()) && SendAll(it->socket, png.data(), png.size())) {
                        ++it;
                        continue;
                    }
                    closesocket(it->socket);
                    lost.push_back(it->box);
                    it = m_connections.erase(it);
                }
            }
            for (const std::string& box : lost) ReportLost(box);
        }
        std::unique_lock<std::mutex> lock(m_lock);
        // Reports use the same condition variable, so the thread also wakes for them; the
        // predicate sends it back to sleep for the rest of the period unless the stream is to
        // stop.
        m_changed.wait_for(lock, std::chrono::milliseconds(kFramePeriodMs), [this] { return m_stopStream; });
    }
}

void CStandinMirror::CheckDropped()
{
    // A box talks back only to say something about itself: lines
    // "STATUS <code>". One that closed its side is gone.
    std::vector<std::string> lost;
    std::vector<std::pair<std::string, int>> notices;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            bool gone = false;
            for (;;) {
                fd_set set;
                FD_ZERO(&set);
                FD_SET(it->socket, &set);
                timeval none = {0, 0};
                // A zero timeout makes this a poll: the loop reads what has arrived and ends as
                // soon as recv would block.
                if (select(0, &set, nullptr, nullptr, &none) != 1) break;
                char data[256];
                const int got = recv(it->socket, data, sizeof data, 0);
                // 0 means the box closed its side, a negative value that the connection failed.
                if (got <= 0) {
                    gone = true;
                    break;
                }
                it->heard.append(data, size_t(got));
                size_t end;
                // TCP may split or join lines. "STATUS" and " 7\n" arriving apart wait in heard
                // until the line end comes; two lines in one read are both taken. Lines of another
                // form are dropped.
                while ((end = it->heard.find('\n')) != std::string::npos) {
                    const std::string line = it->heard.substr(0, end);
                    it->heard.erase(0, end + 1);
                    int status = 0;
                    if (sscanf(line.c_str(), "STATUS %d", &status) == 1) notices.emplace_back(it->box, status);
                }
                // What is left has no line end. Beyond 256 bytes it is thrown away, so a box that
                // never ends its line cannot make the buffer grow without limit.
                if (it->heard.size() > kMaxNotice) it->heard.clear();
            }
            // A box taken over by another sender, or whose device failed,
            // is let go.
            bool released = false;
            // Status 7 or 17 closes the connection; other codes are passed on and the box stays
            // connected.
            for (const auto& notice : notices)
                released = released || (notice.first == it->box &&
                                        (notice.second == kStatusSeized || notice.second == kStatusReceiverError));
            if (!gone && !released) {
                ++it;
                continue;
            }
            closesocket(it->socket);
            // A box that sent status 17 and then closed is reported once, by its notice, and not
            // as lost too.
            if (gone && !released) lost.push_back(it->box);
            it = m_connections.erase(it);
        }
    }
    for (const auto& notice : notices) ReportNotice(notice.first, notice.second);
    for (const std::string& box : lost) ReportLost(box);
}

// Only reports: the stream thread runs on for the other receivers until StopStream. For the second
// case the port is cut off at the last colon, so "box:7000" is reported as "box".
void CStandinMirror::ReportLost(const std::string& box)
{
    CStandinControl::Get().Event("lost " + box);
    std::string main;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        main = m_mainBox;
    }
    // The main box gone ends the cast; another receiver gone is reported
    // as that receiver's failure, naming it.
    if (box == main) Queue(0, kStatusDisconnected, 0);
    else Queue(0, kStatusReceiverError, 0, box.substr(0, box.rfind(':')));
}

void CStandinMirror::ReportNotice(const std::string& box, int status)
{
    CStandinControl::Get().Event("notice " + box + " " + std::to_string(status));
    Queue(0, status, 0, status == kStatusReceiverError ? box.substr(0, box.rfind(':')) : std::string());
}

// Numbers start at 1, which leaves 0 to mean that nothing was queued. The count is not reset by
// Release, so a later report has a higher number than all before it.
unsigned long long CStandinMirror::Queue(int type, long long wParam, long long lParam, const std::string& receiver)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_callback || m_stopReports) return 0;
    m_reports.push_back({type, wParam, lParam, ++m_queued, receiver});
    m_changed.notify_all();
    return m_queued;
}

bool CStandinMirror::WaitDelivered(unsigned long long sequence, const char* operation)
{
    if (!sequence) return true;
    std::unique_lock<std::mutex> lock(m_lock);
    // Reports go out in order, so m_delivered at 6 also confirms number 5. Stopping the reports
    // ends the wait as success, so a Release does not leave a Pause waiting for 3000 ms.
    if (m_changed.wait_for(lock, std::chrono::milliseconds(kReportWaitMs),
                           [&] { return m_delivered >= sequence || m_stopReports; }))
        return true;
    lock.unlock();
    CStandinControl::Get().Event(std::string(operation) + ": report not delivered within " +
                                 std::to_string(kReportWaitMs) + " ms");
    return false;
}

void CStandinMirror::ReportLoop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopReports || !m_reports.empty(); });
        // Checked before the queue is read, so reports still waiting at a stop are not delivered.
        if (m_stopReports) return;
        const Report report = m_reports.front();
        m_reports.pop_front();
        // OnData runs without m_lock so that it may call the handle again. The number is published
        // only after it has returned, which is what lets Pause and Resume promise that their
        // report went out.
        lock.unlock();
        Deliver(report);
        lock.lock();
        m_delivered = report.sequence;
        m_changed.notify_all();
    }
}

void CStandinMirror::Deliver(const Report& report)
{
    mirrorsdk::IMirrorDataCB* callback;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        callback = m_callback;
    }
    if (!callback) return;
    // What lParam points to lives only during the call, as with the SDK.
    if (report.type == mirrorsdk::MIRROR_REPORT_RUNTIME_DATA) {
        uint32_t words[mirrorsdk::kRuntimeDataWords];
        // The words count up from lParam: a scripted 100 gives 100, 101, 102 and so on.
        for (int i = 0; i < mirrorsdk::kRuntimeDataWords; ++i) words[i] = uint32_t(report.lParam + i);
        callback->OnData(report.type, WPARAM(report.wParam), reinterpret_cast<LPARAM>(words));
        // Overwritten as soon as OnData returns; a callback has to copy what it wants to keep.
        for (uint32_t& word : words) word = 0xDEADBEEF;
    } else if (report.type == mirrorsdk::MIRROR_REPORT_REMOTE_DEVICE) {
        mirrorsdk::RemoteDevice device;
        // A scripted wParam of 5 and lParam of 3 give "device-3", an address ending in 5 and state
        // 3.
        device.name = "device-" + std::to_string(report.lParam);
        device.address = "127.0.0." + std::to_string(report.wParam);
        device.model = "standin";
        device.version = "1.0";
        device.port = 50078;
        device.state = int(report.lParam);
        callback->OnData(report.type, WPARAM(report.wParam), reinterpret_cast<LPARAM>(&device));
        device.name = device.address = device.model = device.version = "gone";
    } else if (report.type == 0 && report.wParam == kStatusReceiverError) {
        // The receiver concerned, as the address text it was added with.
        std::string receiver = report.receiver;
        callback->OnData(report.type, WPARAM(report.wParam), reinterpret_cast<LPARAM>(&receiver));
        receiver = "gone";
    } else {
        callback->OnData(report.type, WPARAM(report.wParam), LPARAM(report.lParam));
    }
    // Written before ReportLoop publishes the number, so the line is in the journal by the time a
    // confirmed Pause returns. It shows the queued lParam, not the pointer handed to the callback.
    CStandinControl::Get().Event("OnData " + Join({report.type, report.wParam, report.lParam}));
}
