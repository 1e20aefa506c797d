// Rows of the dispatch table (DispatchTable.h): what ticks. A control's
// own timer event, the frame callbacks of a control animated through
// CUIAnimation (as a fading button is), the repeat of a held scroll arrow,
// and the pointer's hover, which the paint manager times for the window.
#include "Controls/ScrollBarUI.h"
#include "Controls/UIAnimation.h"
#include "DispatchRows.h"
#include "DispatchTable.h"
#include "SkinUITestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

// A control's timer: its OnEvent handler of the timer event acts.
void TimerEvent(CCaseRun& run)
{
    CControlUI* ticker = run.Add<CControlUI>(L"ticker", L"float=\"true\" pos=\"10,10,110,60\"");
    run.SetSender(ticker);
    run.Open();
    TDelegateHandler onTimer;
    onTimer.action = [&] { run.Act(); };
    ticker->OnEvent.Add(THandlerDelegate(&onTimer, &TDelegateHandler::OnEvent, UIEVT_TIMER, 0));
    ASSERT_TRUE(run.wnd->pm.SetTimer(ticker, 7, 10));
    run.ExpectTheEnd();
}

// A control animated through CUIAnimation: its callbacks log themselves,
// and the one named `actOn` acts.
class CAnimatedUI : public CControlUI, public CUIAnimation {
public:
    CAnimatedUI() : CUIAnimation(this) {}
    void DoEvent(TControlEvent& event) override
    {
        if (event.Type == UIEVT_TIMER) return OnTimer(static_cast<int>(event.wParam));
        CControlUI::DoEvent(event);
    }
    void OnAnimationStart(int, bool) override { Called(L"start"); }
    void OnAnimationStep(int, int frame, int) override { Called(frame == 1 ? L"step" : L""); }
    void OnAnimationStop(int) override { Called(L"stop"); }

    std::wstring actOn;
    std::function<void()> action;

private:
    void Called(const std::wstring& what)
    {
        if (what == actOn && action) action();
    }
};

// The animation, three frames of 10 ms, starts as the program asks (inside
// a message, or outside any) and runs to its end.
void Animate(CCaseRun& run, const wchar_t* actOn)
{
    CAnimatedUI* animated = run.Add<CAnimatedUI>(L"fading", L"float=\"true\" pos=\"10,10,110,60\" bkcolor=\"#FFFF0000\"");
    run.SetSender(animated);
    run.Open();
    animated->actOn = actOn;
    animated->action = [&] { run.Act(); };
    auto start = [&] { EXPECT_TRUE(animated->StartAnimation(10, 3, 1)); };
    if (run.ByMessage())
        InAMessage(run, start);
    else
        start();
    run.ExpectTheEnd();
}

void AnimationStart(CCaseRun& run) { Animate(run, L"start"); }
void AnimationStep(CCaseRun& run) { Animate(run, L"step"); }
void AnimationStop(CCaseRun& run) { Animate(run, L"stop"); }

// A scroll bar of nobody's, its arrow held: the repeat timer scrolls on,
// and the handler of the "scroll" it reports acts at the first repeat.
void ScrollBarRepeat(CCaseRun& run)
{
    CScrollBarUI* bar = run.Add<CScrollBarUI>(L"bar", L"float=\"true\" pos=\"360,10,376,250\" range=\"1000\"");
    run.SetSender(bar);
    run.Open();
    int scrolls = 0;
    run.hook = [&](TNotifyMsg& msg) {
        if (msg.sType == L"scroll" && msg.pSender == bar && ++scrolls == 2) run.Act();
    };
    const POINT arrow = Centre(bar->GetButton2Rect());
    MouseDown(run.hwnd, arrow.x, arrow.y);
    PumpUntil([&] { return run.acted; }, 3000);
    MouseUp(run.hwnd, arrow.x, arrow.y);
    run.ExpectTheEnd();
}

// The pointer rests over a control: the manager's hover time passes and
// the control's OnEvent handler of the hover acts.
void MouseHover(CCaseRun& run)
{
    CControlUI* rested = run.Add<CControlUI>(L"rested", L"float=\"true\" pos=\"20,20,120,60\" tooltip=\"tip\"");
    run.SetSender(rested);
    run.Open();
    TDelegateHandler onHover;
    onHover.action = [&] { run.Act(); };
    rested->OnEvent.Add(THandlerDelegate(&onHover, &TDelegateHandler::OnEvent, UIEVT_MOUSEHOVER, 0));
    const POINT at = Centre(rested->GetPos());
    MouseMove(run.hwnd, at.x, at.y);
    run.ExpectTheEnd();
}

const char kTicksOnly[] = "it comes at a tick of the window's timer only";

} // namespace

const std::vector<TCallOut>& TimerCallOuts()
{
    static const std::vector<TCallOut> rows = {
        {"TimerEvent", TimerEvent, kNoTrait, nullptr, kTicksOnly},
        {"AnimationStart", AnimationStart, kNoTrait, nullptr, nullptr},
        {"AnimationStep", AnimationStep, kNoTrait, nullptr, kTicksOnly},
        {"AnimationStop", AnimationStop, kNoTrait, nullptr, kTicksOnly},
        {"ScrollBarRepeat", ScrollBarRepeat, kNoTrait, nullptr, kTicksOnly},
        {"MouseHover", MouseHover, kNoTrait, nullptr, "only the pointer resting over the window makes it"},
    };
    return rows;
}
