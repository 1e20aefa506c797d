// Options, check boxes and radio boxes in a real window: groups through the
// paint manager, "selectchanged" as clicks and the program change the
// selection, the selected look read back from the screen, and handlers that
// destroy the option.
#include "ControlTestSupport.h"
#include "QuarantineHeap.h"
#include "SkinUITestSupport.h"

#include "Controls/CheckBoxUI.h"
#include "Controls/OptionUI.h"
#include "Controls/RadioBoxUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Each look has a colour of its own, so one pixel read from the screen tells which image was
// drawn.
const COLORREF kNormal = RGB(128, 128, 128);
const COLORREF kHot = RGB(0, 160, 0);
const COLORREF kSelected = RGB(0, 0, 200);
const COLORREF kSelectedHot = RGB(0, 200, 200);
const COLORREF kDisabled = RGB(128, 0, 0);
const COLORREF kFore = RGB(255, 0, 255);

// Single quotes keep the path intact inside an attribute value that is itself in double quotes.
std::wstring Quoted(const std::wstring& path) { return L"file='" + path + L"'"; }

// Tests add options to root, open the window on it, then drive it with mouse and keyboard input.
// Results are read in three ways: from the option's state, from pixels on the screen and from the
// notifications the window recorded.
class OptionWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.pm.SetDefaultFont(L"DejaVu Sans", 14, false, false, false);
        images = L"normalimage=\"" + Quoted(WriteSolidPng(folder, L"normal.png", kNormal)) + L"\" hotimage=\"" +
                 Quoted(WriteSolidPng(folder, L"hot.png", kHot)) + L"\" selectedimage=\"" +
                 Quoted(WriteSolidPng(folder, L"selected.png", kSelected)) + L"\" disabledimage=\"" +
                 Quoted(WriteSolidPng(folder, L"disabled.png", kDisabled)) + L"\"";
        selectedHot = Quoted(WriteSolidPng(folder, L"selectedhot.png", kSelectedHot));
        // The fore image covers just the top left 10 by 10 pixels, which leaves the rest of the
        // option to show its state image.
        fore = Quoted(WriteSolidPng(folder, L"fore.png", kFore)) + L" dest='0,0,10,10'";
        root = new CContainerUI;
        root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
        // Takes the first focus, so no option starts focused.
        first = new CControlUI;
        root->Add(first);
    }
    template <class T = COptionUI>
    T* Add(const wchar_t* name, int slot, const std::wstring& attributes = L"")
    {
        T* option = new T;
        option->SetName(name);
        // Slots are boxes of 80 by 60 with a gap of 10 between them: slot 1 gives "110,20,190,80".
        const std::wstring pos = std::to_wstring(20 + 90 * slot) + L",20," + std::to_wstring(100 + 90 * slot) + L",80";
        option->SetAttribute(L"float", L"true");
        option->SetAttribute(L"pos", pos.c_str());
        // The test's own attributes come after the shared images, so an entry such as
        // selectedimage="" replaces the one set before it.
        option->ApplyAttributeList((images + L" " + attributes).c_str());
        root->Add(option);
        return option;
    }
    // Near the bottom left corner, outside the fore image: for slot 0 this is the point 24,76.
    COLORREF Body(CControlUI* c) { return window.PixelAt(c->GetPos().left + 4, c->GetPos().bottom - 4); }
    // Three pixels in from the top left corner, inside the 10 by 10 fore image.
    COLORREF ForeArea(CControlUI* c) { return window.PixelAt(c->GetPos().left + 3, c->GetPos().top + 3); }
    void Click(CControlUI* c)
    {
        const RECT& rc = c->GetPos();
        MouseClick(window.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    void Hover(CControlUI* c)
    {
        const RECT& rc = c->GetPos();
        MouseMove(window.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // The options end at y 80, so this point lies clear of them and leaves none hot.
    void MoveAway() { MouseMove(window.GetHWND(), 200, 280); }
    // Keeps just these two types, in the order they arrived, so that other notifications don't
    // disturb the comparisons.
    std::vector<std::wstring> Notes() const { return window.Notes({L"click", L"selectchanged"}); }

    // Declared before the window, so it is destroyed after it, and the image folder outlasts the
    // controls that use it.
    ScratchFolder folder{"optiontest"};
    CHookedWindow window;
    CContainerUI* root = nullptr;
    CControlUI* first = nullptr;
    std::wstring images, selectedHot, fore;
};

} // namespace

TEST_F(OptionWindowTest, SelectingOneMemberOfAGroupDeselectsTheOthers)
{
    CRadioBoxUI* a = Add<CRadioBoxUI>(L"a", 0, L"group=\"g\"");
    CRadioBoxUI* b = Add<CRadioBoxUI>(L"b", 1, L"group=\"g\"");
    CRadioBoxUI* c = Add<CRadioBoxUI>(L"c", 2, L"group=\"g\"");
    COptionUI* other = Add(L"other", 3, L"group=\"h\" selected=\"true\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    ASSERT_NE(nullptr, window.pm.GetOptionGroup(L"g"));
    // The count is 3 and not 4 because the fourth option belongs to group "h".
    EXPECT_EQ(3, window.pm.GetOptionGroup(L"g")->GetSize());

    Click(b);
    // The mouse leaves before pixels are read, since an option under it may show its hot image
    // instead of the normal one.
    MoveAway();
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(kSelected, Body(b));
    EXPECT_EQ(kNormal, Body(a));
    Click(c);
    MoveAway();
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(c->IsSelected());
    EXPECT_EQ(kNormal, Body(b));
    EXPECT_EQ(kSelected, Body(c));
    // Clicked again: stays selected, nothing changed, nothing reported.
    Click(c);
    MoveAway();
    EXPECT_TRUE(c->IsSelected());
    EXPECT_EQ((std::vector<std::wstring>{L"click:b", L"selectchanged:b", L"click:c", L"selectchanged:c", L"click:c"}),
              Notes());
    // Another group is left alone.
    EXPECT_TRUE(other->IsSelected());
    EXPECT_EQ(kSelected, Body(other));
    // Masked, because the state may carry other bits beside the selected one.
    EXPECT_EQ(UISTATE_SELECTED, c->GetButtonState() & UISTATE_SELECTED);
    EXPECT_EQ(0u, b->GetButtonState() & UISTATE_SELECTED);

    // The program selects: the others go silently, the new one reports.
    window.notes.clear();
    a->Selected(true);
    // Lets the window handle its messages, so that the repaint and the notification have happened
    // before they are checked.
    PumpFor(30);
    EXPECT_FALSE(c->IsSelected());
    EXPECT_EQ(kSelected, Body(a));
    EXPECT_EQ(kNormal, Body(c));
    EXPECT_EQ((std::vector<std::wstring>{L"selectchanged:a"}), Notes());
    // Deselecting a grouped option reports nothing.
    a->Selected(false);
    PumpFor(30);
    EXPECT_EQ(kNormal, Body(a));
    // The one note is still the earlier "selectchanged:a".
    EXPECT_EQ(1u, Notes().size());
    SaveScreenshot(window.GetHWND(), L"option_group.png");
}

TEST_F(OptionWindowTest, SelectedAttributeOnAnAttachedOptionDeselectsTheGroupAtOnce)
{
    COptionUI* a = Add(L"a", 0, L"group=\"g\" selected=\"true\"");
    COptionUI* b = Add(L"b", 1, L"group=\"g\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    EXPECT_TRUE(a->IsSelected());
    // Drops whatever opening the window recorded, so the list below holds just what the attribute
    // caused.
    window.notes.clear();
    b->SetAttribute(L"selected", L"true");
    PumpFor(30);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(kNormal, Body(a));
    EXPECT_EQ(kSelected, Body(b));
    EXPECT_EQ((std::vector<std::wstring>{L"selectchanged:b"}), Notes());
}

// Without a group a second click deselects, where a grouped option would stay selected. Both
// directions report, and the click is heard before the change it causes.
TEST_F(OptionWindowTest, AnUngroupedCheckBoxTogglesAndReportsBothWays)
{
    CCheckBoxUI* box = Add<CCheckBoxUI>(L"box", 0);
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    Click(box);
    MoveAway();
    EXPECT_TRUE(box->IsSelected());
    EXPECT_EQ(kSelected, Body(box));
    Click(box);
    MoveAway();
    EXPECT_FALSE(box->IsSelected());
    EXPECT_EQ(kNormal, Body(box));
    EXPECT_EQ((std::vector<std::wstring>{L"click:box", L"selectchanged:box", L"click:box", L"selectchanged:box"}),
              Notes());
    // The keyboard toggles it too.
    window.pm.SetFocus(box);
    KeyPress(window.GetHWND(), VK_SPACE);
    EXPECT_TRUE(box->IsSelected());
    // Two changes came from the mouse and the third from the space key.
    EXPECT_EQ(3, window.CountNotify(L"selectchanged", L"box"));
}

TEST_F(OptionWindowTest, SelectedLookByState)
{
    // The only option here with an image for being selected and hot at once, which the hover below
    // looks for.
    COptionUI* hotSel = Add(L"hotsel", 0, L"selected=\"true\" selectedhotimage=\"" + selectedHot + L"\"");
    COptionUI* disabledSel = Add(L"dissel", 1, L"selected=\"true\"");
    COptionUI* disabledOff = Add(L"disoff", 2);
    // The empty selectedimage takes away the shared one, so that the background colour is what
    // marks the selection. Its value 00C0C0 is read back as RGB(0, 192, 192).
    COptionUI* colour = Add(L"colour", 3, L"selectedimage=\"\" selectedbkcolor=\"#FF00C0C0\" foreimage=\"" + fore + L"\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    disabledSel->SetEnabled(false);
    disabledOff->SetEnabled(false);
    PumpFor(30);
    // With the disabled bit masked out, the comparison demands that selected is the one bit left:
    // a hot or pushed bit would fail it.
    EXPECT_EQ(UISTATE_SELECTED, disabledSel->GetButtonState() & ~UISTATE_DISABLED);
    EXPECT_EQ(kSelected, Body(disabledSel)) << "a disabled selected option keeps the selected look";
    EXPECT_EQ(kDisabled, Body(disabledOff));

    EXPECT_EQ(kSelected, Body(hotSel));
    Hover(hotSel);
    EXPECT_EQ(kSelectedHot, Body(hotSel));
    MoveAway();
    EXPECT_EQ(kSelected, Body(hotSel));

    // The colour, and not the fore image.
    colour->Selected(true);
    PumpFor(30);
    EXPECT_EQ(RGB(0, 192, 192), Body(colour));
    EXPECT_EQ(RGB(0, 192, 192), ForeArea(colour));
    colour->Selected(false);
    PumpFor(30);
    EXPECT_EQ(kNormal, Body(colour));
    EXPECT_EQ(kFore, ForeArea(colour)) << "the option's own fore image";

    // An option never looks pushed.
    Hover(hotSel);
    // The point 60,50 is the middle of slot 0, where hotSel stands.
    MouseDown(window.GetHWND(), 60, 50);
    EXPECT_EQ(0u, hotSel->GetButtonState() & UISTATE_PUSHED);
    MouseUp(window.GetHWND(), 60, 50);
    SaveScreenshot(window.GetHWND(), L"option_looks.png");
}

TEST_F(OptionWindowTest, SelectedTextColour)
{
    // Large bold letters have strokes wide enough to leave many pixels in the full text colour,
    // not just blended edges.
    window.pm.SetDefaultFont(L"DejaVu Sans", 30, true, false, false);
    COptionUI* o = Add(L"o", 0,
                       L"normalimage=\"\" selectedimage=\"\" hotimage=\"\" disabledimage=\"\" text=\"WW\" "
                       L"textcolor=\"#FF000000\" selectedtextcolor=\"#FFFF0000\" hottextcolor=\"#FF0000FF\"");
    // Selected but without text, for the last check of this test.
    COptionUI* empty = Add(L"empty", 1, L"selected=\"true\" selectedtextcolor=\"#FFFF0000\"");
    MoveAway();
    ASSERT_TRUE(window.Open(root));
    auto count = [&](COLORREF color) {
        // A fresh capture for each call, so every count reflects what is on the screen at that
        // moment.
        const std::unique_ptr<CMemoryCanvas> shot = CaptureClient(window.GetHWND());
        int n = 0;
        const RECT& rc = o->GetPos();
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                const DWORD c = shot->Rgb(x, y);
                // The canvas keeps red in bits 16 to 23, while a COLORREF has it in the lowest
                // byte, so the parts are taken out and put together again: 0xFF0000 becomes
                // RGB(255, 0, 0). The tolerance of 40 admits slightly blended pixels.
                n += ColorNear(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF), color, 40) ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(count(RGB(0, 0, 0)), 30);
    EXPECT_EQ(0, count(RGB(255, 0, 0)));
    o->Selected(true);
    // Under the mouse the blue hot colour competes with the red selected one, and the counts below
    // show which wins.
    Hover(o);
    // Selected: the selected colour, also under the mouse.
    EXPECT_GT(count(RGB(255, 0, 0)), 30);
    EXPECT_EQ(0, count(RGB(0, 0, 255)));
    EXPECT_EQ(0, count(RGB(0, 0, 0)));
    EXPECT_EQ(0xFF000000u, o->GetTextColor()) << "the text colour itself is kept";
    EXPECT_EQ(0u, empty->GetTextColor()) << "an empty text leaves the colour as it was";
}

// A group exists in the manager for as long as it has members. The test follows its size while
// options join, change and leave groups, are destroyed, and move to a second manager.
TEST_F(OptionWindowTest, GroupsFollowTheManager)
{
    COptionUI* a = Add(L"a", 0, L"group=\"g\"");
    COptionUI* b = Add(L"b", 1);
    ASSERT_TRUE(window.Open(root));
    EXPECT_EQ(1, window.pm.GetOptionGroup(L"g")->GetSize());
    // Setting the group of an option already in the window joins it at once, without adding the
    // option again.
    b->SetGroup(L"g");
    EXPECT_EQ(2, window.pm.GetOptionGroup(L"g")->GetSize());
    // One call does both halves: the option leaves "g", back to 1, and founds "k".
    b->SetGroup(L"k");
    EXPECT_EQ(1, window.pm.GetOptionGroup(L"g")->GetSize());
    EXPECT_EQ(1, window.pm.GetOptionGroup(L"k")->GetSize());
    b->SetGroup(nullptr);
    EXPECT_EQ(nullptr, window.pm.GetOptionGroup(L"k")) << "an empty group is freed";
    EXPECT_TRUE(b->GetGroup().IsEmpty());
    // The selection does not change with the group.
    a->Selected(true);
    a->SetGroup(L"m");
    EXPECT_TRUE(a->IsSelected());
    // A destroyed option leaves its group.
    root->SetDelayedDestroy(false);
    root->Remove(a);
    EXPECT_EQ(nullptr, window.pm.GetOptionGroup(L"m"));

    // An option taken to another window's tree leaves the group of the
    // first and joins the one of the second.
    COptionUI* moving = Add(L"moving", 2, L"group=\"g\"");
    // By now a and b have both left "g", so the 1 counts this option alone, and shows that setting
    // the same manager again doesn't list it twice.
    moving->SetManager(&window.pm, root, true);
    EXPECT_EQ(1, window.pm.GetOptionGroup(L"g")->GetSize());
    // With automatic destruction off, Remove hands the option back alive, so it can be put into
    // the other tree. The setting is restored right after for the controls still in root.
    root->SetAutoDestroy(false);
    root->Remove(moving);
    root->SetAutoDestroy(true);
    CPaintManagerUI other;
    CContainerUI* otherRoot = new CContainerUI;
    other.AttachDialog(otherRoot);
    // Out of any tree it joins no group there: nothing would end it.
    moving->SetManager(&other, nullptr, true);
    EXPECT_EQ(nullptr, window.pm.GetOptionGroup(L"g"));
    EXPECT_EQ(nullptr, other.GetOptionGroup(L"g"));
    // Adding it to a tree of the second manager is what makes it join the group there.
    otherRoot->Add(moving);
    ASSERT_NE(nullptr, other.GetOptionGroup(L"g"));
    EXPECT_EQ(1, other.GetOptionGroup(L"g")->GetSize());
    otherRoot->SetDelayedDestroy(false);
    otherRoot->Remove(moving);
    EXPECT_EQ(nullptr, other.GetOptionGroup(L"g"));
}

namespace {

// Takes its memory from the quarantine heap, so the test can look at the block after the option is
// freed. This covers the object itself, not memory its members allocate separately.
class CQuarantinedOption : public COptionUI {
public:
    static void* operator new(size_t n) { return CQuarantineHeap::Allocate(n); }
    // For a class with a virtual destructor, C++ looks up operator delete in the object's real
    // class, so a delete through a base pointer ends up here too.
    static void operator delete(void* p, size_t n) { CQuarantineHeap::Free(p, n); }
};

} // namespace

// The option is destroyed by a handler that its own code called, so that code returns into an
// object that no longer exists and must not touch it. Each case has a window and tree of its own.
TEST_F(OptionWindowTest, HandlersMayDestroyTheOption)
{
    // Destroyed by the "click" handler (before the option selects itself)
    // and by the "selectchanged" handler, grouped or not.
    struct TCase {
        const wchar_t* destroyOn;
        const wchar_t* group;
    } cases[] = {{L"click", L""}, {L"click", L"g"}, {L"selectchanged", L""}, {L"selectchanged", L"g"}};
    for (const auto& c : cases) {
        // Starts each case from an empty heap, so that the count of 1 below belongs to this
        // victim.
        CQuarantineHeap::Empty();
        CHookedWindow w;
        CContainerUI* r = new CContainerUI;
        // Destruction has to happen inside the handler itself: a delayed one would wait until the
        // option's code had returned.
        r->SetDelayedDestroy(false);
        // Starts selected, so in the grouped cases selecting the victim has another member to
        // deselect.
        COptionUI* sibling = new COptionUI;
        sibling->ApplyAttributeList(L"float=\"true\" pos=\"200,20,280,80\" selected=\"true\"");
        sibling->SetGroup(c.group);
        r->Add(sibling);
        CQuarantinedOption* victim = new CQuarantinedOption;
        victim->SetName(L"victim");
        victim->ApplyAttributeList((L"float=\"true\" pos=\"20,20,180,80\" " + images).c_str());
        victim->SetGroup(c.group);
        r->Add(victim);
        w.hook = [&](TNotifyMsg& msg) {
            if (msg.sType == c.destroyOn && msg.pSender == victim) r->Remove(msg.pSender);
        };
        MoveAway();
        ASSERT_TRUE(w.Open(r));
        // The middle of the victim, which spans 20 to 180 across and 20 to 80 down.
        MouseClick(w.GetHWND(), 100, 50);
        const std::wstring label = std::wstring(c.destroyOn) + L"/" + c.group;
        // The sibling is what remains in the tree.
        EXPECT_EQ(1, r->GetCount()) << label;
        EXPECT_EQ(1, CQuarantineHeap::FreedCount()) << label;
        EXPECT_TRUE(CQuarantineHeap::Untouched()) << label;
        if (*c.group) {
            // The destroyed victim must be gone from the group as well, leaving the sibling. The
            // cases with an empty name have no group to look up.
            EXPECT_EQ(1, w.pm.GetOptionGroup(c.group)->GetSize()) << label;
        }
    }
    CQuarantineHeap::Empty();
}

// Runs on bare controls with no window or manager: which interface names each class answers to,
// and how attributes arrive in the getters.
TEST(OptionTest, InterfacesAndAttributes)
{
    COptionUI option;
    CCheckBoxUI check;
    CRadioBoxUI radio;
    EXPECT_STREQ(L"OptionUI", option.GetClass());
    EXPECT_STREQ(L"CheckBoxUI", check.GetClass());
    EXPECT_STREQ(L"RadioBoxUI", radio.GetClass());
    // The casts give the list a single element type, which a loop over a braced list needs.
    for (COptionUI* o : {&option, static_cast<COptionUI*>(&check), static_cast<COptionUI*>(&radio)}) {
        EXPECT_EQ(o, o->GetInterface(L"Option")) << o->GetClass();
        EXPECT_EQ(o, o->GetInterface(L"Button")) << o->GetClass();
        EXPECT_EQ(o, o->GetInterface(L"Label")) << o->GetClass();
    }
    EXPECT_EQ(nullptr, check.GetInterface(L"CheckBox"));
    EXPECT_EQ(&radio, radio.GetInterface(L"RadioBox"));
    EXPECT_EQ(nullptr, option.GetInterface(L"RadioBox"));

    option.SetAttribute(L"group", L"g");
    option.SetAttribute(L"selectedimage", L"file='s.png'");
    option.SetAttribute(L"selectedhotimage", L"file='sh.png'");
    option.SetAttribute(L"foreimage", L"file='f.png'");
    option.SetAttribute(L"selectedbkcolor", L"#FF112233");
    // The colour is accepted without the leading # as well as with it, as in the line before.
    option.SetAttribute(L"selectedtextcolor", L"FF445566");
    EXPECT_EQ(CUIString(L"g"), option.GetGroup());
    EXPECT_EQ(CUIString(L"file='s.png'"), option.GetSelectedImage());
    EXPECT_EQ(CUIString(L"file='sh.png'"), option.GetSelectedHotImage());
    EXPECT_EQ(CUIString(L"file='f.png'"), option.GetOptionForeImage());
    EXPECT_TRUE(option.GetForeImage().IsEmpty()) << "the button's fore image is not this attribute's";
    EXPECT_EQ(0xFF112233u, option.GetSelectedBkColor());
    EXPECT_EQ(0xFF445566u, option.GetSelectedTextColor());
    // A null pointer clears the image, just as an empty string would.
    option.SetSelectedImage(nullptr);
    EXPECT_TRUE(option.GetSelectedImage().IsEmpty());
    // Button attributes still apply.
    option.SetAttribute(L"normalimage", L"file='n.png'");
    EXPECT_EQ(CUIString(L"file='n.png'"), option.GetNormalImage());
    // Without a manager the selection changes silently.
    option.SetAttribute(L"selected", L"true");
    EXPECT_TRUE(option.IsSelected());
    // The value is compared with regard to case, so "TRUE" doesn't count as true and deselects the
    // option.
    option.SetAttribute(L"selected", L"TRUE");
    EXPECT_FALSE(option.IsSelected());
    // The three functions share one signature, so their addresses fit in one list.
    for (auto create : {&COptionUI::CreateControl, &CCheckBoxUI::CreateControl, &CRadioBoxUI::CreateControl}) {
        CControlUI* made = create();
        EXPECT_NE(nullptr, made->GetInterface(L"Option"));
        // What CreateControl returns was put into no container, so the caller has to delete it.
        delete made;
    }
}
