// Action groups on controls of a real window: a notification or an event
// starts the group, and its properties step from their start to their end
// values on the animation timers. The timers run on an injected clock, so
// every value is checked at fixed points of time.
#include "Core/ActionGroup.h"
#include "Core/HorizontalLayoutUI.h"
#include "ImageFixtures.h"
#include "ManualTimerClock.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Eight digits with leading zeros keep a clear alpha byte visible: 0x00FFFFFF becomes "00FFFFFF".
std::wstring Hex(DWORD v)
{
    wchar_t text[16];
    swprintf(text, 16, L"%08X", static_cast<unsigned>(v));
    return text;
}

// Joins the values as skin attributes write them, with commas and no blanks, so results compare
// directly with literals such as "2,2,98,18".
std::wstring Numbers(std::initializer_list<long> values)
{
    std::wstring text;
    for (long v : values) text += (text.empty() ? L"" : L",") + std::to_wstring(v);
    return text;
}

std::wstring WidthOf(CControlUI* c) { return std::to_wstring(c->GetFixedWidth()); }
std::wstring HeightOf(CControlUI* c) { return std::to_wstring(c->GetFixedHeight()); }
std::wstring BkColorOf(CControlUI* c) { return Hex(c->GetBkColor()); }
std::wstring PosOf(CControlUI* c)
{
    const RECT& r = c->GetPos();
    return Numbers({r.left, r.top, r.right, r.bottom});
}
std::wstring RoundOf(CControlUI* c) { return Numbers({c->GetBorderRound().cx, c->GetBorderRound().cy}); }
std::wstring BkImageOf(CControlUI* c) { return c->GetBkImage().GetData(); }

// A test registers a group, fills it with properties, adds a box, binds the group with SetAction,
// and then sends the notification and moves the clock by hand. The properties must be in place
// before SetAction, because a group without any is not registered on the control.
class ActionAnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Parks the real cursor away from the place of a floating box, so that no hover starts
        // before a test moves the mouse itself.
        SetCursorPos(CTestWindow::kLeft + 380, CTestWindow::kTop + 290);
        // A background image that cannot be drawn is dropped by the
        // painting, so the image cases need one that can.
        image = folder.At(L"a.png");
        ASSERT_TRUE(WriteBytes(image, MakePng(2, 2, std::vector<TRgba>(4, TRgba{0, 0, 255, 255}))));
        root = new CHorizontalLayoutUI;
        // The dark blue that the pixel checks expect, as RGB(0, 0, 128), wherever the box is not.
        root->SetAttribute(L"bkcolor", L"#FF000080");
        ASSERT_TRUE(wnd.Open(root));
        MouseMove(wnd.GetHWND(), 380, 290);
        // Drops what opening the window and moving the mouse produced, so CountNotify sees the
        // test's own notifications only.
        wnd.notes.clear();
    }
    void TearDown() override
    {
        wnd.Close();
        PumpFor(10);
    }

    // A floating control at 100,100-150,130 with the given attributes. A
    // size is animated on a control of the layout (float="false"): a
    // floating control takes its size from its position.
    CControlUI* AddBox(const wchar_t* name, const wchar_t* attributes = L"")
    {
        // The defaults go in first and the caller's list second, so a caller can override them, as
        // float="false" does. The default bkcolor and the 50 by 30 size are what tests see before
        // a first step.
        CControlUI* box = new CControlUI;
        box->SetName(name);
        box->ApplyAttributeList(L"float=\"true\" pos=\"100,100,150,130\" bkcolor=\"#FFFF0000\"");
        box->ApplyAttributeList(attributes);
        root->Add(box);
        PumpFor(0);
        return box;
    }
    tagTActionGroup* NotifyGroup(const wchar_t* name, const wchar_t* msg, int interval, int timer, bool reverse = false)
    {
        EXPECT_TRUE(wnd.pm.AddActionNotify(name, msg, interval, timer, reverse, false, false));
        return wnd.pm.GetActionGroup(name);
    }
    void Property(tagTActionGroup* group, const wchar_t* name, const wchar_t* type, const wchar_t* start,
                  const wchar_t* end, int interval, int timer, bool reverse = false)
    {
        // A fatal assertion leaves this helper only; the calling test goes on without the
        // property.
        ASSERT_TRUE(group);
        EXPECT_TRUE(wnd.pm.AddProperty(group, name, type, start, end, interval, timer, reverse, false, false));
    }
    // Sent straight through the manager, without mouse input, so a group's start is finished when
    // this returns.
    void Click(CControlUI* c) { wnd.pm.SendNotify(c, L"click"); }
    // The value after each of `ticks` periods of `period` ms.
    std::vector<std::wstring> Run(CControlUI* c, const std::function<std::wstring(CControlUI*)>& read, int ticks,
                                  unsigned period = 10)
    {
        // Reads after moving the clock, so the first entry is the value after one period and not
        // the one at the start.
        std::vector<std::wstring> seen;
        for (int i = 0; i < ticks; ++i) {
            clock.Advance(period);
            seen.push_back(read(c));
        }
        return seen;
    }

    // The text with "a.png" standing for the image file written above.
    std::wstring WithImage(const wchar_t* text) const
    {
        std::wstring s = text;
        // The inserted path itself ends in "a.png". The search therefore resumes behind the whole
        // path; resuming at the same place would find the inserted name again and loop forever.
        for (size_t at = s.find(L"a.png"); at != std::wstring::npos; at = s.find(L"a.png", at + image.size()))
            s.replace(at, 5, image);
        return s;
    }

    ScratchFolder folder{"actionanim"};
    std::wstring image;
    // Members are destroyed in reverse order, so the clock outlives the window declared after it.
    CManualTimerClock clock;
    CTestWindow wnd;
    CContainerUI* root = nullptr;
};

