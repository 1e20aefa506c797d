// Casting to several meeting rooms at once, end to end under Wine: rooms
// added before and during a cast, the count texts and the limit of four
// added rooms, removal, a room whose box goes away and its retry, and the
// mirroring SDK's reports caused by the boxes (a box taken over by another
// sender, a box's device failing, a stream of reports while the user
// clicks). Driven by real input at the rectangles the probe reports and
// observed through the probe, the program's log and what each stand-in box
// received (stream connections, frames, screen records).
#include "TrayProgram.h"

#include "ChildProcess.h"
#include "RecordingServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
const int kRooms = 6;
// Room i has the code of six digits i + 1 and the name of one letter.
const char* const kCodes[kRooms] = {"111111", "222222", "333333", "444444", "555555", "666666"};
const char* const kNames[kRooms] = {"A", "B", "C", "D", "E", "F"};

std::string Grouped(const std::string& code) { return code.substr(0, 3) + " " + code.substr(3); }
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Row(const char* head, int row, const char* tail) { return head + std::to_string(row) + tail; }

// The stand-in cloud with six free rooms, each at a box of its own.
class Cloud {
public:
    static Cloud& Get()
    {
        static Cloud cloud;
        return cloud;
    }
    RecordingServer server;
    std::string boxes[kRooms];
    bool ready = false;

    std::wstring Address() const { return L"127.0.0.1:" + std::to_wstring(server.HttpPort()); }
    // Screen records that reached the box of room i and name its code.
    int Records(int room)
    {
        int n = 0;
        const std::string code = std::string("\"tp_code\":\"") + kCodes[room] + "\"";
        for (const RecordedRequest& r : server.Requests())
            if (r.address == boxes[room] && r.target.compare(0, 24, "/tumvale/screen-record/") == 0 &&
                r.body.find(code) != std::string::npos)
                ++n;
        return n;
    }
    BoxMirrorState Mirror(int room) { return server.Mirror(boxes[room]); }

private:
    Cloud()
    {
        if (!server.StartCloud()) return;
        std::string table = "{\"rooms\":{";
        for (int i = 0; i < kRooms; ++i) {
            boxes[i] = server.StartBoxOnFreeAddress(50078);
            if (boxes[i].empty()) return;
            table += std::string(i ? "," : "") + "\"" + kCodes[i] + "\":{\"lan_ip\":\"" + boxes[i] +
                     "\",\"port\":\"50078\",\"room_name\":\"" + kNames[i] + "\",\"box_status\":\"1\"}";
        }
        ready = server.SetRooms(table + "}}");
    }
};

class ManyRoomsTest : public testing::Test {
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

    // Types a room's code into an edit, which shows it grouped.
    void TypeCode(const std::string& edit, int room)
    {
        ASSERT_TRUE(program->Click(edit)) << edit;
        ASSERT_TRUE(program->WaitForEditFocus()) << edit << " did not open";
        TrayProgram::Type(Wide(kCodes[room]));
        EXPECT_TRUE(program->WaitForText(edit, Grouped(kCodes[room]))) << edit;
    }

    // A room added while casting: the add-room line, its code, Enter.
    void AddDuringCast(int room, int row)
    {
        // The page shows before the cast's start gives its buttons back: a
        // click on the greyed button does nothing (on a busy machine the
        // first add after the start was lost that way).
        ASSERT_TRUE(Eventually([&] { return program->Control("screeningaddroombtn").enabled; }, 20000))
            << "the add-room button stayed disabled";
        ASSERT_TRUE(program->Click("screeningaddroombtn"));
        ASSERT_TRUE(program->WaitForVisible("addsubscreeneditlayout", true));
        TypeCode("addsubscreencodeedit", room);
        TrayProgram::PressKey(VK_RETURN);
        ASSERT_TRUE(program->WaitForVisible(Row("subscreeninfo", row, "layout"), true, 20000));
        EXPECT_TRUE(program->WaitForText(Row("subscreenroomname", row, "textlabel"), kNames[room]));
    }

    // The box of the room streams: new frames keep arriving on an open
    // connection.
    bool Streaming(int room, int timeoutMs = 10000)
    {
        Cloud& cloud = Cloud::Get();
        const int before = cloud.Mirror(room).frames;
        return Eventually(
            [&] {
                const BoxMirrorState state = cloud.Mirror(room);
                return state.open == 1 && state.frames > before;
            },
            timeoutMs);
    }

