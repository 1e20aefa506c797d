// The phone remote control of the tray program end to end under Wine: the
// stand-in cloud pairs the program with a real mosquitto on 127.0.0.1, the
// QR code on the page is read back by zbarimg from a screenshot, a phone
// stand-in sends its commands through the broker, the stand-in PowerPoint
// carries them out and the phone receives the state the program publishes.
// Also the ends of it: the stop button, the phone's close, the cast's stop,
// a broker that goes away and one that refuses the paired login.
#include "TrayProgram.h"

#include "App/TrayInstance.h"
#include "ChildProcess.h"
#include "MqttBroker.h"
#include "PhoneStandIn.h"
#include "PresentationStandin.h"
#include "QrReader.h"
#include "RecordingServer.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <memory>
#include <string>
#include <vector>

namespace {
const char kPcUser[] = "pc";
const char kPcPassword[] = "pc-secret";
const char kPhoneUser[] = "phone";
const char kPhonePassword[] = "phone-pw";
const char kQrcode[] = "https://pair.example/q/8f3a";

// One pairing the cloud hands out: the program's client id and topics.
struct Pairing {
    std::string clientId, commandTopic, statusTopic, password;
};

// The stand-in cloud with room 111 111 at one box, and the broker with the
// program's user and the phone's.
class Services {
public:
    static Services& Get()
    {
        static Services services;
        return services;
    }
    RecordingServer cloud;
    MqttBroker broker;
    QrReader reader;
    std::string box;
    bool ready = false;
    std::string error;

    std::wstring CloudAddress() const { return L"127.0.0.1:" + std::to_wstring(cloud.HttpPort()); }

