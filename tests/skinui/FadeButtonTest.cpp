// Frame animations on a control's timers in a real window (steps, start and
// stop callbacks, loops, the frame cell, stopping), and the fade button
// under the real mouse: the cross-fade between its normal and hot images
// read back from the screen, its state images, clicks, an image that cannot
// be drawn, and a button destroyed in the middle of a fade.
#include "ControlTestSupport.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include "Controls/FadeButtonUI.h"
#include "Controls/UIAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// A control that animates and logs its callbacks as "start:id:first",
// "step:id:current/total" and "stop:id".
class CAnimatedProbe : public CControlUI, public CUIAnimation {
public:
    CAnimatedProbe() : CUIAnimation(this) {}
    ~CAnimatedProbe() override { StopAnimation(0); }
    void DoEvent(TControlEvent& event) override
    {
        if (event.Type == UIEVT_TIMER) OnTimer(static_cast<int>(event.wParam));
        CControlUI::DoEvent(event);
    }
    void OnAnimationStart(int id, bool firstRun) override
    {
        log.push_back(L"start:" + std::to_wstring(id) + (firstRun ? L":first" : L":again"));
    }
    void OnAnimationStep(int total, int current, int id) override
    {
        log.push_back(L"step:" + std::to_wstring(id) + L":" + std::to_wstring(current) + L"/" + std::to_wstring(total));
    }
    void OnAnimationStop(int id) override { log.push_back(L"stop:" + std::to_wstring(id)); }
    int Count(const std::wstring& prefix) const
    {
        int n = 0;
        for (const auto& l : log)
            if (l.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }

    std::vector<std::wstring> log;
};

// A fade button that also records the alpha of each step.
class CRecordingFadeButton : public CFadeButtonUI {
public:
    void OnAnimationStep(int total, int current, int id) override
    {
        CFadeButtonUI::OnAnimationStep(total, current, id);
        alphas.push_back(GetFadeAlpha());
    }
    std::vector<int> alphas;
};

class CQuarantinedFadeButton : public CFadeButtonUI {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

const COLORREF kNormal = RGB(128, 128, 128);
const COLORREF kHot = RGB(0, 160, 0);
const COLORREF kPushed = RGB(0, 0, 200);
const COLORREF kDisabled = RGB(128, 0, 0);

std::wstring Quoted(const std::wstring& path) { return L"file='" + path + L"'"; }

class FadeWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.pm.SetDefaultFont(L"DejaVu Sans", 14, false, false, false);
        normal = Quoted(WriteSolidPng(folder, L"normal.png", kNormal));
        hot = Quoted(WriteSolidPng(folder, L"hot.png", kHot));
        pushed = Quoted(WriteSolidPng(folder, L"pushed.png", kPushed));
        disabled = Quoted(WriteSolidPng(folder, L"disabled.png", kDisabled));
        root = new CContainerUI;
        root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
        root->SetDelayedDestroy(false);
    }
    template <class T>
    T* Add(const wchar_t* name, const wchar_t* pos, const std::wstring& attributes = L"")
    {
        T* control = new T;
        control->SetName(name);
        control->SetAttribute(L"float", L"true");
        control->SetAttribute(L"pos", pos);
        control->ApplyAttributeList(attributes.c_str());
        root->Add(control);
        return control;
    }
    std::wstring Images() const
    {
        return L"normalimage=\"" + normal + L"\" hotimage=\"" + hot + L"\" pushedimage=\"" + pushed +
               L"\" disabledimage=\"" + disabled + L"\"";
    }
    // A pixel of the button's body, away from its text.
    COLORREF Body(CControlUI* c) { return window.PixelAt(c->GetPos().left + 4, c->GetPos().bottom - 4); }
    void MoveTo(CControlUI* c)
    {
        const RECT& rc = c->GetPos();
        MouseMove(window.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    void MoveAway() { MouseMove(window.GetHWND(), 390, 290); }
    bool Fading(CFadeButtonUI* b)
    {
        return b->IsAnimationRunning(CFadeButtonUI::kFadeInId) || b->IsAnimationRunning(CFadeButtonUI::kFadeOutId);
    }

    ScratchFolder folder{"fadebuttontest"};
    CHookedWindow window;
    CContainerUI* root = nullptr;
    std::wstring normal, hot, pushed, disabled;
};

} // namespace

TEST_F(FadeWindowTest, AnimationsStepOnTheControlsTimers)
{
    CAnimatedProbe* probe = Add<CAnimatedProbe>(L"probe", L"10,10,50,50");
    MoveAway();
    ASSERT_TRUE(window.Open(root));

    // Refused: no positive period or frame count, an id that runs already.
    EXPECT_FALSE(probe->StartAnimation(0, 3, 5));
    EXPECT_FALSE(probe->StartAnimation(10, 0, 5));
    EXPECT_FALSE(probe->IsAnimationRunning(5));
    EXPECT_EQ(-1, probe->GetCurrentFrame(5));
    EXPECT_FALSE(probe->SetCurrentFrame(0, 5)) << "no such animation";

    // A run of three frames makes four steps, then stops and is gone.
    ASSERT_TRUE(probe->StartAnimation(10, 3, 5));
    EXPECT_FALSE(probe->StartAnimation(50, 9, 5)) << "runs already";
    EXPECT_TRUE(probe->IsAnimationRunning(5));
    EXPECT_EQ(0, probe->GetCurrentFrame(5));
    EXPECT_FALSE(probe->SetCurrentFrame(4, 5)) << "past the last frame";
    EXPECT_FALSE(probe->SetCurrentFrame(-1, 5));
    EXPECT_TRUE(probe->SetCurrentFrame(3, 5));
    EXPECT_TRUE(probe->SetCurrentFrame(0, 5));
    ASSERT_TRUE(PumpUntil([&] { return !probe->IsAnimationRunning(5); }, 3000));
    EXPECT_EQ((std::vector<std::wstring>{L"start:5:first", L"step:5:0/3", L"step:5:1/3", L"step:5:2/3", L"step:5:3/3",
                                         L"stop:5"}),
              probe->log);
    PumpFor(60);
    EXPECT_EQ(6u, probe->log.size()) << "its timer is gone";

    // A loop goes on from frame 1 after each stop, with no second start,
    // until it is stopped; a second animation runs beside it on a timer of
    // its own.
    probe->log.clear();
    ASSERT_TRUE(probe->StartAnimation(10, 2, 6, true));
    ASSERT_TRUE(probe->StartAnimation(10, 50, 7));
    ASSERT_TRUE(PumpUntil([&] { return probe->Count(L"stop:6") >= 3; }, 3000));
    std::vector<std::wstring> loop;
    for (const std::wstring& entry : probe->log)
        if ((entry.rfind(L"start:6:", 0) == 0 || entry.rfind(L"step:6:", 0) == 0 || entry == L"stop:6") &&
            loop.size() < 11)
            loop.push_back(entry);
    EXPECT_EQ((std::vector<std::wstring>{L"start:6:first", L"step:6:0/2", L"step:6:1/2", L"step:6:2/2", L"stop:6",
                                         L"step:6:1/2", L"step:6:2/2", L"stop:6", L"step:6:1/2", L"step:6:2/2",
                                         L"stop:6"}),
              loop);
    EXPECT_EQ(1, probe->Count(L"start:6"));
    EXPECT_EQ(0, probe->Count(L"stop:7"));
    EXPECT_TRUE(probe->IsAnimationRunning(6));
    probe->StopAnimation(6);
    EXPECT_FALSE(probe->IsAnimationRunning(6));
    EXPECT_TRUE(probe->IsAnimationRunning(7));
    const int loopSteps = probe->Count(L"step:6");
    const int otherSteps = probe->Count(L"step:7");
    // The other one steps on; meanwhile the stopped one has had its chance.
    PumpUntilThenFor([&] { return probe->Count(L"step:7") > otherSteps; }, 80);
    EXPECT_EQ(loopSteps, probe->Count(L"step:6")) << "a stopped animation does not step";
    EXPECT_GT(probe->Count(L"step:7"), otherSteps);
    // Id 0 stops them all.
    ASSERT_TRUE(probe->StartAnimation(10, 50, 6));
    probe->StopAnimation(0);
    EXPECT_FALSE(probe->IsAnimationRunning(6));
    EXPECT_FALSE(probe->IsAnimationRunning(7));
    const size_t logged = probe->log.size();
    PumpFor(60);
    EXPECT_EQ(logged, probe->log.size());

    // Without an owner, or with an owner outside a window, nothing starts.
    CUIAnimation orphan(nullptr);
    EXPECT_FALSE(orphan.StartAnimation(10, 3, 1));
    orphan.StopAnimation(0);
    CAnimatedProbe loose;
    EXPECT_FALSE(loose.StartAnimation(10, 3, 1));
}

TEST_F(FadeWindowTest, FadeStepAlpha)
{
    const struct {
        int current;
        int alpha;
    } cases[] = {{0, 10}, {1, 8}, {15, 127}, {29, 246}, {30, 255}};
    for (const auto& c : cases) {
        CFadeButtonUI button;
        button.OnAnimationStep(30, c.current, CFadeButtonUI::kFadeInId);
        EXPECT_EQ(c.alpha, button.GetFadeAlpha()) << c.current;
    }
    CFadeButtonUI button;
    EXPECT_STREQ(L"FadeButtonUI", button.GetClass());
    EXPECT_EQ(static_cast<CControlUI*>(&button), button.GetInterface(L"FadeButton"));
    EXPECT_EQ(static_cast<CControlUI*>(&button), button.GetInterface(L"Button"));
    EXPECT_EQ(static_cast<CControlUI*>(&button), button.GetInterface(L"Label"));
    EXPECT_EQ(nullptr, button.GetInterface(L"Option"));
}

TEST_F(FadeWindowTest, CrossFadesBetweenNormalAndHotUnderTheRealMouse)
{
    CRecordingFadeButton* fade = Add<CRecordingFadeButton>(L"fade", L"20,20,180,80", Images());
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    EXPECT_EQ(kNormal, Body(fade));

    // In: a fade-in of 31 steps from the normal to the hot image, passing
    // through colours of neither.
    MoveTo(fade);
    EXPECT_TRUE(fade->IsAnimationRunning(CFadeButtonUI::kFadeInId));
    bool blended = false;
    ASSERT_TRUE(PumpUntil([&] {
        const COLORREF c = Body(fade);
        if (!blended && Fading(fade) && !ColorNear(c, kNormal, 12) && !ColorNear(c, kHot, 12)) {
            blended = true;
            SaveScreenshot(window.GetHWND(), L"fadebutton_midfade.png");
        }
        return !Fading(fade);
    }));
    EXPECT_TRUE(blended);
    ASSERT_EQ(31u, fade->alphas.size());
    EXPECT_EQ(10, fade->alphas.front());
    EXPECT_EQ(127, fade->alphas[15]);
    EXPECT_EQ(255, fade->alphas.back());
    EXPECT_EQ(kHot, Body(fade)) << "at rest on the image the fade ended on";
    SaveScreenshot(window.GetHWND(), L"fadebutton_hot.png");

    // Pressed and released: the pushed image, and the click.
    const RECT& rc = fade->GetPos();
    MouseDown(window.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    EXPECT_EQ(kPushed, Body(fade));
    MouseUp(window.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    EXPECT_EQ(1, window.CountNotify(L"click", L"fade"));

    // Out: a fade-out back to the normal image.
    fade->alphas.clear();
    MoveAway();
    EXPECT_TRUE(fade->IsAnimationRunning(CFadeButtonUI::kFadeOutId));
    ASSERT_TRUE(PumpUntil([&] { return !Fading(fade); }));
    EXPECT_EQ(31u, fade->alphas.size());
    PumpFor(30);
    EXPECT_EQ(kNormal, Body(fade));

    // In and straight out again: the fade-in gives way to the fade-out.
    MoveTo(fade);
    MoveAway();
    EXPECT_FALSE(fade->IsAnimationRunning(CFadeButtonUI::kFadeInId));
    ASSERT_TRUE(PumpUntil([&] { return !Fading(fade); }));
    PumpFor(30);
    EXPECT_EQ(kNormal, Body(fade));

    // Disabled: the disabled image, whatever the mouse does.
    fade->SetEnabled(false);
    MoveTo(fade);
    PumpUntil([&] { return !Fading(fade); }, 2000);
    PumpFor(30);
    EXPECT_EQ(kDisabled, Body(fade));
    MoveAway();
}

TEST_F(FadeWindowTest, HotImageThatCannotBeDrawnFadesToTheNormalImage)
{
    const std::wstring missing = Quoted(folder.At(L"missing.png"));
    CFadeButtonUI* fade =
        Add<CFadeButtonUI>(L"fade", L"20,20,180,80", L"normalimage=\"" + normal + L"\" hotimage=\"" + missing + L"\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    MoveTo(fade);
    ASSERT_TRUE(PumpUntil([&] { return !Fading(fade); }));
    PumpFor(30);
    EXPECT_EQ(kNormal, Body(fade));
    EXPECT_TRUE(fade->GetHotImage().IsEmpty()) << "the description that cannot be drawn is dropped";
    MoveAway();
    ASSERT_TRUE(PumpUntil([&] { return !Fading(fade); }));
    PumpFor(30);
    EXPECT_EQ(kNormal, Body(fade));
}

TEST_F(FadeWindowTest, ButtonDestroyedInTheMiddleOfAFade)
{
    CQuarantineHeap::Empty();
    CQuarantinedFadeButton* victim = Add<CQuarantinedFadeButton>(L"victim", L"20,20,180,80", Images());
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    MoveTo(victim);
    ASSERT_TRUE(victim->IsAnimationRunning(CFadeButtonUI::kFadeInId));
    PumpFor(40);
    root->Remove(victim);
    EXPECT_TRUE(PumpUntil([] { return CQuarantineHeap::FreedCount() == 1; }, 3000));
    // Its timers are gone with it: nothing reaches the freed button.
    PumpFor(120);
    MoveAway();
    EXPECT_TRUE(CQuarantineHeap::Untouched());
    EXPECT_EQ(0, root->GetCount());
    CQuarantineHeap::Empty();
}
