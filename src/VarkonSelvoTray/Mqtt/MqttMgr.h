#pragma once
// The PC's end of the phone remote control. The phone and the PC meet at the
// MQTT broker named by the pairing answer: the phone publishes slide-show
// commands on the subscribe topic, the channel turns each into a code in the
// process-wide command cell (RcCommand.h), and it publishes the slide-show
// state on the publish topic. It posts nothing to any window: the main
// window's 100 ms timer takes the codes out of the cell.
//
// Threads: the main window's UI thread calls the public operations; the
// library (Paho MQTT C, asynchronous API) runs the callbacks on its own
// threads. The connected flag, the connect failure and the command cell are
// atomics. Each Init starts a new session with a client of its own and
// destroys the previous client: a callback of an earlier client (one still
// running, or one the library calls while that client is destroyed) changes
// nothing, because callbacks check their session under m_lock before they
// touch the state. Paho is never called while m_lock is held (the library
// holds its own lock while it runs a callback).
#include "RcCommand.h"

#include <MQTTAsync.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMqttMgr {
public:
    // Status states of the slide show; 3 tells the phone the PC ended remote control.
    static constexpr int kStateExit = 3;

    // The first one initialises the library for the process; it must be made
    // before anything else in the process uses the library (the main window
    // makes it in its constructor).
    CMqttMgr();
    CMqttMgr(const CMqttMgr&) = delete;
    CMqttMgr& operator=(const CMqttMgr&) = delete;
    // The program never destroys its channel; tests do.
    ~CMqttMgr();

    // While connected: the exit status and a disconnect first. Then a new
    // client for the server URI ("host:port" or "tcp://host:port") and the
    // client id, without persistence.
    void Init(const std::string& serverUri, const std::string& clientId, const std::string& subTopic,
              const std::string& userName, const std::string& password, const std::string& pubTopic);
    // Starts the connect; true when the library accepted the request (or the
    // flag is already set). The broker's answer comes through the callbacks.
    bool Connect();
    // Waits (at most drainMs) for the status messages in flight to be
    // delivered, then starts the disconnect; true when the library accepted
    // it. While the connect is still in progress the library is not called
    // (it holds its lock across the broker's name lookup): the session is
    // given up, and ended when the broker answers.
    bool Disconnect(int drainMs = kSendDrainMs);
    bool SendPPTStatus(int state, int curPage, int totalPage);
    bool SendExitStatus();
    // Publishes on the publish topic at QoS 2, not retained, over a session
    // the broker accepted (never during a connect: the library would hold
    // the caller on its lock while it looks the broker up).
    bool Send(const std::string& payload);
    // One line of JSON, without spaces; the topic and the client id are
    // escaped as JSON strings (they come from the server).
    std::string BuildPPTStatusJson(int state, int curPage, int totalPage) const;

    // The connected flag: set by an accepted connect request and by the
    // broker's acceptance; cleared by a failed connect and by a disconnect; a
    // lost connection leaves it set (and puts RC_LOST in the cell).
    bool IsConnected() const { return m_bConnected.load() != 0; }
    // The broker accepted the current session and it was neither lost nor
    // ended since.
    bool IsSessionUp() const { return m_bSessionUp.load() != 0; }
    // 0 unless the current session's last connect failed after the library
    // had accepted it (the flag is then clear): the code the library gave,
    // never 0. A login the broker refuses gives its CONNACK code (4 bad user
    // name or password, 5 not authorised). Init and Connect reset it.
    int GetConnectFailure() const { return m_nConnectFailure.load(); }

    // Short: the quit disconnects on the UI thread. A broker that answers
    // completes a status message in a few milliseconds; one that does not
    // must not hold the quit.
    static constexpr int kSendDrainMs = 500;

private:
    struct Session;

    static void OnConnect(void* context, MQTTAsync_successData* response);
    static void OnConnectFailure(void* context, MQTTAsync_failureData* response);
    static void OnSubscribe(void* context, MQTTAsync_successData* response);
    static void OnSubscribeFailure(void* context, MQTTAsync_failureData* response);
    static void OnDisconnect(void* context, MQTTAsync_successData* response);
    static void OnDisconnectFailure(void* context, MQTTAsync_failureData* response);
    static void OnSend(void* context, MQTTAsync_successData* response);
    static void OnSendFailure(void* context, MQTTAsync_failureData* response);
    static void OnConnectionLost(void* context, char* cause);
    static int OnMessageArrived(void* context, char* topicName, int topicLen, MQTTAsync_message* message);

    // The code a command message asks for, 0 for none (logging as it reads).
    static int32_t ReadCommand(const std::string& payload);
    // Runs `change` under m_lock when `session` is the current one; a callback
    // of an earlier client is logged and dropped.
    template <class Change> static bool ForCurrent(Session* session, const wchar_t* what, Change change);
    void SetConnected(bool connected);

    std::atomic<uint8_t> m_bConnected{0};
    std::atomic<uint8_t> m_bSessionUp{0};
    std::atomic<int> m_nConnectFailure{0};
    std::string m_strServerUri;
    std::string m_strClientId;
    std::string m_strSubTopic;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strPubTopic;

    std::mutex m_lock;          // guards which session is current, against the callbacks
    Session* m_pSession = nullptr; // the current session; written on the UI thread under m_lock
    // Every session made, kept until the channel ends: a callback the library
    // is running may still hold an earlier one.
    std::vector<std::unique_ptr<Session>> m_sessions;
};