    // A pairing of its own for each test; `password` is the one the cloud
    // gives the program for the broker.
    Pairing NewPairing(const std::string& password = kPcPassword)
    {
        static int count = 0;
        const std::string id = UniqueName("rc") + "-" + std::to_string(++count);
        return Pairing{"pc-" + id, "ppt/" + id + "/pc", "ppt/" + id + "/phone", password};
    }
    std::string PairingJson(const Pairing& pairing) const
    {
        return "{\"qrcode\":\"" + std::string(kQrcode) + "\",\"mqtt\":{\"server\":\"127.0.0.1\",\"port\":" +
               std::to_string(broker.Port()) + "},\"pptserver\":{\"clientid\":\"" + pairing.clientId +
               "\",\"username\":\"" + kPcUser + "\",\"password\":\"" + pairing.password + "\",\"topic\":\"" +
               pairing.commandTopic + "\"},\"pptclient\":{\"topic\":\"" + pairing.statusTopic + "\"}}";
    }
    bool Offer(const Pairing& pairing)
    {
        return cloud.Reset() &&
               cloud.SetRooms("{\"rooms\":{\"111111\":{\"lan_ip\":\"" + box +
                              "\",\"port\":\"50078\",\"room_name\":\"A101\",\"box_status\":\"1\"}},\"pairing\":" +
                              PairingJson(pairing) + "}");
    }
    int CountRequests(const std::string& path)
    {
        int n = 0;
        for (const RecordedRequest& r : cloud.Requests()) n += r.target == path ? 1 : 0;
        return n;
    }

private:
    Services()
    {
        if (!broker.Start({{kPcUser, kPcPassword}, {kPhoneUser, kPhonePassword}})) {
            error = "broker: " + broker.Error();
            return;
        }
        if (!cloud.StartCloud() || (box = cloud.StartBoxOnFreeAddress(50078)).empty()) {
            error = "cloud: " + cloud.Error();
            return;
        }
        if (!reader.Start()) {
            error = reader.Error();
            return;
        }
        ready = true;
    }
};

// What the program publishes for the slide show: state 0 none, 1 open, 2
// show running, 3 remote control ended by the PC.
std::string StatusJson(const Pairing& pairing, int state, int current, int total)
{
    return "{\"topic\":\"" + pairing.statusTopic + "\",\"tpType\":1,\"data\":{\"clientID\":\"" + pairing.clientId +
           "\",\"msgType\":1,\"msg\":" + std::to_string(state) + ",\"ts\":\"\",\"curPage\":" +
           std::to_string(current) + ",\"totalPage\":" + std::to_string(total) + "}}";
}

std::string CommandJson(const std::string& msg)
{
    return "{\"topic\":\"phone\",\"data\":{\"msgType\":2,\"msg\":\"" + msg + "\"}}";
}

std::string Payloads(const std::vector<PhoneMessage>& messages)
{
    std::string all;
    for (const PhoneMessage& m : messages) all += "\n  " + m.topic + " " + m.payload;
    return all;
}

class RemoteControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        Services& services = Services::Get();
        ASSERT_TRUE(services.ready) << services.error;
        EndAllStandins();
        folder = std::make_unique<ScratchFolder>("rc");
        powerPoint = std::make_unique<CPresentationStandin>(false, folder->At(L"powerpoint.calls"));
        CPresentationStandin wps(true, folder->At(L"wps.calls"));
        ASSERT_TRUE(powerPoint->Register());
        ASSERT_TRUE(wps.Unregister());
    }

    void TearDown() override
    {
        if (program->Running()) {
            if (program->Page() == 3) program->Click("qrcodeclosebtn");
            if (program->Control("stopscreenbtn").visible) program->Click("stopscreenbtn");
            // The controls come back two seconds after a stop.
            Eventually([&] { return program->Control("configbtn").enabled; });
            if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
            program->WaitForExit(15000);
        }
        program.reset();
        EndAllStandins();
        if (powerPoint) powerPoint->Unregister();
    }

    // The program registered, with this pairing offered, casting to the box.
    void StartCasting(const Pairing& pairing)
    {
        Services& services = Services::Get();
        ASSERT_TRUE(services.Offer(pairing)) << services.cloud.Error();
        TrayProgram::WriteSettings(
            {L"username=you@example.com", L"server=" + services.CloudAddress(), L"language=en"});
        ASSERT_TRUE(program->Start()) << program->Error();
        ASSERT_TRUE(program->WaitForPage(1));
        ASSERT_TRUE(program->Click("mainscreencodeedit"));
        ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
        TrayProgram::Type(L"111111");
        ASSERT_TRUE(program->WaitForText("mainscreencodeedit", "111 111"));
        TrayProgram::PressKey(VK_RETURN);
        ASSERT_TRUE(program->WaitForPage(2, 20000)) << "the cast did not start";
        ASSERT_TRUE(Eventually([&] { return services.cloud.Mirror(services.box).frames > 0; }));
    }

    // Asks for remote control and waits for the QR code and the program's
    // subscription at the broker.
    void OpenRemoteControl(const std::string& button = "screeningaddrcbtn")
    {
        const size_t subscribed = SubscribedCount();
        ASSERT_TRUE(program->Click(button));
        ASSERT_TRUE(program->WaitForPage(3));
        ASSERT_TRUE(program->WaitForVisible("qrcodeimagelayout", true, 15000)) << "no QR code shown";
        ASSERT_TRUE(Eventually([&] { return SubscribedCount() > subscribed; }, 15000))
            << "the program did not subscribe at the broker";
    }

    size_t SubscribedCount()
    {
        size_t n = 0;
        for (const std::string& line : program->LogLines(program->Pid()))
            n += line.find("CMqttMgr find subscribe succeed.") != std::string::npos ? 1 : 0;
        return n;
    }

    // The text of the pairing's QR code: its address, with the box it casts to.
    static std::vector<std::string> PairingCode() { return {std::string(kQrcode) + "?boxip=" + Services::Get().box}; }

    // The main window as the user sees it, written into the build folder,
    // and what zbarimg reads in it: shot again until it reads `expected`
    // (the page may not have painted yet), or the last reading after the
    // time-out.
    std::vector<std::string> ShootAndRead(const std::string& name, const std::vector<std::string>& expected)
    {
        const std::string path = Narrow(ProgramFolder()) + name;
        std::vector<std::string> texts;
        bool shot = false, read = false;
        Eventually(
            [&] {
                texts.clear();
                shot = WriteWindowPng(program->MainWindow(), path);
                read = shot && Services::Get().reader.Read(path, texts);
                return read && texts == expected;
            },
            15000);
        EXPECT_TRUE(shot) << path;
        EXPECT_TRUE(read) << Services::Get().reader.Error();
        return texts;
    }

    // The bound of the phone's calls to the broker (a round trip of
    // milliseconds on an idle machine).
    static constexpr int kPhoneWaitMs = 30000;

    // The phone: connected with its own login, listening on the pairing's
    // status topic.
    void ConnectPhone(CPhoneStandIn& phone, const Pairing& pairing)
    {
        ASSERT_TRUE(phone.Connect(Services::Get().broker.Address(), "phone-" + pairing.clientId, kPhoneUser,
                                  kPhonePassword, kPhoneWaitMs));
        ASSERT_TRUE(phone.Subscribe(pairing.statusTopic, 2, kPhoneWaitMs));
    }

    void Send(CPhoneStandIn& phone, const Pairing& pairing, const std::string& command)
    {
        ASSERT_TRUE(phone.Publish(pairing.commandTopic, CommandJson(command), 2, true, kPhoneWaitMs));
    }

    // Waits until the phone has received `payload` as its message number
    // `from` or later; its index, or -1. The program reads the slides' state
    // from PowerPoint a while after each change (seconds on a busy machine).
    static int WaitForStatus(CPhoneStandIn& phone, const std::string& payload, size_t from, int timeoutMs = 60000)
    {
        int found = -1;
        Eventually(
            [&] {
                const std::vector<PhoneMessage> messages = phone.Messages();
                for (size_t i = from; i < messages.size(); ++i)
                    if (messages[i].payload == payload) found = int(i);
                return found >= 0;
            },
            timeoutMs);
        return found;
    }

    // The remote-control buttons of the casting page: on (the stop button
    // and "Disconnect") or off (the control button and "Control").
    bool WaitForRemoteButtons(bool on, int timeoutMs = 10000)
    {
        return Eventually(
            [&] {
                return program->Control("screeningstoprcbtn").visible == on &&
                       program->Control("screeningaddrcbtn").visible == !on &&
                       program->Control("screeningaddrctextlabel").text == (on ? "Disconnect" : "Control");
            },
            timeoutMs);
    }

    bool WaitForTip(const std::string& text, int timeoutMs = 10000)
    {
        return Eventually(
            [&] {
                return program->Control("errorlayout").visible && program->Control("errortextlabel").text == text;
            },
            timeoutMs);
    }

    int BrokerLines(const std::string& text, int count = 1, int timeoutMs = 10000)
    {
        return Services::Get().broker.WaitLog(text, count, timeoutMs);
    }
    static std::string BrokerLog()
    {
        std::string all;
        for (const std::string& line : Services::Get().broker.LogLines()) all += "\n  " + line;
        return all;
    }

    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<CPresentationStandin> powerPoint;
    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
};
} // namespace

