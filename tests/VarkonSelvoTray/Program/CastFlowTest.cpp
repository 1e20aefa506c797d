// The cast flow of the tray program end to end under Wine: registering,
// typing cast codes, casting to stand-in boxes, adding a room, pausing,
// failures and a busy box, and a box that drops the cast; driven by real
// input at the rectangles the probe reports and observed through the probe,
// the settings file and what the stand-in cloud and boxes received.
#include "TrayProgram.h"

#include "ChildProcess.h"
#include "RecordingServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
// The stand-in cloud: 111 111 room "A101" at box 0, 222 222 room "B" at box
// 1, 333 333 room "Busy" at box 2, which shows another cast.
class Cloud {
public:
    static Cloud& Get()
    {
        static Cloud cloud;
        return cloud;
    }
    RecordingServer server;
    std::string boxes[3];
    bool ready = false;

    std::wstring Address() const { return L"127.0.0.1:" + std::to_wstring(server.HttpPort()); }
    // Requests that reached a box (its address) at a path.
    int Count(const std::string& box, const std::string& path)
    {
        int n = 0;
        for (const RecordedRequest& r : server.Requests())
            if (r.address == box && r.target.compare(0, path.size(), path) == 0) ++n;
        return n;
    }

private:
    Cloud()
    {
        if (!server.StartCloud()) return;
        for (std::string& box : boxes) {
            box = server.StartBoxOnFreeAddress(50078);
            if (box.empty()) return;
        }
        auto room = [](const std::string& address, const char* name, const char* status) {
            return "{\"lan_ip\":\"" + address + "\",\"port\":\"50078\",\"room_name\":\"" + name +
                   "\",\"box_status\":\"" + status + "\"}";
        };
        ready = server.SetRooms("{\"rooms\":{\"111111\":" + room(boxes[0], "A101", "1") +
                                ",\"222222\":" + room(boxes[1], "B", "1") + ",\"333333\":" +
                                room(boxes[2], "Busy", "4") + "}}");
    }
};

class CastFlowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Cloud::Get().ready) << Cloud::Get().server.Error(); }
    void TearDown() override
    {
        if (program->Running()) {
            if (program->Control("stopscreenbtn").visible) program->Click("stopscreenbtn");
            // The controls come back two seconds after a stop.
            Eventually([&] { return program->Control("configbtn").enabled; });
            if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
            program->WaitForExit(15000);
        }
    }

    void StartRegistered()
    {
        TrayProgram::WriteSettings({L"username=you@example.com", L"server=" + Cloud::Get().Address(), L"language=en"});
        ASSERT_TRUE(program->Start()) << program->Error();
        ASSERT_TRUE(program->WaitForPage(1));
    }

    void Retype(const std::string& edit, const std::wstring& text) { ASSERT_TRUE(program->Retype(edit, text)); }

    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
};
} // namespace

TEST_F(CastFlowTest, RegistersOnlyWithAServerThatAnswers)
{
    TrayProgram::WriteSettings({L"language=en"});
    ASSERT_TRUE(program->Start()) << program->Error();
    ASSERT_TRUE(program->WaitForPage(0));

    Retype("registernametextedit", L"you@example.com");
    Retype("registerservertextedit", L"127.0.0.1:" + std::to_wstring(ClosedLoopbackPort()));
    ASSERT_TRUE(program->Control("registerbtn").enabled);
    ASSERT_TRUE(program->Click("registerbtn"));
    ASSERT_TRUE(program->WaitForVisible("errorlayout", true));
    EXPECT_EQ("Server connection failed", program->Control("errortextlabel").text);
    EXPECT_TRUE(program->WaitForVisible("registerbtn", true));
    EXPECT_EQ(0, program->Page());
    EXPECT_EQ(L"", TrayProgram::ReadSetting(L"username"));

    Cloud::Get().server.Clear();
    Retype("registerservertextedit", Cloud::Get().Address());
    TrayProgram::PressKey(VK_RETURN); // Enter in the server edit registers
    ASSERT_TRUE(program->WaitForPage(1)) << "not registered";
    EXPECT_EQ(L"you@example.com", TrayProgram::ReadSetting(L"username"));
    EXPECT_EQ(Cloud::Get().Address(), TrayProgram::ReadSetting(L"server"));
    bool checked = false;
    for (const RecordedRequest& r : Cloud::Get().server.Requests())
        checked = checked || r.target == "/tumvale/devices/tpcode/?tp_code=444444";
    EXPECT_TRUE(checked) << "the server was not asked";
}

