// The GIF label, the GIF button and the GDI+ GIF animation in a real window:
// frames played on the control's timer and read back from the screen, the
// timer armed by the delay of the shown frame (0 plays at 100 ms), held and
// stop frames, a replaced GIF, the fallbacks for GIFs that cannot play,
// hiding, the mouse notifications, and a picture of the progress, slider
// and GIF controls together.
#include "ControlTestSupport.h"
#include "ImageFixtures.h"
#include "LogLines.h"
#include "SetUpWorkFixtures.h"
#include "SkinUITestSupport.h"

#include "Controls/GifAnimUI.h"
#include "Controls/GifButtonUI.h"
#include "Controls/GifLabelUI.h"
#include "Controls/SliderUI.h"
#include "Render/GifHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kWhite = RGB(255, 255, 255);
// Fill's index picks from this table: 1 gives a red frame, 2 a blue one, 3 a green one. The
// entries equal kRed, kBlue and kGreen exactly, because the tests compare screen pixels for
// equality, without a tolerance.
const TRgba kPalette[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};

// Counts the ticks of the control's timers.
template <class Base>
class CTicking : public Base {
public:
    // Counts before the base class handles the event, and whatever the timer's id. A count that
    // stands still therefore means that no timer event reached the control.
    void DoEvent(TControlEvent& event) override
    {
        if (event.Type == UIEVT_TIMER) ++ticks;
        Base::DoEvent(event);
    }
    int ticks = 0;
};

class GifControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Parks the cursor 50 pixels to the right of the test window, so that no control starts
        // out hovered and the mouse notifications come only from the moves a test makes.
        SetCursorPos(CTestWindow::kLeft + CTestWindow::kWidth + 50, CTestWindow::kTop + 50);
        root = new CContainerUI;
        root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
        // Red for 100 ms, then blue for 200 ms.
        redBlue = WriteIn(folder, L"redblue.gif", MakeGif(4, 4, kPalette, {{Fill(1), 10, false}, {Fill(2), 20, false}}));
        // One green frame without a delay.
        green = WriteIn(folder, L"green.gif", MakeGif(4, 4, kPalette, {{Fill(3), 0, false}}));
        yellow = L"file='" + WriteSolidPng(folder, L"yellow.png", kYellow) + L"'";
    }
    // One palette index for each of the 4 x 4 = 16 pixels; the size has to change together with
    // the 4, 4 given to MakeGif.
    static std::vector<uint8_t> Fill(uint8_t index) { return std::vector<uint8_t>(16, index); }
    template <class T>
    T* Add(T* control, const wchar_t* name, const wchar_t* pos, const std::wstring& attributes = L"")
    {
        // The position uses the same client coordinates as At, with right and bottom excluded:
        // "20,20,120,80" covers x 20 to 119 and y 20 to 79. The further attributes are applied
        // after it, and the pointer comes back with its own type so that a test can reach
        // Playback() or ticks.
        control->SetName(name);
        control->SetAttribute(L"float", L"true");
        control->SetAttribute(L"pos", pos);
        control->ApplyAttributeList(attributes.c_str());
        root->Add(control);
        return control;
    }
    void Open() { ASSERT_TRUE(window.Open(root)); }
    COLORREF At(int x, int y) { return window.PixelAt(x, y); }
    // Returns at the first poll that finds exactly this colour. Success means that the colour was
    // seen once, not that it stays, so tests of a still picture pump on and read the pixel again.
    bool ShowsWithin(int x, int y, COLORREF color, DWORD ms = 10000)
    {
        return PumpUntil([&] { return At(x, y) == color; }, ms);
    }
    // Whether the control has a live timer of that id (it is gone after).
    bool HadTimer(CControlUI* control, UINT id) { return window.pm.KillTimer(control, id); }

    // Declared before the window and so destroyed after it: members go in reverse order, and the
    // folder object outlives the controls' window.
    ScratchFolder folder{"gifcontrols"};
    CHookedWindow window;
    CContainerUI* root = nullptr;
    std::wstring redBlue, green, yellow;
};

} // namespace

