// Connecting to mosquitto with the paired login: what the broker sees, what
// the channel logs, and the state the main window reads afterwards.
#include "MqttTestSupport.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

TEST(MqttConnectTest, ConnectsWithThePairedLoginAndSubscribesToTheCommandTopicAtQos2)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    // The pairing step gives "host:port"; the library also takes a "tcp://" prefix.
    for (const std::string& address : {broker->Address(), "tcp://" + broker->Address()}) {
        SCOPED_TRACE(address);
        const Pairing pairing = NewPairing();
        const LogWatch log;
        CMqttMgr channel;
        EXPECT_FALSE(channel.IsConnected());
        InitChannel(channel, address, pairing);
        ASSERT_TRUE(channel.Connect());
        ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find subscribe succeed."));
        EXPECT_TRUE(channel.IsConnected());
        EXPECT_EQ(0, channel.GetConnectFailure());
        EXPECT_THAT(log.Lines(),
                    ElementsAre("INFO CMqttMgr find connect succeed.", "INFO CMqttMgr find subscribe succeed."));

        // On the wire: the paired user name, a clean session, 30 s keep-alive,
        // and the command topic at QoS 2.
        // The broker's lines are read as it writes them: wait for the last one.
        ASSERT_EQ(1, broker->WaitLog("\t" + pairing.subTopic + " (QoS 2)", 1, kWaitMs));
        const std::vector<std::string> lines = broker->LogLines();
        EXPECT_GE(FindLine(lines, "as " + pairing.clientId + " (p2, c1, k30, u'pc')."), 0);
        const int subscribe = FindLine(lines, "Received SUBSCRIBE from " + pairing.clientId);
        ASSERT_GE(subscribe, 0);
        ASSERT_LT(subscribe + 1, int(lines.size()));
        EXPECT_EQ("\t" + pairing.subTopic + " (QoS 2)", lines[size_t(subscribe) + 1]);
    }
}

// A wrong password: the library accepts the connect request, the broker's
// CONNACK refuses the login, and the channel ends up unconnected with the
// broker's code (5, not authorised), which the main window can read.
TEST(MqttConnectTest, RefusedLoginLeavesTheChannelUnconnectedWithTheReason)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    const Pairing pairing = NewPairing();
    const LogWatch log;
    CMqttMgr channel;
    InitChannel(channel, broker->Address(), pairing, "not-the-secret");
    ASSERT_TRUE(channel.Connect());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find connect failed."));
    EXPECT_THAT(log.Lines(), ElementsAre("ERROR CMqttMgr find connect failed."));
    EXPECT_FALSE(channel.IsConnected());
    EXPECT_EQ(5, channel.GetConnectFailure());
    // Nothing can be sent, and the cell holds no command.
    EXPECT_FALSE(channel.SendExitStatus());
    EXPECT_EQ(RC_NONE, TakeRcCommand());
    EXPECT_GE(broker->WaitLog("disconnected, not authorised.", 1, kWaitMs), 1);

    // A new attempt is made (and refused again); the right password then connects.
    ASSERT_TRUE(channel.Connect());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find connect failed.", 2));
    InitChannel(channel, broker->Address(), pairing);
    EXPECT_EQ(0, channel.GetConnectFailure());
    ASSERT_TRUE(channel.Connect());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find subscribe succeed."));
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_EQ(0, channel.GetConnectFailure());
}

TEST(MqttConnectTest, ConnectWhileConnectedMakesNoSecondConnection)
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

    EXPECT_TRUE(channel.Connect());
    // A second CONNECT would reach the broker before this status message.
    ASSERT_TRUE(channel.SendPPTStatus(1, 0, 12));
    ASSERT_EQ(1u, phone.WaitMessages(1).size());
    EXPECT_EQ(1, broker->WaitLog("as " + pairing.clientId + " (", 1, kWaitMs));
    EXPECT_EQ(1u, log.With("CMqttMgr find connect succeed.").size());
    EXPECT_TRUE(channel.IsConnected());
}

TEST(MqttConnectTest, WithoutInitNothingIsRequested)
{
    const LogWatch log;
    CMqttMgr channel;
    EXPECT_FALSE(channel.Connect());
    EXPECT_FALSE(channel.IsConnected());
    EXPECT_FALSE(channel.SendPPTStatus(2, 1, 3));
    EXPECT_FALSE(channel.Disconnect());
    EXPECT_THAT(log.Lines(), IsEmpty());
}