TEST_F(RemoteControlTest, PhoneDrivesTheSlideShowUntilTheStopButton)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing();
    ASSERT_TRUE(powerPoint->Start(5)) << "the stand-in PowerPoint did not start";
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));
    EXPECT_TRUE(program->Control("screeningaddrcbtn").visible);
    EXPECT_FALSE(program->Control("screeningstoprcbtn").visible);

    ASSERT_NO_FATAL_FAILURE(OpenRemoteControl());
    EXPECT_EQ(1, services.CountRequests("/tumvale/mqtt/client/"));
    for (const RecordedRequest& r : services.cloud.Requests())
        if (r.target == "/tumvale/mqtt/client/") {
            EXPECT_EQ("POST", r.method);
            EXPECT_NE(std::string::npos, r.body.find("\"is_box\":0")) << r.body;
        }
    // The code on the screen is the pairing's, with the box it casts to.
    const std::vector<std::string> code = PairingCode();
    EXPECT_EQ(code, ShootAndRead("RemoteControl_qrcode.png", code));
    // The program logged in at the broker with the pairing's credentials.
    EXPECT_EQ(1, BrokerLines("as " + pairing.clientId + " (p2, c1, k30, u'" + kPcUser + "')"));

    // The phone scanned it and confirms: the program goes back to the cast
    // with the remote-control buttons on, and tells the phone the slides'
    // state. The presentation (five slides) is open, no show runs.
    CPhoneStandIn phone;
    ASSERT_NO_FATAL_FAILURE(ConnectPhone(phone, pairing));
    Send(phone, pairing, "start");
    EXPECT_TRUE(program->WaitForPage(2));
    EXPECT_TRUE(WaitForRemoteButtons(true));
    EXPECT_TRUE(WriteWindowPng(program->MainWindow(), Narrow(ProgramFolder()) + "RemoteControl_casting.png"));
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "Receive rc command 'start'."));
    EXPECT_GE(WaitForStatus(phone, StatusJson(pairing, 1, 0, 5), 0), 0) << Payloads(phone.Messages());

    // The show, page by page, as the phone asks: each command reaches
    // PowerPoint, and the new state reaches the phone.
    const struct {
        const char* command;
        const char* call; // what PowerPoint was asked to do
        int state, page;
    } steps[] = {
        {"play", "SlideShowSettings.Run", 2, 1}, {"next", "View.Next", 2, 2}, {"next", "View.Next", 2, 3},
        {"prev", "View.Previous", 2, 2},         {"stop", "View.Exit", 1, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        const size_t calls = powerPoint->CallCount();
        const size_t messages = phone.Messages().size();
        Send(phone, pairing, step.command);
        EXPECT_TRUE(powerPoint->WaitForCall(step.call, 30000, calls)) << "PowerPoint was not asked";
        EXPECT_GE(WaitForStatus(phone, StatusJson(pairing, step.state, step.page, 5), messages), 0)
            << Payloads(phone.Messages());
    }
    EXPECT_EQ(2, program->Page());

    // The user ends remote control: the phone learns it, the program leaves
    // the broker, and the cast goes on.
    const size_t messages = phone.Messages().size();
    ASSERT_TRUE(program->Click("screeningstoprcbtn"));
    EXPECT_TRUE(WaitForRemoteButtons(false));
    EXPECT_GE(WaitForStatus(phone, StatusJson(pairing, 3, 0, 0), messages), 0) << Payloads(phone.Messages());
    EXPECT_EQ(1, BrokerLines("Received DISCONNECT from " + pairing.clientId));
    EXPECT_EQ(2, program->Page());
    const int frames = services.cloud.Mirror(services.box).frames;
    EXPECT_TRUE(Eventually([&] { return services.cloud.Mirror(services.box).frames > frames; }));
}

