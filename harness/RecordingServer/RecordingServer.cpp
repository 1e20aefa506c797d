/*
 * Runs a scriptable HTTP server as a separate process and talks to it in JSON, one command and one
 * reply at a time, over a single link. Launch starts it and takes the ports from its ready line;
 * after that each operation goes through Command, which only needs a reply, or CommandOk, which
 * also needs "ok" to be true. Bodies, heads and images travel as Base64, so any byte survives the
 * JSON text. A failed exchange leaves its reason in m_error, which a later success does not clear,
 * so read it only after a failure.
 */
#include "RecordingServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cJSON.h>

#include <memory>

#ifndef PONDRA_SOURCE_DIR
#error PONDRA_SOURCE_DIR must name the source tree (a Linux path)
#endif

namespace {

constexpr int kStartTimeoutMs = 30000;
// The wait command is held to this limit too, so a timeout given to WaitForRequests has to be
// shorter.
constexpr int kReplyTimeoutMs = 60000;

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// Owns a parsed or built tree. A reply that does not parse gives null, which the cJSON lookups
// accept, so the callers read it as missing fields without a check of their own.
JsonPtr Json(cJSON* node) { return JsonPtr(node, cJSON_Delete); }

// Turns three bytes into four digits of 6 bits and pads a rest of one or two bytes with '='. "M"
// (0x4D) becomes 0x4D0000: the top 6 bits are 19, 'T', the next 6 are 16, 'Q', which gives "TQ==".
std::string Base64Encode(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the casts to unsigned char, a byte from 0x80 up would be sign-extended and
        // overwrite the bits of its neighbours.
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return out;
}

// Collects 6 bits per digit and emits a byte as soon as 8 are there. "TQ==" gives 19 * 64 + 16 =
// 1232 with 12 bits; 1232 >> 4 is 77, 'M', and the 4 bits left over are dropped. Null gives an
// empty result, and the first '=' ends the input.
std::string Base64Decode(const char* text)
{
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (const char* p = text ? text : ""; *p && *p != '='; ++p) {
        const char c = *p;
        int d = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26
              : c >= '0' && c <= '9' ? c - '0' + 52 : c == '+' ? 62 : c == '/' ? 63 : -1;
        // Characters outside the alphabet, such as line breaks, are skipped and do not end the
        // decoding.
        if (d < 0) continue;
        // Old digits run off the top of v, which is harmless: the arithmetic is unsigned and no
        // more than the lowest 12 bits are still needed.
        v = v << 6 | unsigned(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((v >> bits) & 0xFF);
        }
    }
    return out;
}

// A missing node or one of another type reads as "" here and as 0 in Int, so callers cannot tell
// an absent field from an empty one.
std::string Text(const cJSON* node) { return cJSON_IsString(node) ? node->valuestring : ""; }
int Int(const cJSON* node) { return cJSON_IsNumber(node) ? node->valueint : 0; }

// The invariant locale keeps the user's language out of the comparison; Turkish, for one, pairs
// the letter i differently. The result must be compared with CSTR_EQUAL, because CompareStringA
// returns non-zero for unequal strings too.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), int(a.size()),
                                                  b.data(), int(b.size())) == CSTR_EQUAL;
}

// Headers go as an array of [name, value] pairs, which keeps their order and lets a name occur
// twice. The new array belongs to `object` and is freed with it.
void AddHeaders(cJSON* object, const HeaderList& headers)
{
    cJSON* list = cJSON_AddArrayToObject(object, "headers");
    for (const auto& h : headers) {
        cJSON* pair = cJSON_CreateArray();
        cJSON_AddItemToArray(pair, cJSON_CreateString(h.first.c_str()));
        cJSON_AddItemToArray(pair, cJSON_CreateString(h.second.c_str()));
        cJSON_AddItemToArray(list, pair);
    }
}

} // namespace

// An absent header and one with an empty value both give ""; HasHeader tells them apart.
std::string RecordedRequest::Header(const std::string& name) const
{
    for (const auto& h : headers)
        if (EqualNoCase(h.first, name)) return h.second;
    return {};
}

