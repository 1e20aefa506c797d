// The channel's sessions: making a client, connecting, disconnecting.
#include "MqttMgr.h"

#include "MqttLog.h"
#include "MqttSession.h"

CMqttMgr::CMqttMgr()
{
    // The library's process-wide state, once per process and before any
    // client exists: on Linux it initialises its locks and its send thread's
    // condition again on every call, under the threads that use them.
    static std::once_flag once;
    std::call_once(once, [] {
        MQTTAsync_init_options options = MQTTAsync_init_options_initializer;
        options.do_openssl_init = 0; // no TLS
        MQTTAsync_global_init(&options);
    });
}

CMqttMgr::~CMqttMgr()
{
    Session* last = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        last = m_pSession;
        m_pSession = nullptr;
        m_bConnected = 0;
    }
    // The library runs no callback of a client after destroying it; the
    // callbacks it runs while destroying it find no current session.
    if (last && last->client) MQTTAsync_destroy(&last->client);
}

void CMqttMgr::SetConnected(bool connected)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bConnected = connected ? 1 : 0;
}

void CMqttMgr::Init(const std::string& serverUri, const std::string& clientId, const std::string& subTopic,
                    const std::string& userName, const std::string& password, const std::string& pubTopic)
{
    if (IsConnected()) {
        // The phone learns that the PC ended remote control before the client goes.
        SendExitStatus();
        Disconnect();
        SetConnected(false);
    }

    // From here on, callbacks of the earlier client change nothing.
    Session* earlier = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        earlier = m_pSession;
        m_pSession = nullptr;
        m_bConnected = 0;
        m_bSessionUp = 0;
        m_nConnectFailure = 0;
    }

    m_strServerUri = serverUri;
    m_strClientId = clientId;
    m_strSubTopic = subTopic;
    m_strUserName = userName;
    m_strPassword = password;
    m_strPubTopic = pubTopic;

    m_sessions.push_back(std::make_unique<Session>(this, subTopic));
    Session* session = m_sessions.back().get();
    const int rc = MQTTAsync_create(&session->client, serverUri.c_str(), clientId.c_str(),
                                    MQTTCLIENT_PERSISTENCE_NONE, nullptr);
    if (rc != MQTTASYNC_SUCCESS) {
        MQTT_LOG(LOG_ERROR, L"CMqttMgr call MQTTAsync_create for [%S] failed [%d].", serverUri.c_str(), rc);
        session->client = nullptr;
    } else {
        MQTTAsync_setCallbacks(session->client, session, OnConnectionLost, OnMessageArrived, nullptr);
    }
    // The earlier client goes after the new one is made: the library stops
    // its threads whenever its last client is destroyed. Requests of the
    // earlier client still open end now, through their failure callbacks.
    if (earlier && earlier->client) MQTTAsync_destroy(&earlier->client);

    std::lock_guard<std::mutex> guard(m_lock);
    m_pSession = session;
}

bool CMqttMgr::Connect()
{
    if (IsConnected()) return true;
    Session* session = m_pSession; // written only on this thread
    if (!session || !session->client) return false;

    MQTTAsync_connectOptions options = MQTTAsync_connectOptions_initializer;
    options.keepAliveInterval = 30;
    options.cleansession = 1;
    options.maxInflight = 10;
    options.will = nullptr;
    options.username = m_strUserName.c_str();
    options.password = m_strPassword.c_str();
    options.connectTimeout = 10;
    options.retryInterval = 0;
    options.ssl = nullptr;
    options.serverURIcount = 0;
    options.serverURIs = nullptr;
    options.MQTTVersion = MQTTVERSION_DEFAULT;
    options.onSuccess = OnConnect;
    options.onFailure = OnConnectFailure;
    options.context = session;

    // The flag goes up before the request: a failure callback may run before
    // MQTTAsync_connect returns, and its clear must not be overwritten.
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bConnected = 1;
        m_bSessionUp = 0;
        m_nConnectFailure = 0;
    }
    const int rc = MQTTAsync_connect(session->client, &options);
    if (rc != MQTTASYNC_SUCCESS) {
        SetConnected(false);
        MQTT_LOG(LOG_ERROR, L"CMqttMgr call MQTTAsync_connect failed [%d].", rc);
        return false;
    }
    return true;
}

bool CMqttMgr::Disconnect(int drainMs)
{
    Session* session = m_pSession;
    if (!session || !session->client) return false;

    bool connecting = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bConnected && !m_bSessionUp) {
            connecting = true;
            session->abandoned = true;
            m_bConnected = 0;
        }
    }
    if (connecting) {
        MQTT_LOG(LOG_INFO, L"CMqttMgr gives up the connect in progress.");
        return true;
    }

    // A status just sent (the exit status above all) must reach the phone: a
    // QoS 2 message the broker has not released when the connection closes is
    // dropped with the clean session. So the disconnect waits for it.
    if (!session->WaitSendsDone(drainMs > 0 ? drainMs : 0))
        MQTT_LOG(LOG_WARN, L"CMqttMgr disconnects with a status message still in flight.");

    MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer;
    options.timeout = 0;
    options.onSuccess = OnDisconnect;
    options.onFailure = OnDisconnectFailure;
    options.context = session;

    // Cleared before the request, for the same reason as in Connect; put
    // back when the library refuses.
    bool was = false, wasUp = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        was = m_bConnected != 0;
        wasUp = m_bSessionUp != 0;
        m_bConnected = 0;
        m_bSessionUp = 0;
    }
    const int rc = MQTTAsync_disconnect(session->client, &options);
    if (rc != MQTTASYNC_SUCCESS) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bConnected = was ? 1 : 0;
        m_bSessionUp = wasUp ? 1 : 0;
        return false;
    }
    return true;
}