    // The program's log lines that mention the text, for failure messages.
    std::string LogAbout(const std::string& text) const
    {
        std::string lines;
        for (const std::string& line : program->LogLines(program->Pid()))
            if (line.find(text) != std::string::npos) lines += "\n  " + line;
        return lines;
    }

    int LogCount(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : program->LogLines(program->Pid()))
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
};
} // namespace

TEST_F(ManyRoomsTest, FiveRoomsAtOnceAddedBeforeAndDuringTheCast)
{
    Cloud& cloud = Cloud::Get();
    StartRegistered();
    cloud.server.Clear();

    // Code rows: each added row raises the count, the fourth is the last.
    TypeCode("mainscreencodeedit", 0);
    EXPECT_EQ("Add remote screen (0/4)", program->Control("addsubscreencodebtn").text);
    for (int row = 1; row <= 4; ++row) {
        ASSERT_TRUE(program->Click("addsubscreencodebtn")) << row;
        ASSERT_TRUE(program->WaitForVisible(Row("subscreencode", row, "layout"), true)) << row;
        EXPECT_TRUE(program->WaitForText("addsubscreencodebtn", "Add remote screen (" + std::to_string(row) + "/4)"));
        EXPECT_FALSE(program->Control("startscreenbtn").enabled) << "an empty row " << row;
        TypeCode(Row("subscreencode", row, "edit"), row);
    }
    EXPECT_FALSE(program->Control("addsubscreencodebtn").enabled) << "a fifth added room";
    EXPECT_TRUE(program->Control("startscreenbtn").enabled);

    // Removing row 2 moves rows 3 and 4 up; the room of row 2 is gone. Its
    // delete button shows while the row has the pointer or the focus.
    ASSERT_TRUE(program->Click("subscreencode2edit"));
    ASSERT_TRUE(program->WaitForVisible("deletesubscreencode2btn", true));
    ASSERT_TRUE(program->Click("deletesubscreencode2btn"));
    EXPECT_TRUE(program->WaitForText("addsubscreencodebtn", "Add remote screen (3/4)"));
    EXPECT_TRUE(program->WaitForVisible("subscreencode4layout", false));
    EXPECT_EQ(Grouped(kCodes[3]), program->Control("subscreencode2edit").text);
    EXPECT_EQ(Grouped(kCodes[4]), program->Control("subscreencode3edit").text);
    EXPECT_TRUE(program->Control("addsubscreencodebtn").enabled);
    EXPECT_TRUE(program->Control("startscreenbtn").enabled);
    ASSERT_TRUE(program->Click("addsubscreencodebtn"));
    ASSERT_TRUE(program->WaitForVisible("subscreencode4layout", true));
    TypeCode("subscreencode4edit", 2);
    EXPECT_TRUE(program->WaitForText("addsubscreencodebtn", "Add remote screen (4/4)"));

    ASSERT_TRUE(program->Click("startscreenbtn"));
    ASSERT_TRUE(program->WaitForPage(2, 30000)) << "the cast did not start";
    // Rows in the order typed: B, D, E, C.
    const int order[5] = {0, 1, 3, 4, 2};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_TRUE(program->WaitForVisible(Row("subscreeninfo", row, "layout"), true)) << row;
        EXPECT_EQ(kNames[order[row]], program->Control(Row("subscreenroomname", row, "textlabel")).text) << row;
        EXPECT_FALSE(program->Control(Row("subscreenretry", row, "btn")).visible) << row;
    }
    // Five boxes get frames and each its own screen record, all at once.
    for (int room : order) {
        EXPECT_TRUE(Streaming(room)) << "box of room " << kNames[room];
        EXPECT_TRUE(Eventually([&] { return cloud.Records(room) == 1; })) << "record of room " << kNames[room];
    }
    EXPECT_EQ(0, cloud.Mirror(5).connections);
    EXPECT_TRUE(WriteWindowPng(program->MainWindow(), Narrow(ProgramFolder()) + "many_rooms_casting_five.png"));
    // Four added rooms: no fifth.
    EXPECT_FALSE(program->Control("screeningaddroombtn").enabled);

    // Removing the room of row 2 (D) during the cast lets its box go; the
    // rows below move up and the others go on.
    ASSERT_TRUE(program->Click("subscreenstop2btn"));
    EXPECT_TRUE(Eventually([&] { return cloud.Mirror(3).open == 0; })) << "D still receives";
    EXPECT_TRUE(program->WaitForVisible("subscreeninfo4layout", false));
    EXPECT_EQ("E", program->Control("subscreenroomname2textlabel").text);
    EXPECT_EQ("C", program->Control("subscreenroomname3textlabel").text);
    EXPECT_TRUE(Eventually([&] { return program->Control("screeningaddroombtn").enabled; }));
    for (int room : {0, 1, 4, 2}) EXPECT_TRUE(Streaming(room)) << "box of room " << kNames[room];

    // A room added during the cast takes the free row and gets its record.
    AddDuringCast(5, 4);
    EXPECT_TRUE(Streaming(5)) << "box of room F";
    EXPECT_TRUE(Eventually([&] { return cloud.Records(5) == 1; })) << "record of room F";
    EXPECT_TRUE(Eventually([&] { return !program->Control("screeningaddroombtn").enabled; }));
    EXPECT_EQ(1, cloud.Records(3)) << "the removed room got a second record";

    // Stop: every box let go, the code rows back to none.
    ASSERT_TRUE(program->Click("stopscreenbtn"));
    ASSERT_TRUE(program->WaitForPage(1));
    EXPECT_TRUE(Eventually([&] {
        for (int room = 0; room < kRooms; ++room)
            if (cloud.Mirror(room).open != 0) return false;
        return true;
    }));
    EXPECT_EQ("Add remote screen (0/4)", program->Control("addsubscreencodebtn").text);
    EXPECT_FALSE(program->Control("subscreencode1layout").visible);
}

