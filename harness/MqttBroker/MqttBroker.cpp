/*
 * Controls a broker that runs as a separate Python script, sending it JSON commands and reading
 * one reply line for each. Start must succeed first, because it launches the script and learns the
 * port that Address reports. The later methods go through CommandOk, which accepts a reply only if
 * its "ok" member is true and otherwise leaves the reason in m_error.
 */
#include "MqttBroker.h"

#include <cJSON.h>

#include <cstdlib>
#include <memory>

namespace {
constexpr int kStartTimeoutMs = 30000;
constexpr int kAnswerTimeoutMs = 20000;

// Deleting the root frees the whole tree, so items looked up in it are valid only while the
// JsonPtr lives.
struct JsonDeleter {
    void operator()(cJSON* root) const { cJSON_Delete(root); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Lets cJSON add the quotes and escapes, so a"b becomes "a\"b" and can be spliced into a request.
std::string Quoted(const std::string& text)
{
    JsonPtr node(cJSON_CreateString(text.c_str()));
    char* printed = cJSON_PrintUnformatted(node.get());
    std::string out = printed ? printed : "\"\"";
    cJSON_free(printed);
    return out;
}

// A number member of a reply, -1 when there is none.
int Number(const std::string& reply, const char* name)
{
    JsonPtr root(cJSON_Parse(reply.c_str()));
    const cJSON* got = cJSON_GetObjectItemCaseSensitive(root.get(), name);
    // cJSON takes a null root or item here, so an unparsable reply also gives -1.
    return cJSON_IsNumber(got) ? got->valueint : -1;
}
} // namespace

bool MqttBroker::Start(const std::vector<std::pair<std::string, std::string>>& users)
{
    std::vector<std::string> arguments;
    for (const auto& user : users) {
        arguments.push_back("--user");
        arguments.push_back(user.first + ":" + user.second);
    }
    std::string ready;
    if (!m_link.Start(PONDRA_SOURCE_DIR "/standins/mqtt_broker.py", arguments, ready, kStartTimeoutMs)) {
        m_error = m_link.Error();
        return false;
    }
    const size_t at = ready.find("port=");
    // For "READY port=1883", at is 6 and atoi reads from index 11, giving 1883; a missing prefix
    // or port gives 0, which counts as failure.
    m_port = ready.compare(0, 6, "READY ") == 0 && at != std::string::npos ? atoi(ready.c_str() + at + 5) : 0;
    if (m_port == 0) m_error = "unexpected ready line: " + ready;
    return m_port != 0;
}

std::string MqttBroker::Address() const { return "127.0.0.1:" + std::to_string(m_port); }

bool MqttBroker::CommandOk(const std::string& json, std::string* reply)
{
    std::string line;
    if (!m_link.Command(json, line, kAnswerTimeoutMs)) {
        m_error = m_link.Error();
        return false;
    }
    JsonPtr root(cJSON_Parse(line.c_str()));
    if (!cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root.get(), "ok"))) {
        m_error = line;
        return false;
    }
    // Written only on success, so a caller's string is untouched after a failure.
    if (reply) *reply = line;
    return true;
}

bool MqttBroker::Stop() { return CommandOk("{\"cmd\":\"stop\"}"); }

bool MqttBroker::Restart() { return CommandOk("{\"cmd\":\"start\"}"); }

bool MqttBroker::Freeze() { return CommandOk("{\"cmd\":\"freeze\"}"); }

bool MqttBroker::Thaw() { return CommandOk("{\"cmd\":\"thaw\"}"); }

// An empty result can mean an empty log or a failed command.
std::vector<std::string> MqttBroker::LogLines()
{
    std::vector<std::string> lines;
    std::string reply;
    if (!CommandOk("{\"cmd\":\"log\"}", &reply)) return lines;
    JsonPtr root(cJSON_Parse(reply.c_str()));
    const cJSON* line = nullptr;
    cJSON_ArrayForEach(line, cJSON_GetObjectItemCaseSensitive(root.get(), "lines"))
        if (cJSON_IsString(line)) lines.emplace_back(line->valuestring);
    return lines;
}

// Gives 0 if the command fails, but -1 if it succeeds without a numeric port.
int MqttBroker::Mute()
{
    std::string reply;
    return CommandOk("{\"cmd\":\"mute\"}", &reply) ? Number(reply, "port") : 0;
}

bool MqttBroker::MuteState(int& accepted, int& ended)
{
    std::string reply;
    if (!CommandOk("{\"cmd\":\"mute_state\"}", &reply)) return false;
    accepted = Number(reply, "accepted");
    ended = Number(reply, "ended");
    return true;
}

bool MqttBroker::Unmute() { return CommandOk("{\"cmd\":\"unmute\"}"); }

// The link gets kAnswerTimeoutMs whatever timeoutMs is, so keep timeoutMs below 20000.
int MqttBroker::WaitLog(const std::string& text, int count, int timeoutMs)
{
    std::string reply;
    const std::string request = "{\"cmd\":\"wait_log\",\"text\":" + Quoted(text) + ",\"count\":" +
                                std::to_string(count) + ",\"timeout_ms\":" + std::to_string(timeoutMs) + "}";
    return CommandOk(request, &reply) ? Number(reply, "count") : -1;
}
