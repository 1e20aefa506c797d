// The button in a real window: its states and notifications under real
// mouse and keyboard input, its images and text colours by state read back
// from the screen, images that cannot be drawn, the bound tab page, and
// handlers that destroy the button or the window.
#include "ControlTestSupport.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include "Controls/ButtonUI.h"
#include "Core/TabLayoutUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
// One solid colour for each state image, all of them different, so a single pixel tells which
// image was painted. The tests compare most of these exactly, so a new state needs a colour that
// is not in use yet.
const COLORREF kNormal = RGB(128, 128, 128);
const COLORREF kHot = RGB(0, 160, 0);
const COLORREF kPushed = RGB(0, 0, 200);
const COLORREF kFocused = RGB(220, 220, 0);
const COLORREF kDisabled = RGB(128, 0, 0);
const COLORREF kFore = RGB(255, 0, 255);
const COLORREF kHotFore = RGB(0, 255, 255);

const std::vector<std::wstring> kClickTypes = {L"click", L"mouseenter", L"mouseleave", L"menu"};

std::wstring Quoted(const std::wstring& path) { return L"file='" + path + L"'"; }

class ButtonWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.pm.SetDefaultFont(L"DejaVu Sans", 14, false, false, false);
        normal = Quoted(WriteSolidPng(folder, L"normal.png", kNormal));
        hot = Quoted(WriteSolidPng(folder, L"hot.png", kHot));
        pushed = Quoted(WriteSolidPng(folder, L"pushed.png", kPushed));
        focused = Quoted(WriteSolidPng(folder, L"focused.png", kFocused));
        disabled = Quoted(WriteSolidPng(folder, L"disabled.png", kDisabled));
        // The fore images cover only the top left 10 by 10 pixels of a button. The state image
        // stays visible below them, so both can be checked in the same paint.
        fore = Quoted(WriteSolidPng(folder, L"fore.png", kFore)) + L" dest='0,0,10,10'";
        hotFore = Quoted(WriteSolidPng(folder, L"hotfore.png", kHotFore)) + L" dest='0,0,10,10'";
        // This path is never written to, so an image attribute that names it cannot load.
        missing = Quoted(folder.At(L"missing.png"));
        root = new CContainerUI;
        // An opaque white that matches no image colour: a button that paints nothing reads as
        // white and fails the comparison.
        root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
    }

    // A floating button at `pos` ("l,t,r,b") with the attributes given.
    template <class T = CButtonUI>
    T* Add(const wchar_t* name, const wchar_t* pos, const std::wstring& attributes = L"")
    {
        // The attribute list is applied last, so it can override the name, the float flag or the
        // position set before it. From then on `root` holds the button, and the tests do not
        // delete it themselves.
        T* button = new T;
        button->SetName(name);
        button->SetAttribute(L"float", L"true");
        button->SetAttribute(L"pos", pos);
        button->ApplyAttributeList(attributes.c_str());
        root->Add(button);
        return button;
    }
    std::wstring AllImages() const
    {
        // The hot fore image is left out, so this list gives the hot state no fore image of its
        // own. The test that needs one builds its own list.
        return L"normalimage=\"" + normal + L"\" hotimage=\"" + hot + L"\" pushedimage=\"" + pushed +
               L"\" focusedimage=\"" + focused + L"\" disabledimage=\"" + disabled + L"\" foreimage=\"" + fore + L"\"";
    }
    // Away from the text and the fore image.
    COLORREF Body(CControlUI* c) { return window.PixelAt(c->GetPos().left + 4, c->GetPos().bottom - 4); }
    // Three pixels in from the top left corner, inside the 10 by 10 fore image. For a button at
    // 20,20,180,80 this is (23,23), while Body() reads (24,76), well outside it.
    COLORREF ForeArea(CControlUI* c) { return window.PixelAt(c->GetPos().left + 3, c->GetPos().top + 3); }
    POINT Centre(CControlUI* c)
    {
        // The position is read again at each call, and the tests ask for it only once the window
        // is open. A button at 20,20,180,80 gives (100,50), the point that the destruction tests
        // use as plain numbers.
        const RECT& rc = c->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    void Move(CControlUI* c) { MouseMove(window.GetHWND(), Centre(c).x, Centre(c).y); }
    void Down(CControlUI* c) { MouseDown(window.GetHWND(), Centre(c).x, Centre(c).y); }
    void Up(CControlUI* c) { MouseUp(window.GetHWND(), Centre(c).x, Centre(c).y); }
    void Click(CControlUI* c) { MouseClick(window.GetHWND(), Centre(c).x, Centre(c).y); }
    // This point lies outside the buttons of these tests. The tests also call it before opening
    // the window, so that the pointer does not start on a button and make it hot at the first
    // paint.
    void MoveAway() { MouseMove(window.GetHWND(), 200, 280); }
    // Those of the buttons (the root container reports the mouse as well).
    std::vector<std::wstring> Clicks() const
    {
        std::vector<std::wstring> out;
        // An entry reads "type:name". The root container has no name, so its entries end in a
        // colon, as in "mouseenter:", and are dropped. A button under test therefore needs a name,
        // or its own notifications would vanish too. The list keeps growing until `window.notes`
        // is cleared.
        for (const auto& n : window.Notes(kClickTypes))
            if (n.back() != L':') out.push_back(n);
        return out;
    }

    // Members are destroyed in reverse order, so the window goes before the folder that holds its
    // image files.
    ScratchFolder folder{"buttontest"};
    CHookedWindow window;
    CContainerUI* root = nullptr;
    std::wstring normal, hot, pushed, focused, disabled, fore, hotFore, missing;
};

