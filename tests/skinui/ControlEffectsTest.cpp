// Mouse-in and mouse-out effects of controls in a real window: the pointer
// is moved with SendInput, the control's effect job goes through the paint
// manager to the Direct3D effect player, and the frames are read back from
// the screen at fixed points of a held clock. The same window without a
// device paints normally.
#include "EffectTestSupport.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace {

const COLORREF kNavy = RGB(0, 0, 128);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A navy window with
//   card   100,100-164,164 green, slides in from 40 to the left on mouse-in
//          and comes up from 40 below on mouse-out (cosine easing, 400 ms);
//          a red stripe covers its left 20 columns
//   keyed  250,100-314,164 blue, on mouse-out fills its place with its own
//          colour, which is also keyed out of its tiles
//   plain  100,200-164,264 green, effects described but not switched on
class ControlEffectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCursorPos(CTestWindow::kLeft + 380, CTestWindow::kTop + 290);
        CContainerUI* root = new CContainerUI;
        root->SetAttribute(L"bkcolor", L"#FF000080");
        card = new CControlUI;
        card->SetName(L"card");
        card->ApplyAttributeList(
            L"float=\"true\" pos=\"100,100,164,164\" bkcolor=\"#FF00FF00\" animeffects=\"true\" "
            L"mouseineffects=\"offsetx='-40' offsety='0' zoom='0' alpha='0' needtimer='400'\" "
            L"mouseouteffects=\"offsetx='0' offsety='40' zoom='0' alpha='0' needtimer='400'\"");
        CControlUI* stripe = new CControlUI;
        stripe->ApplyAttributeList(L"float=\"true\" pos=\"100,100,120,164\" bkcolor=\"#FFFF0000\" mouse=\"false\"");
        keyed = new CControlUI;
        keyed->SetName(L"keyed");
        keyed->ApplyAttributeList(
            L"float=\"true\" pos=\"250,100,314,164\" bkcolor=\"#FF0000FF\" animeffects=\"true\" "
            L"mouseouteffects=\"offsety='40' zoom='0' alpha='0' fillingbk='#FF0000FF' needtimer='400'\"");
        plain = new CControlUI;
        plain->ApplyAttributeList(L"float=\"true\" pos=\"100,200,164,264\" bkcolor=\"#FF00FF00\" "
                                  L"mouseineffects=\"offsetx='-40' zoom='0' alpha='0'\"");
        root->Add(card);
        root->Add(stripe);
        root->Add(keyed);
        root->Add(plain);
        ASSERT_TRUE(wnd.Open(root));
        MouseMove(wnd.GetHWND(), 380, 290);
    }
    void TearDown() override
    {
        EffectPlayer3D().CancelAll();
        wnd.Close();
        PumpFor(10);
    }
    HWND hWnd() { return wnd.GetHWND(); }
    bool WaitPlaying() { return PumpUntil([] { return EffectPlayer3D().IsAnimating(); }, 5000); }
    bool WaitIdle()
    {
        return PumpUntil([] { return !EffectPlayer3D().IsAnimating() && !EffectPlayer3D().HasPendingJobs(); }, 5000);
    }
    TFrame Shown(const char* png) { return CaptureFrame(hWnd(), png); }
    void ExpectAtRest(TFrame f)
    {
        EXPECT_PIXEL(f, 65, 132, kNavy);
        EXPECT_PIXEL(f, 110, 132, kRed);
        EXPECT_PIXEL(f, 140, 132, kGreen);
        EXPECT_PIXEL(f, 132, 190, kNavy);
        EXPECT_PIXEL(f, 282, 132, kBlue);
        EXPECT_PIXEL(f, 282, 190, kNavy);
    }

    CTestWindow wnd;
    CControlUI* card = nullptr;
    CControlUI* keyed = nullptr;
    CControlUI* plain = nullptr;
};

TEST_F(ControlEffectsTest, MouseInAndMouseOutPlayOverTheWindow)
{
    CHeldClock clock;
    const DWORD t0 = clock.Now();
    MouseMove(hWnd(), 150, 132);
    ASSERT_TRUE(WaitPlaying());
    TFrame f = Shown("mousein_start");
    // The tile starts 40 to the left, over the captured window.
    EXPECT_PIXEL(f, 65, 132, kRed);
    EXPECT_PIXEL(f, 90, 132, kGreen);
    EXPECT_PIXEL(f, 110, 132, kGreen);
    EXPECT_PIXEL(f, 140, 132, kGreen);

    clock.Set(t0 + 200); // half way, cosine: half the offset
    f = Shown("mousein_half");
    EXPECT_PIXEL(f, 75, 132, kNavy);
    EXPECT_PIXEL(f, 85, 132, kRed);
    EXPECT_PIXEL(f, 95, 132, kRed);
    EXPECT_PIXEL(f, 105, 132, kGreen);

    clock.Set(t0 + 400);
    ASSERT_TRUE(WaitIdle());
    f = Shown("mousein_end");
    ExpectAtRest(f);

    clock.Set(t0 + 1000);
    MouseMove(hWnd(), 380, 290);
    ASSERT_TRUE(WaitPlaying());
    f = Shown("mouseout_start");
    EXPECT_PIXEL(f, 110, 190, kRed);
    EXPECT_PIXEL(f, 132, 190, kGreen);
    EXPECT_PIXEL(f, 132, 132, kGreen); // the captured card below the tile
    clock.Set(t0 + 1400);
    ASSERT_TRUE(WaitIdle());
    ExpectAtRest(Shown("mouseout_end"));
}

