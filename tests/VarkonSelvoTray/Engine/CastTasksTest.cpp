// The mirroring SDK binding and the cast tasks, against the stand-in SDK's
// journal and the stand-in boxes: initialising and releasing the SDK,
// starting each screen type, adding and removing rooms, pausing, resuming
// and stopping, with the result codes and log lines of each refusal.
#include "CastFixture.h"

#include "MirrorSdk/mirrorsdk.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {
const std::string kKey = CMainWndDlg::kMirrorSdkKey;
const std::string kTexts = "setReport 2 172.0.0.1 12312 1 0 研发部|研发001";

std::string Hwnd(HWND window)
{
    char text[32];
    snprintf(text, sizeof text, "0x%llx", (unsigned long long)(uintptr_t)window);
    return text;
}
} // namespace

TEST_F(CastTest, InitialisingAndReleasingTheSdk)
{
    dlg->ReleaseMirror();
    StandinCommand("clear");
    ASSERT_EQ(1, dlg->InitMirror());
    EXPECT_THAT(StandinJournal(),
                ElementsAre("CreateMirrorHandle", "SetDataPath " + Narrow(DataDir()), "Init callback",
                            "SetStartupOptionA 31457280 0", "SetStartupOptionB 3 0", "SetStartupOptionC 3",
                            "SetLogPath " + Narrow(DataDir()) + "log\\"));
    EXPECT_THAT(log->Lines(), testing::IsSupersetOf({"INFO Call IMirror::GetMirrorHandle", "INFO Call IMirror::Init",
                                                     "INFO Call IMirror::Init succeed!"}));
    EXPECT_EQ(dlg->GetView()->GetMainWindow(), dlg->m_MirrorCB.m_hWnd);

    // A second initialisation finds the handle and calls nothing.
    StandinCommand("clear");
    EXPECT_EQ(1, dlg->InitMirror());
    EXPECT_TRUE(StandinJournal().empty());

    dlg->ReleaseMirror();
    EXPECT_THAT(StandinJournal(), ElementsAre("Release", "DestroyMirrorHandle"));
    EXPECT_EQ(nullptr, dlg->m_pMirror);
    EXPECT_FALSE(log->With("INFO Call IMirror::Release").empty());
    dlg->ReleaseMirror(); // nothing left to release
    EXPECT_EQ(2u, StandinJournal().size());
}

TEST_F(CastTest, RefusedInitialisation)
{
    dlg->ReleaseMirror();
    StandinCommand("clear");
    StandinCommand("refuse CreateMirrorHandle 1");
    EXPECT_EQ(0, dlg->InitMirror());
    EXPECT_EQ(nullptr, dlg->m_pMirror);
    EXPECT_FALSE(log->With("ERROR Call IMirror::GetMirrorHandle failed.").empty());
    EXPECT_THAT(StandinJournal(), ElementsAre("CreateMirrorHandle"));

    // A refused Init keeps the handle; the options and the log folder are
    // set all the same.
    StandinCommand("clear");
    StandinCommand("refuse Init 1");
    EXPECT_EQ(0, dlg->InitMirror());
    EXPECT_NE(nullptr, dlg->m_pMirror);
    EXPECT_EQ(7u, StandinJournal().size());
    EXPECT_FALSE(log->With("INFO Call IMirror::Init failed!").empty());
    EXPECT_EQ(1, dlg->InitMirror()); // the handle is there
}