// Paints the images of its states; counts pixels of one colour in a
// rectangle of the screen.
int CountColor(HWND hWnd, const RECT& rc, COLORREF color, int tolerance = 60)
{
    // One capture serves the whole count, so all the pixels come from the same moment. The right
    // and bottom edges of the rectangle are not counted.
    const std::unique_ptr<CMemoryCanvas> shot = CaptureClient(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            // The canvas keeps red in the high byte and COLORREF keeps it in the low one, so the
            // channels are taken apart and put together again. Blue is 0x0000FF in the canvas and
            // 0xFF0000 as a COLORREF.
            const DWORD rgb = shot->Rgb(x, y);
            if (ColorNear(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF), color, tolerance)) ++n;
        }
    return n;
}

} // namespace

TEST_F(ButtonWindowTest, StatesAndNotificationsUnderTheRealMouse)
{
    // The first tab stop takes the focus at the first paint: "first".
    CButtonUI* first = Add(L"first", L"220,20,380,80", L"normalimage=\"" + normal + L"\"");
    // Added second, so that the focus goes to the other button. Otherwise the first look seen here
    // would be the focused one instead of the normal one.
    CButtonUI* a = Add(L"a", L"20,20,180,80", AllImages());
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    ASSERT_EQ(first, window.pm.GetFocus());
    EXPECT_EQ(kNormal, Body(a));
    EXPECT_EQ(kFore, ForeArea(a));

    Move(a);
    EXPECT_EQ(kHot, Body(a));
    // The mask leaves out the other state bits, and of these three only the hot one may be set.
    EXPECT_EQ(UISTATE_HOT, a->GetButtonState() & (UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED));
    Down(a);
    // The button is now hot, focused and pushed at once, and the pushed image wins.
    EXPECT_EQ(kPushed, Body(a));
    EXPECT_EQ(a, window.pm.GetFocus()) << "a press focuses the button";
    // Out and back in while the button is down.
    MoveAway();
    // The press gave the button the focus, and leaving it takes away neither the focus nor the
    // held press. The focused image is what remains once pushed and hot no longer show.
    EXPECT_EQ(kFocused, Body(a)) << "neither pushed nor hot outside";
    Move(a);
    EXPECT_EQ(kPushed, Body(a));
    Up(a);
    // The button still has the focus here, so this also shows that hot comes before focused.
    EXPECT_EQ(kHot, Body(a));
    EXPECT_EQ(0u, a->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED));
    // The exact list also proves what is not sent: pressing and releasing add no second enter or
    // leave, and the click comes once, at the release.
    EXPECT_EQ((std::vector<std::wstring>{L"mouseenter:a", L"mouseleave:a", L"mouseenter:a", L"click:a"}), Clicks());

    // Released outside: no click.
    Down(a);
    MoveAway();
    MouseUp(window.GetHWND(), 200, 280);
    EXPECT_EQ(0u, a->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED));
    // The notes have not been cleared since the first part, so the count of one is the earlier
    // click and the release outside added none.
    EXPECT_EQ(1, window.CountNotify(L"click"));
    EXPECT_EQ(kFocused, Body(a));
    EXPECT_EQ(kFore, ForeArea(a));

    // Disabled: the disabled look, no notification, no state.
    window.notes.clear();
    // The focus moves away first. Once the button is enabled again further down, it must show the
    // normal image, and with the focus it would show the focused one.
    window.pm.SetFocus(first);
    a->SetEnabled(false);
    // The state was changed from code, so messages are pumped to let the window repaint before its
    // pixels are read.
    PumpFor(30);
    EXPECT_EQ(kDisabled, Body(a));
    EXPECT_EQ(kFore, ForeArea(a));
    Click(a);
    MoveAway();
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(kDisabled, Body(a));
    // Activate() is the way to click without input. It must refuse a disabled button by itself,
    // since no mouse handling stands before it here.
    EXPECT_FALSE(a->Activate());
    EXPECT_EQ(0, window.CountNotify(L"click"));

    // Enabled again: the normal look, not the disabled one kept from before.
    a->SetEnabled(true);
    PumpFor(30);
    EXPECT_EQ(kNormal, Body(a));
    // A hidden button never clicks.
    a->SetVisible(false);
    EXPECT_FALSE(a->Activate());
    EXPECT_EQ(0, window.CountNotify(L"click"));
    SaveScreenshot(window.GetHWND(), L"button_states.png");
}

