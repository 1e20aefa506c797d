#pragma once
// The phone app's end of the remote control, for the tests and the
// benchmark: an MQTT client (Paho, asynchronous API) that publishes command
// messages and records the messages it receives, as they came (topic,
// payload bytes, QoS, retained flag). Each operation waits for the broker's
// answer, within a time limit.
#include <MQTTAsync.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct PhoneMessage {
    std::string topic;
    std::string payload;
    int qos = -1;
    int retained = -1;
    std::chrono::steady_clock::time_point arrived;
};

class CPhoneStandIn {
public:
    CPhoneStandIn() = default;
    CPhoneStandIn(const CPhoneStandIn&) = delete;
    CPhoneStandIn& operator=(const CPhoneStandIn&) = delete;
    ~CPhoneStandIn();

    // Connects (clean session, MQTT 3.1.1) to "host:port"; true once the broker accepted.
    bool Connect(const std::string& address, const std::string& clientId, const std::string& userName,
                 const std::string& password, int timeoutMs = 10000);
    bool Subscribe(const std::string& topic, int qos = 2, int timeoutMs = 10000);
    // With `waitDone`, true once the QoS flow ended (for QoS 2 the broker's
    // PUBCOMP); otherwise true once the library took the message.
    bool Publish(const std::string& topic, const std::string& payload, int qos = 2, bool waitDone = true,
                 int timeoutMs = 10000);
    void Disconnect();

    // The messages received so far, once there are `count` of them or the time is up.
    std::vector<PhoneMessage> WaitMessages(size_t count, int timeoutMs = 10000);
    std::vector<PhoneMessage> Messages();
    // Called on the library's thread for each message, before it is recorded.
    void OnMessage(std::function<void(const PhoneMessage&)> handler) { m_onMessage = std::move(handler); }

private:
    struct Pending;
    // `started`: what the library answered the request.
    bool Wait(Pending* pending, int started, int timeoutMs);
    static void Finish(Pending* pending, bool ok);
    static void Succeeded(void* context, MQTTAsync_successData*);
    static void Failed(void* context, MQTTAsync_failureData*);
    static int Arrived(void* context, char* topicName, int topicLen, MQTTAsync_message* message);

    MQTTAsync m_client = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<PhoneMessage> m_messages;
    std::function<void(const PhoneMessage&)> m_onMessage;
};