TEST_F(GifControlTest, TheLabelPlaysItsFramesOnItsTimer)
{
    auto* label = Add(new CGifLabelUI, L"gif", L"20,20,120,80", L"normalgif=\"" + redBlue + L"\"");
    ASSERT_NE(nullptr, label->GetGif());
    // Set before the window opens. Without looping the playback would end on blue, and the later
    // wait for red would run into its time limit.
    label->GetGif()->SetLoop(true);
    Open();
    EXPECT_EQ(kRed, At(21, 21)) << "the first frame, stretched over the label";
    EXPECT_EQ(kRed, At(119, 79));
    EXPECT_EQ(kWhite, At(121, 50));
    // GIF files give delays in hundredths of a second, so the 10 written for the red frame is 100
    // ms and the blue frame's 20 is 200 ms.
    EXPECT_EQ(100u, label->Playback().GetArmedDelay());
    ASSERT_TRUE(ShowsWithin(70, 50, kBlue));
    EXPECT_EQ(200u, label->Playback().GetArmedDelay()) << "armed again for the blue frame's delay";
    ASSERT_TRUE(ShowsWithin(70, 50, kRed)) << "looping";
    // Not looping, it stays on the last frame.
    label->GetGif()->SetLoop(false);
    ASSERT_TRUE(ShowsWithin(70, 50, kBlue));
    PumpFor(450);
    EXPECT_EQ(kBlue, At(70, 50));
}

TEST_F(GifControlTest, HeldAndStopFrames)
{
    auto* label = Add(new CTicking<CGifLabelUI>, L"gif", L"20,20,120,80", L"normalgif=\"" + redBlue + L"\"");
    label->GetGif()->SetLoop(true);
    Open();
    // A held frame stays still while the timer goes on ticking.
    label->Playback().m_nHeldFrame = 1;
    // Writing the held frame is only an assignment to a field, so the test asks for the repaint
    // that brings the blue frame to the screen.
    label->Invalidate();
    ASSERT_TRUE(ShowsWithin(70, 50, kBlue));
    const int ticks = label->ticks;
    // Keeps the first colour that is not blue: once it differs, the pixel is no longer read. A
    // change that came and went between two ticks would still be reported after the wait.
    COLORREF shown = kBlue;
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (shown == kBlue) shown = At(70, 50);
            return label->ticks >= ticks + 2;
        },
        10000))
        << "the timer stopped";
    EXPECT_EQ(kBlue, shown) << "the held frame changed";

    // Reaching the stop frame holds it.
    label->Playback().m_nHeldFrame = -1;
    label->Playback().m_nStopFrame = 0;
    // The stop frame works once. When playback gets to frame 0, that number moves into
    // m_nHeldFrame and m_nStopFrame goes back to -1, the value that stands for no frame in both
    // fields.
    ASSERT_TRUE(PumpUntil([&] { return label->Playback().m_nHeldFrame == 0; }));
    EXPECT_EQ(-1, label->Playback().m_nStopFrame);
    ASSERT_TRUE(ShowsWithin(70, 50, kRed));
    // Had the loop gone on, it would now be on blue: from the start of red it shows red until 100
    // ms, blue until 300, red until 400 and blue until 600.
    PumpFor(500);
    EXPECT_EQ(kRed, At(70, 50));
}