TEST_F(ButtonWindowTest, DoubleClickPressesTheButtonAgain)
{
    CButtonUI* a = Add(L"a", L"20,20,180,80", AllImages());
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    // Two quick clicks: the second press arrives as a double click.
    Click(a);
    Click(a);
    EXPECT_EQ(2, window.CountNotify(L"click", L"a"));
}

TEST_F(ButtonWindowTest, TextColourFollowsTheState)
{
    // Large letters give strokes wide enough to hold many pixels of the full text colour. The
    // button has no images, so only its text can bring in the colours that are counted.
    window.pm.SetDefaultFont(L"DejaVu Sans", 40, true, false, false);
    CButtonUI* first = Add(L"first", L"300,200,390,290");
    CButtonUI* a = Add(L"a", L"20,20,220,120",
                       L"text=\"WWW\" textcolor=\"#FF000000\" hottextcolor=\"#FFFF0000\" "
                       L"pushedtextcolor=\"#FF0000FF\" focusedtextcolor=\"#FF00C000\" "
                       L"disabledtextcolor=\"#FFFFA000\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    ASSERT_EQ(first, window.pm.GetFocus());
    const RECT area = a->GetPos();
    struct TLook {
        const char* state;
        COLORREF expected;
    };
    auto ink = [&](COLORREF c) { return CountColor(window.GetHWND(), area, c, 40); };
    auto check = [&](const TLook& look) {
        // More than 40 pixels must come close to the expected colour, and below not one may come
        // close to another state's colour. Edges blended into the white stay apart: red mixed half
        // with white is about (255,128,128), which is 128 away from the orange (255,160,0) in
        // blue.
        EXPECT_GT(ink(look.expected), 40) << look.state;
        for (COLORREF other : {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 192, 0), RGB(255, 160, 0)}) {
            if (other == look.expected) continue;
            EXPECT_EQ(0, ink(other)) << look.state;
        }
    };
    check({"normal", RGB(0, 0, 0)});
    Move(a);
    check({"hot", RGB(255, 0, 0)});
    Down(a);
    check({"pushed", RGB(0, 0, 255)});
    MoveAway();
    check({"focused", RGB(0, 192, 0)});
    // The button is released outside before it is disabled, so no press is still held when the
    // disabled colour is checked.
    MouseUp(window.GetHWND(), 200, 280);
    window.pm.SetFocus(first);
    a->SetEnabled(false);
    PumpFor(30);
    check({"disabled", RGB(255, 160, 0)});
    // Centred in the button by default.
    EXPECT_EQ(UINT(DT_CENTER | DT_VCENTER | DT_SINGLELINE), a->GetTextStyle());
}

