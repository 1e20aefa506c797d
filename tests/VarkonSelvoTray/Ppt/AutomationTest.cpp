// The automation against the stand-in programs: which program a command
// reaches, in which order, and which show window it raises.
#include "PresentationFixture.h"
#include "ScreenShot.h"

#include "ChildProcess.h"
#include "Ppt/PPTTask.h"

using Strings = std::vector<std::string>;

namespace {

// A visible window of the test's own, put in front of everything.
class CFrontWindow {
public:
    // The class name is registered again by each later instance in the same process. That call
    // then fails, but creating the window by name still works.
    CFrontWindow()
    {
        WNDCLASSW record = {};
        record.lpfnWndProc = DefWindowProcW;
        record.hInstance = GetModuleHandleW(nullptr);
        record.lpszClassName = L"PptTestFrontWindow";
        RegisterClassW(&record);
        m_window = CreateWindowExW(0, record.lpszClassName, L"front", WS_POPUP | WS_VISIBLE, 20, 20, 1200, 600,
                                   nullptr, nullptr, record.hInstance, nullptr);
        // This only asks for the foreground, so tests call WaitForFront on Get() before they rely
        // on this window covering a show.
        SetForegroundWindow(m_window);
        BringWindowToTop(m_window);
    }
    // Windows lets only the creating thread destroy a window, so the object must end on the thread
    // that made it.
    ~CFrontWindow() { DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

private:
    HWND m_window;
};

// Wine activates a window through the X server, after the call that asked
// for it has returned: waits until `window` is the foreground window.
bool WaitForFront(HWND window, int timeoutMs)
{
    // The null test matters because GetForegroundWindow can itself return null while activation
    // changes hands. Without it, a show window that does not exist would count as being in front.
    return WaitUntil([&] { return window && GetForegroundWindow() == window; }, timeoutMs);
}

// Posts in list order without waiting in between, so a caller waits for the last command's
// recorded call.
void PostAll(CPowerPointMgr& mgr, std::initializer_list<unsigned> tasks)
{
    for (unsigned task : tasks) mgr.PostTask(task);
}

} // namespace

TEST_F(PresentationTest, EachProgramAloneGetsEveryCommandInOrderAndIsRaised)
{
    for (const bool useWps : {false, true}) {
        SCOPED_TRACE(useWps ? "WPS alone" : "PowerPoint alone");
        CPresentationStandin& program = useWps ? *wps : *powerPoint;
        // The program not under test is unregistered, so the automation can reach only the one
        // this round is about.
        Install(!useWps, useWps);
        ASSERT_TRUE(program.Start(5));
        auto mgr = StartAutomation({&program});

        mgr->PostTask(PPT_TASK_START_SHOW);
        ASSERT_TRUE(program.WaitForCall("SlideShowSettings.Run", 10000));
        // The recorded Run call does not prove that the window exists yet, so the window is polled
        // for separately.
        ASSERT_TRUE(WaitUntil([&] { return program.ShowWindow() != nullptr; }, 5000));
        EXPECT_TRUE(WaitForFront(program.ShowWindow(), 5000));
        {
            // Each command raises the show again, over whatever came in front.
            CFrontWindow front;
            // The show must first have lost the foreground. Otherwise the check after the command
            // would pass even if nothing had raised it.
            ASSERT_TRUE(WaitForFront(front.Get(), 5000));
            mgr->PostTask(PPT_TASK_NEXT);
            ASSERT_TRUE(program.WaitForCall("View.Next", 10000));
            EXPECT_TRUE(WaitForFront(program.ShowWindow(), 5000)) << "the show was not raised";
            EXPECT_TRUE(IsAbove(program.ShowWindow(), front.Get()));
        }
        // Tasks run in posting order, so once View.Exit is recorded the two before it are done as
        // well. The list below therefore holds two View.Next entries: one from the block above and
        // one from here.
        PostAll(*mgr, {PPT_TASK_NEXT, PPT_TASK_PREVIOUS, PPT_TASK_EXIT});
        ASSERT_TRUE(program.WaitForCall("View.Exit", 10000));
        EXPECT_EQ((Strings{"SlideShowSettings.Run", "View.Next", "View.Next", "View.Previous", "View.Exit"}),
                  Methods(program.Calls()));
        EXPECT_TRUE(WaitUntil([&] { return program.ShowWindow() == nullptr; }, 5000));
        // The automation is destroyed while its program still runs, and the programs end after it.
        // The next round then begins with neither.
        mgr.reset();
        EndAllStandins();
    }
}

TEST_F(PresentationTest, PowerPointComesFirstAndTheOtherShowIsRaisedBelowIt)
{
    Install(true, true);
    ASSERT_TRUE(powerPoint->Start(5));
    ASSERT_TRUE(wps->Start(7));
    auto mgr = StartAutomation({powerPoint.get(), wps.get()});

    // Both have a presentation: PowerPoint's show runs.
    mgr->PostTask(PPT_TASK_START_SHOW);
    ASSERT_TRUE(powerPoint->WaitForCall("SlideShowSettings.Run", 10000));
    // Both run a show: PowerPoint's moves, WPS's window is raised first and ends just below it.
    ASSERT_TRUE(wps->Send(L"show start"));
    {
        CFrontWindow front;
        ASSERT_TRUE(WaitForFront(front.Get(), 5000));
        mgr->PostTask(PPT_TASK_NEXT);
        ASSERT_TRUE(powerPoint->WaitForCall("View.Next", 10000));
        EXPECT_TRUE(WaitForFront(powerPoint->ShowWindow(), 5000)) << "the show was not raised";
        // The two checks fix the whole order from the top: PowerPoint's show, WPS's show, front
        // window. WPS's show was thus raised too, though it did not get the command.
        EXPECT_TRUE(IsAbove(powerPoint->ShowWindow(), wps->ShowWindow()));
        EXPECT_TRUE(IsAbove(wps->ShowWindow(), front.Get()));
    }
    // What the user sees: PowerPoint on slide 2 at the left, WPS on slide 1
    // at the right, once both stand-ins have painted what they were told.
    ScreenPixels screen;
    // The front window has been destroyed by now; it would have covered both sampled points. The
    // capture starts at screen row 40, so At(60, 60) is screen point (60, 100) and At(580, 60) is
    // (580, 100).
    EXPECT_TRUE(WaitUntil(
        [&] {
            screen = CaptureScreen(RECT{0, 40, 1080, 420});
            return screen.At(60, 60) == 0xD24726u && screen.At(580, 60) == 0xC0392Bu;
        },
        10000))
        << std::hex << screen.At(60, 60) << " " << screen.At(580, 60);
    // A failed colour check does not end the test, so the picture is written in that case too.
    EXPECT_TRUE(SavePng(screen, ProgramFolder() + L"PptBothShows.png"));

    // PowerPoint's show ends; the other commands now go to WPS, without
    // touching the PowerPoint presentation that is still open.
    PostAll(*mgr, {PPT_TASK_EXIT, PPT_TASK_NEXT, PPT_TASK_PREVIOUS});
    // View.Previous is the last of the three posted commands, so PowerPoint's exit and WPS's
    // View.Next have already happened.
    ASSERT_TRUE(wps->WaitForCall("View.Previous", 10000));
    EXPECT_TRUE(WaitForFront(wps->ShowWindow(), 5000)) << "the show was not raised";
    mgr->PostTask(PPT_TASK_EXIT);
    ASSERT_TRUE(wps->WaitForCall("View.Exit", 10000));
    EXPECT_EQ((Strings{"SlideShowSettings.Run", "View.Next", "View.Exit"}), Methods(powerPoint->Calls()));
    EXPECT_EQ((Strings{"View.Next", "View.Previous", "View.Exit"}), Methods(wps->Calls()));
}

TEST_F(PresentationTest, WithoutAProgramCommandsAreNoOpsAndALaterProgramIsFound)
{
    // With nothing registered and an empty list, StartAutomation has no subscription to wait for
    // and returns at once.
    Install(false, false);
    auto mgr = StartAutomation({});
    PostAll(*mgr, {PPT_TASK_START_SHOW, PPT_TASK_NEXT, PPT_TASK_PREVIOUS, PPT_TASK_EXIT});
    EXPECT_FALSE(mgr->HavePresentation());

    // Installed and started afterwards: the next command attaches to it.
    // The commands before it ran first and reached nothing.
    Install(true, false);
    ASSERT_TRUE(powerPoint->Start(3));
    mgr->PostTask(PPT_TASK_START_SHOW);
    ASSERT_TRUE(powerPoint->WaitForCall("SlideShowSettings.Run", 20000));
    // Exactly one Run shows that the earlier start command was not kept and replayed once a
    // program appeared.
    EXPECT_EQ((Strings{"SlideShowSettings.Run"}), Methods(powerPoint->Calls()));
    EXPECT_TRUE(mgr->HavePresentation());
}

TEST_F(PresentationTest, ShowCommandsWithoutARunningShowFailAndChangeNothing)
{
    Install(true, true);
    ASSERT_TRUE(powerPoint->Start(5));
    ASSERT_TRUE(wps->Start(5));
    auto mgr = StartAutomation({powerPoint.get(), wps.get()});
    // These calls are made directly instead of being posted, so each result comes back to the test
    // thread.
    EXPECT_EQ(E_FAIL, mgr->NextPage());
    EXPECT_EQ(E_FAIL, mgr->PrevPage());
    EXPECT_EQ(E_FAIL, mgr->ExitShow());
    EXPECT_TRUE(mgr->HavePresentation());
    // Methods leaves out reads, so looking for a presentation or a show may add to the record
    // without failing this check.
    EXPECT_EQ(Strings{}, Methods(powerPoint->Calls()));
    EXPECT_EQ(Strings{}, Methods(wps->Calls()));

    // No presentation at all: start fails too.
    ASSERT_TRUE(powerPoint->Send(L"close"));
    // Both presentations have to go, since a start command can reach either program when it is the
    // one with a presentation.
    ASSERT_TRUE(wps->Send(L"close"));
    EXPECT_FALSE(mgr->HavePresentation());
    EXPECT_EQ(E_FAIL, mgr->StartShow());
    EXPECT_EQ(Strings{}, Methods(powerPoint->Calls()));
    EXPECT_EQ(Strings{}, Methods(wps->Calls()));
}

TEST_F(PresentationTest, RefusedRunIsReturnedAndNoShowRuns)
{
    Install(true, false);
    ASSERT_TRUE(powerPoint->Start(4));
    auto mgr = StartAutomation({powerPoint.get()});
    ASSERT_TRUE(powerPoint->Send(L"refuse SlideShowSettings.Run"));
    EXPECT_TRUE(FAILED(mgr->StartShow()));
    // A refused call is recorded with a suffix, so it has to be waited for under this longer text.
    EXPECT_TRUE(powerPoint->WaitForCall("SlideShowSettings.Run !refused", 1000));
    EXPECT_EQ(nullptr, powerPoint->ShowWindow());
    // The starting values all differ from the expected false, 4 and 0, so an output that
    // ReadShowState left untouched would be noticed.
    bool onPlay = true;
    int total = 0, current = -1;
    mgr->ReadShowState(onPlay, total, current);
    EXPECT_FALSE(onPlay);
    EXPECT_EQ(4, total);
    EXPECT_EQ(0, current);

    // Without a method name the order lifts the refusal, and the same call now succeeds on the
    // same automation.
    ASSERT_TRUE(powerPoint->Send(L"refuse"));
    EXPECT_EQ(S_OK, mgr->StartShow());
    mgr->ReadShowState(onPlay, total, current);
    EXPECT_TRUE(onPlay);
    EXPECT_EQ(1, current);
}

TEST_F(PresentationTest, MinimisedShowWindowIsRestoredByTheNextCommand)
{
    Install(true, false);
    ASSERT_TRUE(powerPoint->Start(4));
    auto mgr = StartAutomation({powerPoint.get()});
    ASSERT_EQ(S_OK, mgr->StartShow());
    ASSERT_TRUE(powerPoint->Send(L"minimize"));
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(powerPoint->ShowWindow()) != FALSE; }, 5000));
    EXPECT_EQ(S_OK, mgr->NextPage());
    // The restore is checked without polling, so NextPage must have finished it before returning.
    // Only the foreground change below is given time.
    EXPECT_FALSE(IsIconic(powerPoint->ShowWindow()));
    EXPECT_TRUE(IsWindowVisible(powerPoint->ShowWindow()));
    EXPECT_TRUE(WaitForFront(powerPoint->ShowWindow(), 5000)) << "the show was not raised";
}

