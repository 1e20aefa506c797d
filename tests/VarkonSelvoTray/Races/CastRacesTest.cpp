// The cast flow while the SDK or the screen-record delay is still busy with
// an earlier change: Pause and the volume during a removal the SDK takes its
// time over, rooms removed and added while a screen record waits for its
// 3 s, a Pause during a long stop, and a stop within the record's 3 s.
#include "RoomsStage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// The index of the first line with the text at or after `from`, -1 if none.
int IndexOf(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (size_t i = size_t(from); i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return int(i);
    return -1;
}

// A named event the stand-in SDK waits on before it goes on with a held
// operation ("hold <Operation> <event>"). Open when made, so that the calls
// go through until the test closes it; set again when it goes, so that a
// test that failed half-way leaves nothing held.
class SdkGate {
public:
    SdkGate() : m_name(UniqueName("pondra-sdk-gate")), m_event(CreateEventA(nullptr, TRUE, TRUE, m_name.c_str())) {}
    SdkGate(const SdkGate&) = delete;
    SdkGate& operator=(const SdkGate&) = delete;
    ~SdkGate()
    {
        if (!m_event) return;
        SetEvent(m_event);
        CloseHandle(m_event);
    }
    bool Valid() const { return m_event != nullptr; }
    const std::string& Name() const { return m_name; }
    void Close() { ResetEvent(m_event); }
    void Open() { SetEvent(m_event); }

private:
    std::string m_name;
    HANDLE m_event;
};

// Starts the program and casts to the main box and room B; returns once
// room B's row can be stopped.
void CastToRoomB(StagedProgram& staged)
{
    std::string error;
    ASSERT_TRUE(staged.Start(error)) << error;
    ASSERT_TRUE(staged.Cast({1}, error)) << error;
    TrayProgram& program = staged.Program();
    ASSERT_TRUE(Eventually([&] { return program.Control("subscreenstop1btn").enabled; }, 5000));
}
} // namespace

TEST(CastRacesTest, PauseDuringASlowRemovalLeavesTheWindowAnsweringAndPausesAfterIt)
{
    // Each change of the receivers waits at the gate while the test holds it
    // closed: the SDK is busy with the removal for as long as the test needs,
    // so what the window does meanwhile is seen in order, with no race
    // against a fixed delay.
    SdkGate gate;
    ASSERT_TRUE(gate.Valid());
    StagedProgram staged("hold UpdateReceivers " + gate.Name());
    ASSERT_NO_FATAL_FAILURE(CastToRoomB(staged));
    TrayProgram& program = staged.Program();
    RoomsStage& stage = RoomsStage::Get();

    gate.Close();
    const int before = int(staged.SdkCalls().size());
    ASSERT_TRUE(program.Click("subscreenstop1btn"));
    ASSERT_TRUE(Eventually([&] { return IndexOf(staged.SdkCalls(), "UpdateReceivers", before) >= 0; }, 10000));
    ASSERT_TRUE(program.Click("screeningpausebtn"));

    // While the SDK holds the removal (the box of room B still receives),
    // the window takes the next click: the volume slider opens.
    EXPECT_TRUE(program.Click("screenvolumebtn"));
    int openWhenAnswered = -1;
    const bool answered = Eventually(
        [&] {
            const int open = stage.Mirror(1).open;
            if (!program.Control("screenvolumesliderlayout").visible) return false;
            openWhenAnswered = open;
            return true;
        },
        15000);
    EXPECT_TRUE(answered) << "the window did not answer while the SDK held the removal";
    EXPECT_EQ(1, openWhenAnswered) << "room B's box stopped receiving before the SDK was let go";
    const std::vector<std::string> whileHeld = staged.SdkCalls();
    EXPECT_EQ(-1, IndexOf(whileHeld, "released UpdateReceivers", before));
    EXPECT_EQ(-1, IndexOf(whileHeld, "Pause", before)) << "the pause reached the SDK inside the removal";

    // Let go: the removal ends, and only then the pause reaches the SDK.
    gate.Open();
    EXPECT_TRUE(Eventually([&] { return IndexOf(staged.SdkCalls(), "Pause", before) >= 0; }, 15000));
    const std::vector<std::string> calls = staged.SdkCalls();
    EXPECT_GT(IndexOf(calls, "Pause", before), IndexOf(calls, "released UpdateReceivers", before));
    EXPECT_GT(IndexOf(calls, "released UpdateReceivers", before), 0);
    EXPECT_EQ(-1, IndexOf(calls, "[overlaps")) << "an SDK call ran inside another";
    EXPECT_TRUE(Eventually([&] { return stage.Mirror(1).open == 0; }, 10000)) << "room B still receives";
    EXPECT_TRUE(Eventually([&] { return program.Control("screeningcontinuebtn").visible; }, 10000));
}