TEST_F(ButtonWindowTest, HotBackgroundColourAndHotForeImage)
{
    CButtonUI* c = Add(L"c", L"20,20,180,80",
                       L"normalimage=\"" + normal + L"\" foreimage=\"" + fore + L"\" hotbkcolor=\"#FF00A0A0\"");
    CButtonUI* d = Add(L"d", L"220,20,380,80",
                       L"normalimage=\"" + normal + L"\" hotimage=\"" + hot + L"\" foreimage=\"" + fore +
                           L"\" hotforeimage=\"" + hotFore + L"\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    // The first tab stop takes the focus at the first paint, which would be the first of these two
    // buttons. Clearing it leaves the pointer alone to decide the looks.
    window.pm.SetFocus(nullptr);
    PumpFor(30);
    EXPECT_EQ(kFore, ForeArea(c));
    Move(c);
    // The colour fills the button, and the fore image is not drawn.
    EXPECT_EQ(RGB(0, 160, 160), Body(c));
    EXPECT_EQ(RGB(0, 160, 160), ForeArea(c));
    // Moving straight from one button to the other checks two things with one step: the first must
    // give up its hot look as the second takes its own.
    Move(d);
    EXPECT_EQ(kNormal, Body(c));
    EXPECT_EQ(kFore, ForeArea(c));
    EXPECT_EQ(kHot, Body(d));
    EXPECT_EQ(kHotFore, ForeArea(d)) << "the hot fore image replaces the fore image";
    MoveAway();
    EXPECT_EQ(kFore, ForeArea(d));
}

TEST_F(ButtonWindowTest, ImagesThatCannotBeDrawnFallBackOnTheNormalImage)
{
    // Each state image names a missing file: in that state the normal image
    // shows at once, and the missing image is dropped.
    CButtonUI* first = Add(L"first", L"300,200,390,290");
    CButtonUI* a = Add(L"a", L"20,20,180,80",
                       L"normalimage=\"" + normal + L"\" hotimage=\"" + missing + L"\" pushedimage=\"" + missing +
                           L"\" focusedimage=\"" + missing + L"\" disabledimage=\"" + missing + L"\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    ASSERT_EQ(first, window.pm.GetFocus());
    EXPECT_EQ(kNormal, Body(a));
    Move(a);
    EXPECT_EQ(kNormal, Body(a)) << "hot";
    // Read after the pixel check on purpose: the image is dropped when drawing it fails, so the
    // attribute is empty only once this state has been painted. The same order holds for the other
    // states below.
    EXPECT_STREQ(L"", a->GetAttribute(L"hotimage").text);
    Down(a);
    EXPECT_EQ(kNormal, Body(a)) << "pushed";
    EXPECT_STREQ(L"", a->GetAttribute(L"pushedimage").text);
    MoveAway();
    EXPECT_EQ(kNormal, Body(a)) << "focused";
    EXPECT_STREQ(L"", a->GetAttribute(L"focusedimage").text);
    MouseUp(window.GetHWND(), 200, 280);
    a->SetEnabled(false);
    PumpFor(30);
    EXPECT_EQ(kNormal, Body(a)) << "disabled";
    EXPECT_STREQ(L"", a->GetAttribute(L"disabledimage").text);

    // A missing normal image: the background shows.
    a->SetNormalImage(missing.c_str());
    // The value is alpha, red, green, blue. With alpha 0xFF the colour is opaque, so the pixel
    // must be exactly (0x10,0x20,0x30).
    a->SetBkColor(0xFF102030);
    PumpFor(30);
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), Body(a));
    EXPECT_TRUE(a->GetNormalImage().IsEmpty());
}