TEST_F(ManyRoomsTest, ARoomWhoseBoxGoesAwayIsMarkedAndRetried)
{
    Cloud& cloud = Cloud::Get();
    StartRegistered();
    TypeCode("mainscreencodeedit", 0);
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForPage(2, 30000));
    AddDuringCast(1, 1);
    AddDuringCast(2, 2);
    ASSERT_TRUE(Streaming(1));
    ASSERT_TRUE(Streaming(2));
    const int connections = cloud.Mirror(1).connections;

    // The box of row 1 goes away: its row turns red with a retry button and
    // a tip; the main room and row 2 go on.
    ASSERT_GT(cloud.server.DropMirror(cloud.boxes[1]), 0);
    ASSERT_TRUE(program->WaitForVisible("subscreenretry1btn", true, 15000))
        << "the lost room was not marked" << LogAbout("ubscreen") << LogAbout("mirror");
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "Callback mirror status MIRROR_STATUS_EM = 17"));
    EXPECT_EQ("Multiple screen projection disconnected", program->Control("errortextlabel").text);
    EXPECT_TRUE(WriteWindowPng(program->MainWindow(), Narrow(ProgramFolder()) + "many_rooms_lost_room.png"));
    EXPECT_EQ(2, program->Page());
    EXPECT_EQ("B", program->Control("subscreenroomname1textlabel").text);
    EXPECT_FALSE(program->Control("subscreenretry2btn").visible);
    EXPECT_TRUE(Streaming(0));
    EXPECT_TRUE(Streaming(2));

    // Retry: the room joins again.
    ASSERT_TRUE(program->Click("subscreenretry1btn"));
    EXPECT_TRUE(Eventually([&] { return cloud.Mirror(1).connections > connections; }, 20000)) << "no new stream";
    EXPECT_TRUE(program->WaitForVisible("subscreenretry1btn", false, 20000));
    EXPECT_TRUE(Streaming(1));

    // The box of row 2 reports its device failed: that room, not the one
    // at another row, is marked and let go.
    ASSERT_EQ(1, cloud.server.NoticeMirror(cloud.boxes[2], 17));
    ASSERT_TRUE(program->WaitForVisible("subscreenretry2btn", true, 15000));
    EXPECT_TRUE(Eventually([&] { return cloud.Mirror(2).open == 0; }));
    EXPECT_FALSE(program->Control("subscreenretry1btn").visible);
    EXPECT_TRUE(Streaming(1));
    EXPECT_TRUE(Streaming(0));
    // And removed by the user: the other rooms go on.
    ASSERT_TRUE(program->Click("subscreenstop2btn"));
    EXPECT_TRUE(program->WaitForVisible("subscreeninfo2layout", false));
    EXPECT_TRUE(Streaming(1));
    EXPECT_TRUE(Streaming(0));
}