TEST_F(RemoteControlTest, PhoneCloseAndCastStopEndRemoteControl)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing();
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));

    // The phone closes remote control: the buttons go off, the program says
    // it ended and leaves the broker.
    ASSERT_NO_FATAL_FAILURE(OpenRemoteControl());
    CPhoneStandIn phone;
    ASSERT_NO_FATAL_FAILURE(ConnectPhone(phone, pairing));
    Send(phone, pairing, "start");
    ASSERT_TRUE(WaitForRemoteButtons(true));
    size_t messages = phone.Messages().size();
    Send(phone, pairing, "close");
    EXPECT_TRUE(WaitForRemoteButtons(false));
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "Receive rc command 'close'."));
    EXPECT_GE(WaitForStatus(phone, StatusJson(pairing, 3, 0, 0), messages), 0) << Payloads(phone.Messages());
    EXPECT_EQ(1, BrokerLines("Received DISCONNECT from " + pairing.clientId));

    // Asked again: a new code (the cloud asked again), the same pairing.
    ASSERT_NO_FATAL_FAILURE(OpenRemoteControl());
    EXPECT_EQ(2, services.CountRequests("/tumvale/mqtt/client/"));
    EXPECT_EQ(PairingCode(),
              ShootAndRead("RemoteControl_qrcode_again.png", PairingCode()));
    Send(phone, pairing, "start");
    ASSERT_TRUE(WaitForRemoteButtons(true));

    // The cast stops: remote control ends first, and the phone learns it.
    messages = phone.Messages().size();
    ASSERT_TRUE(program->Click("stopscreenbtn"));
    ASSERT_TRUE(program->WaitForPage(1));
    EXPECT_GE(WaitForStatus(phone, StatusJson(pairing, 3, 0, 0), messages), 0) << Payloads(phone.Messages());
    EXPECT_EQ(2, BrokerLines("Received DISCONNECT from " + pairing.clientId, 2));
    EXPECT_TRUE(Eventually([&] { return services.cloud.Mirror(services.box).open == 0; }));
}

