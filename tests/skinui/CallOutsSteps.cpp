// Rows of the dispatch table (DispatchTable.h): action steps. A "pos" step
// places its control, whose size handler acts while the step is still on
// the stack: the step runs from its timer's tick, or at once from the
// program's own notification outside any message (a timing without
// steps). And the handlers after a step: the window's of the notification
// that started the group, and the control's of the event that did.
// What the user sees goes on: a control the handler left, started again,
// runs its step to the end.
//
// The animation timers run on an injected clock, so every tick comes when
// the row moves the time on.
#include "Controls/ButtonUI.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "ManualTimerClock.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace {

// Ticks every 10 ms over 40 ms, on a timer of the property's own.
const TStepScript kTicking = {10, 40, true};
// One step, started as the mouse enters the control.
const TStepScript kOnEnter = {0, 0, false, UIEVT_MOUSEENTER};

bool IsAt(CControlUI* control, const RECT& rc) { return EqualRect(&control->GetPos(), &rc) != FALSE; }

// The control the step moves: "box" at kStepFrom, running the run's script.
CControlUI* OpenStepBox(CCaseRun& run, const TStepScript& script)
{
    CControlUI* box = run.Add<CControlUI>(L"box", L"float=\"true\" pos=\"20,20,120,60\" bkcolor=\"#FFFF0000\"");
    run.SetSender(box);
    run.script = &script;
    run.Open();
    return box;
}

// The box started again runs to its end (the action works on with the
// script as the handler left it).
void StartsAgain(CCaseRun& run, CControlUI* box, const std::function<void()>& finish)
{
    if (!run.SenderKept()) return;
    box->SetPos(kStepFrom);
    run.wnd->pm.SendNotify(box, L"start");
    finish();
    EXPECT_TRUE(IsAt(box, kStepTo));
}

// The box's size handler acts at the step's first move.
void StepSizeHandler(CCaseRun& run)
{
    CManualTimerClock clock;
    const bool ticks = run.ByMessage();
    CControlUI* box = OpenStepBox(run, ticks ? kTicking : kStepAtOnce);
    ASSERT_TRUE(IsAt(box, kStepFrom));
    TDelegateHandler onSize;
    onSize.action = [&] {
        if (!IsAt(box, kStepFrom)) run.Act();
    };
    box->OnSize.Add(THandlerDelegate(&onSize, &TDelegateHandler::Run, 0));
    auto finish = [&] {
        if (ticks) clock.Advance(4 * kTicking.total);
    };
    run.wnd->pm.SendNotify(box, L"start");
    finish();
    run.ExpectTheEnd();
    EXPECT_EQ(0, clock.Running()) << "an animation timer is left running";
    if (run.SenderKept() && run.does != TDoes::kSetsAttributes && run.does != TDoes::kResizesWindow &&
        run.does != TDoes::kLaysOutAgain) {
        // A run the handler did not stop has reached its end.
        EXPECT_TRUE(IsAt(box, kStepTo));
    }
    StartsAgain(run, box, finish);
    EXPECT_EQ(0, clock.Running());
}

// A button whose click starts its group: the window hears the click after
// the group took its step, from the mouse or the program's Activate, and
// its handler acts.
void StepNotify(CCaseRun& run)
{
    static const TStepScript kOnClick = {0, 0, false, 0, L"click"};
    CButtonUI* box = run.Add<CButtonUI>(L"box", L"float=\"true\" pos=\"20,20,120,60\" bkcolor=\"#FFFF0000\"");
    run.SetSender(box);
    run.script = &kOnClick;
    run.Open();
    run.ActOnNotify(L"click", box);
    if (run.ByMessage())
        ClickOn(run, box);
    else
        box->Activate();
    run.ExpectTheEnd();
    if (run.SenderKept()) {
        box->SetPos(kStepFrom);
        box->Activate();
        EXPECT_TRUE(IsAt(box, kStepTo));
    }
}

// The mouse enters the box, or the program gives it the event: its group
// takes its step, and then its handler of the event acts. A box whose
// script stays, or was loaded again, steps again as it is entered again.
void StepEvent(CCaseRun& run)
{
    CControlUI* box = OpenStepBox(run, kOnEnter);
    TDelegateHandler onEnter;
    onEnter.action = [&] { run.Act(); };
    box->OnEvent.Add(THandlerDelegate(&onEnter, &TDelegateHandler::OnEvent, UIEVT_MOUSEENTER, 0));
    const POINT inside = Centre(kStepFrom);
    auto enter = [&] {
        if (run.ByMessage()) {
            MouseMove(run.hwnd, kStepTo.right + 40, kStepTo.bottom + 60);
            MouseMove(run.hwnd, inside.x, inside.y);
        } else {
            TControlEvent event = {};
            event.Type = UIEVT_MOUSEENTER;
            event.pSender = box;
            box->Event(event);
        }
    };
    enter();
    run.ExpectTheEnd();
    if (run.does != TDoes::kNothing && run.does != TDoes::kReloadsActions) return;
    EXPECT_TRUE(IsAt(box, kStepTo));
    box->SetPos(kStepFrom);
    enter();
    EXPECT_TRUE(PumpUntil([&] { return IsAt(box, kStepTo); }, 3000)) << "the group did not run again";
}

} // namespace

const std::vector<TCallOut>& StepCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"StepSizeHandler", StepSizeHandler, kRunsStep, nullptr, nullptr},
        {"StepNotify", StepNotify, kNoTrait, nullptr, nullptr},
        {"StepEvent", StepEvent, kNoTrait, nullptr, nullptr},
    };
    return rows;
}