TEST_F(CastFlowTest, CastsToARoomAddsASecondAndStops)
{
    Cloud& cloud = Cloud::Get();
    StartRegistered();
    cloud.server.Clear();

    // The code is grouped as it is typed; Start waits for all six digits.
    ASSERT_TRUE(program->Click("mainscreencodeedit"));
    ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
    TrayProgram::Type(L"1111");
    EXPECT_TRUE(program->WaitForText("mainscreencodeedit", "111 1"));
    EXPECT_FALSE(program->Control("startscreenbtn").enabled);
    TrayProgram::Type(L"11");
    EXPECT_TRUE(program->WaitForText("mainscreencodeedit", "111 111"));
    EXPECT_TRUE(program->Control("startscreenbtn").enabled);
    TrayProgram::PressKey(VK_BACK);
    EXPECT_TRUE(Eventually([&] { return !program->Control("startscreenbtn").enabled; }));
    TrayProgram::Type(L"1");
    TrayProgram::PressKey(VK_RETURN);

    ASSERT_TRUE(program->WaitForPage(2, 20000)) << "the cast did not start";
    EXPECT_EQ("A101", program->Control("singleroomnametextlabel").text);
    // The box gets frames, the cast rectangle and, after three seconds, the
    // screen record.
    const std::string& box = cloud.boxes[0];
    EXPECT_TRUE(Eventually([&] { return cloud.server.Mirror(box).frames > 0; }));
    EXPECT_TRUE(Eventually([&] { return cloud.Count(box, "/tumvale/mouse") > 0; }));
    EXPECT_TRUE(Eventually([&] { return cloud.Count(box, "/tumvale/screen-record/") > 0; }));
    // No language switch while casting.
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4));
    EXPECT_FALSE(program->Control("configlanguagelayout").visible);
    EXPECT_FALSE(program->Control("configservermodifybtn").enabled);
    ASSERT_TRUE(program->Click("configbackbtn"));
    ASSERT_TRUE(program->WaitForPage(2));
    EXPECT_NE("00:00:00", program->Control("screeningtimelabel").text);

    // Pause and resume.
    ASSERT_TRUE(program->Click("screeningpausebtn"));
    EXPECT_TRUE(program->WaitForVisible("screeningcontinuebtn", true));
    EXPECT_EQ("Resume", program->Control("screeningpausetextlabel").text);
    ASSERT_TRUE(program->Click("screeningcontinuebtn"));
    EXPECT_TRUE(program->WaitForVisible("screeningpausebtn", true));
    EXPECT_EQ("Pause", program->Control("screeningpausetextlabel").text);

    // A second room while casting: it joins the cast and gets its record.
    ASSERT_TRUE(program->Click("screeningaddroombtn"));
    ASSERT_TRUE(program->WaitForVisible("addsubscreeneditlayout", true));
    EXPECT_FALSE(program->Control("addsubscreenstartbtn").enabled);
    ASSERT_TRUE(program->Click("addsubscreencodeedit"));
    ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
    TrayProgram::Type(L"222222");
    EXPECT_TRUE(program->WaitForText("addsubscreencodeedit", "222 222"));
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForVisible("subscreeninfo1layout", true, 20000));
    EXPECT_TRUE(program->WaitForText("subscreenroomname1textlabel", "B"));
    EXPECT_FALSE(program->Control("subscreenretry1btn").visible);
    EXPECT_TRUE(Eventually([&] { return cloud.server.Mirror(cloud.boxes[1]).frames > 0; }));
    EXPECT_TRUE(Eventually([&] { return cloud.Count(cloud.boxes[1], "/tumvale/screen-record/") > 0; }));

    // Stop: back to the codes, the boxes let go, the clock reset.
    ASSERT_TRUE(program->Click("stopscreenbtn"));
    ASSERT_TRUE(program->WaitForPage(1));
    EXPECT_EQ("00:00:00", program->Control("screeningtimelabel").text);
    EXPECT_TRUE(Eventually([&] {
        return cloud.server.Mirror(box).open == 0 && cloud.server.Mirror(cloud.boxes[1]).open == 0;
    }));
    // The controls come back two seconds after the stop.
    EXPECT_TRUE(Eventually([&] { return program->Control("mainscreencodeedit").enabled; }));
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4));
    EXPECT_TRUE(program->Control("configlanguagelayout").visible);
    EXPECT_TRUE(program->Control("configservermodifybtn").enabled);
}

