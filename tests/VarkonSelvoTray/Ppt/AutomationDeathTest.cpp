// A presentation program whose process ends during a show.
#include "PresentationFixture.h"

#include "Ppt/PPTTask.h"
#include "TestSupport.h"

#include <algorithm>

using Strings = std::vector<std::string>;

TEST_F(PresentationTest, ProgramThatDiesReadsAsNoPresentationAndIsAttachedAgainWhenRestarted)
{
    Install(true, false);
    ASSERT_TRUE(powerPoint->Start(5));
    auto mgr = StartAutomation({powerPoint.get()});
    ASSERT_EQ(S_OK, mgr->StartShow());
    ASSERT_TRUE(mgr->HavePresentation());

    powerPoint->Kill();
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(mgr->HavePresentation());
    bool onPlay = true;
    int total = -1, current = -1;
    mgr->ReadShowState(onPlay, total, current);
    EXPECT_FALSE(onPlay);
    EXPECT_EQ(0, total);
    EXPECT_EQ(0, current);
    ReportDuration("noticed_ms", static_cast<long long>(GetTickCount64() - start));
    // Noticed from the failed call, not after a time-out.
    EXPECT_EQ(1u, log->With("WARN CPowerPointMgrImpl::NoteFailure PowerPoint is gone").size());
    // Commands while it is gone do nothing and break nothing.
    EXPECT_EQ(E_FAIL, mgr->NextPage());
    mgr->PostTask(PPT_TASK_NEXT);

    // Started again by the user, with another presentation: the next
    // command reaches the new process.
    const size_t mark = powerPoint->CallCount();
    ASSERT_TRUE(powerPoint->Start(3));
    mgr->PostTask(PPT_TASK_START_SHOW);
    ASSERT_TRUE(powerPoint->WaitForCall("SlideShowSettings.Run", 20000, mark));
    const Strings calls = powerPoint->Calls(mark);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "ConnectionPoint.Advise"));
    EXPECT_TRUE(mgr->HavePresentation());
    mgr->ReadShowState(onPlay, total, current);
    EXPECT_TRUE(onPlay);
    EXPECT_EQ(3, total);
    EXPECT_EQ(1, current);
    mgr->PostTask(PPT_TASK_NEXT);
    EXPECT_TRUE(powerPoint->WaitForCall("View.Next", 10000, mark));
}