TEST_F(GifControlTest, ANewGifReplacesTheFirstAndAZeroDelayPlaysAt100Ms)
{
    auto* label = Add(new CGifLabelUI, L"gif", L"20,20,120,80", L"normalgif=\"" + redBlue + L"\"");
    Open();
    ASSERT_EQ(100u, label->Playback().GetArmedDelay());
    label->SetAttribute(L"normalgif", green.c_str());
    // A delay of 0 means that no timer is armed. It has to be read before messages are pumped,
    // since the green GIF has its own timer by the time its frame is seen on the screen.
    EXPECT_EQ(0u, label->Playback().GetArmedDelay()) << "the old timer is gone with the old GIF";
    ASSERT_TRUE(ShowsWithin(70, 50, kGreen));
    EXPECT_EQ(100u, label->Playback().GetArmedDelay());
    EXPECT_TRUE(HadTimer(label, CGifPlayback::kTimerId));
    // A null name changes nothing.
    label->SetNormalGifFile(nullptr);
    EXPECT_NE(nullptr, label->GetGif());
}

TEST_F(GifControlTest, GifsThatCannotPlayShowTheFallbackAndArmNoTimer)
{
    // Three ways to fail: a file that is not there, one that has the GIF signature but no valid
    // content after it, and a valid PNG under a .gif name.
    const std::wstring notGif = WriteIn(folder, L"notgif.gif", "GIF89a but not really");
    const std::wstring pngBytes = WriteIn(folder, L"png.gif", MakePng(1, 1, {TRgba{0, 0, 0, 255}}));
    const std::wstring cases[] = {folder.At(L"missing.gif"), notGif, pngBytes};
    CGifLabelUI* labels[3];
    CGifButtonUI* buttons[3];
    for (int i = 0; i < 3; ++i) {
        const std::wstring gif = L"normalgif=\"" + cases[i] + L"\"";
        // Column i runs from 20 + 100i to 100 + 100i, so its middle is 60 + 100i, the x read
        // below: 60, 160 and 260. Labels fill y 20 to 80 and buttons y 120 to 180, hence the rows
        // 50 and 150.
        const std::wstring x = std::to_wstring(20 + 100 * i), r = std::to_wstring(100 + 100 * i);
        labels[i] = Add(new CGifLabelUI, L"label", (x + L",20," + r + L",80").c_str(),
                        gif + L" bkimage=\"" + yellow + L"\"");
        buttons[i] = Add(new CGifButtonUI, L"button", (x + L",120," + r + L",180").c_str(),
                         gif + L" normalimage=\"" + yellow + L"\"");
    }
    Open();
    PumpFor(300);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kYellow, At(60 + 100 * i, 50)) << i;
        EXPECT_EQ(kYellow, At(60 + 100 * i, 150)) << i;
        // Showing a control again is what rearms the timer of a playing GIF, so this path too must
        // leave a GIF without frames unarmed.
        labels[i]->SetVisible(false);
        labels[i]->SetVisible(true);
        EXPECT_EQ(0u, labels[i]->Playback().GetArmedDelay()) << i;
        EXPECT_FALSE(HadTimer(labels[i], CGifPlayback::kTimerId)) << i;
        EXPECT_FALSE(HadTimer(buttons[i], CGifPlayback::kTimerId)) << i;
    }
}