bool RecordedRequest::HasHeader(const std::string& name) const
{
    for (const auto& h : headers)
        if (EqualNoCase(h.first, name)) return true;
    return false;
}

ScriptedAnswer ScriptedAnswer::Body(const std::string& body, int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

ScriptedAnswer ScriptedAnswer::Redirect(int status, const std::string& location)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.headers.emplace_back("Location", location);
    answer.body = "moved\n";
    return answer;
}

RecordingServer::~RecordingServer() { Stop(); }

// The second argument makes Launch insist on an HTTPS port as well.
bool RecordingServer::Start(bool https) { return https ? Launch({"--https"}, true) : Launch({}, false); }

bool RecordingServer::StartCloud(const std::string& roomsFile)
{
    const std::string rooms = roomsFile.empty() ? PONDRA_SOURCE_DIR "/standins/rooms.json" : roomsFile;
    return Launch({"--rooms", rooms}, false);
}

// The table is pasted into the command unparsed, so it must be one complete JSON value. A raw line
// break cannot occur inside a JSON string, so the replacement below changes the layout only.
bool RecordingServer::SetRooms(const std::string& tableJson)
{
    // One command is one line; line breaks between JSON tokens are blanks.
    std::string line = tableJson;
    for (char& ch : line)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return CommandOk("{\"cmd\":\"rooms\",\"table\":" + line + "}");
}

// False means that the exchange failed; a reply without a body still returns true, with `bytes`
// empty.
bool RecordingServer::Installer(std::string& bytes)
{
    bytes.clear();
    std::string reply;
    if (!Command("{\"cmd\":\"installer\"}", reply)) return false;
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    bytes = Base64Decode(Text(cJSON_GetObjectItemCaseSensitive(root.get(), "body_b64")).c_str());
    return true;
}

bool RecordingServer::Launch(const std::vector<std::string>& arguments, bool https)
{
    // Ends a server from an earlier start and zeroes both ports, so a port missing from the new
    // ready line cannot keep its old value.
    Stop();
    std::string ready;
    if (!m_link.Start(PONDRA_SOURCE_DIR "/standins/recording_http_server.py", arguments, ready, kStartTimeoutMs)) {
        m_error = m_link.Error();
        return false;
    }
    if (ready.compare(0, 6, "READY ") != 0) {
        m_error = "no ready line from the server: " + ready;
        Stop();
        return false;
    }
    for (const std::string& field : {std::string("http="), std::string("https=")}) {
        const size_t at = ready.find(" " + field);
        // The blank in front makes sure that a whole field name is matched. In "READY http=8080
        // https=8443" the first match is at 5, so the number starts at 5 + 1 + 5 = 11, and atoi
        // stops at the next blank.
        if (at != std::string::npos) (field == "http=" ? m_httpPort : m_httpsPort) = atoi(ready.c_str() + at + 1 + field.size());
    }
    return m_httpPort != 0 && (!https || m_httpsPort != 0);
}

void RecordingServer::Stop()
{
    // The server exits when its control connection closes.
    m_link.Close();
    m_httpPort = m_httpsPort = 0;
}

// The path is appended as it stands, so it needs its leading slash. It is widened character by
// character, which is right for ASCII only; anything else must be percent-encoded first.
std::wstring RecordingServer::HttpUrl(const std::string& path) const
{
    return L"http://127.0.0.1:" + std::to_wstring(m_httpPort) + std::wstring(path.begin(), path.end());
}

std::wstring RecordingServer::HttpsUrl(const std::string& path) const
{
    return L"https://127.0.0.1:" + std::to_wstring(m_httpsPort) + std::wstring(path.begin(), path.end());
}

// True says only that a reply came, not that the server agreed; callers look into the reply or use
// CommandOk.
bool RecordingServer::Command(const std::string& json, std::string& reply)
{
    if (m_link.Command(json, reply, kReplyTimeoutMs)) return true;
    m_error = m_link.Error();
    return false;
}

bool RecordingServer::CommandOk(const std::string& json)
{
    std::string reply;
    if (!Command(json, reply)) return false;
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    if (cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root.get(), "ok"))) return true;
    // The whole reply is kept as the error, so a test message shows what the server said.
    m_error = reply;
    return false;
}