TEST_F(ManyRoomsTest, ReportsWhileTheUserClicksThenASeizure)
{
    Cloud& cloud = Cloud::Get();
    StartRegistered();
    TypeCode("mainscreencodeedit", 0);
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForPage(2, 30000));
    AddDuringCast(1, 1);
    ASSERT_TRUE(Streaming(0));

    // A box that keeps reporting (a receiver that refuses being taken over,
    // "stopped" reports that end nothing) while the user pauses and resumes:
    // every report handled, the program answers and still casts.
    const int refusals = LogCount("MIRROR_STATUS_EM = 15(");
    const int stops = LogCount("MIRROR_STATUS_EM = 4(");
    const int kRounds = 8;
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(1, cloud.server.NoticeMirror(cloud.boxes[0], 15));
        ASSERT_EQ(1, cloud.server.NoticeMirror(cloud.boxes[1], 4));
        ASSERT_TRUE(program->Click(i % 2 ? "screeningcontinuebtn" : "screeningpausebtn")) << i;
        ASSERT_TRUE(program->WaitForVisible(i % 2 ? "screeningpausebtn" : "screeningcontinuebtn", true)) << i;
    }
    EXPECT_TRUE(Eventually([&] { return LogCount("MIRROR_STATUS_EM = 15(") == refusals + kRounds; }));
    EXPECT_TRUE(Eventually([&] { return LogCount("MIRROR_STATUS_EM = 4(") >= stops + kRounds; }));
    EXPECT_EQ(2, program->Page());
    EXPECT_EQ("Pause", program->Control("screeningpausetextlabel").text);
    EXPECT_TRUE(Streaming(0));
    EXPECT_TRUE(Streaming(1));

    // Another sender takes the main box over: the user is told and the
    // cast ends everywhere.
    ASSERT_EQ(1, cloud.server.NoticeMirror(cloud.boxes[0], 7));
    ASSERT_TRUE(program->WaitForPage(1, 15000)) << "the seized cast went on";
    EXPECT_TRUE(program->WaitForLog(program->Pid(), "Callback mirror status MIRROR_STATUS_EM = 7("));
    EXPECT_TRUE(program->WaitForVisible("errorlayout", true));
    EXPECT_EQ("Projection screen seized", program->Control("errortextlabel").text);
    EXPECT_TRUE(Eventually([&] { return cloud.Mirror(0).open == 0 && cloud.Mirror(1).open == 0; }));
    // The stop the program made is reported too, and ends nothing more.
    EXPECT_TRUE(Eventually([&] { return LogCount("MIRROR_STATUS_EM = 4(") > stops + kRounds; }));
    EXPECT_TRUE(Eventually([&] { return program->Control("mainscreencodeedit").enabled; }));
}

// The pointer positions a cast sends to the main box as datagrams "x$y".
// The program binds their socket to its LAN address; Wine then ties the
// socket to that network interface, so the datagrams reach boxes on
// loopback addresses only where that interface routes them there locally.
// These cases therefore run in a network namespace of their own whose LAN
// interface has such local routes (see the CMake list).
class ManyRoomsMouse : public ManyRoomsTest {};

TEST_F(ManyRoomsMouse, PointerPositionsGoToTheMainBoxOnly)
{
    Cloud& cloud = Cloud::Get();
    StartRegistered();
    TypeCode("mainscreencodeedit", 0);
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForPage(2, 30000));
    AddDuringCast(1, 1);
    ASSERT_TRUE(Streaming(1));

    // Whole-screen cast: a datagram names the pointer's screen position.
    ASSERT_TRUE(SetCursorPos(201, 153));
    EXPECT_TRUE(Eventually([&] {
        for (const BoxDatagram& d : cloud.server.Datagrams(cloud.boxes[0]))
            if (d.text == "201$153") return true;
        return false;
    })) << cloud.server.Datagrams(cloud.boxes[0]).size() << " datagrams" << LogAbout("IP")
        << LogAbout("ocket");
    ASSERT_TRUE(SetCursorPos(640, 20));
    EXPECT_TRUE(Eventually([&] {
        const std::vector<BoxDatagram> all = cloud.server.Datagrams(cloud.boxes[0]);
        return !all.empty() && all.back().text == "640$20";
    }));
    const std::vector<BoxDatagram> all = cloud.server.Datagrams(cloud.boxes[0]);
    for (const BoxDatagram& d : all) {
        const size_t dollar = d.text.find('$');
        ASSERT_NE(std::string::npos, dollar) << d.text;
        EXPECT_NO_THROW((void)std::stol(d.text.substr(0, dollar))) << d.text;
        EXPECT_NO_THROW((void)std::stol(d.text.substr(dollar + 1))) << d.text;
    }
    // About one every 10 ms: reported, not judged (a loaded machine delays
    // both the sender and the receiver).
    if (all.size() > 50)
        ReportDuration("fifty_datagrams_ms", (all.back().arrivalNs - all[all.size() - 51].arrivalNs) / 1000000);
    EXPECT_TRUE(cloud.server.Datagrams(cloud.boxes[1]).empty()) << "an added room got pointer positions";

    // Stop: no more positions.
    ASSERT_TRUE(program->Click("stopscreenbtn"));
    ASSERT_TRUE(program->WaitForPage(1));
    // Those sent before it may still be on their way: the count comes to rest.
    EXPECT_TRUE(Eventually(
        [&] {
            const size_t before = cloud.server.Datagrams(cloud.boxes[0]).size();
            Sleep(1000);
            return cloud.server.Datagrams(cloud.boxes[0]).size() == before;
        },
        15000))
        << "positions sent after the stop";
}