TEST_F(PresentationTest, WpsIsFoundUnderItsOlderName)
{
    Install(false, false);
    ASSERT_TRUE(wps->Register(L"WPP.Application"));
    CLSID clsid;
    // Makes sure the newer name does not resolve; otherwise the program could be found through it
    // and the test would prove nothing about the older one.
    ASSERT_NE(S_OK, CLSIDFromProgID(L"KWPP.Application", &clsid));
    ASSERT_TRUE(wps->Start(6));
    auto mgr = StartAutomation({wps.get()});
    mgr->PostTask(PPT_TASK_START_SHOW);
    EXPECT_TRUE(wps->WaitForCall("SlideShowSettings.Run", 10000));
}

TEST_F(PresentationTest, RegisteredProgramThatDoesNotRunIsStartedByCom)
{
    Install(true, false);
    // The program is listed although nobody has started it: the wait for its subscription also
    // covers its launch by COM.
    auto mgr = StartAutomation({powerPoint.get()});
    ASSERT_TRUE(powerPoint->WaitRunning(5000));
    const Strings calls = powerPoint->Calls();
    // Guards the range below, which takes the first three entries and would run past the end of a
    // shorter record.
    ASSERT_LE(3u, calls.size());
    // Only the beginning is compared, because the subscription and any reads are recorded after
    // it.
    EXPECT_EQ((Strings{"start", "registered 0x00000000 0x00000000", "CreateInstance"}),
              Strings(calls.begin(), calls.begin() + 3));
    // A program started by COM has no presentation until the test opens one, so the start command
    // is posted only after that.
    EXPECT_FALSE(mgr->HavePresentation());
    ASSERT_TRUE(powerPoint->Send(L"open 3"));
    mgr->PostTask(PPT_TASK_START_SHOW);
    EXPECT_TRUE(powerPoint->WaitForCall("SlideShowSettings.Run", 10000));
}