TEST_F(CastTest, WholeScreenCastWithTheMatchedRoomsPausedResumedAndStopped)
{
    MatchCodes({L"111 111", L"222 222", L"999 999"});
    view->Select("beforefullscreentab", true);
    ASSERT_EQ(0, RunStart(0));
    EXPECT_THAT(StandinJournal(),
                ElementsAre("SetScreenType 0", kTexts, "setReport 0 172.0.0.1 12312 1 0 " + Box(1) + ":50078:1",
                            "Start " + kKey + " " + Box(0) + " 50078 0 0x0"));
    EXPECT_FALSE(log->With("ERROR Subscreen [999 999] match IP failed.").empty());
    EXPECT_THAT(log->Lines(), testing::IsSupersetOf({"INFO Call IMirror::SetScreenType [0]",
                                                     "INFO Call IMirror::setReport()", "INFO Call IMirror::Start"}));
    EXPECT_EQ(1, dlg->m_bCasting);
    EXPECT_EQ(0, dlg->m_eCastScreenType);
    EXPECT_EQ(1, dlg->m_nReceiverCount);
    EXPECT_TRUE(dlg->m_Screens[0].bInCast && dlg->m_Screens[0].bShowRoomName);
    EXPECT_TRUE(dlg->m_Screens[1].bInCast && dlg->m_Screens[1].bShowRoomName);
    EXPECT_FALSE(dlg->m_Screens[2].bInCast || dlg->m_Screens[2].bShowRoomName);

    // The main box and the matched room see the stream.
    ASSERT_TRUE(WaitForOpen(Box(0), 1, 5000));
    ASSERT_TRUE(WaitForOpen(Box(1), 1, 5000));
    EXPECT_THAT(Service().Mirror(Box(0)).hellos, Contains("MIRROR " + kKey + " 0"));

    // Pause and resume, as the window asks for them: cast tasks of the
    // cast that runs.
    StandinCommand("clear");
    ASSERT_TRUE(dlg->StartPauseTask(true));
    ASSERT_TRUE(dlg->StartPauseTask(false));
    ASSERT_TRUE(WaitForStandinLine("Resume", 5000)) << StandinCalls();
    EXPECT_THAT(StandinJournal(), ElementsAre("Pause", "Resume"));
    EXPECT_THAT(log->Lines(), testing::IsSupersetOf({"INFO Call IMirror::Pause()", "INFO Call IMirror::Resume()"}));

    // A pause asked for while the stop is still inside the SDK belongs to
    // the cast that stops: it never reaches the SDK after the stop.
    StandinCommand("clear");
    StandinCommand("delay Stop 500");
    dlg->m_nRemoveIndex = 0;
    ASSERT_TRUE(dlg->StartTask(TASK_STOP_CAST));
    ASSERT_TRUE(WaitForStandinLine("Stop", 5000)) << StandinCalls();
    ASSERT_TRUE(dlg->StartPauseTask(true));
    ASSERT_TRUE(WaitForZero(dlg->m_bStopCastRunning, 20000));
    EXPECT_TRUE(WaitForLog(*log, "WARN Pause cast not done: the cast it was asked for has ended.", 5000));
    EXPECT_THAT(StandinJournal(), ElementsAre("UpdateReceivers 0 1 0 " + Box(1) + ":50078:3", "Stop"));
    EXPECT_THAT(log->Lines(),
                testing::IsSupersetOf({"INFO Remove subscreen succeed.", "INFO Call IMirror::Stop()"}));
    EXPECT_EQ(0, dlg->m_bCasting);
    EXPECT_EQ(0, dlg->m_nReceiverCount);
    EXPECT_TRUE(dlg->m_Screens[1].bInCast); // the records keep their flags
    EXPECT_TRUE(WaitForOpen(Box(0), 0, 5000));
    EXPECT_TRUE(WaitForOpen(Box(1), 0, 5000));

    // Every state change came back as a report, on this (the UI) thread.
    EXPECT_TRUE(PumpUntil([&] { return Reports().size() >= 4; }, 5000));
    EXPECT_THAT(Reports(), ElementsAre("sdkmirrorstatus 0 0", "sdkmirrorstatus 2 0", "sdkmirrorstatus 3 0",
                                       "sdkmirrorstatus 4 0"));
    for (const auto& call : view->Calls())
        if (call.text.compare(0, 3, "sdk") == 0) {
            EXPECT_EQ(GetCurrentThreadId(), call.thread) << call.text;
        }

    // Stopping what is not running calls nothing.
    StandinCommand("clear");
    EXPECT_EQ(0, RunStop(0));
    EXPECT_TRUE(StandinJournal().empty());
}