// Sends the match and the answer as one flat rule. Status, headers and body are always included;
// most other fields are left out while they hold their default, so a new field needs its own
// condition here and the same default on the server.
bool RecordingServer::Answer(const RequestMatch& match, const ScriptedAnswer& answer)
{
    JsonPtr rule = Json(cJSON_CreateObject());
    cJSON* r = rule.get();
    cJSON_AddStringToObject(r, "cmd", "answer");
    cJSON_AddStringToObject(r, "path", match.path.c_str());
    if (match.prefix) cJSON_AddTrueToObject(r, "prefix");
    if (!match.method.empty()) cJSON_AddStringToObject(r, "method", match.method.c_str());
    // With -1 the field is left out and the rule holds for both plain and TLS requests.
    if (match.tls >= 0) cJSON_AddBoolToObject(r, "tls", match.tls == 1);
    if (match.port) cJSON_AddNumberToObject(r, "port", match.port);
    if (match.times >= 0) cJSON_AddNumberToObject(r, "times", match.times);

    cJSON_AddNumberToObject(r, "status", answer.status);
    if (!answer.reason.empty()) cJSON_AddStringToObject(r, "reason", answer.reason.c_str());
    AddHeaders(r, answer.headers);
    cJSON_AddStringToObject(r, "body_b64", Base64Encode(answer.body).c_str());
    // Three cases: -2 sends the word "none", 0 or more sends that number even if the body differs
    // (a body "abc" with length 10 declares 10), and -1 sends nothing.
    if (answer.length == -2) cJSON_AddStringToObject(r, "length", "none");
    else if (answer.length >= 0) cJSON_AddNumberToObject(r, "length", double(answer.length));
    if (answer.chunked) {
        cJSON_AddTrueToObject(r, "chunked");
        cJSON_AddNumberToObject(r, "chunk_size", answer.chunkSize);
        cJSON_AddBoolToObject(r, "final_chunk", answer.finalChunk);
    }
    // Indexed by the value of After, so the order must follow the enum. The null entry stands for
    // Default, which the condition below keeps from being used.
    static const char* const afterNames[] = {nullptr, "keep", "close", "hold"};
    if (answer.after != ScriptedAnswer::After::Default)
        cJSON_AddStringToObject(r, "after", afterNames[int(answer.after)]);
    if (answer.silent) cJSON_AddTrueToObject(r, "silent");
    if (answer.delayMs) cJSON_AddNumberToObject(r, "delay_ms", answer.delayMs);
    if (answer.paceMs) {
        cJSON_AddNumberToObject(r, "pace_ms", answer.paceMs);
        cJSON_AddNumberToObject(r, "pace_bytes", answer.paceBytes);
        // A gate is passed on only together with a pace; without paceMs it has no effect.
        if (!answer.gate.empty()) cJSON_AddStringToObject(r, "gate", answer.gate.c_str());
    }
    if (answer.repeat != 1) cJSON_AddNumberToObject(r, "repeat", answer.repeat);

    // Unformatted printing puts no line breaks between tokens and escapes those within strings, so
    // the command stays on one line. The text is null if printing fails, is copied into a string
    // for CommandOk, and must be released with cJSON_free.
    char* text = cJSON_PrintUnformatted(r);
    const bool ok = text && CommandOk(text);
    cJSON_free(text);
    return ok;
}

// Uses Command instead of CommandOk because the port is taken from the reply, not from the
// argument.
int RecordingServer::Listen(int port, bool tls)
{
    std::string reply;
    const std::string json = "{\"cmd\":\"listen\",\"port\":" + std::to_string(port) + ",\"tls\":" + (tls ? "true" : "false") + "}";
    if (!Command(json, reply)) return 0;
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    const cJSON* got = cJSON_GetObjectItemCaseSensitive(root.get(), "port");
    if (!cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root.get(), "ok")) || !cJSON_IsNumber(got)) {
        m_error = reply;
        return 0;
    }
    return got->valueint;
}

