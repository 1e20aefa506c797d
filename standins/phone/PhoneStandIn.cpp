/*
 * Turns Paho's asynchronous MQTT requests into calls that block until the library reports an
 * outcome or a time limit passes. A waiting request allocates a Pending, passes it to the library
 * as callback context and sleeps in Wait, until Succeeded or Failed goes through Finish to wake
 * it. Received messages take a separate path, through Arrived into m_messages. m_lock guards both
 * the Pending flags and the message list, and m_changed signals both, so a waiter rechecks its own
 * condition when woken. Subscribe and Publish return false until Connect has created m_client.
 */
#include "PhoneStandIn.h"

// One request the stand-in waits for. A request that outlives its wait is
// freed by its callback.
struct CPhoneStandIn::Pending {
    explicit Pending(CPhoneStandIn* owner) : owner(owner) {}
    CPhoneStandIn* const owner;
    // done and abandoned are written under the owner's m_lock and never both become true.
    // Whichever is set first decides who deletes the object: Wait after done, Finish after
    // abandoned.
    bool done = false;
    bool ok = false;
    bool abandoned = false;
};

CPhoneStandIn::~CPhoneStandIn() { Disconnect(); }

void CPhoneStandIn::Finish(Pending* pending, bool ok)
{
    {
        std::lock_guard<std::mutex> guard(pending->owner->m_lock);
        if (!pending->abandoned) {
            pending->done = true;
            pending->ok = ok;
            pending->owner->m_changed.notify_all();
            // Ownership stays with the waiting thread, which may delete pending as soon as the
            // lock is released, so nothing here may touch it afterwards.
            return;
        }
    }
    delete pending;
}

void CPhoneStandIn::Succeeded(void* context, MQTTAsync_successData*) { Finish(static_cast<Pending*>(context), true); }

void CPhoneStandIn::Failed(void* context, MQTTAsync_failureData*) { Finish(static_cast<Pending*>(context), false); }

int CPhoneStandIn::Arrived(void* context, char* topicName, int topicLen, MQTTAsync_message* message)
{
    CPhoneStandIn* self = static_cast<CPhoneStandIn*>(context);
    PhoneMessage got;
    got.arrived = std::chrono::steady_clock::now();
    // A topicLen of 0 marks a plain null-terminated topic; a positive length also keeps null
    // characters inside the topic.
    got.topic = topicLen > 0 ? std::string(topicName, size_t(topicLen)) : std::string(topicName);
    if (message->payload && message->payloadlen > 0)
        got.payload.assign(static_cast<const char*>(message->payload), size_t(message->payloadlen));
    got.qos = message->qos;
    got.retained = message->retained;
    // Returning 1 below tells Paho that the message was taken, which makes freeing both buffers
    // this function's duty. Everything needed has been copied into got by now.
    MQTTAsync_freeMessage(&message);
    MQTTAsync_free(topicName);
    // Called without m_lock, so the handler can call Messages() without a deadlock; the message it
    // is being given is not in that list yet.
    if (self->m_onMessage) self->m_onMessage(got);
    std::lock_guard<std::mutex> guard(self->m_lock);
    self->m_messages.push_back(std::move(got));
    self->m_changed.notify_all();
    return 1;
}

// Takes over pending in every outcome. The request was already started while the arguments were
// evaluated, so the callback may have run before the lock is taken here; done is then already true
// and the wait ends at once.
bool CPhoneStandIn::Wait(Pending* pending, int started, int timeoutMs)
{
    if (started != MQTTASYNC_SUCCESS) {
        delete pending; // no callback will come
        return false;
    }
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return pending->done; })) {
        // Still under m_lock, so a callback comes either before this and counts as done, or after
        // it and frees the object.
        pending->abandoned = true;
        return false;
    }
    const bool ok = pending->ok;
    guard.unlock();
    delete pending;
    return ok;
}

bool CPhoneStandIn::Connect(const std::string& address, const std::string& clientId, const std::string& userName,
                            const std::string& password, int timeoutMs)
{
    // A second Connect drops the earlier client first, but m_messages keeps what that client
    // received.
    Disconnect();
    if (MQTTAsync_create(&m_client, address.c_str(), clientId.c_str(), MQTTCLIENT_PERSISTENCE_NONE, nullptr) !=
        MQTTASYNC_SUCCESS)
        return false;
    // Paho accepts callbacks only before the client connects, so this comes ahead of
    // MQTTAsync_connect.
    MQTTAsync_setCallbacks(m_client, this, nullptr, Arrived, nullptr);
    Pending* pending = new Pending(this);
    MQTTAsync_connectOptions options = MQTTAsync_connectOptions_initializer;
    options.keepAliveInterval = 30;
    options.cleansession = 1;
    options.username = userName.c_str();
    options.password = password.c_str();
    options.MQTTVersion = MQTTVERSION_3_1_1;
    options.onSuccess = Succeeded;
    options.onFailure = Failed;
    options.context = pending;
    return Wait(pending, MQTTAsync_connect(m_client, &options), timeoutMs);
}

bool CPhoneStandIn::Subscribe(const std::string& topic, int qos, int timeoutMs)
{
    if (!m_client) return false;
    Pending* pending = new Pending(this);
    MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
    options.onSuccess = Succeeded;
    options.onFailure = Failed;
    options.context = pending;
    return Wait(pending, MQTTAsync_subscribe(m_client, topic.c_str(), qos, &options), timeoutMs);
}

bool CPhoneStandIn::Publish(const std::string& topic, const std::string& payload, int qos, bool waitDone,
                            int timeoutMs)
{
    if (!m_client) return false;
    if (!waitDone)
        return MQTTAsync_send(m_client, topic.c_str(), int(payload.size()), payload.data(), qos, 0, nullptr) ==
               MQTTASYNC_SUCCESS;
    Pending* pending = new Pending(this);
    MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
    options.onSuccess = Succeeded;
    options.onFailure = Failed;
    options.context = pending;
    return Wait(pending, MQTTAsync_send(m_client, topic.c_str(), int(payload.size()), payload.data(), qos, 0, &options),
                timeoutMs);
}

void CPhoneStandIn::Disconnect()
{
    if (!m_client) return;
    Pending* pending = new Pending(this);
    MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer;
    options.timeout = 1000;
    options.onSuccess = Succeeded;
    options.onFailure = Failed;
    options.context = pending;
    // The 5000 ms wait is longer than the 1000 ms given to the library, so the library's own limit
    // normally ends first. The result is ignored because the client is destroyed either way.
    Wait(pending, MQTTAsync_disconnect(m_client, &options), 5000);
    // Requests still open end here, through their failure callbacks.
    MQTTAsync_destroy(&m_client);
}

std::vector<PhoneMessage> CPhoneStandIn::WaitMessages(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The count covers all messages since construction, as none are removed: after 3 messages, a
    // count of 4 waits for one more. When time runs out the shorter list is returned.
    m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return m_messages.size() >= count; });
    return m_messages;
}

std::vector<PhoneMessage> CPhoneStandIn::Messages()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
}
