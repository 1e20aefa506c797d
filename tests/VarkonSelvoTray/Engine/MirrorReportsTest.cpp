// The mirroring SDK's reports reach the window half on the UI thread,
// queued, as copies the receiver owns; the SDK's thread never waits for the
// UI thread, and nothing is made for a report nobody receives.
#include "CastFixture.h"

#include "MirrorSdk/mirrorsdk.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

TEST_F(CastTest, InjectedReportsArriveOnTheUIThreadAsCopies)
{
    StandinCommand("report 0 13 0");
    StandinCommand("report 1 0 100");
    StandinCommand("report 2 5 5");
    StandinCommand("report 3 7 5");
    StandinCommand("report 4 9 77");
    ASSERT_TRUE(WaitForStandinLine("* OnData 4 9 77", 5000));
    // The SDK's calls returned before this thread ran a single message.
    EXPECT_TRUE(Reports().empty());

    ASSERT_TRUE(PumpUntil([&] { return Reports().size() >= 4; }, 5000));
    EXPECT_THAT(Reports(50), ElementsAre("sdkmirrorstatus 13 0", "sdkruntimedata 0 0", "sdkremotedevice 7 0",
                                         "sdkrunningstatusdata 9 77"));
    for (const auto& call : view->Calls()) EXPECT_EQ(GetCurrentThreadId(), call.thread) << call.text;

    // What the SDK pointed to was overwritten after its call; the copies stay.
    const auto reports = view->Reports();
    ASSERT_EQ(4u, reports.size());
    const MirrorReport& data = reports[1];
    ASSERT_EQ(36u, data.runtimeData.size());
    for (uint32_t i = 0; i < 36; ++i) EXPECT_EQ(100 + i, data.runtimeData[i]);
    EXPECT_EQ(L"sdkruntimedata", std::wstring(data.NotifyType()));
    EXPECT_EQ(reinterpret_cast<WPARAM>(data.runtimeData.data()), data.NotifyWParam());
    EXPECT_EQ(0, data.NotifyLParam());

    const MirrorReport& device = reports[2];
    EXPECT_EQ("device-5", device.device.strName);
    EXPECT_EQ("127.0.0.7", device.device.strAddress);
    EXPECT_EQ("standin", device.device.strModel);
    EXPECT_EQ("1.0", device.device.strVersion);
    EXPECT_EQ(50078, device.device.nPort);
    EXPECT_EQ(5, device.device.nState);
    EXPECT_EQ(0u, device.NotifyWParam());
    EXPECT_EQ(reinterpret_cast<LPARAM>(&device.device), device.NotifyLParam());

    EXPECT_EQ(4u, reports[3].NotifyWParam());
    EXPECT_EQ(77, reports[3].NotifyLParam());
    EXPECT_EQ(13u, reports[0].NotifyWParam());
}

TEST_F(CastTest, ReportsWithoutAReceiverAreDropped)
{
    dlg->SetView(nullptr);
    StandinCommand("report 0 9 0");
    ASSERT_TRUE(WaitForStandinLine("* OnData 0 9 0", 5000));
    dlg->SetView(view.get());
    EXPECT_TRUE(Reports(300).empty());

    // Before the SDK was initialised with the callback object nothing is
    // sent either.
    dlg->ReleaseMirror();
    CMirrorDataCB callback;
    EXPECT_EQ(0, callback.OnData(0, 12, 0));
    EXPECT_TRUE(Reports(100).empty());
}

TEST_F(CastTest, TheUIThreadInsideAnSdkCallDoesNotBlockTheSdksReport)
{
    // The stand-in's Pause returns only once its report went out through
    // the callback object, as SDKs that confirm a change do.
    MatchCodes({L"111 111"});
    ASSERT_EQ(0, RunStart(0));
    const ULONGLONG before = GetTickCount64();
    EXPECT_EQ(mirrorsdk::MIRROR_RETURN_SUCCESS, dlg->PauseCast());
    ReportDuration("pause_ms", static_cast<long long>(GetTickCount64() - before));
    EXPECT_TRUE(WaitForStandinLine("* OnData 0 2 0", 5000));
    for (const std::string& line : StandinJournal(false)) EXPECT_EQ(std::string::npos, line.find("not delivered"));
    EXPECT_TRUE(PumpUntil([&] { return Reports().size() >= 2; }, 5000));
    EXPECT_THAT(Reports(), ElementsAre("sdkmirrorstatus 0 0", "sdkmirrorstatus 2 0"));
}

TEST_F(CastTest, ABoxThatGoesAwayIsReported)
{
    MatchCodes({L"111 111", L"222 222"});
    ASSERT_EQ(0, RunStart(0));
    ASSERT_TRUE(WaitForOpen(Box(1), 1, 5000));
    // An added receiver gone is that receiver's failure (17); the report
    // carries a copy of its address, which the SDK holds only during its
    // call.
    ASSERT_EQ(1, Service().DropMirror(Box(1)));
    EXPECT_TRUE(PumpUntil([&] { return Reports().size() >= 2; }, 5000));
    EXPECT_THAT(Reports(), ElementsAre("sdkmirrorstatus 0 0", "sdkmirrorstatus 17 0"));
    EXPECT_TRUE(WaitForStandinLine("* lost " + Box(1) + ":50078", 5000));
    const std::vector<MirrorReport> reports = view->Reports();
    ASSERT_EQ(2u, reports.size());
    const auto* receiver = reinterpret_cast<const std::string*>(reports[1].NotifyLParam());
    ASSERT_NE(nullptr, receiver);
    EXPECT_EQ(Box(1), *receiver);

    // The main box gone ends the cast (14).

    ASSERT_TRUE(WaitForOpen(Box(0), 1, 5000));
    ASSERT_EQ(1, Service().DropMirror(Box(0)));
    EXPECT_TRUE(PumpUntil([&] { return Reports().size() >= 3; }, 5000));
    EXPECT_EQ("sdkmirrorstatus 14 0", Reports().back());
}

// A window half that destroys the window object while it handles a report
// ends the delivery there; the reports after it are dropped with the queue.
class DestroyingView : public CRecordingView {
public:
    std::unique_ptr<CMainWndDlg>* owner = nullptr;
    void DeliverMirrorReport(std::unique_ptr<MirrorReport> report) override
    {
        CRecordingView::DeliverMirrorReport(std::move(report));
        if (owner && *owner) {
            (*owner)->StopTasks();
            owner->reset();
        }
    }
};

TEST_F(CastTest, AReceiverMayDestroyTheWindowObjectWhileHandlingAReport)
{
    DestroyingView destroying;
    destroying.owner = &dlg;
    dlg->SetView(&destroying);
    StandinCommand("report 0 1 0");
    StandinCommand("report 0 3 0");
    ASSERT_TRUE(WaitForStandinLine("* OnData 0 3 0", 5000));
    // The object goes with the first report; the second one is not delivered.
    ASSERT_TRUE(PumpUntil([&] { return !dlg; }, 5000));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(1, destroying.Count("sdkmirrorstatus 1 0"));
    EXPECT_EQ(0, destroying.Count("sdkmirrorstatus 3 0"));
}