TEST_F(ButtonWindowTest, SpaceAndReturnClickWhenTheKeyboardFlagIsSet)
{
    CButtonUI* a = Add(L"a", L"20,20,180,80", AllImages());
    CButtonUI* b = Add(L"b", L"220,20,380,80", AllImages() + L" keyboard=\"false\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    ::SetFocus(window.GetHWND());
    // Two kinds of focus are needed: the window must have the system's keyboard focus to get key
    // messages, and the paint manager's focus picks the control that receives them.
    window.pm.SetFocus(a);
    PumpFor(30);
    EXPECT_EQ(kFocused, Body(a));
    KeyPress(window.GetHWND(), VK_SPACE);
    KeyPress(window.GetHWND(), VK_RETURN);
    KeyPress(window.GetHWND(), 'A');
    // Three keys were pressed and two clicks are expected: the letter must not click.
    EXPECT_EQ((std::vector<std::wstring>{L"click:a", L"click:a"}), Clicks());
    EXPECT_EQ(kFocused, Body(a)) << "a key click changes no state";

    EXPECT_EQ(UIFLAG_TABSTOP | UIFLAG_SETCURSOR, a->GetControlFlags());
    EXPECT_EQ(UIFLAG_SETCURSOR, b->GetControlFlags()) << "no tab stop without the keyboard flag";
    // The focus can be set from code on a button that is no tab stop. The space key must still do
    // nothing there, so the total stays at two.
    window.pm.SetFocus(b);
    KeyPress(window.GetHWND(), VK_SPACE);
    EXPECT_EQ(2, window.CountNotify(L"click"));
    a->SetEnabled(false);
    // Disabling takes away the cursor flag but keeps the tab stop flag.
    EXPECT_EQ(UIFLAG_TABSTOP, a->GetControlFlags());
}

TEST_F(ButtonWindowTest, ContextMenuNotifiesWhenTheMenuIsUsed)
{
    CButtonUI* a = Add(L"a", L"20,20,180,80", AllImages() + L" menu=\"true\"");
    CButtonUI* b = Add(L"b", L"220,20,380,80", AllImages());
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    RightClick(window.GetHWND(), Centre(a).x, Centre(a).y);
    RightClick(window.GetHWND(), Centre(b).x, Centre(b).y);
    // One in total and one from the first button together mean that the button without the menu
    // attribute sent none. The right clicks must not count as clicks either.
    EXPECT_EQ(1, window.CountNotify(L"menu"));
    EXPECT_EQ(1, window.CountNotify(L"menu", L"a"));
    EXPECT_EQ(0, window.CountNotify(L"click"));
}

TEST_F(ButtonWindowTest, ClickSelectsTheBoundTabPage)
{
    CTabLayoutUI* tabs = new CTabLayoutUI;
    tabs->SetName(L"tabs");
    tabs->ApplyAttributeList(L"float=\"true\" pos=\"20,150,380,290\"");
    // Pages 0, 1 and 2 are red, green and blue, so one pixel inside the tab area tells which page
    // is showing.
    for (const wchar_t* color : {L"#FFFF0000", L"#FF00FF00", L"#FF0000FF"}) {
        CControlUI* page = new CControlUI;
        page->SetAttribute(L"bkcolor", color);
        tabs->Add(page);
    }
    root->Add(tabs);
    CControlUI* notTabs = Add(L"plain", L"300,100,390,140");
    CButtonUI* toTwo = Add(L"two", L"20,20,110,80", L"bindtablayoutname=\"tabs\" bindtabindex=\"2\"");
    CButtonUI* keepsIndex = Add(L"keeps", L"120,20,210,80", L"bindtablayoutname=\"tabs\" bindtabindex=\"1\"");
    CButtonUI* nameOnly = Add(L"nameonly", L"220,20,300,80", L"bindtablayoutname=\"tabs\"");
    // The bound name exists but belongs to a button, not to a tab layout. Index 0 differs from the
    // page selected by then, so a wrong selection would be noticed.
    CButtonUI* wrongName = Add(L"wrong", L"310,20,390,80", L"bindtablayoutname=\"plain\" bindtabindex=\"0\"");
    (void)notTabs;
    keepsIndex->SetAttribute(L"bindtabindex", L"-1");
    EXPECT_EQ(1, keepsIndex->GetBindTabLayoutIndex()) << "a negative index leaves the previous one";
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    const POINT page = {200, 220};
    EXPECT_EQ(RGB(255, 0, 0), window.PixelAt(page.x, page.y));
    Click(toTwo);
    EXPECT_EQ(2, tabs->GetCurSel());
    EXPECT_EQ(RGB(0, 0, 255), window.PixelAt(page.x, page.y));
    Click(keepsIndex);
    EXPECT_EQ(RGB(0, 255, 0), window.PixelAt(page.x, page.y));
    // With a name but no index the binding keeps its default of -1, which selects nothing. This
    // click and the next must leave page 1 in place.
    Click(nameOnly);
    Click(wrongName);
    EXPECT_EQ(1, tabs->GetCurSel());
    // All four clicks are notified, including the two that change no page.
    EXPECT_EQ(4, window.CountNotify(L"click"));
}

namespace {

// A button on the quarantine heap: writes into it after its end are seen.
class CQuarantinedButton : public CButtonUI {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    // The destructor is virtual, so deleting through a base pointer also ends up here, with the
    // size of the full object. That is how a delete made inside the library is caught.
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

// A window that deletes itself after its last message, on the quarantine
// heap as well.
class CDoomedWindow : public CHookedWindow {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
    // An object of this class must come from new and must not be deleted by its creator. Nothing
    // may use it once the window has handled its last message.
    void OnFinalMessage(HWND) override { delete this; }
};

} // namespace

TEST_F(ButtonWindowTest, ClickHandlerMayDestroyTheButton)
{
    // By the mouse and by the keyboard, with a tab binding and a click
    // effect that would follow the notification.
    for (const bool keyboard : {false, true}) {
        // Emptied at the start of each round, so that the count of freed blocks below belongs to
        // this round alone.
        CQuarantineHeap::Empty();
        CHookedWindow w;
        CContainerUI* r = new CContainerUI;
        r->SetDelayedDestroy(false); // destroyed inside the handler, not later
        CQuarantinedButton* victim = new CQuarantinedButton;
        victim->SetName(L"victim");
        victim->ApplyAttributeList((L"float=\"true\" pos=\"20,20,180,80\" bindtablayoutname=\"tabs\" "
                                    L"bindtabindex=\"1\" mouseclickstyle=\"anim='left2right'\" " +
                                    AllImages())
                                       .c_str());
        r->Add(victim);
        // Removing the button deletes it at once, while its own click code is still running
        // further up the call stack. Any write it then makes to its members lands in the
        // quarantined block.
        w.hook = [&](TNotifyMsg& msg) {
            if (msg.sType == L"click") r->Remove(msg.pSender);
        };
        MoveAway();
        ASSERT_TRUE(w.Open(r));
        if (keyboard) {
            ::SetFocus(w.GetHWND());
            w.pm.SetFocus(victim);
            KeyPress(w.GetHWND(), VK_SPACE);
        } else {
            MouseClick(w.GetHWND(), 100, 50);
        }
        EXPECT_EQ(1, w.CountNotify(L"click")) << keyboard;
        EXPECT_EQ(0, r->GetCount());
        // Only the button is counted: this window lives on the stack and the container uses the
        // ordinary heap.
        EXPECT_EQ(1, CQuarantineHeap::FreedCount()) << keyboard;
        EXPECT_TRUE(CQuarantineHeap::Untouched()) << keyboard;
        // The window goes on working.
        MouseMove(w.GetHWND(), 100, 50);
        PumpFor(30);
    }
    CQuarantineHeap::Empty();
}

TEST_F(ButtonWindowTest, ClickHandlerMayDestroyTheWindow)
{
    CQuarantineHeap::Empty();
    {
        CDoomedWindow* w = new CDoomedWindow;
        CContainerUI* r = new CContainerUI;
        CQuarantinedButton* victim = new CQuarantinedButton;
        victim->SetName(L"victim");
        victim->ApplyAttributeList((L"float=\"true\" pos=\"20,20,180,80\" " + AllImages()).c_str());
        r->Add(victim);
        // Kept outside the window object, so that it can still be read after that object is gone.
        bool clicked = false;
        w->hook = [&](TNotifyMsg& msg) {
            if (msg.sType != L"click") return;
            clicked = true;
            // This must stay the last statement of the handler: the window deletes itself as a
            // result, and the handler is stored in it.
            DestroyWindow(w->GetHWND());
        };
        MoveAway();
        ASSERT_TRUE(w->Open(r));
        // The handle is copied before the click, because afterwards the window object can no
        // longer be asked for it.
        const HWND hWnd = w->GetHWND();
        MouseClick(hWnd, 100, 50);
        EXPECT_TRUE(clicked);
        EXPECT_FALSE(IsWindow(hWnd));
        EXPECT_EQ(2, CQuarantineHeap::FreedCount()) << "the window object and the button";
        EXPECT_TRUE(CQuarantineHeap::Untouched());
    }
    CQuarantineHeap::Empty();
}

TEST_F(ButtonWindowTest, EstimatedHeightIsTheFontHeightPlusEight)
{
    CButtonUI* a = Add(L"a", L"20,20,180,80");
    ASSERT_TRUE(window.Open(root));
    // A fixed height of zero leaves the height to the font. A font 17 pixels high would give 25.
    a->SetFixedHeight(0);
    a->SetFixedWidth(90);
    const int fontHeight = window.pm.GetDefaultFontInfo()->tm.tmHeight;
    ASSERT_GT(fontHeight, 8);
    EXPECT_EQ(90, a->EstimateSize(SIZE{400, 400}).cx);
    EXPECT_EQ(fontHeight + 8, a->EstimateSize(SIZE{400, 400}).cy);
    a->SetFixedHeight(30);
    // A fixed height is returned as it is, even when the space on offer is zero.
    EXPECT_EQ(30, a->EstimateSize(SIZE{0, 0}).cy);
}

TEST(ButtonTest, AttributesAndInterfaces)
{
    CButtonUI b;
    EXPECT_STREQ(L"ButtonUI", b.GetClass());
    EXPECT_EQ(&b, b.GetInterface(L"Button"));
    EXPECT_EQ(&b, b.GetInterface(L"Label"));
    EXPECT_EQ(&b, b.GetInterface(L"Control"));
    EXPECT_EQ(nullptr, b.GetInterface(L"Option"));

    // Each attribute name is paired with its getter. The value set in the loop contains the name,
    // so an attribute stored in the wrong field shows up as a different text.
    struct TImage {
        const wchar_t* name;
        const CUIString& (CButtonUI::*get)() const;
    } images[] = {
        {L"normalimage", &CButtonUI::GetNormalImage},   {L"hotimage", &CButtonUI::GetHotImage},
        {L"pushedimage", &CButtonUI::GetPushedImage},   {L"focusedimage", &CButtonUI::GetFocusedImage},
        {L"disabledimage", &CButtonUI::GetDisabledImage}, {L"foreimage", &CButtonUI::GetForeImage},
        {L"hotforeimage", &CButtonUI::GetHotForeImage},
    };
    for (const auto& image : images) {
        const std::wstring value = std::wstring(L"file='") + image.name + L".png'";
        b.SetAttribute(image.name, value.c_str());
        EXPECT_EQ(CUIString(value.c_str()), (b.*image.get)()) << image.name;
    }
    // The state images read back through the attribute reader.
    EXPECT_STREQ(L"file='focusedimage.png'", b.GetAttribute(L"focusedimage").text);
    EXPECT_STREQ(L"file='disabledimage.png'", b.GetAttribute(L"disabledimage").text);
    b.SetAttribute(L"name", L"btn");
    EXPECT_STREQ(L"btn", b.GetAttribute(L"name").text) << "other names reach the base control";
    // A null image clears the stored one.
    b.SetNormalImage(nullptr);
    EXPECT_TRUE(b.GetNormalImage().IsEmpty());

    b.SetAttribute(L"hotbkcolor", L"#FF102030");
    // The leading # may be left out. The next colour has an alpha of 0x80, which must be kept as
    // given.
    b.SetAttribute(L"hottextcolor", L"FF405060");
    b.SetAttribute(L"pushedtextcolor", L"#80708090");
    b.SetAttribute(L"focusedtextcolor", L"#FFA0B0C0");
    EXPECT_EQ(0xFF102030u, b.GetHotBkColor());
    EXPECT_EQ(0xFF405060u, b.GetHotTextColor());
    EXPECT_EQ(0x80708090u, b.GetPushedTextColor());
    EXPECT_EQ(0xFFA0B0C0u, b.GetFocusedTextColor());

    b.SetAttribute(L"calendarname", L"cal");
    b.SetAttribute(L"calendardestname", L"dateedit");
    b.SetAttribute(L"calendarstyle", L"style1");
    b.SetAttribute(L"calendarprofile", L"profile1");
    EXPECT_EQ(CUIString(L"cal"), b.GetCalendarName());
    EXPECT_EQ(CUIString(L"dateedit"), b.GetCalendarDestName());
    EXPECT_EQ(CUIString(L"style1"), b.GetCalendarStyle());
    EXPECT_EQ(CUIString(L"profile1"), b.GetCalendarProfile());
    // Null clears the calendar name, whereas a null tab layout name further down leaves the
    // previous one in place.
    b.SetCalendarName(nullptr);
    EXPECT_TRUE(b.GetCalendarName().IsEmpty());

    EXPECT_EQ(-1, b.GetBindTabLayoutIndex());
    b.SetAttribute(L"bindtabindex", L"3");
    // A negative index is ignored, so 3 remains, even though the default before any setting is -1.
    b.SetAttribute(L"bindtabindex", L"-2");
    EXPECT_EQ(3, b.GetBindTabLayoutIndex());
    b.SetAttribute(L"bindtablayoutname", L"pages");
    b.BindTabLayoutName(nullptr);
    EXPECT_EQ(CUIString(L"pages"), b.GetBindTabLayoutName());

    // Label attributes still apply.
    b.SetAttribute(L"align", L"left");
    // Aligning left takes DT_CENTER out of the default style and keeps the vertical centring and
    // the single line.
    EXPECT_EQ(UINT(DT_VCENTER | DT_SINGLELINE), b.GetTextStyle());

    // Without a paint manager a click does nothing but succeeds.
    EXPECT_TRUE(b.Activate());
    // The caller owns the new control. It comes back as a base pointer, and the class name shows
    // that a button was really made.
    CControlUI* made = CButtonUI::CreateControl();
    EXPECT_STREQ(L"ButtonUI", made->GetClass());
    delete made;
}