TEST_F(RemoteControlTest, LostBrokerTurnsRemoteControlOff)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing();
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));
    ASSERT_NO_FATAL_FAILURE(OpenRemoteControl());
    {
        CPhoneStandIn phone;
        ASSERT_NO_FATAL_FAILURE(ConnectPhone(phone, pairing));
        Send(phone, pairing, "start");
        ASSERT_TRUE(WaitForRemoteButtons(true));
        phone.Disconnect();
    }

    // The broker goes away: the tip, and the buttons off; the cast goes on.
    ASSERT_TRUE(services.broker.Stop()) << services.broker.Error();
    EXPECT_TRUE(WaitForTip("Remote control disconnected", 15000));
    EXPECT_TRUE(WaitForRemoteButtons(false));
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "Receive notify mqtt connection lost."));
    EXPECT_EQ(2, program->Page());
    ASSERT_TRUE(services.broker.Restart()) << services.broker.Error();

    // With the broker back the user asks again, and the phone pairs again.
    ASSERT_NO_FATAL_FAILURE(OpenRemoteControl());
    CPhoneStandIn phone;
    ASSERT_NO_FATAL_FAILURE(ConnectPhone(phone, pairing));
    Send(phone, pairing, "start");
    EXPECT_TRUE(WaitForRemoteButtons(true));
    EXPECT_FALSE(phone.WaitMessages(1).empty()) << "no state published";
}

TEST_F(RemoteControlTest, BrokerLostBeforeThePhonePairedTakesTheCodeAway)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing();
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));
    ASSERT_NO_FATAL_FAILURE(OpenRemoteControl());
    ASSERT_EQ(PairingCode(),
              ShootAndRead("RemoteControl_before_loss.png", PairingCode()));

    // The broker goes while the code waits for the phone: a phone that
    // scanned it now would pair with nothing.
    ASSERT_TRUE(services.broker.Stop()) << services.broker.Error();
    EXPECT_TRUE(WaitForTip("Remote control disconnected", 15000));
    EXPECT_TRUE(program->WaitForVisible("qrcodefailedlayout", true));
    EXPECT_FALSE(program->Control("qrcodeimagelayout").visible);
    EXPECT_EQ(std::vector<std::string>{}, ShootAndRead("RemoteControl_lost.png", {}));
    EXPECT_EQ(3, program->Page());
    ASSERT_TRUE(services.broker.Restart()) << services.broker.Error();

    // Refreshed with the broker back, the code pairs.
    const size_t subscribed = SubscribedCount();
    ASSERT_TRUE(program->Click("qrcodeflushqrcodebtn"));
    ASSERT_TRUE(program->WaitForVisible("qrcodeimagelayout", true, 15000));
    ASSERT_TRUE(Eventually([&] { return SubscribedCount() > subscribed; }, 15000));
    CPhoneStandIn phone;
    ASSERT_NO_FATAL_FAILURE(ConnectPhone(phone, pairing));
    Send(phone, pairing, "start");
    EXPECT_TRUE(WaitForRemoteButtons(true));
    EXPECT_EQ(2, program->Page());
}

TEST_F(RemoteControlTest, QuittingEndsRemoteControl)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing();
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));
    ASSERT_NO_FATAL_FAILURE(OpenRemoteControl());
    CPhoneStandIn phone;
    ASSERT_NO_FATAL_FAILURE(ConnectPhone(phone, pairing));
    Send(phone, pairing, "start");
    ASSERT_TRUE(WaitForRemoteButtons(true));

    // The user quits while the phone drives: the phone learns that remote
    // control ended before the program goes.
    const size_t messages = phone.Messages().size();
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4));
    ASSERT_TRUE(program->Click("configquitbtn"));
    EXPECT_EQ(0, program->WaitForExit(30000));
    EXPECT_GE(WaitForStatus(phone, StatusJson(pairing, 3, 0, 0), messages), 0) << Payloads(phone.Messages());
    EXPECT_EQ(1, BrokerLines("Received DISCONNECT from " + pairing.clientId));
}