// Label and button alike, whether the frames' delays differ or not: hidden,
// the control's timer stops; shown again, it ticks and the frames change on
// the screen again.
TEST_F(GifControlTest, HidingStopsTheTimerAndShowingRearmsIt)
{
    // Both frames last 100 ms, so the delay to arm stays the same from frame to frame, while
    // redBlue switches between 100 and 200 ms.
    const std::wstring sameDelay =
        WriteIn(folder, L"sameDelay.gif", MakeGif(4, 4, kPalette, {{Fill(1), 10, false}, {Fill(2), 10, false}}));
    auto* label = Add(new CTicking<CGifLabelUI>, L"label", L"20,20,120,80", L"normalgif=\"" + redBlue + L"\"");
    auto* sameLabel =
        Add(new CTicking<CGifLabelUI>, L"sameLabel", L"140,20,240,80", L"normalgif=\"" + sameDelay + L"\"");
    auto* button = Add(new CTicking<CGifButtonUI>, L"button", L"20,100,120,160", L"normalgif=\"" + redBlue + L"\"");
    auto* sameButton =
        Add(new CTicking<CGifButtonUI>, L"sameButton", L"140,100,240,160", L"normalgif=\"" + sameDelay + L"\"");
    // The label and button variants of CTicking are unrelated classes, each with its own ticks
    // member, so the table points at the counters instead of reaching them through CControlUI.
    struct {
        CControlUI* control;
        int* ticks;
        CGifHandler* gif;
        POINT middle;
    } cases[] = {
        {label, &label->ticks, label->GetGif(), {70, 50}},
        {sameLabel, &sameLabel->ticks, sameLabel->GetGif(), {190, 50}},
        {button, &button->ticks, button->GetGif(), {70, 130}},
        {sameButton, &sameButton->ticks, sameButton->GetGif(), {190, 130}},
    };
    for (auto& c : cases) c.gif->SetLoop(true);
    Open();
    for (auto& c : cases) {
        const std::wstring name = c.control->GetName().GetData();
        // The timer has to be seen running first; otherwise a count that stands still while the
        // control is hidden would prove nothing.
        ASSERT_TRUE(PumpUntil([&] { return *c.ticks > 0; })) << name;
        c.control->SetVisible(false);
        // Read after hiding and before any pumping. The 350 ms that follow are longer than the
        // longest delay, 200 ms, so a timer still alive would raise the count.
        const int ticks = *c.ticks;
        PumpFor(350);
        EXPECT_EQ(ticks, *c.ticks) << name;
        EXPECT_EQ(kWhite, At(c.middle.x, c.middle.y)) << name;
        c.control->SetVisible(true);
        // Ticks alone do not show that anything is painted, so red, blue and red again are then
        // waited for on the screen, which takes a full round of the loop.
        EXPECT_TRUE(PumpUntil([&] { return *c.ticks >= ticks + 3; })) << name << " ticks again";
        EXPECT_TRUE(ShowsWithin(c.middle.x, c.middle.y, kRed)) << name;
        EXPECT_TRUE(ShowsWithin(c.middle.x, c.middle.y, kBlue)) << name;
        EXPECT_TRUE(ShowsWithin(c.middle.x, c.middle.y, kRed)) << name;
    }
}

TEST_F(GifControlTest, ControlsPlayingOneGifEachShowTheirOwnFrame)
{
    // One decode of the GIF for the window; each control steps through it
    // on its own timer, from its own frame.
    auto* held = Add(new CGifLabelUI, L"held", L"20,20,120,80", L"normalgif=\"" + redBlue + L"\"");
    auto* playing = Add(new CTicking<CGifLabelUI>, L"playing", L"140,20,240,80", L"normalgif=\"" + redBlue + L"\"");
    auto* button = Add(new CGifButtonUI, L"button", L"260,20,360,80", L"normalgif=\"" + redBlue + L"\"");
    // Frame 1 is the blue one, counting from 0. It is held from before the window opens, while the
    // other two controls start at red.
    held->Playback().m_nHeldFrame = 1;
    playing->GetGif()->SetLoop(true);
    Open();
    ASSERT_TRUE(ShowsWithin(70, 50, kBlue));
    // The playing label changes frames while the held one stays.
    ASSERT_TRUE(ShowsWithin(190, 50, kBlue));
    // Red after blue means that the playing label has gone round its loop, and the held label is
    // read only after that.
    ASSERT_TRUE(ShowsWithin(190, 50, kRed));
    EXPECT_EQ(kBlue, At(70, 50));
    // Stopped where it is, one control's cursor leaves the others playing.
    playing->GetGif()->SetStopped(true);
    ASSERT_TRUE(ShowsWithin(310, 50, kBlue)) << "the button, not looping, on its last frame";
    // A stopped GIF keeps its control's timer going: two more ticks must arrive, and after them
    // the other two controls must still show their own frames.
    const int ticks = playing->ticks;
    ASSERT_TRUE(PumpUntil([&] { return playing->ticks >= ticks + 2; }));
    EXPECT_EQ(kBlue, At(70, 50));
    EXPECT_EQ(kBlue, At(310, 50));
    // Each control has a handler object of its own, which is why SetLoop and SetStopped on one
    // leave the others as they were.
    EXPECT_NE(button->GetGif(), playing->GetGif());
}

