// Quitting while the phone drives the slide show: the phone learns that
// remote control ended before the program leaves the broker, and a broker
// that hangs (held still with SIGSTOP) does not hold the quit: the program
// waits for its answer only briefly, then leaves it.
#include "RoomsStage.h"

#include "MqttBroker.h"
#include "PhoneStandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
const char kPcUser[] = "pc";
const char kPcPassword[] = "pc-secret";
const char kPhoneUser[] = "phone";
const char kPhonePassword[] = "phone-pw";

MqttBroker& Broker()
{
    static MqttBroker broker;
    static const bool started = broker.Start({{kPcUser, kPcPassword}, {kPhoneUser, kPhonePassword}});
    (void)started;
    return broker;
}

// The index of the last line with the text, -1 if none.
int LastIndexOf(const std::vector<std::string>& lines, const std::string& text)
{
    int found = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) found = int(i);
    return found;
}

class RemoteControlQuitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(Broker().Port(), 0) << Broker().Error();
        const std::string id = UniqueName("rcq");
        clientId = "pc-" + id;
        commandTopic = "ppt/" + id + "/pc";
        statusTopic = "ppt/" + id + "/phone";
        const std::string pairing =
            "{\"qrcode\":\"https://pair.example/q/1\",\"mqtt\":{\"server\":\"127.0.0.1\",\"port\":" +
            std::to_string(Broker().Port()) + "},\"pptserver\":{\"clientid\":\"" + clientId + "\",\"username\":\"" +
            kPcUser + "\",\"password\":\"" + kPcPassword + "\",\"topic\":\"" + commandTopic +
            "\"},\"pptclient\":{\"topic\":\"" + statusTopic + "\"}}";
        ASSERT_TRUE(RoomsStage::Get().Ready()) << RoomsStage::Get().Server().Error();
        ASSERT_TRUE(RoomsStage::Get().SetTable("\"pairing\":" + pairing));
    }
    void TearDown() override
    {
        Broker().Thaw();
        RoomsStage::Get().SetTable("");
    }

    // Casting, remote control asked for, the phone paired and driving.
    void StartRemoteControl(StagedProgram& staged)
    {
        std::string error;
        ASSERT_TRUE(staged.Start(error)) << error;
        ASSERT_TRUE(staged.Cast({}, error)) << error;
        TrayProgram& program = staged.Program();
        ASSERT_TRUE(program.Click("screeningaddrcbtn"));
        ASSERT_TRUE(program.WaitForPage(3));
        ASSERT_TRUE(program.WaitForLog(program.Pid(), "CMqttMgr find subscribe succeed.", 15000))
            << "the program did not subscribe at the broker";
        ASSERT_TRUE(phone.Connect(Broker().Address(), "phone-" + clientId, kPhoneUser, kPhonePassword));
        ASSERT_TRUE(phone.Subscribe(statusTopic));
        ASSERT_TRUE(phone.Publish(commandTopic, "{\"data\":{\"msgType\":2,\"msg\":\"start\"}}"));
        ASSERT_TRUE(program.WaitForVisible("screeningstoprcbtn", true, 15000)) << "remote control not on";
        ASSERT_TRUE(program.WaitForPage(2));
    }

    std::string ExitStatus() const
    {
        return "{\"topic\":\"" + statusTopic + "\",\"tpType\":1,\"data\":{\"clientID\":\"" + clientId +
               "\",\"msgType\":1,\"msg\":3,\"ts\":\"\",\"curPage\":0,\"totalPage\":0}}";
    }
    bool PhoneGot(const std::string& payload)
    {
        for (const PhoneMessage& m : phone.Messages())
            if (m.payload == payload) return true;
        return false;
    }

    std::string clientId, commandTopic, statusTopic;
    CPhoneStandIn phone;
};
} // namespace

TEST_F(RemoteControlQuitTest, WithTheBrokerAnsweringThePhoneGetsTheExitStatusBeforeTheDisconnect)
{
    StagedProgram staged;
    ASSERT_NO_FATAL_FAILURE(StartRemoteControl(staged));
    TrayProgram& program = staged.Program();
    ULONGLONG clicked = 0;
    ASSERT_TRUE(program.ChooseFromTrayMenu("trayquitelement", &clicked));
    EXPECT_EQ(0, program.WaitForExit(15000));
    std::printf("[ measured ] the process ended %llu ms after the quit was chosen\n", GetTickCount64() - clicked);

    EXPECT_TRUE(Eventually([&] { return PhoneGot(ExitStatus()); }, 10000)) << "the phone was not told";
    ASSERT_EQ(1, Broker().WaitLog("Received DISCONNECT from " + clientId, 1, 10000));
    const std::vector<std::string> lines = Broker().LogLines();
    // The last status (the exit status) went on to the phone, and its QoS 2
    // exchange was complete, before the program's DISCONNECT.
    const int disconnect = LastIndexOf(lines, "Received DISCONNECT from " + clientId);
    const int toPhone = LastIndexOf(lines, "Sending PUBLISH to phone-" + clientId);
    const int completed = LastIndexOf(lines, "Sending PUBCOMP to " + clientId);
    EXPECT_TRUE(toPhone >= 0 && toPhone < disconnect) << "no status went to the phone before the disconnect";
    EXPECT_TRUE(completed >= 0 && completed < disconnect) << "the last status was not through before the disconnect";
    EXPECT_FALSE(program.LogHas(program.Pid(), "still in flight"));
}

TEST_F(RemoteControlQuitTest, ABrokerThatHangsDoesNotHoldTheQuit)
{
    StagedProgram staged;
    ASSERT_NO_FATAL_FAILURE(StartRemoteControl(staged));
    TrayProgram& program = staged.Program();
    const DWORD pid = program.Pid();

    // The broker stops answering; the program's connection stays open, and
    // the broker stays held until the program is gone.
    ASSERT_TRUE(Broker().Freeze()) << Broker().Error();
    ULONGLONG clicked = 0;
    ASSERT_TRUE(program.ChooseFromTrayMenu("trayquitelement", &clicked));
    EXPECT_EQ(0, program.WaitForExit(15000)) << "the program did not end while the broker hangs";
    const ULONGLONG took = GetTickCount64() - clicked;
    RecordProperty("quit_ms", int(took));
    std::printf("[ measured ] the process ended %llu ms after the quit was chosen\n", took);
    // It told the phone, gave up on the broker's answer and went on.
    EXPECT_TRUE(program.LogHas(pid, "WARN\tCMqttMgr disconnects with a status message still in flight."))
        << staged.LogAbout("CMqttMgr");
    EXPECT_TRUE(program.LogHas(pid, "INFO\tQuit tray and good bye!"));
    EXPECT_TRUE(program.LogHas(pid, "INFO\tMQTT channel left to end with the process."));
    ASSERT_TRUE(Broker().Thaw()) << Broker().Error();
}
