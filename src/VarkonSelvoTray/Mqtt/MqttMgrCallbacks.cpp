// The library's callbacks, on its own threads, and the command messages.
#include "MqttMgr.h"

#include "JsonReader.h"
#include "MqttLog.h"
#include "MqttSession.h"

// Comparing the session and running `change` happen under one hold of the owner's m_lock, so a new
// session cannot be put in place between the two. That also binds `change`: it must not call the
// library or take m_lock again, since std::mutex is not recursive. False means `change` did not
// run, and the callers then skip their log line and follow-up work.
template <class Change> bool CMqttMgr::ForCurrent(Session* session, const wchar_t* what, Change change)
{
    CMqttMgr* self = session->owner;
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        if (session == self->m_pSession) {
            change(*self);
            return true;
        }
    }
    MQTT_LOG(LOG_DEBUG, L"CMqttMgr drops the %s callback of an earlier client.", what);
    return false;
}

void CMqttMgr::OnConnect(void* context, MQTTAsync_successData*)
{
    Session* session = static_cast<Session*>(context);
    bool abandoned = false;
    // The abandoned flag is copied out under the lock because the library calls below have to wait
    // until it is released. For an abandoned session the lambda leaves both flags alone, yet
    // ForCurrent still returns true.
    if (!ForCurrent(session, L"connect", [session, &abandoned](CMqttMgr& self) {
            abandoned = session->abandoned;
            if (abandoned) return;
            self.m_bConnected = 1;
            self.m_bSessionUp = 1;
        }))
        return;
    if (abandoned) {
        // Given up while it connected: ended now, from the library's own
        // thread (a request from a callback is queued, not waited for).
        MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer;
        options.timeout = 0;
        // The options carry no callbacks, so OnDisconnect does not run for this request.
        MQTTAsync_disconnect(session->client, &options);
        MQTT_LOG(LOG_INFO, L"CMqttMgr ends the connect it gave up.");
        return;
    }
    MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
    options.onSuccess = OnSubscribe;
    options.onFailure = OnSubscribeFailure;
    options.context = session;
    // A success code means only that the request was accepted; OnSubscribe or OnSubscribeFailure
    // brings the outcome. The 2 is the QoS asked for.
    if (MQTTAsync_subscribe(session->client, session->subTopic.c_str(), 2, &options) != MQTTASYNC_SUCCESS)
        MQTT_LOG(LOG_INFO, L"CMqttMgr call MQTTAsync_subscribe failed.");
    MQTT_LOG(LOG_INFO, L"CMqttMgr find connect succeed.");
}

void CMqttMgr::OnConnectFailure(void* context, MQTTAsync_failureData* response)
{
    // The library's code; a broker's refusal gives its CONNACK code.
    const int code = response && response->code != 0 ? response->code : MQTTASYNC_FAILURE;
    Session* session = static_cast<Session*>(context);
    if (!ForCurrent(session, L"connect failure", [code, session](CMqttMgr& self) {
            self.m_bConnected = 0;
            self.m_bSessionUp = 0;
            // An abandoned connect clears the flags but records no code, so giving up is not
            // reported as a failed connect.
            if (!session->abandoned) self.m_nConnectFailure = code;
        }))
        return;
    MQTT_LOG(LOG_ERROR, L"CMqttMgr find connect failed.");
}

void CMqttMgr::OnSubscribe(void* context, MQTTAsync_successData*)
{
    // The empty change makes this a pure session check: the outcome of a subscribe alters no flag.
    if (ForCurrent(static_cast<Session*>(context), L"subscribe", [](CMqttMgr&) {}))
        MQTT_LOG(LOG_INFO, L"CMqttMgr find subscribe succeed.");
}

void CMqttMgr::OnSubscribeFailure(void* context, MQTTAsync_failureData*)
{
    if (ForCurrent(static_cast<Session*>(context), L"subscribe failure", [](CMqttMgr&) {}))
        MQTT_LOG(LOG_ERROR, L"CMqttMgr find subscribe failed.");
}

void CMqttMgr::OnDisconnect(void* context, MQTTAsync_successData*)
{
    if (ForCurrent(static_cast<Session*>(context), L"disconnect", [](CMqttMgr& self) {
            self.m_bConnected = 0;
            self.m_bSessionUp = 0;
        }))
        MQTT_LOG(LOG_INFO, L"CMqttMgr find disconnnect succeed.");
}

void CMqttMgr::OnDisconnectFailure(void* context, MQTTAsync_failureData*)
{
    if (ForCurrent(static_cast<Session*>(context), L"disconnect failure",
                   [](CMqttMgr& self) {
                       // After a failed disconnect the session counts as standing, so Send, which
                       // needs both flags, accepts messages again.
                       self.m_bConnected = 1;
                       self.m_bSessionUp = 1;
                   }))
        MQTT_LOG(LOG_ERROR, L"CMqttMgr find disconnnect failed.");
}