TEST(CastRacesTest, ARoomRemovedWhileAnAddedRoomsRecordWaitsLeavesEachBoxOneRecord)
{
    StagedProgram staged;
    std::string error;
    ASSERT_TRUE(staged.Start(error)) << error;
    RoomsStage& stage = RoomsStage::Get();
    ASSERT_TRUE(stage.Server().Clear());
    ASSERT_TRUE(staged.Cast({1}, error)) << error;
    TrayProgram& program = staged.Program();
    const char* const kUploadEnd = "Upload screen record task end.";
    // The start's records: the main box and room B.
    ASSERT_TRUE(Eventually([&] { return staged.LogWith(kUploadEnd).size() == 1; }, 15000));
    ASSERT_TRUE(Eventually([&] { return stage.Records(0) == 1 && stage.Records(1) == 1; }, 5000));

    // Room C joins in row 2; within its record's 3 s room B (row 1) goes,
    // and C moves up into row 1.
    ASSERT_TRUE(staged.AddDuringCast(2, 2)) << "room C did not join";
    ASSERT_TRUE(program.Click("subscreenstop1btn"));
    ASSERT_TRUE(program.WaitForText("subscreenroomname1textlabel", RoomsStage::Name(2)));
    ASSERT_TRUE(Eventually([&] { return staged.LogWith(kUploadEnd).size() == 2; }, 15000))
        << "no record for the added room" << staged.LogAbout("screen record");
    const std::vector<std::string> log = program.LogLines(program.Pid());
    const int removal = IndexOf(log, "Stop cast task start.");
    const int upload = IndexOf(log, "Upload screen record task start.", IndexOf(log, kUploadEnd) + 1);
    ASSERT_TRUE(removal >= 0 && removal < upload) << "room B went after C's record: nothing tested";

    // Every box that still receives has exactly one record: C's own, the
    // others none again.
    EXPECT_TRUE(Eventually([&] { return stage.Records(2) == 1; }, 5000)) << "room C got no record";
    EXPECT_TRUE(staged.Streaming(2)) << "room C does not receive";
    EXPECT_EQ(1, stage.Records(0));
    EXPECT_EQ(1, stage.Records(1));
    EXPECT_EQ(1, stage.Records(2));
    EXPECT_EQ(0, stage.Mirror(1).open) << "room B still receives";
}

TEST(CastRacesTest, AScreenTypeChangeKeepsTheCodePageLockedUntilTheStopEndedThenStartsAgain)
{
    // The SDK takes 4 s to stop the cast.
    StagedProgram staged("delay Stop 4000");
    std::string error;
    ASSERT_TRUE(staged.Start(error)) << error;
    ASSERT_TRUE(staged.Cast({}, error)) << error;
    TrayProgram& program = staged.Program();
    RoomsStage& stage = RoomsStage::Get();
    ASSERT_TRUE(Eventually([&] { return program.Control("underextendscreentab").enabled; }, 5000));

    ASSERT_TRUE(program.Click("underextendscreentab"));
    ASSERT_TRUE(Eventually([&] { return IndexOf(staged.SdkCalls(), "Stop") >= 0; }, 10000)) << "no stop";
    ASSERT_TRUE(program.WaitForPage(1));
    // While the SDK still stops the cast (the box still receives), page 1
    // takes no click: its codes, its start button and the settings locked.
    const bool stillStopping = stage.Mirror(0).open == 1;
    for (const char* name : {"startscreenbtn", "mainscreencodeedit", "configbtn", "beforefullscreentab"})
        EXPECT_FALSE(program.Control(name).enabled) << name << " takes clicks while the cast stops";
    ASSERT_TRUE(stillStopping) << "the stop ended before page 1 could be looked at: nothing tested";
    TrayProgram::ClickAt(program.PlacedControl("startscreenbtn").Centre());

    // Once stopped, the cast starts again, once, with the extended screen.
    EXPECT_TRUE(program.WaitForPage(2, 20000)) << "the cast did not start again" << staged.LogAbout("cast");
    ASSERT_TRUE(Eventually([&] { return IndexOf(staged.SdkCalls(), "Start", IndexOf(staged.SdkCalls(), "Stop")) >= 0; },
                           10000));
    const std::vector<std::string> calls = staged.SdkCalls();
    const int stop = IndexOf(calls, "Stop");
    const int restart = IndexOf(calls, "Start ", stop);
    ASSERT_GE(restart, 0);
    EXPECT_NE(std::string::npos, calls[size_t(restart)].find(" 1 0x")) << calls[size_t(restart)];
    EXPECT_EQ(-1, IndexOf(calls, "Start ", restart + 1)) << "started twice";
    EXPECT_EQ(-1, IndexOf(calls, "[overlaps")) << "an SDK call ran inside another";
}

