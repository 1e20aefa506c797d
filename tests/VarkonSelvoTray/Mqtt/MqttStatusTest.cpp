// The status messages as the phone receives them, byte for byte, and the
// exit status around a disconnect.
#include "MqttTestSupport.h"

#include <cJSON.h>

#include <gmock/gmock.h>

#include <memory>

using testing::ElementsAre;

namespace {
std::string StatusText(const std::string& topic, const std::string& clientId, int state, int cur, int total)
{
    return "{\"topic\":\"" + topic + "\",\"tpType\":1,\"data\":{\"clientID\":\"" + clientId +
           "\",\"msgType\":1,\"msg\":" + std::to_string(state) + ",\"ts\":\"\",\"curPage\":" + std::to_string(cur) +
           ",\"totalPage\":" + std::to_string(total) + "}}";
}

// A connected channel and a phone listening on its status topic.
struct Session {
    Pairing pairing = NewPairing();
    CPhoneStandIn phone;
    CMqttMgr channel;

    ::testing::AssertionResult Open(MqttBroker& broker, const LogWatch& log)
    {
        if (!ConnectPhone(phone, broker.Address(), pairing)) return ::testing::AssertionFailure() << "phone";
        InitChannel(channel, broker.Address(), pairing);
        if (!channel.Connect() || !WaitLogLines(log, "CMqttMgr find subscribe succeed."))
            return ::testing::AssertionFailure() << "channel";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST(MqttStatusTest, StatusAndExitStatusArriveExactlyAtQos2NotRetained)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    const LogWatch log;
    Session s;
    ASSERT_TRUE(s.Open(*broker, log));

    ASSERT_TRUE(s.channel.SendPPTStatus(2, 3, 10));
    ASSERT_TRUE(s.channel.SendExitStatus());
    const std::vector<PhoneMessage> got = s.phone.WaitMessages(2);
    ASSERT_EQ(2u, got.size());
    const std::string status = StatusText(s.pairing.pubTopic, s.pairing.clientId, 2, 3, 10);
    const std::string exit = StatusText(s.pairing.pubTopic, s.pairing.clientId, 3, 0, 0);
    EXPECT_EQ(status, got[0].payload);
    EXPECT_EQ(exit, got[1].payload);
    for (const PhoneMessage& m : got) {
        EXPECT_EQ(s.pairing.pubTopic, m.topic);
        EXPECT_EQ(2, m.qos); // the phone subscribed at QoS 2
        EXPECT_EQ(0, m.retained);
    }
    // As the PC published them: QoS 2, not retained, with the text's length.
    ASSERT_EQ(2, broker->WaitLog("Received PUBLISH from " + s.pairing.clientId, 2, kWaitMs));
    const std::vector<std::string> lines = broker->LogLines();
    for (const std::string* text : {&status, &exit}) {
        const std::string head = "Received PUBLISH from " + s.pairing.clientId + " (d0, q2, r0, m";
        const std::string tail = ", '" + s.pairing.pubTopic + "', ... (" + std::to_string(text->size()) + " bytes))";
        int found = 0;
        for (const std::string& line : lines)
            if (line.compare(0, head.size(), head) == 0 && line.size() > tail.size() &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                ++found;
        EXPECT_EQ(1, found) << *text;
    }
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find send succeed.", 2));
}

TEST(MqttStatusTest, TopicAndClientIdFromTheServerAreEscaped)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    const LogWatch log;
    Session s;
    s.pairing.clientId += "\"q\\b";
    s.pairing.pubTopic += "/a\"b\\c";
    ASSERT_TRUE(s.Open(*broker, log));

    ASSERT_TRUE(s.channel.SendPPTStatus(1, 0, 7));
    const std::vector<PhoneMessage> got = s.phone.WaitMessages(1);
    ASSERT_EQ(1u, got.size());
    const std::string escapedId = s.pairing.clientId.substr(0, s.pairing.clientId.size() - 4) + "\\\"q\\\\b";
    const std::string escapedTopic = s.pairing.pubTopic.substr(0, s.pairing.pubTopic.size() - 6) + "/a\\\"b\\\\c";
    EXPECT_EQ(StatusText(escapedTopic, escapedId, 1, 0, 7), got[0].payload);

    // The phone reads back the texts the server gave.
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_Parse(got[0].payload.c_str()), cJSON_Delete);
    ASSERT_TRUE(root);
    const cJSON* topic = cJSON_GetObjectItemCaseSensitive(root.get(), "topic");
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(root.get(), "data");
    const cJSON* clientId = cJSON_GetObjectItemCaseSensitive(data, "clientID");
    ASSERT_TRUE(cJSON_IsString(topic) && cJSON_IsString(clientId));
    EXPECT_EQ(s.pairing.pubTopic, topic->valuestring);
    EXPECT_EQ(s.pairing.clientId, clientId->valuestring);
}

// The broker refuses control characters in topics and client ids, so they
// never reach the wire; the text would still be valid JSON.
TEST(MqttStatusTest, ControlCharactersAreEscapedToo)
{
    CMqttMgr channel;
    channel.Init("127.0.0.1:1", "pc\x01id", "cmd", kPcUser, kPcPassword, "ppt/\x1f\n");
    EXPECT_EQ(StatusText("ppt/\\u001f\\u000a", "pc\\u0001id", 2, 1, 4), channel.BuildPPTStatusJson(2, 1, 4));
}

TEST(MqttStatusTest, NothingIsSentWhileTheFlagIsClear)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    const LogWatch log;
    Session s;
    ASSERT_TRUE(s.Open(*broker, log));
    ASSERT_TRUE(s.channel.Disconnect());
    EXPECT_FALSE(s.channel.IsConnected());
    EXPECT_FALSE(s.channel.SendPPTStatus(2, 1, 5));
    EXPECT_FALSE(s.channel.SendExitStatus());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find disconnnect succeed."));
    EXPECT_EQ(0, CountBrokerLines(*broker, "Received PUBLISH from " + s.pairing.clientId));
}