TEST_F(ManyRoomsTest, ARoomAddedRightAfterTheStartGetsItsRecordAndTheMainBoxKeepsItsOwn)
{
    Cloud& cloud = Cloud::Get();
    StartRegistered();
    cloud.server.Clear();
    TypeCode("mainscreencodeedit", 0);
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForPage(2, 30000)) << "the cast did not start";
    const ULONGLONG started = GetTickCount64();

    // A second room, at once: it joins while the main box's record waits.
    ASSERT_TRUE(Eventually([&] { return program->Control("screeningaddroombtn").enabled; }, 20000));
    ASSERT_TRUE(program->Click("screeningaddroombtn"));
    ASSERT_TRUE(program->WaitForVisible("addsubscreeneditlayout", true));
    ASSERT_TRUE(program->Click("addsubscreencodeedit"));
    ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
    TrayProgram::Type(L"222222");
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForVisible("subscreeninfo1layout", true, 20000));
    ASSERT_TRUE(Streaming(1)) << "box of room B";
    // Whether the room joined while the main box's record still waited (the
    // case this test is about); a slow machine may take longer than the wait.
    const bool joinedWhilePending = cloud.Records(0) == 0;
    ReportDuration("room_added_ms", static_cast<long long>(GetTickCount64() - started));

    // Each box gets its own record, once.
    EXPECT_TRUE(Eventually([&] { return cloud.Records(0) == 1 && cloud.Records(1) == 1; }))
        << "records: main " << cloud.Records(0) << ", added " << cloud.Records(1) << LogAbout("screen record");
    Sleep(4000);
    EXPECT_EQ(1, cloud.Records(0));
    EXPECT_EQ(1, cloud.Records(1));
    if (!joinedWhilePending) GTEST_SKIP() << "the main box's record went before the room joined: not the case tested";
}

TEST_F(ManyRoomsTest, TwoRemovalsClickedBackToBackWithASlowSdkBothHappen)
{
    Cloud& cloud = Cloud::Get();
    // The SDK takes its time over each change of the receivers.
    SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_SCRIPT", L"delay UpdateReceivers 1500");
    StartRegistered();
    SetEnvironmentVariableW(L"MIRRORSDK_STANDIN_SCRIPT", nullptr);
    cloud.server.Clear();
    TypeCode("mainscreencodeedit", 0);
    for (int row = 1; row <= 2; ++row) {
        ASSERT_TRUE(program->Click("addsubscreencodebtn")) << row;
        ASSERT_TRUE(program->WaitForVisible(Row("subscreencode", row, "layout"), true)) << row;
        TypeCode(Row("subscreencode", row, "edit"), row);
    }
    ASSERT_TRUE(program->Click("startscreenbtn"));
    ASSERT_TRUE(program->WaitForPage(2, 30000)) << "the cast did not start";
    for (int room : {0, 1, 2}) ASSERT_TRUE(Streaming(room)) << "box of room " << kNames[room];
    ASSERT_TRUE(Eventually([&] { return program->Control("subscreenstop1btn").enabled; }, 20000));

    // Row 1 goes, row 2 moves up into its place and goes as well, at once.
    ASSERT_TRUE(program->Click("subscreenstop1btn"));
    ASSERT_TRUE(program->WaitForText("subscreenroomname1textlabel", kNames[2]));
    ASSERT_TRUE(program->Click("subscreenstop1btn"));
    EXPECT_TRUE(program->WaitForVisible("subscreeninfo1layout", false));

    EXPECT_TRUE(Eventually([&] { return cloud.Mirror(1).open == 0; }, 15000)) << "B still receives";
    EXPECT_TRUE(Eventually([&] { return cloud.Mirror(2).open == 0; }, 15000))
        << "C still receives" << LogAbout("Stop cast");
    EXPECT_TRUE(Streaming(0)) << "the main box";
}
