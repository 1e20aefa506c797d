// The status messages from the PC to the phone.
#include "MqttMgr.h"

#include "MqttLog.h"
#include "MqttSession.h"

#include <cstdio>

namespace {
// The text as the inside of a JSON string. The topic and the client id come
// from the server: a quote or a backslash in them must not end the string or
// escape the next character, and a control character is not allowed raw.
std::string JsonStringBody(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}
} // namespace

std::string CMqttMgr::BuildPPTStatusJson(int state, int curPage, int totalPage) const
{
    return "{\"topic\":\"" + JsonStringBody(m_strPubTopic) + "\",\"tpType\":1,\"data\":{\"clientID\":\"" +
           JsonStringBody(m_strClientId) + "\",\"msgType\":1,\"msg\":" + std::to_string(state) +
           ",\"ts\":\"\",\"curPage\":" + std::to_string(curPage) + ",\"totalPage\":" + std::to_string(totalPage) +
           "}}";
}

bool CMqttMgr::SendPPTStatus(int state, int curPage, int totalPage)
{
    return Send(BuildPPTStatusJson(state, curPage, totalPage));
}

bool CMqttMgr::SendExitStatus()
{
    if (IsConnected() && !IsSessionUp()) {
        MQTT_LOG(LOG_INFO, L"CMqttMgr sends no exit status: the broker has not accepted the session.");
        return false;
    }
    return SendPPTStatus(kStateExit, 0, 0);
}

bool CMqttMgr::Send(const std::string& payload)
{
    if (!IsConnected() || !IsSessionUp()) return false;
    Session* session = m_pSession;
    if (!session || !session->client) return false;

    MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
    options.onSuccess = OnSend;
    options.onFailure = OnSendFailure;
    options.context = session;
    session->BeginSend();
    const int rc = MQTTAsync_send(session->client, m_strPubTopic.c_str(), static_cast<int>(payload.size()),
                                  payload.data(), 2, 0, &options);
    if (rc != MQTTASYNC_SUCCESS) {
        session->EndSend();
        return false;
    }
    return true;
}