// The broker going away mid-session reaches the window only through the
// cell: code 1, with the connected flag left set so the window's timer still
// takes it. Connect then does nothing until Init has run again.
TEST(MqttConnectTest, LostBrokerPutsCode1InTheCellAndKeepsTheFlag)
{
    MqttBroker broker; // this test stops its broker
    ASSERT_TRUE(broker.Start({{kPcUser, kPcPassword}, {kPhoneUser, kPhonePassword}})) << broker.Error();
    const Pairing pairing = NewPairing();
    const LogWatch log;
    CMqttMgr channel;
    InitChannel(channel, broker.Address(), pairing);
    ASSERT_TRUE(channel.Connect());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find subscribe succeed."));
    TakeRcCommand();

    ASSERT_TRUE(broker.Stop()) << broker.Error();
    int32_t code = RC_NONE;
    ASSERT_TRUE(WaitUntil([&] { return (code = TakeRcCommand()) != RC_NONE; }));
    EXPECT_EQ(RC_LOST, code);
    EXPECT_THAT(log.With("CMqttMgr find connect lost."), ElementsAre("INFO CMqttMgr find connect lost."));
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_TRUE(channel.Connect());

    // After Init the channel connects again, and commands arrive again.
    ASSERT_TRUE(broker.Restart()) << broker.Error();
    InitChannel(channel, broker.Address(), pairing);
    EXPECT_FALSE(channel.IsConnected());
    ASSERT_TRUE(channel.Connect());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find subscribe succeed.", 2));
    CPhoneStandIn phone;
    ASSERT_TRUE(ConnectPhone(phone, broker.Address(), pairing));
    ASSERT_TRUE(phone.Publish(pairing.subTopic, CommandJson("play")));
    ASSERT_TRUE(WaitUntil([&] { return (code = TakeRcCommand()) != RC_NONE; }));
    EXPECT_EQ(RC_PLAY, code);
}

// Each Init makes a new client. The earlier one is closed, and nothing it
// still reports changes the new session.
TEST(MqttConnectTest, AnEarlierClientNeverChangesTheNewSession)
{
    std::string error;
    MqttBroker* broker = SharedBroker(&error);
    ASSERT_TRUE(broker) << error;
    const LogWatch log;
    CMqttMgr channel;

    // A: the library accepted the connect, the broker never answers it.
    const int mutePort = broker->Mute();
    ASSERT_NE(0, mutePort) << broker->Error();
    InitChannel(channel, "127.0.0.1:" + std::to_string(mutePort), NewPairing());
    ASSERT_TRUE(channel.Connect());
    int accepted = 0, ended = 0;
    ASSERT_TRUE(WaitUntil([&] { return broker->MuteState(accepted, ended) && accepted == 1; }));

    // B: the real broker.
    const Pairing pairing = NewPairing();
    InitChannel(channel, broker->Address(), pairing);
    EXPECT_FALSE(channel.IsConnected());
    // A's connection is gone: the earlier client was closed, not left behind.
    EXPECT_TRUE(WaitUntil([&] { return broker->MuteState(accepted, ended) && ended == 1; }));
    ASSERT_TRUE(channel.Connect());
    ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find subscribe succeed."));
    ASSERT_TRUE(broker->Unmute());

    CPhoneStandIn phone;
    ASSERT_TRUE(ConnectPhone(phone, broker->Address(), pairing));
    ASSERT_TRUE(phone.Publish(pairing.subTopic, CommandJson("next")));
    int32_t code = RC_NONE;
    ASSERT_TRUE(WaitUntil([&] { return (code = TakeRcCommand()) != RC_NONE; }));
    EXPECT_EQ(RC_NEXT, code);
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_EQ(0, channel.GetConnectFailure());
    EXPECT_THAT(log.With("connect failed"), IsEmpty());

    // Switching clients right after a disconnect request: the library ends
    // the earlier client's open requests while it is destroyed, through their
    // callbacks. None of them may set the flag of the next session.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const Pairing next = NewPairing();
        const size_t connected = log.With("CMqttMgr find connect succeed.").size();
        InitChannel(channel, broker->Address(), next);
        EXPECT_FALSE(channel.IsConnected());
        EXPECT_EQ(0, channel.GetConnectFailure());
        ASSERT_TRUE(channel.Connect());
        ASSERT_TRUE(WaitLogLines(log, "CMqttMgr find connect succeed.", connected + 1));
        EXPECT_TRUE(channel.IsConnected());
        EXPECT_EQ(1, broker->WaitLog("Received SUBSCRIBE from " + next.clientId, 1, kWaitMs));
    }
    EXPECT_THAT(log.With("connect failed"), IsEmpty());
    EXPECT_THAT(log.With("disconnnect failed"), IsEmpty());
}
