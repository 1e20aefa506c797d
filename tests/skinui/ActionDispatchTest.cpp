// Action steps while the toolkit calls out: a "pos" step places its
// control, whose size handler acts while the step is still on the stack.
// The step runs from its timer's tick, or at once from the program's own
// notification outside any message (a timing without steps). The handler
// sets the control's action again, reloads the window's action groups,
// adds a property of the step's name to the running group, removes the
// control, destroys the window, or does nothing (the control run). Also: a
// window's handler of the notification that started a group reloads the
// groups, and the control's next notification starts the group again; the
// same for a group the mouse starts as it enters the control, and a handler
// of that event.
// What the user sees goes on as it should, and nothing freed is read.
//
// The whole program is on the quarantine heap; each run is a child process
// of its own (DispatchChild.h). The animation timers run on an injected
// clock, so every tick comes when the case moves the time on.
#include "DispatchCaseRun.h"
#include "DispatchCaseTests.h"
#include "ManualTimerClock.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SkinUI;

namespace {

// Ticks every 10 ms over 40 ms, on a timer of the property's own.
const TStepScript kTicking = {10, 40, true};
// One step to the end as the group starts, on the group's own timer.
const TStepScript kAtOnce = {0, 0, false};
// The same, started as the mouse enters the control.
const TStepScript kOnEnter = {0, 0, false, UIEVT_MOUSEENTER};

// The control the step moves: "box" at kStepFrom, in a window of its own,
// running the script's group on "start".
CControlUI* OpenStepBox(CCaseRun& run, const TStepScript& script, CContainerUI* root)
{
    CControlUI* box =
        AddControl<CControlUI>(root, L"box", L"float=\"true\" pos=\"20,20,120,60\" bkcolor=\"#FFFF0000\"");
    run.Open(root);
    run.script = &script;
    script.Load(run.wnd->pm);
    box->SetAttribute(L"action", kStepGroup);
    return box;
}

bool IsAt(CControlUI* control, const RECT& rc) { return EqualRect(&control->GetPos(), &rc) != FALSE; }

// The handler's doing leaves the box where the user sees it.
bool KeepsTheBox(TDoes does) { return does != TDoes::kRemovesControl && does != TDoes::kDestroysWindow; }

// The control's size handler acts at the step's first move, `start` starts
// the group, `finish` lets it run out; then the box started again runs to
// its end (the action works on with the script as the handler left it).
void StepAndAct(CCaseRun& run, const TStepScript& script, void (*start)(CCaseRun&, CControlUI*, CManualTimerClock&),
                void (*finish)(CManualTimerClock&))
{
    CManualTimerClock clock;
    CContainerUI* root = new CContainerUI;
    CControlUI* box = OpenStepBox(run, script, root);
    ASSERT_TRUE(IsAt(box, kStepFrom));
    TDelegateHandler onSize;
    onSize.action = [&] {
        if (!IsAt(box, kStepFrom)) run.Act(root, box);
    };
    box->OnSize.Add(THandlerDelegate(&onSize, &TDelegateHandler::Run, 0));
    start(run, box, clock);
    finish(clock);
    run.ExpectTheEnd();
    EXPECT_EQ(0, clock.Running()) << "an animation timer is left running";
    if (!KeepsTheBox(run.does)) return;
    // A run the handler did not stop has reached its end.
    if (run.does != TDoes::kSetsActionAgain) {
        EXPECT_TRUE(IsAt(box, kStepTo));
    }
    box->SetPos(kStepFrom);
    run.wnd->pm.SendNotify(box, L"start");
    finish(clock);
    EXPECT_TRUE(IsAt(box, kStepTo));
    EXPECT_EQ(0, clock.Running());
    EXPECT_TRUE(CQuarantineHeap::Untouched());
}

void StartFromTheProgram(CCaseRun& run, CControlUI* box, CManualTimerClock&)
{
    run.wnd->pm.SendNotify(box, L"start");
}

void RunOut(CManualTimerClock& clock) { clock.Advance(4 * kTicking.total); }

// The step runs from a tick of its timer.
void StepFromTick(CCaseRun& run) { StepAndAct(run, kTicking, StartFromTheProgram, RunOut); }

// The one step is taken inside the program's own notification.
void StepFromProgramNotify(CCaseRun& run)
{
    StepAndAct(run, kAtOnce, StartFromTheProgram, [](CManualTimerClock&) { PumpFor(20); });
}

// The window hears "start" after the control's group took its step; its
// handler acts then. The control's next "start" runs the group again.
void NotifyAfterTheStep(CCaseRun& run)
{
    CManualTimerClock clock;
    CContainerUI* root = new CContainerUI;
    CControlUI* box = OpenStepBox(run, kAtOnce, root);
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"start") run.Act(root, box);
    };
    run.wnd->pm.SendNotify(box, L"start");
    EXPECT_TRUE(IsAt(box, kStepTo));
    run.ExpectTheEnd();
    box->SetPos(kStepFrom);
    run.wnd->pm.SendNotify(box, L"start");
    EXPECT_TRUE(IsAt(box, kStepTo));
    EXPECT_TRUE(CQuarantineHeap::Untouched());
}

// The mouse enters the control: its group takes its step, and then a
// handler of the event after the group's acts. The mouse leaves and enters
// again, and the group runs again.
void EventAfterTheStep(CCaseRun& run)
{
    CContainerUI* root = new CContainerUI;
    root->SetBkColor(0xFF336699);
    CControlUI* box = OpenStepBox(run, kOnEnter, root);
    TDelegateHandler onEnter;
    onEnter.action = [&] { run.Act(root, box); };
    box->OnEvent.Add(THandlerDelegate(&onEnter, &TDelegateHandler::OnEvent, UIEVT_MOUSEENTER, 0));
    const POINT inside = Centre(kStepFrom);
    const POINT outside = {kStepTo.right + 40, kStepTo.bottom + 60};
    MouseMove(run.hwnd, inside.x, inside.y);
    EXPECT_TRUE(PumpUntil([&] { return run.acted; }, 3000));
    EXPECT_TRUE(IsAt(box, kStepTo));
    run.ExpectTheEnd();
    box->SetPos(kStepFrom);
    MouseMove(run.hwnd, outside.x, outside.y);
    MouseMove(run.hwnd, inside.x, inside.y);
    EXPECT_TRUE(PumpUntil([&] { return IsAt(box, kStepTo); }, 3000));
    EXPECT_TRUE(CQuarantineHeap::Untouched());
}

const std::vector<TDoes> kStepDoings = {TDoes::kNothing,        TDoes::kSetsActionAgain, TDoes::kReloadsActionGroups,
                                        TDoes::kAddsSameProperty, TDoes::kRemovesControl,  TDoes::kDestroysWindow};
const std::vector<TDispatchCase> kActionCases = {
    {"StepFromTick", StepFromTick, kStepDoings},
    {"StepFromProgramNotify", StepFromProgramNotify, kStepDoings},
    {"NotifyAfterTheStep", NotifyAfterTheStep, {TDoes::kNothing, TDoes::kReloadsActionGroups, TDoes::kSetsActionAgain}},
    {"EventAfterTheStep", EventAfterTheStep, {TDoes::kNothing, TDoes::kReloadsActionGroups}},
};

SKINUI_DISPATCH_CASE_TESTS(ActionDispatch, kActionCases)

} // namespace