TEST_F(GifControlTest, InterfacesOfTheThreeControls)
{
    CGifLabelUI label;
    CGifButtonUI button;
    CGifAnimUI anim;
    // The names do not follow a common pattern: the GIF label does not answer to "Label" nor the
    // GIF button to "Button", while the animation does answer to "Label".
    const struct {
        CControlUI* control;
        const wchar_t* name;
        bool self;
    } cases[] = {
        {&label, L"GifLabel", true}, {&label, L"Control", true},    {&label, L"Label", false},
        {&button, L"GifButton", true}, {&button, L"Control", true}, {&button, L"Button", false},
        {&anim, L"GifAnim", true},   {&anim, L"Label", true},       {&anim, L"Control", true},
        {&anim, L"Button", false},
    };
    // The expected value is the control's address as a CControlUI, so a pointer to some other part
    // of the object would fail although it is not null.
    for (const auto& c : cases)
        EXPECT_EQ(c.self ? static_cast<void*>(c.control) : nullptr, c.control->GetInterface(c.name))
            << std::string(c.name, c.name + wcslen(c.name));
}

TEST_F(GifControlTest, MouseNotificationsAndClicks)
{
    Add(new CGifLabelUI, L"label", L"20,20,120,80", L"normalgif=\"" + redBlue + L"\"");
    auto* button = Add(new CGifButtonUI, L"button", L"200,20,300,80",
                       L"normalimage=\"" + yellow + L"\" hotimage=\"file='" +
                           WriteSolidPng(folder, L"blue.png", kBlue) + L"'\"");
    Open();
    EXPECT_EQ(kYellow, At(250, 50));
    MouseMove(window.GetHWND(), 70, 50);
    MouseMove(window.GetHWND(), 250, 50);
    EXPECT_TRUE(ShowsWithin(250, 70, kBlue)) << "the hot image without a GIF";
    MouseClick(window.GetHWND(), 250, 50);
    MouseMove(window.GetHWND(), 350, 250);
    // Those of the two controls (the root container sends its own), once
    // the input has all been handled.
    const std::vector<std::wstring> expected = {L"mouseenter:label", L"mouseleave:label", L"mouseenter:button",
                                                L"click:button", L"mouseleave:button"};
    std::vector<std::wstring> notes;
    // The list is rebuilt at each poll from the notes recorded so far. A note ends with its
    // sender's name, so one from the unnamed root ends in a colon and is left out. The wait's own
    // result is not used: after a timeout the comparison below prints what did arrive.
    PumpUntil([&] {
        notes.clear();
        for (const std::wstring& n : window.Notes({L"mouseenter", L"mouseleave", L"click"}))
            if (n.back() != L':') notes.push_back(n);
        return notes == expected;
    }, 10000);
    EXPECT_EQ(expected, notes);
    // With a GIF the button shows its frames.
    button->SetNormalGifFile(green.c_str());
    EXPECT_TRUE(ShowsWithin(250, 50, kGreen));
}