TEST_F(CastTest, ScreenTypeFollowsTheFirstSelectedOption)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CastTypeTestWindow";
    RegisterClassW(&wc);
    const HWND app = CreateWindowExW(0, wc.lpszClassName, L"app", WS_POPUP, 10, 10, 100, 80, nullptr, nullptr,
                                     wc.hInstance, nullptr);
    ASSERT_NE(nullptr, app);
    const struct {
        std::vector<const char*> selected;
        int type;
    } cases[] = {
        {{"beforeextendscreentab"}, 1},
        {{"beforeappscreentab"}, 2},
        {{"beforeappscreentab", "beforeextendscreentab"}, 1},
        {{}, 0},
    };
    MatchCodes({L"111 111"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        for (const char* name : {"beforefullscreentab", "beforeextendscreentab", "beforeappscreentab"})
            view->Select(name, false);
        for (const char* name : c.selected) view->Select(name, true);
        dlg->m_hAppWnd = c.type == 2 ? app : nullptr;
        StandinCommand("clear");
        ASSERT_EQ(0, RunStart(0));
        EXPECT_THAT(StandinJournal(),
                    ElementsAre("SetScreenType " + std::to_string(c.type), kTexts, "setReport 0 172.0.0.1 12312 0 0",
                                "Start " + kKey + " " + Box(0) + " 50078 " + std::to_string(c.type) + " " +
                                    Hwnd(dlg->m_hAppWnd)));
        EXPECT_EQ(c.type, dlg->m_eCastScreenType);
        EXPECT_EQ(0, RunStop(0));
    }
    DestroyWindow(app);
}

