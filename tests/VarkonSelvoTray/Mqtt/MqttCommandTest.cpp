// Command messages the phone publishes at QoS 2: the code each leaves in the
// cell and the lines the channel logs for it.
#include "MqttTestSupport.h"

#include <gmock/gmock.h>

using testing::ElementsAreArray;

// The phone publishes to the topic the channel subscribes to; the channel logs the arrival, reads
// the JSON and stores a code in the cell that TakeRcCommand empties. Each case checks both the
// code and the exact log.
TEST(MqttCommandTest, EachCommandPutsItsCodeInTheCellAndOthersChangeNothing)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    const Pairing pairing = NewPairing();
    CPhoneStandIn phone;
    ASSERT_TRUE(ConnectPhone(phone, broker->Address(), pairing));
    CMqttMgr channel;
    {
        const LogWatch log;
        InitChannel(channel, broker->Address(), pairing);
        ASSERT_TRUE(channel.Connect());
        // Publishing waits for the subscription, because a broker does not deliver to a client
        // that has not subscribed yet.
        ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find subscribe succeed."));
    }
    // The cell is shared by the whole process, so a code left by an earlier test is thrown away
    // first.
    TakeRcCommand();

    const std::string arrived = "INFO CMqttMgr find message arrived.";
    // Member names match in either letter case but commands do not: "MSG" is read, "Next" is not a
    // command. With msgType given as "2" the getter refuses the string, the type stays 0 and the
    // type check then logs [0], hence two lines.
    const struct {
        const char* name;
        std::string payload;
        int32_t code;
        std::vector<std::string> lines; // after "message arrived"
    } cases[] = {
        {"start", CommandJson("start"), RC_START, {}},
        {"play", CommandJson("play"), RC_PLAY, {}},
        {"next", CommandJson("next"), RC_NEXT, {}},
        {"prev", CommandJson("prev"), RC_PREV, {}},
        {"stop", CommandJson("stop"), RC_STOP, {}},
        {"close", CommandJson("close"), RC_CLOSE, {}},
        {"other members are ignored", "{\"x\":[1],\"data\":{\"ts\":\"\",\"msg\":\"next\",\"msgType\":2,\"y\":null}}",
         RC_NEXT, {}},
        {"member names in other letter case", "{\"DATA\":{\"MsgType\":2,\"MSG\":\"prev\"}}", RC_PREV, {}},
        {"wrong-case command", CommandJson("Next"), RC_NONE, {}},
        {"unknown command", CommandJson("pause"), RC_NONE, {}},
        {"status type", CommandJson("next", 1), RC_NONE, {"ERROR CMqttMgr receive wrong message type [1]"}},
        {"msgType as a string", "{\"data\":{\"msgType\":\"2\",\"msg\":\"next\"}}", RC_NONE,
         {"ERROR [CHttpMgr::GetJsonItemNumber] found pJsonItem type is not int!",
          "ERROR CMqttMgr receive wrong message type [0]"}},
        {"msg missing", "{\"data\":{\"msgType\":2}}", RC_NONE,
         {"ERROR [CHttpMgr::GetJsonItemString] call cJSON_GetObjectItem for item[msg] failed!"}},
        {"not JSON", "next", RC_NONE, {"ERROR CHttpMgr::InitJsonData call cJSON_Parase for str[next] failed!"}},
        {"empty payload", "", RC_NONE, {"ERROR CHttpMgr::InitJsonData found input jsonStr len is 0!"}},
        {"no data", "{\"msgType\":2,\"msg\":\"next\"}", RC_NONE,
         {"ERROR CHttpMgr::GetObjectItem call cJSON_GetObjectItem for item[data] failed!"}},
    };
    // Counts across all cases, so each marker text is unique.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LogWatch log;
        // Messages are handled in order, one at a time: once the marker after
        // this one has been read, this one is done with.
        const std::string marker = "marker-" + std::to_string(++round);
        ASSERT_TRUE(phone.Publish(pairing.subTopic, c.payload, 2, false));
        ASSERT_TRUE(phone.Publish(pairing.subTopic, marker, 2, false));
        // The marker is no JSON, so it leaves the cell alone and logs an error line that names it.
        const std::string markerLine = "ERROR CHttpMgr::InitJsonData call cJSON_Parase for str[" + marker + "] failed!";
        ASSERT_TRUE(WaitLogLines(log, markerLine));
        // Taking also empties the cell, so a case expecting RC_NONE cannot see the code of the
        // case before.
        EXPECT_EQ(c.code, TakeRcCommand());

        // For "msg missing" this gives four lines: arrived, the getter's error, arrived, the
        // marker's error.
        std::vector<std::string> expected{arrived};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back(arrived);
        expected.push_back(markerLine);
        EXPECT_THAT(log.Lines(), ElementsAreArray(expected));
    }
    // None of the malformed messages may cost the channel its connection.
    EXPECT_TRUE(channel.IsConnected());
}

// A code not taken before the next command arrives is replaced by it.
TEST(MqttCommandTest, ALaterCommandReplacesAnUntakenOne)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    const Pairing pairing = NewPairing();
    CPhoneStandIn phone;
    ASSERT_TRUE(ConnectPhone(phone, broker->Address(), pairing));
    const LogWatch log;
    CMqttMgr channel;
    InitChannel(channel, broker->Address(), pairing);
    ASSERT_TRUE(channel.Connect());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find subscribe succeed."));
    TakeRcCommand();

    ASSERT_TRUE(phone.Publish(pairing.subTopic, CommandJson("start"), 2, false));
    ASSERT_TRUE(phone.Publish(pairing.subTopic, CommandJson("next"), 2, false));
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find message arrived.", 2));
    int32_t code = RC_NONE;
    // The arrival is logged before the message is parsed, so two such lines do not yet mean that
    // the second code is stored. Reading with load leaves the code in place for the take below.
    ASSERT_TRUE(WaitUntil([&] { return (code = g_nRcCommand.load()) == RC_NEXT; }));
    EXPECT_EQ(RC_NEXT, TakeRcCommand());
    // Nothing is left: "start" was overwritten, not queued behind "next".
    EXPECT_EQ(RC_NONE, TakeRcCommand());
}