// Gives a snapshot and leaves the server's list as it is. An empty result can mean no requests or
// a failed exchange.
std::vector<RecordedRequest> RecordingServer::Requests()
{
    std::vector<RecordedRequest> requests;
    std::string reply;
    if (!Command("{\"cmd\":\"requests\"}", reply)) return requests;
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, cJSON_GetObjectItemCaseSensitive(root.get(), "requests"))
    {
        RecordedRequest r;
        r.index = Int(cJSON_GetObjectItemCaseSensitive(item, "index"));
        r.address = Text(cJSON_GetObjectItemCaseSensitive(item, "address"));
        r.port = Int(cJSON_GetObjectItemCaseSensitive(item, "port"));
        r.tls = cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(item, "tls"));
        r.complete = cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(item, "complete"));
        r.method = Text(cJSON_GetObjectItemCaseSensitive(item, "method"));
        r.target = Text(cJSON_GetObjectItemCaseSensitive(item, "target"));
        r.version = Text(cJSON_GetObjectItemCaseSensitive(item, "version"));
        const cJSON* pair = nullptr;
        cJSON_ArrayForEach(pair, cJSON_GetObjectItemCaseSensitive(item, "headers"))
            r.headers.emplace_back(Text(cJSON_GetArrayItem(pair, 0)), Text(cJSON_GetArrayItem(pair, 1)));
        // The head and the body arrive in Base64 because a cJSON string ends at the first zero
        // byte, which a body may contain.
        r.head = Base64Decode(Text(cJSON_GetObjectItemCaseSensitive(item, "head_b64")).c_str());
        r.body = Base64Decode(Text(cJSON_GetObjectItemCaseSensitive(item, "body_b64")).c_str());
        requests.push_back(std::move(r));
    }
    return requests;
}

// The waiting is done on the server's side with a single command; nothing is polled here.
bool RecordingServer::WaitForRequests(int count, int timeoutMs)
{
    return CommandOk("{\"cmd\":\"wait\",\"count\":" + std::to_string(count) + ",\"timeout_ms\":" +
                     std::to_string(timeoutMs) + "}");
}

bool RecordingServer::Clear() { return CommandOk("{\"cmd\":\"clear\"}"); }
bool RecordingServer::Reset() { return CommandOk("{\"cmd\":\"reset\"}"); }

bool RecordingServer::OpenGate(const std::string& gate)
{
    // Built with cJSON, not by joining strings, so that quotes or backslashes in a gate name are
    // escaped.
    JsonPtr command = Json(cJSON_CreateObject());
    cJSON_AddStringToObject(command.get(), "cmd", "open_gate");
    cJSON_AddStringToObject(command.get(), "gate", gate.c_str());
    char* text = cJSON_PrintUnformatted(command.get());
    const bool ok = text && CommandOk(text);
    cJSON_free(text);
    return ok;
}

// The address goes into the JSON unescaped, which is fine for dotted numbers but not for arbitrary
// text.
bool RecordingServer::StartBox(const std::string& address, int mirrorPort)
{
    return CommandOk("{\"cmd\":\"box\",\"address\":\"" + address + "\",\"mirror_port\":" +
                     std::to_string(mirrorPort) + "}");
}

std::string RecordingServer::StartBoxOnFreeAddress(int mirrorPort)
{
    // Other test programs run boxes at the same time, each on addresses of
    // its own; a taken address fails to bind and the next one is tried.
    static unsigned seed = unsigned(GetCurrentProcessId()) * 2654435761u ^ unsigned(GetTickCount64());
    for (int attempt = 0; attempt < 20; ++attempt) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = seed >> 8;
        const std::string address = "127." + std::to_string(1 + r % 254) + "." + std::to_string((r >> 8) % 256) + "." +
                                    std::to_string(1 + (r >> 16) % 254);
        if (StartBox(address, mirrorPort)) return address;
    }
    return {};
}