// The "remote control ended" status must reach the phone although the
// disconnect follows it at once: a QoS 2 message the broker has not released
// when the connection closes is dropped with the clean session.
TEST(MqttStatusTest, ExitStatusReachesThePhoneBeforeTheDisconnect)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const LogWatch log;
        Session s;
        ASSERT_TRUE(s.Open(*broker, log));

        // As the window ends remote control.
        ASSERT_TRUE(s.channel.SendExitStatus());
        ASSERT_TRUE(s.channel.Disconnect());
        EXPECT_FALSE(s.channel.IsConnected());
        const std::vector<PhoneMessage> got = s.phone.WaitMessages(1);
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(StatusText(s.pairing.pubTopic, s.pairing.clientId, 3, 0, 0), got[0].payload);
        ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find disconnnect succeed."));
        EXPECT_THAT(log.Lines(), ElementsAre("INFO CMqttMgr find connect succeed.",
                                             "INFO CMqttMgr find subscribe succeed.",
                                             "INFO CMqttMgr find send succeed.",
                                             "INFO CMqttMgr find disconnnect succeed."));
        // The broker writes its line when it has seen the connection go,
        // which may be after the program logged its own disconnect.
        ASSERT_EQ(1, broker->WaitLog("Client " + s.pairing.clientId + " disconnected", 1, kWaitMs));
        const std::vector<std::string> lines = broker->LogLines();
        const int released = FindLine(lines, "Sending PUBCOMP to " + s.pairing.clientId);
        const int gone = FindLine(lines, "Client " + s.pairing.clientId + " disconnected");
        ASSERT_GE(released, 0);
        EXPECT_LT(released, gone);
    }
}

// Init while connected tells the phone (state 3) with the old settings and
// closes the old connection before the new client is made.
TEST(MqttStatusTest, InitWhileConnectedSendsTheExitStatusAndDisconnectsFirst)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    const LogWatch log;
    Session s;
    ASSERT_TRUE(s.Open(*broker, log));

    const Pairing next = NewPairing();
    InitChannel(s.channel, broker->Address(), next);
    EXPECT_FALSE(s.channel.IsConnected());
    const std::vector<PhoneMessage> got = s.phone.WaitMessages(1);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(StatusText(s.pairing.pubTopic, s.pairing.clientId, 3, 0, 0), got[0].payload);
    ASSERT_EQ(1, broker->WaitLog("Client " + s.pairing.clientId + " disconnected", 1, kWaitMs));
    const std::vector<std::string> lines = broker->LogLines();
    EXPECT_LT(FindLine(lines, "Sending PUBCOMP to " + s.pairing.clientId),
              FindLine(lines, "Client " + s.pairing.clientId + " disconnected"));
    EXPECT_EQ(-1, FindLine(lines, "as " + next.clientId + " ("));

    // The new session sends with the new settings.
    ASSERT_TRUE(s.channel.Connect());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find subscribe succeed.", 2));
    CPhoneStandIn phone;
    ASSERT_TRUE(ConnectPhone(phone, broker->Address(), next));
    ASSERT_TRUE(s.channel.SendPPTStatus(0, 0, 0));
    const std::vector<PhoneMessage> fresh = phone.WaitMessages(1);
    ASSERT_EQ(1u, fresh.size());
    EXPECT_EQ(StatusText(next.pubTopic, next.clientId, 0, 0, 0), fresh[0].payload);
}