TEST_F(GifControlTest, TheAnimationDrawsOnlyItsFramesAtTheirNaturalSize)
{
    // Frame 1 without a delay (100 ms), frame 2 for 100 ms.
    WriteIn(folder, L"anim.gif", MakeGif(4, 4, kPalette, {{Fill(1), 0, false}, {Fill(2), 10, false}}));
    // The animation's file name is relative and is looked up in the resource path. That path is
    // static, shared by all windows of the process, so the old one is kept and put back at the
    // end.
    const CUIString savedPath = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(folder.Path().wstring().c_str());
    auto* anim = Add(new CGifAnimUI, L"anim", L"20,20,120,80",
                     L"bkimage=\"anim.gif\" bkcolor=\"#FF000000\" bordersize=\"2\" bordercolor=\"#FF000000\" "
                     L"text=\"text\"");
    auto* missing = Add(new CGifAnimUI, L"missing", L"200,20,300,80", L"bkimage=\"none.gif\" bkcolor=\"#FF000000\"");
    Open();
    // This point is well inside the control but outside the 4 x 4 frame at its top left corner,
    // which covers 20 to 23 both ways. A black background would show here.
    EXPECT_EQ(kWhite, At(70, 50)) << "no background, border or text";
    EXPECT_EQ(kWhite, At(119, 79)) << "no border";
    EXPECT_EQ(kWhite, At(250, 50));
    EXPECT_EQ(2u, anim->GetFrameCount());
    EXPECT_TRUE(ShowsWithin(21, 21, kBlue)) << "the frames follow each other";
    EXPECT_TRUE(ShowsWithin(21, 21, kRed));
    // Two pixels past the frame's edge at 23, and within the control, where a stretched frame
    // would have coloured it.
    EXPECT_EQ(kWhite, At(25, 25)) << "4 x 4 pixels, not stretched";
    EXPECT_EQ(0u, missing->GetFrameCount());
    EXPECT_FALSE(HadTimer(missing, CGifAnimUI::kTimerId));
    EXPECT_TRUE(HadTimer(anim, CGifAnimUI::kTimerId));
    // The checks in this test body are EXPECTs, which let it run on after a failure, so the path
    // is put back then as well.
    CPaintManagerUI::SetResourcePath(savedPath);
}

TEST_F(GifControlTest, TheAnimationsFileIsScreenedBeforeGdiplusGetsIt)
{
    // A PNG header announcing 8192 x 8192 pixels (GDI+ would hold 256 MiB
    // for them), and a GIF of 30 million clear codes (for GDI+'s decoder
    // as much work as for ours).
    WriteIn(folder, L"huge.png", MakePngHeader(8192, 8192));
    WriteIn(folder, L"clear.gif", ImageOfSetUps(TSetUp::ClearCode, 30000000));
    WriteIn(folder, L"anim.gif", MakeGif(4, 4, kPalette, {{Fill(1), 0, false}, {Fill(2), 10, false}}));
    const CUIString savedPath = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(folder.Path().wstring().c_str());
    // Created before the controls, so that a refusal logged as early as the loading of their
    // attributes is caught too.
    LogWatch log;
    auto* huge = Add(new CGifAnimUI, L"huge", L"20,20,120,80", L"bkimage=\"huge.png\"");
    auto* clear = Add(new CGifAnimUI, L"clear", L"200,20,300,80", L"bkimage=\"clear.gif\"");
    auto* anim = Add(new CGifAnimUI, L"anim", L"20,100,120,160", L"bkimage=\"anim.gif\"");
    Open();
    EXPECT_TRUE(PumpUntil([&] { return anim->GetFrameCount() == 2; })) << "what passes the screen plays";
    // Waits until the two refusals add up to two lines. The checks below then make sure that it is
    // one for each file, and with the right reason.
    EXPECT_TRUE(PumpUntil([&] { return log.With("huge.png refused").size() + log.With("clear.gif refused").size() == 2; }))
        << testing::PrintToString(log.Lines());
    // At 4 bytes a pixel, 8192 x 8192 comes to 268,435,456 bytes, the 256 MiB named above. The
    // refusal quotes the size from the header, the only part of the picture this file is written
    // with.
    EXPECT_EQ(1u, log.With("Image huge.png refused: its header announces 8192 x 8192 pixels").size());
    EXPECT_EQ(1u, log.With("Image clear.gif refused: its frames' codes and pixels (").size());
    // Refused files leave their controls as a missing file does: no frames, no timer and nothing
    // drawn.
    for (CGifAnimUI* refused : {huge, clear}) {
        EXPECT_EQ(0u, refused->GetFrameCount());
        EXPECT_FALSE(HadTimer(refused, CGifAnimUI::kTimerId));
    }
    EXPECT_EQ(kWhite, At(21, 21));
    EXPECT_EQ(kWhite, At(201, 21));
    CPaintManagerUI::SetResourcePath(savedPath);
}

