// The programs' application events: which ones make a driver read its
// objects again, and that an event never waits for a command in progress
// nor reads the objects outside the automation's lock.
#include "PresentationFixture.h"

#include "Ppt/PPTTask.h"
#include "TestSupport.h"

#include <algorithm>

using Strings = std::vector<std::string>;

namespace {

// The reads of a driver that reads all its objects again, with a show running.
const Strings kRereadAll = {"Application.ActivePresentation", "Presentation.Slides", "Presentation.SlideShowSettings",
                            "Presentation.SlideShowWindow", "SlideShowWindow.View"};

// True when the calls begin with the full re-read.
bool BeginsWithRereadAll(const Strings& calls)
{
    return calls.size() >= kRereadAll.size() && Strings(calls.begin(), calls.begin() + long(kRereadAll.size())) ==
                                                    kRereadAll;
}

} // namespace

TEST_F(PresentationTest, HandledEventsMakeTheNextLockHolderReadAllObjectsAgain)
{
    Install(true, true);
    ASSERT_TRUE(powerPoint->Start(5));
    ASSERT_TRUE(wps->Start(5));
    auto mgr = StartAutomation({powerPoint.get(), wps.get()});
    ASSERT_TRUE(powerPoint->Send(L"show start"));
    ASSERT_TRUE(wps->Send(L"show start"));
    ASSERT_TRUE(powerPoint->WaitForCall("event 2013 done", 5000));
    ASSERT_TRUE(wps->WaitForCall("event 2013 done", 5000));
    mgr->HavePresentation(); // takes up the re-reads those events asked for

    struct Case {
        bool wps;
        const wchar_t* event; // the scripted event: id [WindowState]
        bool handled;
    };
    const Case cases[] = {
        {false, L"event 2004", true},  {false, L"event 2006", true},  {false, L"event 2011", true},
        {false, L"event 2013", true},  {false, L"event 2014", true},  {false, L"event 2009 3", false},
        {false, L"event 2025", false}, {false, L"event 2001", false}, {true, L"event 2009 3", true},
        {true, L"event 2009 1", false}, {true, L"event 2025", true},  {true, L"event 2049", true},
        {true, L"event 2011", true},   {true, L"event 2013", true},   {true, L"event 2014", true},
        {true, L"event 2004", false},  {true, L"event 2006", false},  {true, L"event 2010", false},
    };
    for (const Case& c : cases) {
        CPresentationStandin& program = c.wps ? *wps : *powerPoint;
        SCOPED_TRACE(std::string(c.wps ? "WPS " : "PowerPoint ") + Narrow(c.event));
        const size_t mark = program.CallCount();
        ASSERT_TRUE(program.Send(c.event));
        const std::string id = Narrow(c.event).substr(6, 4);
        ASSERT_TRUE(program.WaitForCall("event " + id + " done", 5000, mark));
        const Strings during = program.ObjectCalls(mark);
        // Only the window passed with a WPS window activation is read while the event is delivered.
        if (c.wps && id == "2009")
            EXPECT_EQ(Strings{"Window.WindowState"}, during);
        else
            EXPECT_EQ(Strings{}, during);

        const size_t afterEvent = program.CallCount();
        EXPECT_TRUE(mgr->HavePresentation());
        EXPECT_EQ(c.handled, BeginsWithRereadAll(program.ObjectCalls(afterEvent)));
    }
}

TEST_F(PresentationTest, EventsNeitherWaitForACommandInProgressNorReadOutsideTheLock)
{
    Install(true, false);
    ASSERT_TRUE(powerPoint->Start(5));
    auto mgr = StartAutomation({powerPoint.get()});
    size_t mark = powerPoint->CallCount();
    {
        // A command or a status read in progress holds the lock while the
        // program raises its events; they are delivered at once.
        CPowerPointMgr::CLock busy(*mgr);
        mark = powerPoint->CallCount();
        ASSERT_TRUE(powerPoint->Send(L"show start"));
        EXPECT_TRUE(powerPoint->WaitForCall("event 2011 done", 5000, mark));
        EXPECT_TRUE(powerPoint->WaitForCall("event 2013 done", 5000, mark));
        ASSERT_TRUE(powerPoint->Send(L"goto 3"));
        EXPECT_TRUE(powerPoint->WaitForCall("event 2013 done", 5000, mark + 6));
        EXPECT_EQ(Strings{}, powerPoint->ObjectCalls(mark)) << "read outside the lock";
    }
    // The next holder reads everything again first.
    mark = powerPoint->CallCount();
    bool onPlay = false;
    int total = 0, current = 0;
    mgr->ReadShowState(onPlay, total, current);
    EXPECT_TRUE(BeginsWithRereadAll(powerPoint->ObjectCalls(mark)));
    EXPECT_TRUE(onPlay);
    EXPECT_EQ(5, total);
    EXPECT_EQ(3, current);

    // Commands whose calls raise events from inside the call (the program
    // waits for them) finish, one after the other.
    mark = powerPoint->CallCount();
    for (unsigned task : {PPT_TASK_EXIT, PPT_TASK_START_SHOW, PPT_TASK_NEXT, PPT_TASK_EXIT})
        mgr->PostTask(task);
    ASSERT_TRUE(powerPoint->WaitForCall("event 2014 done", 10000, powerPoint->CallCount()));
    ASSERT_TRUE(WaitUntil([&] { return Methods(powerPoint->Calls(mark)).size() == 4; }, 10000));
    EXPECT_EQ((Strings{"View.Exit", "SlideShowSettings.Run", "View.Next", "View.Exit"}),
              Methods(powerPoint->Calls(mark)));
    const Strings calls = powerPoint->Calls(mark);
    const auto run = std::find(calls.begin(), calls.end(), "SlideShowSettings.Run");
    ASSERT_NE(calls.end(), run);
    EXPECT_EQ((Strings{"event 2011", "event 2011 done", "event 2013", "event 2013 done"}), Strings(run + 1, run + 5));
}
