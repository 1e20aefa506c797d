// The controller in real time against the PowerPoint stand-in: what the
// user does in the program and what the phone asks for reach the stored
// state within the controller's timing, with its log lines.
#include "PresentationFixture.h"

#include "StatusText.h"
#include "TestSupport.h"

namespace {

// The controller's waits are its own; a timer may end one a tick early.
const long kTick = 20;

// Milliseconds until the controller reports `expected` (the changed flag up
// and that state stored), or -1 after 60 s. The time is reported: how soon
// the report comes on a busy machine is not the controller's behaviour,
// that it waits at least its own time is.
long WaitReported(CPPTController& controller, const PPTStatus& expected)
{
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < 60000) {
        PPTStatus status;
        if (controller.TakeStatus(status) && status == expected) {
            const long ms = long(GetTickCount64() - start);
            ReportDuration("reported_after_ms", ms);
            return ms;
        }
        Sleep(20);
    }
    return -1;
}

} // namespace

TEST_F(PresentationTest, ControllerFollowsTheProgramThroughAShowAndARestart)
{
    Install(true, false);
    ASSERT_TRUE(powerPoint->Start());
    CPPTController controller;
    ASSERT_TRUE(powerPoint->WaitForCall("ConnectionPoint.Advise", 20000));
    EXPECT_EQ(0, controller.GetState());

    // The user opens a presentation: it settles for 2 s, then a confirming read.
    ASSERT_TRUE(powerPoint->Send(L"open 5"));
    long ms = WaitReported(controller, Status(true, false, 5, 0));
    EXPECT_GE(ms, 2500 - kTick);
    EXPECT_EQ(1, controller.GetState());

    struct Step {
        const char* what;
        void (CPPTController::*command)();
        PPTStatus expected;
        int state;
    };
    const Step steps[] = {
        {"start", &CPPTController::StartShow, Status(true, true, 5, 1), 2},
        {"next", &CPPTController::NextPage, Status(true, true, 5, 2), 2},
        {"next", &CPPTController::NextPage, Status(true, true, 5, 3), 2},
        {"prev", &CPPTController::PrevPage, Status(true, true, 5, 2), 2},
        {"stop", &CPPTController::ExitShow, Status(true, false, 5, 0), 1},
        {"start", &CPPTController::StartShow, Status(true, true, 5, 1), 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (controller.*step.command)();
        ms = WaitReported(controller, step.expected);
        EXPECT_GE(ms, 500 - kTick); // seen by a poll, stored after the confirming read
        EXPECT_EQ(step.state, controller.GetState());
    }

    // The program dies during the show: no presentation.
    powerPoint->Kill();
    ms = WaitReported(controller, Status(false, false, 0, 0));
    EXPECT_GE(ms, 500 - kTick);
    EXPECT_EQ(0, controller.GetState());

    // Started again with another presentation; the phone's next command
    // attaches to it and starts its show.
    ASSERT_TRUE(powerPoint->Start(3));
    controller.StartShow();
    ms = WaitReported(controller, Status(true, true, 3, 1));
    EXPECT_GE(ms, 2500 - kTick);
    EXPECT_EQ(2, controller.GetState());
    controller.ExitShow();
    EXPECT_LE(0, WaitReported(controller, Status(true, false, 3, 0)));

    const std::vector<std::string> expectedLines = {
        Text(Status(true, false, 5, 0)), Text(Status(true, true, 5, 1)), Text(Status(true, true, 5, 2)),
        Text(Status(true, true, 5, 3)),  Text(Status(true, true, 5, 2)), Text(Status(true, false, 5, 0)),
        Text(Status(true, true, 5, 1)),  Text(Status(false, false, 0, 0)), Text(Status(true, true, 3, 1)),
        Text(Status(true, false, 3, 0)),
    };
    std::vector<std::string> lines;
    for (const std::string& line : log->With("CPPTController found PPT status changes: "))
        lines.push_back(line.substr(line.find("bHavePPT")));
    EXPECT_EQ(expectedLines, lines);
    EXPECT_EQ(1u, log->With("INFO Check PPT status task start.").size());
}
