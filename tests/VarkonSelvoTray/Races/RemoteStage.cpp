#include "RemoteStage.h"

#include "TestSupport.h"

namespace {
const char kPcUser[] = "pc";
const char kPcPassword[] = "pc-secret";
const char kPhoneUser[] = "phone";
const char kPhonePassword[] = "phone-pw";
} // namespace

MqttBroker& RemoteControlStageTest::Broker()
{
    static MqttBroker broker;
    // The static makes Start run on the first call alone. Its result is dropped here; SetUp checks
    // the port instead.
    static const bool started = broker.Start({{kPcUser, kPcPassword}, {kPhoneUser, kPhonePassword}});
    (void)started;
    return broker;
}

void RemoteControlStageTest::SetUp()
{
    ASSERT_GT(Broker().Port(), 0) << Broker().Error();
    const std::string id = UniqueName("rcq");
    clientId = "pc-" + id;
    commandTopic = "ppt/" + id + "/pc";
    statusTopic = "ppt/" + id + "/phone";
    ASSERT_TRUE(RoomsStage::Get().Ready()) << RoomsStage::Get().Server().Error();
    ASSERT_TRUE(SetTableWith(""));
}

void RemoteControlStageTest::TearDown()
{
    // A test that fails between Freeze and its own Thaw would otherwise leave the shared broker
    // held for the next test.
    Broker().Thaw();
    RoomsStage::Get().SetTable("");
}

std::string RemoteControlStageTest::PairingMember() const
{
    return "\"pairing\":{\"qrcode\":\"https://pair.example/q/1\",\"mqtt\":{\"server\":\"127.0.0.1\",\"port\":" +
           std::to_string(Broker().Port()) + "},\"pptserver\":{\"clientid\":\"" + clientId + "\",\"username\":\"" +
           kPcUser + "\",\"password\":\"" + kPcPassword + "\",\"topic\":\"" + commandTopic +
           "\"},\"pptclient\":{\"topic\":\"" + statusTopic + "\"}}";
}

bool RemoteControlStageTest::SetTableWith(const std::string& members)
{
    return RoomsStage::Get().SetTable(PairingMember() + (members.empty() ? "" : "," + members));
}

void RemoteControlStageTest::StartRemoteControl(StagedProgram& staged)
{
    std::string error;
    ASSERT_TRUE(staged.Start(error)) << error;
    ASSERT_TRUE(staged.Cast({}, error)) << error;
    TrayProgram& program = staged.Program();
    ASSERT_TRUE(program.Click("screeningaddrcbtn"));
    ASSERT_TRUE(program.WaitForPage(3));
    // The order matters: a start published before the program has subscribed could be lost, and
    // the phone subscribes before publishing so that it sees the statuses that follow.
    ASSERT_TRUE(program.WaitForLog(program.Pid(), "CMqttMgr find subscribe succeed.", 15000))
        << "the program did not subscribe at the broker";
    ASSERT_TRUE(phone.Connect(Broker().Address(), "phone-" + clientId, kPhoneUser, kPhonePassword));
    ASSERT_TRUE(phone.Subscribe(statusTopic));
    ASSERT_TRUE(phone.Publish(commandTopic, "{\"data\":{\"msgType\":2,\"msg\":\"start\"}}"));
    ASSERT_TRUE(program.WaitForVisible("screeningstoprcbtn", true, 15000)) << "remote control not on";
    ASSERT_TRUE(program.WaitForPage(2));
}

std::string RemoteControlStageTest::ExitStatus() const
{
    // PhoneGot compares whole payloads, so field order and the empty ts count too.
    return "{\"topic\":\"" + statusTopic + "\",\"tpType\":1,\"data\":{\"clientID\":\"" + clientId +
           "\",\"msgType\":1,\"msg\":3,\"ts\":\"\",\"curPage\":0,\"totalPage\":0}}";
}

bool RemoteControlStageTest::PhoneGot(const std::string& payload)
{
    for (const PhoneMessage& m : phone.Messages())
        if (m.payload == payload) return true;
    return false;
}
