// One window built from skin XML with the standard controls side by side in
// their states, for a person to look at (controls_gallery*.png beside the
// test program); each control's class and look are also checked, the look
// read back from the screen.
#include "ControlTestSupport.h"
#include "SkinUITestSupport.h"

#include "Core/DialogBuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

// One solid colour per state image, all different from each other and from the white background,
// so a single pixel read back tells which image a control drew. A new state needs a colour of its
// own.
const COLORREF kNormal = RGB(190, 190, 190);
const COLORREF kHot = RGB(120, 200, 120);
const COLORREF kPushed = RGB(100, 100, 230);
const COLORREF kFocused = RGB(230, 230, 100);
const COLORREF kDisabled = RGB(200, 120, 120);
const COLORREF kSelected = RGB(90, 160, 230);

// The single quotes let the result sit inside a double-quoted XML attribute. A path with a quote
// in it would end the value early.
std::wstring Quoted(const std::wstring& path) { return L"file='" + path + L"'"; }

} // namespace

// Hot and pushed both depend on the one mouse pointer, so the states are checked in two rounds:
// first hover and focus, then a held button together with the states that need no mouse.
TEST(ControlGalleryTest, EveryControlInItsStates)
{
    // Declared before the window, so it is destroyed after it and the image files outlast the
    // controls that use them.
    ScratchFolder folder("gallerytest");
    // Each button-like control gets this same full set of images, so its state alone decides which
    // colour shows.
    const std::wstring images =
        L"normalimage=\"" + Quoted(WriteSolidPng(folder, L"normal.png", kNormal)) + L"\" hotimage=\"" +
        Quoted(WriteSolidPng(folder, L"hot.png", kHot)) + L"\" pushedimage=\"" +
        Quoted(WriteSolidPng(folder, L"pushed.png", kPushed)) + L"\" focusedimage=\"" +
        Quoted(WriteSolidPng(folder, L"focused.png", kFocused)) + L"\" disabledimage=\"" +
        Quoted(WriteSolidPng(folder, L"disabled.png", kDisabled)) + L"\" selectedimage=\"" +
        Quoted(WriteSolidPng(folder, L"selected.png", kSelected)) + L"\" textcolor=\"#FF000000\"";

    // Built from skin XML: each tag makes its control through the control
    // factory, each attribute goes to the control's own vocabulary.
    const std::wstring& img = images;
    // Positions are left, top, right, bottom. The pixel checks and the parking point of the mouse
    // below depend on this layout.
    const std::wstring xml =
        L"<Window><Container bkcolor=\"#FFFFFFFF\"><Control/>"
        // Labels and a text with links.
        L"<Label float=\"true\" pos=\"10,10,90,40\" text=\"Label\" textcolor=\"#FF000000\" bkcolor=\"#FFEEEEEE\"/>"
        L"<Label float=\"true\" pos=\"100,10,180,40\" text=\"Disabled\" textcolor=\"#FF000000\" "
        L"disabledtextcolor=\"#FFAAAAAA\" enabled=\"false\"/>"
        L"<Text name=\"links\" float=\"true\" pos=\"190,10,390,40\" showhtml=\"true\" textcolor=\"#FF000000\" "
        L"text=\"Text {a one}link{/a} and {a two}link{/a}\"/>"
        // Buttons: normal, hot, pushed, focused, disabled.
        L"<Button name=\"normal\" float=\"true\" pos=\"10,60,80,100\" text=\"Normal\" " + img + L"/>"
        L"<Button name=\"hot\" float=\"true\" pos=\"88,60,158,100\" text=\"Hot\" " + img + L"/>"
        L"<Button name=\"pushed\" float=\"true\" pos=\"166,60,236,100\" text=\"Pushed\" " + img + L"/>"
        L"<Button name=\"focused\" float=\"true\" pos=\"244,60,314,100\" text=\"Focused\" " + img + L"/>"
        L"<Button name=\"disabled\" float=\"true\" pos=\"322,60,392,100\" text=\"Disabled\" enabled=\"false\" " +
        img + L"/>"
        // Options of one group, a check box on and off, a radio box.
        L"<Option name=\"optionOff\" float=\"true\" pos=\"10,120,80,160\" text=\"Option\" group=\"g\" " + img + L"/>"
        L"<Option name=\"optionOn\" float=\"true\" pos=\"88,120,158,160\" text=\"Selected\" group=\"g\" "
        L"selected=\"true\" " + img + L"/>"
        L"<CheckBox name=\"checkOn\" float=\"true\" pos=\"166,120,236,160\" text=\"Checked\" selected=\"true\" " +
        img + L"/>"
        L"<CheckBox name=\"checkOff\" float=\"true\" pos=\"244,120,314,160\" text=\"Check\" " + img + L"/>"
        L"<RadioBox name=\"radioOn\" float=\"true\" pos=\"322,120,392,160\" text=\"Radio\" group=\"r\" "
        L"selected=\"true\" " + img + L"/>"
        // A fade button at rest, and wrapped text.
        L"<FadeButton name=\"fade\" float=\"true\" pos=\"10,180,110,220\" text=\"Fade\" " + img + L"/>"
        L"<Text name=\"wrapped\" float=\"true\" pos=\"130,180,390,240\" textcolor=\"#FF000000\" multiline=\"true\" "
        L"text=\"A text control whose words wrap onto more than one line.\"/>"
        L"</Container></Window>";

    CHookedWindow window;
    window.pm.SetDefaultFont(L"DejaVu Sans", 13, false, false, false);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &window.pm);
    ASSERT_NE(nullptr, root);
    MouseMove(window.GetHWND(), 390, 290);
    // SetCursorPos takes screen coordinates, hence the window origin is added. The lowest control
    // with a position ends at y 240, so a pointer at 390,290 leaves them all unhovered.
    SetCursorPos(CTestWindow::kLeft + 390, CTestWindow::kTop + 290);
    ASSERT_TRUE(window.Open(root));
    const struct {
        const wchar_t* name;
        const wchar_t* cls;
    } made[] = {{L"links", L"TextUI"},         {L"normal", L"ButtonUI"},    {L"optionOn", L"OptionUI"},
                {L"checkOn", L"CheckBoxUI"}, {L"radioOn", L"RadioBoxUI"}, {L"fade", L"FadeButtonUI"}};
    // The assertion on the pointer stops the test before GetClass could be called on null.
    for (const auto& m : made) {
        CControlUI* c = window.pm.FindControl(m.name);
        ASSERT_NE(nullptr, c) << m.name;
        EXPECT_STREQ(m.cls, c->GetClass()) << m.name;
    }
    CControlUI* normal = window.pm.FindControl(L"normal");
    CControlUI* hot = window.pm.FindControl(L"hot");
    CControlUI* pushed = window.pm.FindControl(L"pushed");
    CControlUI* focused = window.pm.FindControl(L"focused");
    CControlUI* disabled = window.pm.FindControl(L"disabled");
    CControlUI* optionOff = window.pm.FindControl(L"optionOff");
    CControlUI* optionOn = window.pm.FindControl(L"optionOn");
    CControlUI* checkOn = window.pm.FindControl(L"checkOn");
    CControlUI* checkOff = window.pm.FindControl(L"checkOff");
    CControlUI* radioOn = window.pm.FindControl(L"radioOn");
    CControlUI* fade = window.pm.FindControl(L"fade");
    // Focus is set by a call, not by a click, so this button is never pressed and shows its
    // focused image.
    window.pm.SetFocus(focused);
    // Samples 3 pixels in from the left and bottom edges, to stay off the caption: for "normal" at
    // 10,60,80,100 that is 13,97. The comparisons are exact, so a text pixel here would fail them.
    auto body = [&](CControlUI* c) { return window.PixelAt(c->GetPos().left + 3, c->GetPos().bottom - 3); };
    // For "hot" at 88,60,158,100 this gives 123,80.
    auto centre = [&](CControlUI* c) {
        const RECT& rc = c->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    };

    // The mouse over one button (another has the focus), then held down on
    // a third.
    MouseMove(window.GetHWND(), centre(hot).x, centre(hot).y);
    // The checks read the screen, so the repaint after the mouse move has to run first.
    PumpFor(30);
    EXPECT_EQ(kHot, body(hot));
    EXPECT_EQ(kFocused, body(focused));
    // Taken before the press, because the hot image is gone afterwards.
    SaveScreenshot(window.GetHWND(), L"controls_gallery_hot.png");
    MouseDown(window.GetHWND(), centre(pushed).x, centre(pushed).y);
    PumpFor(30);
    EXPECT_EQ(kPushed, body(pushed));
    // The pointer is now on another button, so this one has fallen back from hot to normal.
    EXPECT_EQ(kNormal, body(hot));
    EXPECT_EQ(kNormal, body(normal));
    EXPECT_EQ(kDisabled, body(disabled));
    // Both options are in group "g", and only the one marked selected in the XML shows the
    // selected image.
    EXPECT_EQ(kNormal, body(optionOff));
    EXPECT_EQ(kSelected, body(optionOn));
    EXPECT_EQ(kSelected, body(checkOn));
    EXPECT_EQ(kNormal, body(checkOff));
    EXPECT_EQ(kSelected, body(radioOn));
    EXPECT_EQ(kNormal, body(fade));
    // The button is still held down here, so the picture shows its pushed look.
    SaveScreenshot(window.GetHWND(), L"controls_gallery.png");
    // Releasing outside the button: no click.
    MouseMove(window.GetHWND(), 390, 290);
    MouseUp(window.GetHWND(), 390, 290);
    // The count also covers the earlier steps: neither hovering, setting the focus nor the press
    // itself may have sent a click.
    EXPECT_EQ(0, window.CountNotify(L"click"));
}