TEST_F(CastFlowTest, UnknownCodeAndABusyBox)
{
    Cloud& cloud = Cloud::Get();
    StartRegistered();

    ASSERT_TRUE(program->Click("mainscreencodeedit"));

    ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
    TrayProgram::Type(L"999999");
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForVisible("errorlayout", true));
    // The cloud answers {"status":200,"result":[]}: the code is wrong, and
    // the user is told so.
    EXPECT_EQ("Invalid projections code", program->Control("errortextlabel").text);
    EXPECT_TRUE(program->WaitForVisible("startscreenbtn", true));
    EXPECT_EQ(1, program->Page());

    // A busy box: the user is asked; cancel keeps the other cast.
    Retype("mainscreencodeedit", L"333333");
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForVisible("warninglayout", true));
    EXPECT_EQ("Device is busy. Click OK to replace it.", program->Control("warningtextlabel").text);
    ASSERT_TRUE(program->Click("warningcancelbtn"));
    EXPECT_TRUE(program->WaitForVisible("warninglayout", false));
    EXPECT_TRUE(program->WaitForVisible("startscreenbtn", true));
    EXPECT_EQ(0, cloud.server.Mirror(cloud.boxes[2]).connections);

    // Confirm takes it over.
    ASSERT_TRUE(program->Click("mainscreencodeedit"));
    ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForVisible("warninglayout", true));
    ASSERT_TRUE(program->Click("warningconfirmbtn"));
    ASSERT_TRUE(program->WaitForPage(2, 20000));
    EXPECT_TRUE(Eventually([&] { return cloud.server.Mirror(cloud.boxes[2]).frames > 0; }));

    // The box drops the cast: the program stops it.
    ASSERT_GT(cloud.server.DropMirror(cloud.boxes[2]), 0);
    ASSERT_TRUE(program->WaitForPage(1, 15000)) << "the dropped cast was not stopped";
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "Callback mirror status MIRROR_STATUS_EM = 14"));
}