TEST_F(RemoteControlTest, RefusedBrokerLoginShowsNoCode)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing("not-the-password");
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));

    ASSERT_TRUE(program->Click("screeningaddrcbtn"));
    ASSERT_TRUE(program->WaitForPage(3));
    // The broker refuses the login: pairing failed, and no code to scan.
    EXPECT_TRUE(WaitForTip("Remote control pairing failed", 15000));
    EXPECT_TRUE(program->WaitForVisible("qrcodefailedlayout", true));
    EXPECT_FALSE(program->Control("qrcodeimagelayout").visible);
    EXPECT_EQ(std::vector<std::string>{}, ShootAndRead("RemoteControl_refused.png", {}));
    // (The broker names no client it refused; no other test is refused.)
    EXPECT_GE(BrokerLines("Client <unknown> disconnected, not authorised."), 1) << BrokerLog();
    EXPECT_EQ(0, BrokerLines("as " + pairing.clientId + " (", 1, 0)) << BrokerLog();
    EXPECT_EQ(1, services.CountRequests("/tumvale/mqtt/client/"));

    // Back on the casting page remote control is still off.
    ASSERT_TRUE(program->Click("qrcodeclosebtn"));
    ASSERT_TRUE(program->WaitForPage(2));
    EXPECT_TRUE(WaitForRemoteButtons(false, 1000));

    // Asked again, refused again; then the cloud hands out a login the
    // broker takes, and the refreshed code pairs.
    ASSERT_TRUE(program->Click("screeningaddrcbtn"));
    ASSERT_TRUE(program->WaitForPage(3));
    ASSERT_TRUE(program->WaitForVisible("qrcodefailedlayout", true, 15000));
    EXPECT_EQ(2, services.CountRequests("/tumvale/mqtt/client/"));
    const Pairing good = services.NewPairing();
    ASSERT_TRUE(services.Offer(good)) << services.cloud.Error();
    ASSERT_TRUE(program->Click("qrcodeflushqrcodebtn"));
    ASSERT_TRUE(program->WaitForVisible("qrcodeimagelayout", true, 15000));
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "CMqttMgr find subscribe succeed.", 15000));
    EXPECT_EQ(PairingCode(),
              ShootAndRead("RemoteControl_refreshed.png", PairingCode()));
    CPhoneStandIn phone;
    ASSERT_NO_FATAL_FAILURE(ConnectPhone(phone, good));
    Send(phone, good, "start");
    EXPECT_TRUE(WaitForRemoteButtons(true));
}

TEST_F(RemoteControlTest, PhoneStartAfterTheCastEndedEndsRemoteControl)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing();
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));
    // The pairing answer comes late: the cast is gone before it arrives.
    ScriptedAnswer late = ScriptedAnswer::Body(
        "{\"status\":201,\"result\":" + services.PairingJson(pairing) + "}");
    late.delayMs = 5000;
    RequestMatch pairingRequest = RequestMatch::Path("/tumvale/mqtt/client/");
    pairingRequest.times = 1;
    ASSERT_TRUE(services.cloud.Answer(pairingRequest, late));

    const size_t subscribed = SubscribedCount();
    ASSERT_TRUE(program->Click("screeningaddrcbtn"));
    ASSERT_TRUE(program->WaitForPage(3));
    ASSERT_TRUE(Eventually([&] { return services.CountRequests("/tumvale/mqtt/client/") == 1; }));
    ASSERT_GT(services.cloud.DropMirror(services.box), 0);
    ASSERT_TRUE(program->WaitForPage(1, 15000)) << "the dropped cast was not stopped";
    ASSERT_EQ(subscribed, SubscribedCount()) << "the pairing answer came before the cast ended";
    ASSERT_TRUE(Eventually([&] { return SubscribedCount() > subscribed; }, 15000));

    // The phone confirms a pairing with a program that casts no more: the
    // program ends remote control and stays on the cast codes.
    CPhoneStandIn phone;
    ASSERT_NO_FATAL_FAILURE(ConnectPhone(phone, pairing));
    Send(phone, pairing, "start");
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "Receive rc command 'start'."));
    EXPECT_GE(WaitForStatus(phone, StatusJson(pairing, 3, 0, 0), 0), 0) << Payloads(phone.Messages());
    EXPECT_EQ(1, BrokerLines("Received DISCONNECT from " + pairing.clientId));
    EXPECT_EQ(1, program->Page());
    EXPECT_FALSE(program->Control("screeningstoprcbtn").visible);
}