TEST_F(GifControlTest, PictureOfTheProgressSliderAndGifControls)
{
    const std::wstring ramp = L"file='" + WriteSolidPng(folder, L"fore.png", RGB(0, 160, 80)) + L"'";
    const std::wstring rail = L"file='" + WriteSolidPng(folder, L"rail.png", RGB(200, 200, 200)) + L"'";
    const std::wstring thumb = L"file='" + WriteSolidPng(folder, L"thumb.png", RGB(40, 40, 160)) + L"'";
    Add(new CProgressUI, L"p1", L"20,20,220,36", L"value=\"30\" bkimage=\"" + rail + L"\" foreimage=\"" + ramp + L"\"");
    Add(new CProgressUI, L"p2", L"20,44,220,60",
        L"value=\"75\" text=\"75%\" bkimage=\"" + rail + L"\" foreimage=\"" + ramp + L"\"");
    Add(new CProgressUI, L"p3", L"240,20,256,120",
        L"hor=\"false\" value=\"40\" bkimage=\"" + rail + L"\" foreimage=\"" + ramp + L"\"");
    Add(new CSliderUI, L"s1", L"20,80,220,100",
        L"value=\"60\" thumbsize=\"12,18\" bkimage=\"" + rail + L"\" foreimage=\"" + ramp + L"\" thumbimage=\"" +
            thumb + L"\"");
    auto* gif = Add(new CGifLabelUI, L"g1", L"20,140,120,200", L"normalgif=\"" + redBlue + L"\"");
    Add(new CGifButtonUI, L"g2", L"140,140,240,200", L"normalgif=\"" + green + L"\"");
    Add(new CGifLabelUI, L"g3", L"260,140,360,200", L"normalgif=\"none.gif\" bkimage=\"" + yellow + L"\"");
    // Held on blue so that the pixel check and the picture do not depend on when they are taken.
    gif->Playback().m_nHeldFrame = 1;
    Open();
    // Only gives the window time to paint; the result is checked further down with the other
    // pixels.
    ShowsWithin(70, 170, kBlue);  // the held frame
    // The bar starts at 20 and is 200 wide, so 30 % fills 60 pixels, up to x 80: 70 is filled and
    // 90 still shows the rail.
    EXPECT_EQ(RGB(0, 160, 80), At(70, 28)) << "30 % of 200 filled";
    EXPECT_EQ(RGB(200, 200, 200), At(90, 28));
    // The upright bar spans y 20 to 120 and fills from below: 40 % of 100 pixels reaches up to y
    // 80, so 110 is filled and 30 is not.
    EXPECT_EQ(RGB(0, 160, 80), At(248, 110)) << "40 % from the bottom";
    EXPECT_EQ(RGB(200, 200, 200), At(248, 30));
    // The thumb is 12 wide and can travel 200 - 12 = 188 pixels. At 60 that is 112 in whole
    // numbers, and 6 more reach the thumb's middle: 20 + 112 + 6 = 138.
    EXPECT_EQ(RGB(40, 40, 160), At(20 + 188 * 60 / 100 + 6, 90)) << "the slider's thumb";
    EXPECT_EQ(kBlue, At(70, 170));
    EXPECT_EQ(kGreen, At(190, 170));
    // The file none.gif does not exist, so this label shows its yellow background image instead.
    EXPECT_EQ(kYellow, At(310, 170));
    SaveScreenshot(window.GetHWND(), L"progress_slider_gif.png");
}