TEST_F(CastTest, StartsThatFail)
{
    const struct {
        const char* name;
        std::initializer_list<const wchar_t*> codes;
        const char* refuse;
        bool noSdk;
        int result;
        std::vector<std::string> calls;
        std::string logged;
    } cases[] = {
        {"main box not matched", {L"999 999", L"222 222"}, nullptr, false, 1, {}, "ERROR Main screen match IP failed."},
        {"screen type refused", {L"111 111"}, "SetScreenType", false, 3, {"SetScreenType 0"},
         "ERROR Call IMirror::SetScreenType failed return [4099]"},
        {"start refused", {L"111 111", L"222 222"}, "Start", false, 4, {},
         "ERROR Call IMirror::Start failed return [4099]"},
        {"main box does not answer", {L"777 777"}, nullptr, false, 4, {},
         "ERROR Call IMirror::Start failed return [4100]"},
        {"no SDK", {L"111 111"}, nullptr, true, 4, {}, "WARN Skip IMirror::Start: no mirroring SDK handle."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchCodes(c.codes);
        if (c.noSdk) dlg->ReleaseMirror();
        StandinCommand("clear");
        if (c.refuse) StandinCommand(std::string("refuse ") + c.refuse + " 1");
        EXPECT_EQ(c.result, RunStart(0));
        const auto journal = StandinJournal();
        if (!c.calls.empty()) {
            EXPECT_EQ(c.calls, journal);
        }
        if (c.result == 4 && !c.noSdk) {
            EXPECT_THAT(journal, Contains(HasSubstr("Start " + kKey)));
        }
        EXPECT_FALSE(log->With(c.logged).empty());
        EXPECT_EQ(0, dlg->m_bCasting);
        EXPECT_EQ(0, dlg->m_nReceiverCount);
        EXPECT_EQ(-1, dlg->m_eCastScreenType);
        EXPECT_FALSE(dlg->m_Screens[0].bInCast);
        if (c.noSdk) {
            ASSERT_EQ(1, dlg->InitMirror());
        }
    }
}

TEST_F(CastTest, RoomsAddedAndRemovedWhileCasting)
{
    MatchCodes({L"111 111"});
    ASSERT_EQ(0, RunStart(0));
    ASSERT_TRUE(WaitForOpen(Box(0), 1, 5000));

    // The first room joins an empty list, the second one a list with entries.
    MatchRoom(1, L"222 222");
    StandinCommand("clear");
    EXPECT_EQ(0, RunStart(1));
    MatchRoom(2, L"333 333");
    EXPECT_EQ(0, RunStart(2));
    EXPECT_THAT(StandinJournal(), ElementsAre("UpdateReceivers 0 1 0 " + Box(1) + ":50078:1",
                                              "UpdateReceivers 0 1 0 " + Box(2) + ":50078:2"));
    EXPECT_THAT(log->Lines(), testing::IsSupersetOf({"INFO Add subscreen [222 222] succeed.",
                                                     "INFO Add subscreen [333 333] succeed."}));
    EXPECT_EQ(2, dlg->m_nReceiverCount);
    EXPECT_TRUE(dlg->m_Screens[2].bInCast && dlg->m_Screens[2].bShowRoomName);
    EXPECT_TRUE(WaitForOpen(Box(1), 1, 5000));
    EXPECT_TRUE(WaitForOpen(Box(2), 1, 5000));

    // A room the service did not match, and one the SDK refuses.
    MatchRoom(3, L"999 999");
    StandinCommand("clear");
    EXPECT_EQ(2, RunStart(3));
    EXPECT_FALSE(log->With("ERROR Add subscreen [999 999] match IP failed.").empty());
    MatchRoom(3, L"444 444");
    StandinCommand("refuse UpdateReceivers 1");
    EXPECT_EQ(4, RunStart(3));
    EXPECT_FALSE(log->With("ERROR Add subscreen [444 444] failed.").empty());
    EXPECT_THAT(StandinJournal(), ElementsAre("UpdateReceivers 0 1 0 " + Box(1) + ":50078:2"));
    EXPECT_EQ(2, dlg->m_nReceiverCount);
    EXPECT_FALSE(dlg->m_Screens[3].bInCast);

    // Removing the first of the two keeps the second; its box is dropped.
    StandinCommand("clear");
    EXPECT_EQ(0, RunStop(1));
    EXPECT_THAT(StandinJournal(), ElementsAre("UpdateReceivers 0 1 0 " + Box(1) + ":50078:3"));
    EXPECT_FALSE(log->With("INFO Remove subscreen [" + Box(1) + "] succeed.").empty());
    ASSERT_EQ(1, dlg->m_nReceiverCount);
    EXPECT_EQ(Box(2), dlg->m_Receivers[0].strIp);
    // The task worked on its own copy: the window half's record is its own.
    EXPECT_EQ(Box(1), dlg->m_RemovedScreen.strLanIp);
    EXPECT_TRUE(WaitForOpen(Box(1), 0, 5000));
    EXPECT_EQ(1, Service().Mirror(Box(2)).open);

    // A removal the SDK refuses: the room still receives, and says so.
    dlg->m_Screens[1] = dlg->m_Screens[2];
    StandinCommand("clear");
    StandinCommand("refuse UpdateReceivers 1");
    EXPECT_EQ(1, RunStop(1));
    EXPECT_FALSE(log->With("ERROR Remove subscreen [" + Box(2) + "] failed return [4099].").empty());
    EXPECT_EQ(1, dlg->m_nReceiverCount);
    EXPECT_EQ(Box(2), dlg->m_RemovedScreen.strLanIp);

    // A room that does not receive: nothing is called, the record stays.
    dlg->m_Screens[1].strLanIp = "127.0.0.99";
    StandinCommand("clear");
    EXPECT_EQ(2, RunStop(1));
    EXPECT_TRUE(StandinJournal().empty());
    EXPECT_FALSE(log->With("ERROR Remove not find subscreen [127.0.0.99].").empty());
    EXPECT_EQ("127.0.0.99", dlg->m_RemovedScreen.strLanIp);
    EXPECT_EQ(1, dlg->m_nReceiverCount);
}

TEST_F(CastTest, AFifthRoomIsRefusedBeforeTheSdkIsAsked)
{
    MatchCodes({L"111 111", L"222 222", L"333 333", L"444 444", L"555 555"});
    ASSERT_EQ(0, RunStart(0));
    ASSERT_EQ(4, dlg->m_nReceiverCount);
    MatchRoom(5, L"666 666");
    ASSERT_TRUE(dlg->m_SpareScreen.bIpMatched);
    StandinCommand("clear");
    EXPECT_EQ(START_CAST_RESULT_LIST_FULL, RunStart(5));
    EXPECT_TRUE(StandinJournal().empty());
    EXPECT_FALSE(log->With("ERROR Add subscreen [666 666] refused: the receiver list is full.").empty());
    EXPECT_EQ(4, dlg->m_nReceiverCount);
    EXPECT_FALSE(dlg->m_SpareScreen.bInCast);
}

TEST_F(CastTest, CastTasksRunOneAtATimeInTheOrderStarted)
{
    MatchCodes({L"111 111", L"222 222"});
    StandinCommand("delay Start 600");
    dlg->m_nAddIndex = 0;
    ASSERT_TRUE(dlg->StartTask(TASK_START_CAST));
    dlg->m_nRemoveIndex = 0;
    ASSERT_TRUE(dlg->StartTask(TASK_STOP_CAST));
    // The start took its screen when it was started.
    dlg->m_nAddIndex = 3;
    ASSERT_TRUE(WaitForZero(dlg->m_bStartCastRunning, 20000));
    ASSERT_TRUE(WaitForZero(dlg->m_bStopCastRunning, 20000));
    EXPECT_EQ(0, dlg->m_nStartCastResult);
    const auto journal = StandinJournal();
    EXPECT_THAT(journal, ElementsAre("SetScreenType 0", kTexts,
                                     "setReport 0 172.0.0.1 12312 1 0 " + Box(1) + ":50078:1",
                                     "Start " + kKey + " " + Box(0) + " 50078 0 0x0",
                                     "UpdateReceivers 0 1 0 " + Box(1) + ":50078:3", "Stop"));
    EXPECT_THAT(journal, Not(Contains(HasSubstr("[overlaps"))));
    EXPECT_EQ(0, dlg->m_bCasting);

    // Releasing the SDK waits for a cast task inside it.
    StandinCommand("clear");
    StandinCommand("delay Start 600");
    dlg->m_nAddIndex = 0;
    ASSERT_TRUE(dlg->StartTask(TASK_START_CAST));
    ASSERT_TRUE(WaitForStandinLine("Start " + kKey + " " + Box(0) + " 50078 0 0x0", 5000));
    dlg->ReleaseMirror();
    EXPECT_THAT(StandinJournal(), Not(Contains(HasSubstr("[overlaps"))));
    EXPECT_EQ("Release", StandinJournal().at(StandinJournal().size() - 2));
    ASSERT_TRUE(WaitForZero(dlg->m_bStartCastRunning, 20000));
}

TEST_F(CastTest, TheVolumeWaitsForTheSdkInTurnAndTheLastOneAskedCounts)
{
    MatchCodes({L"111 111", L"222 222"});
    ASSERT_EQ(0, RunStart(0));
    StandinCommand("clear");
    StandinCommand("delay UpdateReceivers 800");
    dlg->m_nRemoveIndex = 1;
    MoveScreenInfo(&dlg->m_RemovedScreen, dlg->SelectScreen(1));
    ASSERT_TRUE(dlg->StartTask(TASK_STOP_CAST));
    ASSERT_TRUE(WaitForStandinLine("UpdateReceivers 0 1 0 " + Box(1) + ":50078:3", 5000)) << StandinCalls();
    // The slider moves while the SDK is busy with the room: each request
    // returns at once, and the one task that waits takes the last value.
    for (int volume : {10, 20, 30}) EXPECT_TRUE(dlg->RequestVolume(volume));
    ASSERT_TRUE(WaitForStandinLine("SetVolume 30", 10000)) << StandinCalls();
    ASSERT_TRUE(WaitForLog(*log, "INFO Set volume task end.", 5000));
    EXPECT_THAT(StandinJournal(), ElementsAre("UpdateReceivers 0 1 0 " + Box(1) + ":50078:3", "SetVolume 30"));
}

TEST_F(CastTest, TheStartDoesNotWaitForTheInitialisationAndTheSdkCallsWaitTheirTurn)
{
    dlg->ReleaseMirror();
    StandinCommand("clear");
    StandinCommand("delay Init 1500");
    // The fixture's own start initialised the SDK once already.
    const std::string succeeded = "INFO Call IMirror::Init succeed!";
    const size_t before = log->With(succeeded).size();
    EXPECT_TRUE(dlg->StartInitMirror());
    // Back while the SDK still initialises on its task (it takes 1.5 s).
    EXPECT_EQ(1, dlg->m_bInitMirrorRunning);
    EXPECT_EQ(before, log->With(succeeded).size());
    // An SDK call asked for meanwhile comes after it.
    EXPECT_TRUE(dlg->RequestVolume(10));
    ASSERT_TRUE(WaitForStandinLine("SetVolume 10", 10000)) << StandinCalls();
    bool initialised = false;
    for (int waited = 0; !(initialised = log->With(succeeded).size() > before) && waited < 10000; waited += 20)
        Sleep(20);
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(WaitForZero(dlg->m_bInitMirrorRunning, 5000));
    EXPECT_NE(nullptr, dlg->m_pMirror);
    const std::vector<std::string> calls = StandinJournal();
    const auto init = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Init", 0) == 0; });
    const auto volume = std::find(calls.begin(), calls.end(), "SetVolume 10");
    EXPECT_TRUE(init < volume) << StandinCalls();
    EXPECT_TRUE(log->With("Init mirrorsdk SDK failed!").empty());
    EXPECT_TRUE(dlg->StartInitMirror()); // there is a handle: nothing to do
}