void CMqttMgr::OnSend(void* context, MQTTAsync_successData*)
{
    // Logged before the count drops: a Disconnect waiting for it goes on then.
    Session* session = static_cast<Session*>(context);
    if (ForCurrent(session, L"send", [](CMqttMgr&) {})) MQTT_LOG(LOG_INFO, L"CMqttMgr find send succeed.");
    // Runs for an earlier client too, outside the ForCurrent check: the count belongs to the
    // session, and each BeginSend needs its EndSend or WaitSendsDone runs to its timeout.
    session->EndSend();
}

void CMqttMgr::OnSendFailure(void* context, MQTTAsync_failureData*)
{
    Session* session = static_cast<Session*>(context);
    if (ForCurrent(session, L"send failure", [](CMqttMgr&) {})) MQTT_LOG(LOG_ERROR, L"CMqttMgr find send failed.");
    session->EndSend();
}

void CMqttMgr::OnConnectionLost(void* context, char*)
{
    // The flag stays set: the window's timer then still takes RC_LOST.
    // Nothing more goes out over it.
    if (ForCurrent(static_cast<Session*>(context), L"connection lost", [](CMqttMgr& self) {
            self.m_bSessionUp = 0;
            // Stored under the lock, so a replaced session cannot leave RC_LOST for its successor.
            // A pending RC_NEXT (5) is overwritten by RC_LOST (1).
            PutRcCommand(RC_LOST);
        }))
        MQTT_LOG(LOG_INFO, L"CMqttMgr find connect lost.");
}

// A payload of {"data":{"msgType":2,"msg":"next"}} gives RC_NEXT. With msgType 1, the type
// BuildPPTStatusJson writes, it is logged as wrong and gives RC_NONE.
int32_t CMqttMgr::ReadCommand(const std::string& payload)
{
    int32_t msgType = 0; // what the wrong-type line shows when there is no number
    std::string msg;
    {
        cJSON* parsed = nullptr;
        if (!CJsonReader::InitJsonData(&parsed, payload)) return RC_NONE;
        const CJsonReader::JsonPtr root(parsed);
        const cJSON* data = CJsonReader::GetObjectItem(root.get(), "data");
        if (!data) return RC_NONE;
        // A failed read is set back to 0 so that nothing left in msgType can pass the check for 2.
        if (!CJsonReader::GetJsonItemNumber(data, "msgType", &msgType)) msgType = 0;
        CJsonReader::GetJsonItemString(data, "msg", &msg);
    }
    if (msgType != 2) {
        MQTT_LOG(LOG_ERROR, L"CMqttMgr receive wrong message type [%d]", msgType);
        return RC_NONE;
    }
    static const struct {
        const char* msg;
        int32_t code;
    } kCommands[] = {{"start", RC_START}, {"play", RC_PLAY}, {"next", RC_NEXT},
                     {"prev", RC_PREV},   {"stop", RC_STOP}, {"close", RC_CLOSE}};
    for (const auto& command : kCommands)
        if (msg == command.msg) return command.code;
    return RC_NONE;
}

// The session is checked twice. The first check spares parsing for an earlier client; the second,
// in ForCurrent, is needed because m_lock is free during parsing and Init may replace the session
// meanwhile.
int CMqttMgr::OnMessageArrived(void* context, char* topicName, int, MQTTAsync_message* message)
{
    Session* session = static_cast<Session*>(context);
    bool current = false;
    {
        std::lock_guard<std::mutex> guard(session->owner->m_lock);
        current = session == session->owner->m_pSession;
    }
    if (current) {
        MQTT_LOG(LOG_INFO, L"CMqttMgr find message arrived.");
        std::string payload;
        // The payload is bytes with a length, not a terminated string, so the length decides what
        // is copied.
        if (message->payload && message->payloadlen > 0)
            payload.assign(static_cast<const char*>(message->payload), static_cast<size_t>(message->payloadlen));
        const int32_t code = ReadCommand(payload);
        if (code != RC_NONE) ForCurrent(session, L"message", [code](CMqttMgr&) { PutRcCommand(code); });
    } else {
        MQTT_LOG(LOG_DEBUG, L"CMqttMgr drops the message callback of an earlier client.");
    }
    // Returning 1 tells the library the message was handled, which makes this callback responsible
    // for freeing both message and topic, dropped ones included. Returning 0 would make the
    // library deliver it again.
    MQTTAsync_freeMessage(&message);
    MQTTAsync_free(topicName);
    return 1;
}