// `from` is the index of the first datagram wanted, so a test can pass the count it has already
// seen and get only the new ones.
std::vector<BoxDatagram> RecordingServer::Datagrams(const std::string& address, size_t from)
{
    std::vector<BoxDatagram> datagrams;
    std::string reply;
    if (!Command("{\"cmd\":\"datagrams\",\"address\":\"" + address + "\",\"from\":" + std::to_string(from) + "}",
                 reply))
        return datagrams;
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, cJSON_GetObjectItemCaseSensitive(root.get(), "datagrams"))
    {
        BoxDatagram d;
        d.text = Text(cJSON_GetObjectItemCaseSensitive(item, "text"));
        const cJSON* t = cJSON_GetObjectItemCaseSensitive(item, "t_ns");
        // Read from valuedouble because valueint is an int, which 2.2 s in nanoseconds already
        // exceeds. A double holds whole nanoseconds exactly up to 2^53, about 104 days. The two
        // times count from different starting points, so compare arrivalNs only with arrivalNs and
        // kernelNs only with kernelNs.
        d.arrivalNs = cJSON_IsNumber(t) ? (long long)t->valuedouble : 0;
        const cJSON* k = cJSON_GetObjectItemCaseSensitive(item, "k_ns");
        d.kernelNs = cJSON_IsNumber(k) ? (long long)k->valuedouble : 0;
        datagrams.push_back(d);
    }
    return datagrams;
}

// A failed exchange returns the default state, which looks like a box that nobody has connected
// to.
BoxMirrorState RecordingServer::Mirror(const std::string& address)
{
    BoxMirrorState state;
    std::string reply;
    if (!Command("{\"cmd\":\"box_state\",\"address\":\"" + address + "\"}", reply)) return state;
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    const cJSON* r = root.get();
    state.connections = Int(cJSON_GetObjectItemCaseSensitive(r, "connections"));
    state.open = Int(cJSON_GetObjectItemCaseSensitive(r, "open"));
    state.frames = Int(cJSON_GetObjectItemCaseSensitive(r, "frames"));
    state.width = Int(cJSON_GetObjectItemCaseSensitive(r, "width"));
    state.height = Int(cJSON_GetObjectItemCaseSensitive(r, "height"));
    state.frameFile = Text(cJSON_GetObjectItemCaseSensitive(r, "frame_file"));
    const cJSON* hello = nullptr;
    cJSON_ArrayForEach(hello, cJSON_GetObjectItemCaseSensitive(r, "hellos")) state.hellos.push_back(Text(hello));
    return state;
}

std::string RecordingServer::Frame(const std::string& address)
{
    std::string reply;
    if (!Command("{\"cmd\":\"frame\",\"address\":\"" + address + "\"}", reply)) return {};
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    return Base64Decode(Text(cJSON_GetObjectItemCaseSensitive(root.get(), "png_b64")).c_str());
}

// 0 means that no connection was open to close; -1 means that no usable reply came. NoticeMirror
// makes the same distinction.
int RecordingServer::DropMirror(const std::string& address)
{
    std::string reply;
    if (!Command("{\"cmd\":\"drop\",\"address\":\"" + address + "\"}", reply)) return -1;
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    const cJSON* dropped = cJSON_GetObjectItemCaseSensitive(root.get(), "dropped");
    return cJSON_IsNumber(dropped) ? dropped->valueint : -1;
}

int RecordingServer::NoticeMirror(const std::string& address, int status)
{
    std::string reply;
    if (!Command("{\"cmd\":\"notice\",\"address\":\"" + address + "\",\"status\":" + std::to_string(status) + "}",
                 reply))
        return -1;
    JsonPtr root = Json(cJSON_Parse(reply.c_str()));
    const cJSON* sent = cJSON_GetObjectItemCaseSensitive(root.get(), "sent");
    return cJSON_IsNumber(sent) ? sent->valueint : -1;
}

// Binding to port 0 lets the system choose a free port, getsockname reads the choice, and listen
// is never called, so connections are refused. The port is not reserved after the return, so use
// it soon. If a socket step fails, sin_port keeps its 0 and the result is 0.
int ClosedLoopbackPort()
{
    WSADATA wsa;
    // Winsock counts its startups, so this pair of calls does not disturb other users of it in the
    // process.
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    closesocket(s);
    WSACleanup();
    return ntohs(address.sin_port);
}