TEST_F(ControlEffectsTest, FillingColourReachesThePlayerAsTheSkinWroteIt)
{
    CHeldClock clock;
    MouseMove(hWnd(), 282, 132);
    // keyed has no mouse-in effect.
    EXPECT_EQ(0, EffectPlayer3D().GetJobCount());
    MouseMove(hWnd(), 380, 290);
    ASSERT_TRUE(WaitPlaying());
    TFrame f = Shown("fillingbk_start");
    // Its place is filled with its own blue, and its blue tile is keyed out
    // entirely, so nothing shows 40 below.
    EXPECT_PIXEL(f, 282, 132, kBlue);
    EXPECT_PIXEL(f, 282, 190, kNavy);
}

TEST_F(ControlEffectsTest, APressOrASizeChangeEndsTheEffect)
{
    CHeldClock clock;
    MouseMove(hWnd(), 150, 132);
    ASSERT_TRUE(WaitPlaying());
    MouseDown(hWnd(), 150, 132);
    EXPECT_FALSE(EffectPlayer3D().IsAnimating());
    EXPECT_EQ(0, EffectPlayer3D().GetJobCount());
    TFrame f = Shown("pressed");
    ExpectAtRest(f);
    MouseUp(hWnd(), 150, 132);

    MouseMove(hWnd(), 380, 290);
    ASSERT_TRUE(WaitPlaying());
    SetWindowPos(hWnd(), nullptr, 0, 0, CTestWindow::kWidth, CTestWindow::kHeight - 10,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(EffectPlayer3D().IsAnimating());
    EXPECT_EQ(0, EffectPlayer3D().GetJobCount());
    ExpectAtRest(Shown("resized"));
}

TEST_F(ControlEffectsTest, AControlWithoutAnimEffectsSendsNoJob)
{
    MouseMove(hWnd(), 132, 232);
    EXPECT_EQ(0, EffectPlayer3D().GetJobCount());
    EXPECT_FALSE(EffectPlayer3D().IsAnimating());
    MouseMove(hWnd(), 380, 290);
    EXPECT_EQ(0, EffectPlayer3D().GetJobCount());
}

TEST_F(ControlEffectsTest, WithoutADeviceTheWindowPaintsNormally)
{
    CBrokenDirect3D broken(CBrokenDirect3D::NoDevice);
    MouseMove(hWnd(), 150, 132);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(0, EffectPlayer3D().GetJobCount());
    TFrame f = Shown("nodevice_in");
    ExpectAtRest(f);
    // The window goes on working: a change of the card still shows.
    card->SetBkColor(0xFF0000FF);
    ASSERT_TRUE(WaitIdle());
    f = Shown("nodevice_changed");
    EXPECT_PIXEL(f, 140, 132, kBlue);
    MouseMove(hWnd(), 380, 290);
    ASSERT_TRUE(WaitIdle());
    f = Shown("nodevice_out");
    EXPECT_PIXEL(f, 140, 132, kBlue);
    EXPECT_PIXEL(f, 132, 190, kNavy);
}

TEST_F(ControlEffectsTest, AFrameThatCannotBeginEndsTheJobAndTheWindowPaints)
{
    CBrokenDirect3D broken(CBrokenDirect3D::NoScene);
    MouseMove(hWnd(), 150, 132);
    // The device exists, so frames are asked for; none can begin, and the
    // job must not be asked for again and again (the window would spin on
    // its own paints and never show a change).
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(0, EffectPlayer3D().GetJobCount());
    EXPECT_FALSE(EffectPlayer3D().IsInitialized());
    ExpectAtRest(Shown("noscene_in"));
    card->SetBkColor(0xFF0000FF);
    ASSERT_TRUE(WaitIdle());
    TFrame f = Shown("noscene_changed");
    EXPECT_PIXEL(f, 140, 132, kBlue);
}

TEST_F(ControlEffectsTest, AnEffectOnTheRealClockEndsByItself)
{
    // 400 ms of effect (a new device's first frames may take that long by
    // themselves); then the player lets go and the window paints normally.
    MouseMove(hWnd(), 150, 132);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(0, EffectPlayer3D().GetJobCount());
    EXPECT_FALSE(EffectPlayer3D().IsInitialized());
    ExpectAtRest(Shown("realclock_end"));
}

} // namespace

namespace {

TEST(ControlEffectsStyles, AnEffectTextNamingAStyleUsesTheStyle)
{
    CPaintManagerUI pm;
    ASSERT_TRUE(pm.AddEffectsStyle(L"slide", L"anim='right2left' offset='30' needtimer='200'"));
    CControlUI control;
    control.SetManager(&pm, nullptr, false);
    control.SetAttribute(L"mouseinstyle", L"slide");
    control.SetAttribute(L"mouseouteffects", L"zoom='4' needtimer='90'");
    control.SetAttribute(L"mouseclickstyle", L"missing");
    const TEffectRecord& in = *control.GetMouseInEffect();
    EXPECT_TRUE(in.bEnabled);
    EXPECT_EQ(30, in.iOffsetX);
    EXPECT_EQ(0, in.iOffsetY);
    EXPECT_EQ(200, in.iNeedTimer);
    // Text that names no style is the description itself.
    EXPECT_EQ(4, control.GetMouseOutEffect()->iZoom);
    EXPECT_EQ(90, control.GetMouseOutEffect()->iNeedTimer);
    EXPECT_TRUE(control.GetMouseClickEffect()->bEnabled);
    EXPECT_EQ(350, control.GetMouseClickEffect()->iNeedTimer);
    control.SetAttribute(L"effectstyle", L"slide");
    EXPECT_EQ(control.GetEffectsStyle(), L"anim='right2left' offset='30' needtimer='200'");
    EXPECT_EQ(30, control.GetCurEffects()->iOffsetX);
    control.SetManager(nullptr, nullptr, false);
}

} // namespace
