// One window with the standard controls side by side in their states, for a
// person to look at (controls_gallery*.png beside the test program); each
// control's look is also read back from the screen.
#include "ControlTestSupport.h"
#include "SkinUITestSupport.h"

#include "Controls/ButtonUI.h"
#include "Controls/CheckBoxUI.h"
#include "Controls/FadeButtonUI.h"
#include "Controls/LabelUI.h"
#include "Controls/OptionUI.h"
#include "Controls/RadioBoxUI.h"
#include "Controls/TextUI.h"

#include <gtest/gtest.h>

#include <string>

using namespace SkinUI;

namespace {

const COLORREF kNormal = RGB(190, 190, 190);
const COLORREF kHot = RGB(120, 200, 120);
const COLORREF kPushed = RGB(100, 100, 230);
const COLORREF kFocused = RGB(230, 230, 100);
const COLORREF kDisabled = RGB(200, 120, 120);
const COLORREF kSelected = RGB(90, 160, 230);

std::wstring Quoted(const std::wstring& path) { return L"file='" + path + L"'"; }

} // namespace

TEST(ControlGalleryTest, EveryControlInItsStates)
{
    ScratchFolder folder("gallerytest");
    const std::wstring images =
        L"normalimage=\"" + Quoted(WriteSolidPng(folder, L"normal.png", kNormal)) + L"\" hotimage=\"" +
        Quoted(WriteSolidPng(folder, L"hot.png", kHot)) + L"\" pushedimage=\"" +
        Quoted(WriteSolidPng(folder, L"pushed.png", kPushed)) + L"\" focusedimage=\"" +
        Quoted(WriteSolidPng(folder, L"focused.png", kFocused)) + L"\" disabledimage=\"" +
        Quoted(WriteSolidPng(folder, L"disabled.png", kDisabled)) + L"\" selectedimage=\"" +
        Quoted(WriteSolidPng(folder, L"selected.png", kSelected)) + L"\" textcolor=\"#FF000000\"";

    CHookedWindow window;
    window.pm.SetDefaultFont(L"DejaVu Sans", 13, false, false, false);
    CContainerUI* root = new CContainerUI;
    root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
    root->Add(new CControlUI); // takes the first focus
    auto add = [&](CControlUI* c, const wchar_t* text, int x, int y, int w, int h, const std::wstring& attributes) {
        const std::wstring pos =
            std::to_wstring(x) + L"," + std::to_wstring(y) + L"," + std::to_wstring(x + w) + L"," + std::to_wstring(y + h);
        c->SetAttribute(L"float", L"true");
        c->SetAttribute(L"pos", pos.c_str());
        c->ApplyAttributeList(attributes.c_str());
        c->SetText(text);
        root->Add(c);
        return c;
    };
    // Labels and a text with links.
    add(new CLabelUI, L"Label", 10, 10, 80, 30, L"textcolor=\"#FF000000\" bkcolor=\"#FFEEEEEE\"");
    add(new CLabelUI, L"Disabled", 100, 10, 80, 30, L"textcolor=\"#FF000000\" disabledtextcolor=\"#FFAAAAAA\" enabled=\"false\"");
    add(new CTextUI, L"Text {a one}link{/a} and {a two}link{/a}", 190, 10, 200, 30,
        L"textcolor=\"#FF000000\" showhtml=\"true\"");
    // Buttons: normal, hot, pushed, focused, disabled.
    CControlUI* normal = add(new CButtonUI, L"Normal", 10, 60, 70, 40, images);
    CControlUI* hot = add(new CButtonUI, L"Hot", 88, 60, 70, 40, images);
    CControlUI* pushed = add(new CButtonUI, L"Pushed", 166, 60, 70, 40, images);
    CControlUI* focused = add(new CButtonUI, L"Focused", 244, 60, 70, 40, images);
    CControlUI* disabled = add(new CButtonUI, L"Disabled", 322, 60, 70, 40, images + L" enabled=\"false\"");
    // Options of one group, a check box on and off, a radio box.
    CControlUI* optionOff = add(new COptionUI, L"Option", 10, 120, 70, 40, images + L" group=\"g\"");
    CControlUI* optionOn = add(new COptionUI, L"Selected", 88, 120, 70, 40, images + L" group=\"g\" selected=\"true\"");
    CControlUI* checkOn = add(new CCheckBoxUI, L"Checked", 166, 120, 70, 40, images + L" selected=\"true\"");
    CControlUI* checkOff = add(new CCheckBoxUI, L"Check", 244, 120, 70, 40, images);
    CControlUI* radioOn = add(new CRadioBoxUI, L"Radio", 322, 120, 70, 40, images + L" group=\"r\" selected=\"true\"");
    // A fade button at rest, and wrapped text.
    CControlUI* fade = add(new CFadeButtonUI, L"Fade", 10, 180, 100, 40, images);
    add(new CTextUI, L"A text control whose words wrap onto more than one line.", 130, 180, 260, 60,
        L"textcolor=\"#FF000000\" multiline=\"true\"");

    MouseMove(window.GetHWND(), 390, 290);
    SetCursorPos(CTestWindow::kLeft + 390, CTestWindow::kTop + 290);
    ASSERT_TRUE(window.Open(root));
    window.pm.SetFocus(focused);
    auto body = [&](CControlUI* c) { return window.PixelAt(c->GetPos().left + 3, c->GetPos().bottom - 3); };
    auto centre = [&](CControlUI* c) {
        const RECT& rc = c->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    };

    // The mouse over one button (another has the focus), then held down on
    // a third.
    MouseMove(window.GetHWND(), centre(hot).x, centre(hot).y);
    PumpFor(30);
    EXPECT_EQ(kHot, body(hot));
    EXPECT_EQ(kFocused, body(focused));
    SaveScreenshot(window.GetHWND(), L"controls_gallery_hot.png");
    MouseDown(window.GetHWND(), centre(pushed).x, centre(pushed).y);
    PumpFor(30);
    EXPECT_EQ(kPushed, body(pushed));
    EXPECT_EQ(kNormal, body(hot));
    EXPECT_EQ(kNormal, body(normal));
    EXPECT_EQ(kDisabled, body(disabled));
    EXPECT_EQ(kNormal, body(optionOff));
    EXPECT_EQ(kSelected, body(optionOn));
    EXPECT_EQ(kSelected, body(checkOn));
    EXPECT_EQ(kNormal, body(checkOff));
    EXPECT_EQ(kSelected, body(radioOn));
    EXPECT_EQ(kNormal, body(fade));
    SaveScreenshot(window.GetHWND(), L"controls_gallery.png");
    // Releasing outside the button: no click.
    MouseMove(window.GetHWND(), 390, 290);
    MouseUp(window.GetHWND(), 390, 290);
    EXPECT_EQ(0, window.CountNotify(L"click"));
}