namespace {
// The SDK stand-in's journal lines that start with `prefix`.
std::vector<std::string> JournalLines(const std::string& path, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (std::string line : Split(ReadFileBytes(path), "\n")) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST_F(CastFlowTest, CheckFailuresVolumeAndScreenType)
{
    Cloud& cloud = Cloud::Get();
    const std::string journal = Narrow(ProgramFolder()) + "CastFlowJournal.txt";
    DeleteFileA(journal.c_str());
    SetEnvironmentVariableA("MIRRORSDK_STANDIN_RECORD", journal.c_str());
    StartRegistered();
    SetEnvironmentVariableA("MIRRORSDK_STANDIN_RECORD", nullptr);

    // What the cloud answers decides the tip.
    ScriptedAnswer cut = ScriptedAnswer::Body("{\"status\":20");
    cut.length = 4000;
    cut.after = ScriptedAnswer::After::Close;
    const struct {
        ScriptedAnswer answer;
        const char* tip;
    } failures[] = {
        {ScriptedAnswer::Body("", 503), "PIN code error, network error"},
        {cut, "PIN code error, network error"},
        {ScriptedAnswer::Body("{\"status\":200,\"data\":{}}"), "PIN code error, script error"},
        {ScriptedAnswer::Body("not json at all"), "Invalid projections code"},
        // The service knows nothing of the code: no room, or other rooms only.
        {ScriptedAnswer::Body("{\"status\":200,\"result\":[]}"), "Invalid projections code"},
        {ScriptedAnswer::Body("{\"status\":200,\"result\":[{\"tp_code\":\"222222\",\"lan_ip\":\"127.0.0.9\","
                              "\"port\":\"50078\",\"room_name\":\"B\",\"box_status\":\"1\"}]}"),
         "Invalid projections code"},
    };
    bool typed = false;
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.tip);
        RequestMatch once = RequestMatch::Path("/tumvale/devices/tpcode/");
        once.times = 1;
        ASSERT_TRUE(cloud.server.Answer(once, failure.answer));
        ASSERT_TRUE(program->WaitForVisible("errorlayout", false));
        if (!typed) Retype("mainscreencodeedit", L"111111");
        typed = true;
        ASSERT_TRUE(program->Click("mainscreencodeedit"));
        TrayProgram::PressKey(VK_RETURN);
        ASSERT_TRUE(program->WaitForVisible("errorlayout", true));
        EXPECT_EQ(failure.tip, program->Control("errortextlabel").text);
        EXPECT_TRUE(program->WaitForVisible("startscreenbtn", true));
        EXPECT_EQ(1, program->Page());
    }

    // The rules are used up: the same code casts now, once the tip is gone.
    ASSERT_TRUE(program->WaitForVisible("errorlayout", false));
    ASSERT_TRUE(program->Click("mainscreencodeedit"));
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForPage(2, 20000)) << "the cast did not start";
    const std::string& box = cloud.boxes[0];
    EXPECT_TRUE(Eventually([&] { return cloud.server.Mirror(box).frames > 0; }));
    const auto starts = [&] { return JournalLines(journal, "Start "); };
    ASSERT_EQ(1u, starts().size());
    EXPECT_NE(std::string::npos, starts()[0].find(" " + box + " ")) << starts()[0];

    // The volume: the button shows the slider, a click three quarters along
    // it sets the cast's volume there.
    ASSERT_TRUE(program->Click("screenvolumebtn"));
    ASSERT_TRUE(program->WaitForVisible("screenvolumeslider", true));
    const ProbedControl slider = program->Control("screenvolumeslider");
    TrayProgram::ClickAt({slider.rect.left + (slider.rect.right - slider.rect.left) * 3 / 4, slider.Centre().y});
    int volume = -1;
    EXPECT_TRUE(Eventually([&] {
        const auto set = JournalLines(journal, "SetVolume ");
        if (!set.empty()) volume = std::atoi(set.back().c_str() + 10);
        return volume > 50;
    })) << "last volume " << volume;
    EXPECT_LE(volume, 90);
    ASSERT_TRUE(program->Click("screenvolumebtn"));
    EXPECT_TRUE(program->WaitForVisible("screenvolumeslider", false));

    // Another screen type mid-cast restarts the cast with it, and back.
    const std::pair<const char*, const char*> types[] = {{"underextendscreentab", " 1 "}, {"underfullscreentab", " 0 "}};
    size_t expected = 1;
    for (const auto& type : types) {
        SCOPED_TRACE(type.first);
        if (!program->Control(type.first).visible) continue; // not offered on this system
        ASSERT_TRUE(program->Click(type.first));
        ++expected;
        EXPECT_TRUE(Eventually([&] { return starts().size() == expected; }, 20000));
        if (starts().size() == expected) {
            EXPECT_NE(std::string::npos, starts().back().find(type.second)) << starts().back();
        }
        EXPECT_TRUE(program->WaitForPage(2, 20000));
    }
    EXPECT_EQ(3u, expected) << "the extended-screen tab was not offered";
    EXPECT_FALSE(JournalLines(journal, "Stop").empty());
    const int before = cloud.server.Mirror(box).frames;
    EXPECT_TRUE(Eventually([&] { return cloud.server.Mirror(box).frames > before; }));
}