TEST(CastRacesTest, TheVolumeMovedDuringASlowRemovalLeavesTheWindowAnsweringAndReachesTheSdkAfterIt)
{
    // An SDK that serialises its calls, 5 s for each change of the receivers.
    StagedProgram staged("serialise;delay UpdateReceivers 5000");
    ASSERT_NO_FATAL_FAILURE(CastToRoomB(staged));
    TrayProgram& program = staged.Program();
    RoomsStage& stage = RoomsStage::Get();
    ASSERT_TRUE(program.Click("screenvolumebtn"));
    ASSERT_TRUE(program.WaitForVisible("screenvolumeslider", true));

    ASSERT_TRUE(program.Click("subscreenstop1btn"));
    ASSERT_TRUE(Eventually([&] { return IndexOf(staged.SdkCalls(), "UpdateReceivers") >= 0; }, 10000));
    // The slider moves three quarters along, then the volume button is
    // clicked again: the window takes it while the SDK still holds the
    // removal (the box of room B still receives).
    const ProbedControl slider = program.Control("screenvolumeslider");
    TrayProgram::ClickAt({slider.rect.left + (slider.rect.right - slider.rect.left) * 3 / 4, slider.Centre().y});
    EXPECT_TRUE(program.Click("screenvolumebtn"));
    int openWhenAnswered = -1;
    const bool answered = Eventually(
        [&] {
            const int open = stage.Mirror(1).open;
            if (program.Control("screenvolumesliderlayout").visible) return false;
            openWhenAnswered = open;
            return true;
        },
        15000);
    EXPECT_TRUE(answered) << "the window did not answer";
    EXPECT_EQ(1, openWhenAnswered) << "the window answered only once the SDK had ended the removal";

    // The volume reaches the SDK once the removal ended, not inside it.
    const auto volumeAfterRemoval = [&] {
        const std::vector<std::string> calls = staged.SdkCalls();
        return IndexOf(calls, "SetVolume ", IndexOf(calls, "UpdateReceivers") + 1);
    };
    EXPECT_TRUE(Eventually([&] { return volumeAfterRemoval() >= 0; }, 15000)) << staged.LogAbout("volume");
    const std::vector<std::string> calls = staged.SdkCalls();
    EXPECT_EQ(-1, IndexOf(calls, "[overlaps")) << "an SDK call ran inside another";
    if (volumeAfterRemoval() >= 0) {
        EXPECT_GT(std::atoi(calls[size_t(volumeAfterRemoval())].c_str() + 10), 50);
    }
}

TEST(CastRacesTest, APauseDuringALongStopDoesNothingToTheNextCastAndAStopWithinTheRecordsDelaySendsNoRecord)
{
    // The SDK takes 6 s to stop a cast.
    StagedProgram staged("delay Stop 6000");
    std::string error;
    ASSERT_TRUE(staged.Start(error)) << error;
    TrayProgram& program = staged.Program();
    RoomsStage& stage = RoomsStage::Get();
    ASSERT_TRUE(stage.Server().Clear());
    const auto startCast = [&] {
        return staged.TypeCode("mainscreencodeedit", 0) && program.Click("startscreenbtn") &&
               program.WaitForPage(2, 30000);
    };
    const char* const kUploadStart = "Upload screen record task start.";

    // Stopped at once: within the 3 s the screen record waits after a success.
    ASSERT_TRUE(startCast()) << "the cast did not start";
    ASSERT_TRUE(program.Click("stopscreenbtn"));
    ASSERT_TRUE(Eventually([&] { return IndexOf(staged.SdkCalls(), "Stop") >= 0; }, 10000)) << "no stop";
    ASSERT_TRUE(staged.LogWith(kUploadStart).empty()) << "the record went before the stop: nothing tested";

    // Two seconds into the stop the controls come back; the SDK still stops
    // the cast (its box still receives) when the user pauses from the tray.
    ASSERT_TRUE(Eventually([&] { return program.Control("configbtn").enabled; }, 5000));
    ASSERT_TRUE(program.ChooseFromTrayMenu("traypauseelement"));
    ASSERT_EQ(1, stage.Mirror(0).open) << "the stop ended before the pause: nothing tested";

    // The stop ends; the next cast starts unpaused.
    ASSERT_TRUE(program.WaitForLog(program.Pid(), "Stop cast task end.", 15000));
    ASSERT_TRUE(startCast()) << "the next cast did not start";
    EXPECT_TRUE(program.Control("screeningpausebtn").visible) << "the next cast's page offers Resume";
    EXPECT_FALSE(program.Control("screeningcontinuebtn").visible);
    EXPECT_TRUE(staged.Streaming(0)) << "the next cast does not stream";

    // Its record is the only one: the stopped cast's went nowhere.
    EXPECT_TRUE(Eventually([&] { return stage.Records(0) == 1; }, 15000)) << staged.LogAbout("screen record");
    ASSERT_TRUE(Eventually([&] { return !staged.LogWith("Upload screen record task end.").empty(); }, 5000));
    EXPECT_EQ(1u, staged.LogWith(kUploadStart).size()) << staged.LogAbout("screen record");
    EXPECT_TRUE(staged.LogWith("screen record to box").empty()) << staged.LogAbout("screen record");
    const std::vector<std::string> calls = staged.SdkCalls();
    EXPECT_EQ(-1, IndexOf(calls, "Pause")) << "the pause reached the SDK";
}