namespace {
// Every thread of a process held still, as a program that stopped answering;
// let go again at the end.
class SuspendedProcess {
public:
    explicit SuspendedProcess(DWORD pid)
    {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        THREADENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != pid) continue;
            const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
            if (!thread) continue;
            if (SuspendThread(thread) != DWORD(-1)) m_threads.push_back(thread);
            else CloseHandle(thread);
        }
        CloseHandle(snapshot);
    }
    ~SuspendedProcess()
    {
        for (HANDLE thread : m_threads) {
            ResumeThread(thread);
            CloseHandle(thread);
        }
    }
    size_t Count() const { return m_threads.size(); }

private:
    std::vector<HANDLE> m_threads;
};
} // namespace

TEST_F(RemoteControlTest, QuitEndsTheProcessAtOnceWhileThePresentationProgramDoesNotAnswer)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing();
    ASSERT_TRUE(powerPoint->Start(3)) << "the stand-in PowerPoint did not start";
    program->SetWindowsUnmanaged(true);
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));
    const TrayNeighbour neighbour(*program);
    ASSERT_TRUE(neighbour.Added());
    ASSERT_NO_FATAL_FAILURE(OpenRemoteControl());
    const DWORD pid = program->Pid();
    ASSERT_TRUE(program->WaitForLog(pid, "CPPTController found PPT status changes: bHavePPT[1]", 15000))
        << "the program does not read the presentation";

    // The presentation program stops answering; the program's reading of it
    // waits inside a call.
    SuspendedProcess stuck(powerPoint->ProcessId());
    ASSERT_GT(stuck.Count(), 0u);
    Sleep(1500);
    const int took = program->QuitFromTrayMenu(20000);
    EXPECT_GE(took, 0) << "the program did not end while the presentation program hangs";
    ReportDuration("quit_ms", took);
    EXPECT_TRUE(program->LogHas(pid, "INFO\tQuit tray and good bye!"));
}

TEST_F(RemoteControlTest, QuitWhileThePairingAnswerIsHeldBackEndsAtOnceAndTheNextStartShowsItsWindow)
{
    Services& services = Services::Get();
    const Pairing pairing = services.NewPairing();
    program->SetWindowsUnmanaged(true);
    ASSERT_NO_FATAL_FAILURE(StartCasting(pairing));
    const TrayNeighbour neighbour(*program);
    ASSERT_TRUE(neighbour.Added());
    ScriptedAnswer held;
    held.silent = true; // reads the request, never answers
    ASSERT_TRUE(services.cloud.Answer("/tumvale/mqtt/client/", held));
    const DWORD pid = program->Pid();
    ASSERT_TRUE(program->Click("screeningaddrcbtn"));
    ASSERT_TRUE(program->WaitForPage(3));
    ASSERT_TRUE(Eventually([&] { return services.CountRequests("/tumvale/mqtt/client/") > 0; }, 10000));
    Sleep(500);

    // Quit, and start again as an impatient user does: while the quit ends,
    // once the quitting program no longer takes a start's wake-up (its
    // singleton event is gone) and may still hold its single-instance claim.
    ULONGLONG clicked = 0;
    ASSERT_TRUE(program->ChooseFromTrayMenu("trayquitelement", &clicked));
    ASSERT_TRUE(Eventually(
        [] {
            const HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, CTrayInstance::kSingletonEventName);
            if (event) CloseHandle(event);
            return event == nullptr;
        },
        20000))
        << "the quitting program kept its singleton event";
    auto next = std::make_unique<TrayProgram>();
    next->SetWindowsUnmanaged(true);
    ASSERT_TRUE(next->Launch()) << next->Error();
    EXPECT_EQ(0, program->WaitForExit(20000)) << "the program did not end";
    ReportDuration("quit_ms", static_cast<long long>(GetTickCount64() - clicked));
    EXPECT_TRUE(program->LogHas(pid, "CHttpClient request to [127.0.0.1] cancelled."));
    EXPECT_FALSE(program->LogHas(pid, "terminate it"));

    // The next start runs (it waits for a quitting one that has not ended
    // yet) and shows its window.
    ASSERT_TRUE(next->WaitForProbe(15000)) << "the start after the quit did not run: " << next->Error();
    EXPECT_TRUE(next->WaitForWindowVisible(true));
    EXPECT_FALSE(next->LogHas(next->Pid(), "program abort"));
    program = std::move(next); // quit by the tear-down
}