typedef std::vector<std::wstring> Values;

TEST_F(ActionAnimationTest, PropertiesStepToTheirEndValues)
{
    struct Case {
        const wchar_t* type;
        const wchar_t* name;
        const wchar_t* start;
        const wchar_t* end;
        // The period and the total length in ms; their quotient is the number of steps, so 10 and
        // 100 give ten.
        int interval, timer;
        const wchar_t* attributes;
        // Turns the animated value into text, which lets one table compare numbers, colours,
        // rectangles and image descriptions alike.
        std::function<std::wstring(CControlUI*)> read;
        // A step is the distance divided by the number of steps, cut to a whole number, and the
        // last step sets the end value itself. For a byte going from 0 to 255 in four steps that
        // is 63: 3F, 7E, BD, then FF rather than FC. A side going from 0 to 10 takes 2, 4, 6, then
        // 10. The word none stands for the control's own value: height 20 to 40 in four steps
        // gives 25, 30, 35, 40.
        Values want;
    } cases[] = {
        {L"int", L"width", L"10", L"110", 10, 100, L"float=\"false\"", WidthOf,
         {L"20", L"30", L"40", L"50", L"60", L"70", L"80", L"90", L"100", L"110"}},
        {L"int", L"height", L"none", L"40", 10, 40, L"float=\"false\" height=\"20\"", HeightOf, {L"25", L"30", L"35", L"40"}},
        {L"int", L"width", L"50", L"none", 10, 40, L"float=\"false\" width=\"10\"", WidthOf, {L"40", L"30", L"20", L"10"}},
        // Every byte moves toward its own end.
        {L"color", L"bkcolor", L"#FF000000", L"#00FFFFFF", 10, 40, L"", BkColorOf,
         {L"C03F3F3F", L"817E7E7E", L"42BDBDBD", L"00FFFFFF"}},
        // Every side moves toward its own end.
        {L"rect", L"pos", L"0,0,100,20", L"10,10,90,10", 10, 40, L"", PosOf,
         {L"2,2,98,18", L"4,4,96,16", L"6,6,94,14", L"10,10,90,10"}},
        {L"point", L"borderround", L"0,0", L"8,4", 10, 40, L"", RoundOf, {L"2,1", L"4,2", L"6,3", L"8,4"}},
        {L"image.fade", L"bkimage", L"255", L"55", 10, 40, L"bkimage=\"file='a.png' fade='255'\"", BkImageOf,
         {L"file='a.png' fade='205'", L"file='a.png' fade='155'", L"file='a.png' fade='105'",
          L"file='a.png' fade='55'"}},
        {L"image.source", L"bkimage", L"0,0,40,40", L"10,10,50,50", 10, 20,
         L"bkimage=\"file='a.png' source='0,0,40,40' corner='1,1,1,1'\"", BkImageOf,
         {L"file='a.png' source='5,5,45,45' corner='1,1,1,1'", L"file='a.png' source='10,10,50,50' corner='1,1,1,1'"}},
        {L"image.dest", L"bkimage", L"none", L"0,0,20,20", 10, 20, L"bkimage=\"file='a.png' dest='10,10,30,30'\"",
         BkImageOf, {L"file='a.png' dest='5,5,25,25'", L"file='a.png' dest='0,0,20,20'"}},
        {L"image.corner", L"bkimage", L"2,2,2,2", L"6,6,6,6", 10, 20, L"bkimage=\"corner='2,2,2,2' file='a.png'\"",
         BkImageOf, {L"corner='4,4,4,4' file='a.png'", L"corner='6,6,6,6' file='a.png'"}},
        {L"image.mask", L"bkimage", L"#FF000000", L"#FF0000FF", 10, 20, L"bkimage=\"file='a.png' mask='#FF000000'\"",
         BkImageOf, {L"file='a.png' mask='#FF00007F'", L"file='a.png' mask='#FF0000FF'"}},
        // Image properties animate the background image only.
        {L"image.fade", L"foreimage", L"255", L"55", 10, 20, L"bkimage=\"file='a.png' fade='255'\"", BkImageOf,
         {L"file='a.png' fade='255'", L"file='a.png' fade='255'"}},
        // A description without the key stays as it is.
        {L"image.fade", L"bkimage", L"255", L"55", 10, 20, L"bkimage=\"a.png\"", BkImageOf, {L"a.png", L"a.png"}},
        // Reversing: up to the end, back to the start, and up again.
        {L"int", L"width", L"10", L"50", 10, 40, L"float=\"false\"", WidthOf,
         {L"20", L"30", L"40", L"50", L"40", L"30", L"20", L"10", L"20"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name of its own for each case, because the groups of earlier cases stay registered
        // with the manager.
        const std::wstring group = L"g" + std::to_wstring(++n);
        SCOPED_TRACE(testing::Message() << "case " << n);
        // Only the last row runs reversed; n already counts from 1 here. A row added to the table
        // must go before it.
        const bool reverse = n == static_cast<int>(sizeof(cases) / sizeof(cases[0]));
        tagTActionGroup* g = NotifyGroup(group.c_str(), L"click", c.interval, c.timer, reverse);
        Property(g, c.name, c.type, c.start, c.end, c.interval, c.timer, reverse);
        CControlUI* box = AddBox(group.c_str(), WithImage(c.attributes).c_str());
        // With nullptr the control looks the group up in its own manager, so the box has to be in
        // the window's tree by now.
        box->SetAction(group.c_str(), nullptr);
        Click(box);
        Values want;
        for (const std::wstring& w : c.want) want.push_back(WithImage(w.c_str()));
        EXPECT_EQ(want, Run(box, c.read, static_cast<int>(want.size())));
        // The reversing run is on its way up again after its nine ticks, so its timer is still
        // going and is stopped only by removing the box below.
        if (!reverse) {
            // A finished run stops its timer and leaves the end value.
            clock.Advance(100);
            PumpFor(0);
            EXPECT_EQ(0, clock.Running());
            EXPECT_EQ(want.back(), c.read(box));
        }
        root->Remove(box);
        // Lets pending messages run first, so that the count below is taken after the removal has
        // been fully handled.
        PumpFor(0);
        EXPECT_EQ(0, clock.Running());
    }
}

TEST_F(ActionAnimationTest, TimingsWithoutWholeStepsTakeOneStepToTheEnd)
{
    // No interval: the one step is taken when the group starts.
    tagTActionGroup* g = NotifyGroup(L"now", L"click", 0, 0);
    Property(g, L"width", L"int", L"10", L"110", 0, 0);
    CControlUI* box = AddBox(L"box", L"float=\"false\"");
    box->SetAction(L"now", nullptr);
    Click(box);
    // Read without moving the clock: the step was taken inside Click.
    EXPECT_EQ(110, box->GetFixedWidth());
    EXPECT_EQ(0, clock.Running());

    // A total below the interval is one interval long: one step.
    g = NotifyGroup(L"short", L"dblclick", 50, 30);
    Property(g, L"height", L"int", L"10", L"60", 50, 30);
    box->SetAction(L"short", nullptr);
    wnd.pm.SendNotify(box, L"dblclick");
    clock.Advance(49);
    // Still the 30 of the default pos, 100 to 130. The start value 10 is not shown before the
    // first step, which comes at 50 ms and not at 30.
    EXPECT_EQ(30, box->GetFixedHeight());
    clock.Advance(1);
    EXPECT_EQ(60, box->GetFixedHeight());
    clock.Advance(100);
    EXPECT_EQ(0, clock.Running());
}

TEST_F(ActionAnimationTest, NotifyGroupsStartOnTheirNotificationAndLetItThrough)
{
    tagTActionGroup* g = NotifyGroup(L"grow", L"click", 10, 40);
    Property(g, L"width", L"int", L"10", L"50", 10, 40);
    CControlUI* box = AddBox(L"box", L"float=\"false\"");
    box->SetAction(L"grow", nullptr);

    // Not the notification the group is bound to, so nothing starts.
    wnd.pm.SendNotify(box, L"timer");
    EXPECT_EQ(0, clock.Running());
    Click(box);
    EXPECT_EQ(Values({L"20", L"30"}), Run(box, WidthOf, 2));
    // A second click while the group runs changes nothing.
    Click(box);
    // A restart would have given 20 and 30 again.
    EXPECT_EQ(Values({L"40", L"50"}), Run(box, WidthOf, 2));
    clock.Advance(50);
    // Once it has ended, a click runs it again from its start.
    Click(box);
    // 20 is one step from the start value 10, although the control stood at 50 when the click
    // came.
    EXPECT_EQ(Values({L"20"}), Run(box, WidthOf, 1));

    // Every notification still reached the window.
    EXPECT_EQ(3, wnd.CountNotify(L"click", L"box"));
    EXPECT_EQ(1, wnd.CountNotify(L"timer", L"box"));
}

// A delegate of the control's own that takes the notifications.
struct TConsumer {
    int seen = 0;
    // Counts the call and returns true from the first one on, which marks the notification as
    // taken.
    bool Take(TNotifyMsg*, int) { return ++seen > 0; }
};

TEST_F(ActionAnimationTest, AConsumingDelegateStillTakesTheNotification)
{
    tagTActionGroup* g = NotifyGroup(L"grow", L"click", 10, 20);
    Property(g, L"width", L"int", L"10", L"30", 10, 20);
    CControlUI* box = AddBox(L"box", L"float=\"false\"");
    box->SetAction(L"grow", nullptr);
    TConsumer consumer;
    // Added to the same OnNotify list in which SetAction registered the group. Taking the click
    // keeps it from the window, yet the group must still run.
    box->OnNotify.Add(CDelegate<TConsumer, TConsumer, int>(&consumer, &TConsumer::Take, L"click", 0));
    Click(box);
    EXPECT_EQ(1, consumer.seen);
    EXPECT_EQ(0, wnd.CountNotify(L"click", L"box"));
    EXPECT_EQ(Values({L"20", L"30"}), Run(box, WidthOf, 2));
}

TEST_F(ActionAnimationTest, EventGroupsStartOnTheirEventFromTheRealMouse)
{
    EXPECT_TRUE(wnd.pm.AddActionEvent(L"hover", UIEVT_MOUSEENTER, 10, 30, false, false, false));
    Property(wnd.pm.GetActionGroup(L"hover"), L"bkcolor", L"color", L"#FF000000", L"#FF00FF00", 10, 30);
    CControlUI* box = AddBox(L"box");
    box->SetAction(L"hover", nullptr);
    // The box ends at y 130, so this point lies just below it.
    MouseMove(wnd.GetHWND(), 140, 140); // outside the box
    EXPECT_EQ(0, clock.Running());
    MouseMove(wnd.GetHWND(), 120, 110);
    // Green covers 255 in three steps of 85, which is 0x55.
    EXPECT_EQ(Values({L"FF005500", L"FF00AA00", L"FF00FF00"}), Run(box, BkColorOf, 3));
    // The clock changes only the property; the window needs its messages to paint the new colour
    // before the pixel is read.
    PumpFor(20);
    EXPECT_EQ(RGB(0, 255, 0), wnd.PixelAt(120, 110));
}

TEST_F(ActionAnimationTest, SeveralGroupsOnOneControl)
{
    tagTActionGroup* wide = NotifyGroup(L"wide", L"click", 10, 40);
    Property(wide, L"width", L"int", L"10", L"50", 10, 40);
    tagTActionGroup* tall = NotifyGroup(L"tall", L"dblclick", 10, 20);
    Property(tall, L"height", L"int", L"10", L"30", 10, 20);
    CControlUI* box = AddBox(L"box", L"float=\"false\"");
    // The doubled and the trailing separator leave empty names, which must not keep the second
    // group from being found.
    box->SetAction(L"wide||tall|", nullptr);

    Click(box);
    EXPECT_EQ(Values({L"20"}), Run(box, WidthOf, 1));
    // The second group stops the first one.
    wnd.pm.SendNotify(box, L"dblclick");
    EXPECT_EQ(Values({L"20", L"30"}), Run(box, HeightOf, 2));
    // A stopped group leaves the value it had reached, neither its start nor its end.
    EXPECT_EQ(20, box->GetFixedWidth());
    EXPECT_EQ(0, clock.Running());
}

TEST_F(ActionAnimationTest, PropertiesWithATimingOfTheirOwnGetTheirOwnTimer)
{
    tagTActionGroup* g = NotifyGroup(L"mix", L"click", 10, 40);
    Property(g, L"width", L"int", L"10", L"50", 10, 40);
    // The period of 20 differs from the group's 10, so this property cannot share the group's
    // timer; the width, with equal timing, does.
    Property(g, L"bkcolor", L"color", L"#FF000000", L"#FF0000FF", 20, 40);
    CControlUI* box = AddBox(L"box", L"float=\"false\"");
    box->SetAction(L"mix", nullptr);
    Click(box);
    EXPECT_EQ(2, clock.Running());
    clock.Advance(10);
    EXPECT_EQ(20, box->GetFixedWidth());
    EXPECT_EQ(Hex(0xFFFF0000), BkColorOf(box)); // not stepped yet
    clock.Advance(10);
    EXPECT_EQ(30, box->GetFixedWidth());
    EXPECT_EQ(Hex(0xFF00007F), BkColorOf(box));
    // One advance delivers all ticks due in it: two for the width, 40 and 50, and one for the
    // colour.
    clock.Advance(20);
    EXPECT_EQ(50, box->GetFixedWidth());
    EXPECT_EQ(Hex(0xFF0000FF), BkColorOf(box));
}

TEST_F(ActionAnimationTest, ControlsSharingAGroupRunFromTheirOwnValues)
{
    tagTActionGroup* g = NotifyGroup(L"fill", L"click", 10, 40);
    // The missing start is read from the control when its own run begins, so one shared group
    // gives different steps: 20 to 100 moves by 20, and 60 to 100 by 10.
    Property(g, L"width", L"int", L"none", L"100", 10, 40);
    CControlUI* narrow = AddBox(L"narrow", L"float=\"false\" width=\"20\"");
    CControlUI* wide = AddBox(L"wide", L"float=\"false\" width=\"60\"");
    narrow->SetAction(L"fill", nullptr);
    wide->SetAction(L"fill", nullptr);
    Click(narrow);
    // Puts the narrow box one step ahead, at 40, so the two runs overlap without being in step.
    clock.Advance(10);
    Click(wide);
    Values n, w;
    for (int i = 0; i < 4; ++i) {
        clock.Advance(10);
        n.push_back(WidthOf(narrow));
        w.push_back(WidthOf(wide));
    }
    // The narrow box is at its end one tick earlier and has to stay there while the other still
    // moves.
    EXPECT_EQ(Values({L"60", L"80", L"100", L"100"}), n);
    EXPECT_EQ(Values({L"70", L"80", L"90", L"100"}), w);
}

TEST_F(ActionAnimationTest, PositionAndColourShowInTheWindow)
{
    tagTActionGroup* g = NotifyGroup(L"slide", L"click", 10, 40);
    Property(g, L"pos", L"rect", L"100,100,150,130", L"200,100,250,130", 10, 40);
    Property(g, L"bkcolor", L"color", L"#FFFF0000", L"#FF0000FF", 10, 40);
    CControlUI* box = AddBox(L"box");
    box->SetAction(L"slide", nullptr);
    Click(box);
    // Two of four steps: the left side has moved 2 * 25 to 150, and red has dropped by 2 * 63 to
    // 0x81 while blue has risen to 0x7E.
    clock.Advance(20);
    PumpFor(20);
    // Half way: at 150..200, half red and half blue.
    EXPECT_EQ(RGB(0, 0, 128), wnd.PixelAt(140, 115));
    EXPECT_EQ(RGB(0x81, 0, 0x7E), wnd.PixelAt(160, 115));
    clock.Advance(20);
    PumpFor(20);
    // The box now covers 200 to 250, so its halfway place must show the background again.
    EXPECT_EQ(RGB(0, 0, 128), wnd.PixelAt(160, 115));
    EXPECT_EQ(RGB(0, 0, 255), wnd.PixelAt(210, 115));
}

TEST_F(ActionAnimationTest, ADestroyedControlTakesItsRunningTimersWithIt)
{
    tagTActionGroup* g = NotifyGroup(L"grow", L"click", 10, 100);
    Property(g, L"width", L"int", L"10", L"110", 10, 100);
    Property(g, L"bkcolor", L"color", L"#FF000000", L"#FF0000FF", 20, 100);
    CControlUI* box = AddBox(L"box", L"float=\"false\"");
    box->SetAction(L"grow", nullptr);
    Click(box);
    // Stops at 20 of 100 ms, so both timers are in the middle of their runs when the control goes.
    clock.Advance(20);
    EXPECT_EQ(2, clock.Running());
    root->Remove(box);
    PumpFor(0);
    EXPECT_EQ(0, clock.Running());
    // Moves past the end of both runs, where a timer left behind would tick for a control that is
    // gone.
    clock.Advance(200);
}

TEST_F(ActionAnimationTest, GroupsThatCannotRunAreSkipped)
{
    NotifyGroup(L"empty", L"click", 10, 40); // no properties
    CControlUI* box = AddBox(L"box");
    // An unknown name and a group without properties are both passed over, and neither leaves an
    // entry in OnNotify.
    box->SetAction(L"missing|empty", nullptr);
    Click(box);
    EXPECT_EQ(0, clock.Running());
    EXPECT_TRUE(box->OnNotify.IsEmpty());
    // Without a manager (own or given) nothing is registered.
    CControlUI loose;
    tagTActionGroup* g = NotifyGroup(L"grow", L"click", 10, 40);
    Property(g, L"width", L"int", L"10", L"50", 10, 40);
    // This control was not added to a window, so it has no manager in which to look the name up.
    loose.SetAction(L"grow", nullptr);
    EXPECT_TRUE(loose.OnNotify.IsEmpty());
    // The manager given here stands in for the control's own, and the same name is now found.
    loose.SetAction(L"grow", &wnd.pm);
    EXPECT_FALSE(loose.OnNotify.IsEmpty());
}

} // namespace
