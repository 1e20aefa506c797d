/*
 * Keeps one broker running for the whole test program and hands each test its own client id and
 * topics, so that tests can share the broker without receiving each other's messages. A test
 * fetches the broker, makes a pairing, then passes both to the helpers that set up the channel and
 * the phone. The remaining helpers poll or search the log lines that the two sides leave behind.
 */
#include "MqttTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// As in the program, the channel is made before anything else in the
// process uses the library (its first construction initialises it); the
// phone stand-ins come later.
class ChannelFirst : public testing::Environment {
public:
    void SetUp() override { CMqttMgr first; }
};
// GoogleTest takes ownership of the environment and runs its SetUp before the first test, so
// nothing here deletes it.
const testing::Environment* const kChannelFirst = testing::AddGlobalTestEnvironment(new ChannelFirst);
} // namespace

MqttBroker* SharedBroker(std::string* error)
{
    static std::unique_ptr<MqttBroker> broker;
    static std::string failure;
    // A failed start is remembered in `failure`, so later tests get the same reason at once
    // instead of another attempt.
    if (!broker && failure.empty()) {
        auto started = std::make_unique<MqttBroker>();
        if (started->Start({{kPcUser, kPcPassword}, {kPhoneUser, kPhonePassword}})) broker = std::move(started);
        else failure = "mosquitto did not start: " + started->Error();
    }
    if (error) *error = failure;
    return broker.get();
}

Pairing NewPairing()
{
    const std::string id = UniqueName("t");
    return {"pc-" + id, "ppt/cmd/" + id, "ppt/status/" + id};
}

void InitChannel(CMqttMgr& channel, const std::string& address, const Pairing& pairing, const std::string& password)
{
    channel.Init(address, pairing.clientId, pairing.subTopic, kPcUser, password, pairing.pubTopic);
}

bool ConnectPhone(CPhoneStandIn& phone, const std::string& address, const Pairing& pairing)
{
    // Subscribing comes before the test publishes: status messages are not retained, so a later
    // subscriber would miss them.
    return phone.Connect(address, "phone-" + pairing.clientId, kPhoneUser, kPhonePassword) &&
           phone.Subscribe(pairing.pubTopic, 2);
}

std::string CommandJson(const std::string& msg, int msgType)
{
    return "{\"topic\":\"phone\",\"data\":{\"msgType\":" + std::to_string(msgType) + ",\"msg\":\"" + msg + "\"}}";
}

bool WaitLogLines(const LogWatch& watch, const std::string& text, size_t count, int timeoutMs)
{
    return WaitUntil([&] { return watch.With(text).size() >= count; }, timeoutMs);
}

int CountBrokerLines(MqttBroker& broker, const std::string& text)
{
    int count = 0;
    for (const std::string& line : broker.LogLines())
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

int FindLine(const std::vector<std::string>& lines, const std::string& text, int from)
{
    for (int i = from; i < int(lines.size()); ++i)
        if (lines[size_t(i)].find(text) != std::string::npos) return i;
    return -1;
}
