// The scroll bar on its own (no window): where its parts lie, its range and
// position, its attributes, and what presses, drags and repeat ticks do.
#include "Controls/ScrollBarUI.h"
#include "Core/ContainerUI.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// Copies the text of every message type it hears into a std::wstring, so a test can compare the
// list after the messages themselves are gone.
struct TRecorder : INotifyUI {
    void Notify(TNotifyMsg& msg) override { types.push_back(msg.sType.GetData()); }
    std::vector<std::wstring> types;
};

// Starts from a zeroed event, so whatever a test doesn't set reaches the bar as zero and not as
// leftover stack contents.
TControlEvent Event(int type, int x = 0, int y = 0, WPARAM wParam = 0)
{
    TControlEvent e = {};
    e.Type = type;
    e.ptMouse.x = x;
    e.ptMouse.y = y;
    e.wParam = wParam;
    return e;
}

// Hands the event straight to DoEvent, with no window or message queue between, so the bar's new
// state can be checked on the next line.
void Send(CControlUI& control, int type, int x = 0, int y = 0, WPARAM wParam = 0)
{
    TControlEvent e = Event(type, x, y, wParam);
    control.DoEvent(e);
}

// Stands in for the repeat timer by sending its id in wParam. No time passes, so a test decides
// exactly how many ticks a held button or a drag gets.
void Tick(CScrollBarUI& bar) { Send(bar, UIEVT_TIMER, 0, 0, CScrollBarUI::kRepeatTimerId); }

// Gives left, top, right, bottom as text, since RECT has no == of its own and a failed check then
// prints both rectangles readably.
std::string Str(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

TEST(ScrollBar, PartsAreLaidOutAlongTheBar)
{
    // The thumb's offset in the track is its travel x value / range, rounded down. In "middle" the
    // travel is 184 - 125 = 59 and 59 x 50 / 100 gives 29, so the thumb starts at 16 + 29 = 45.
    // Hiding button 1 lengthens the track to 200 and the thumb to 216 x 200 / 316 = 136. A hidden
    // button keeps an empty rectangle at its own end of the bar.
    const struct {
        const char* what;
        bool horizontal;
        RECT pos;
        bool show1, show2;
        int range, value;
        const char* button1;
        const char* button2;
        const char* thumb;
    } cases[] = {
        // Track 216 - 2 x 16 = 184; thumb max(16, 216 x 184 / 316) = 125.
        {"top", false, {0, 0, 16, 216}, true, true, 100, 0, "0,0,16,16", "0,200,16,216", "0,16,16,141"},
        {"middle", false, {0, 0, 16, 216}, true, true, 100, 50, "0,0,16,16", "0,200,16,216", "0,45,16,170"},
        {"bottom", false, {0, 0, 16, 216}, true, true, 100, 100, "0,0,16,16", "0,200,16,216", "0,75,16,200"},
        {"range 0 fills the track", false, {0, 0, 16, 216}, true, true, 0, 0, "0,0,16,16", "0,200,16,216",
         "0,16,16,200"},
        {"no room: the buttons share", false, {0, 0, 16, 20}, true, true, 100, 0, "0,0,16,10", "0,10,16,20",
         "0,0,0,0"},
        {"button 1 hidden", false, {0, 0, 16, 216}, false, true, 100, 0, "0,0,0,0", "0,200,16,216", "0,0,16,136"},
        {"both hidden", false, {10, 20, 26, 120}, false, false, 100, 100, "10,20,10,20", "10,120,10,120",
         "10,70,26,120"},
        {"horizontal", true, {0, 0, 216, 16}, true, true, 100, 0, "0,0,16,16", "200,0,216,16", "16,0,141,16"},
        {"horizontal end", true, {0, 0, 216, 16}, true, true, 100, 100, "0,0,16,16", "200,0,216,16",
         "75,0,200,16"},
    };
    for (const auto& c : cases) {
        // A new bar for each case, so no range, position or hidden button carries over from the
        // one before.
        CScrollBarUI bar;
        bar.SetHorizontal(c.horizontal);
        bar.SetShowButton1(c.show1);
        bar.SetShowButton2(c.show2);
        bar.SetScrollRange(c.range);
        bar.SetScrollPos(c.value);
        bar.SetPos(c.pos);
        EXPECT_EQ(c.button1, Str(bar.GetButton1Rect())) << c.what;
        EXPECT_EQ(c.button2, Str(bar.GetButton2Rect())) << c.what;
        EXPECT_EQ(c.thumb, Str(bar.GetThumbRect())) << c.what;
    }
}

TEST(ScrollBar, RangeAndPositionStayInBounds)
{
    CScrollBarUI bar;
    EXPECT_EQ(100, bar.GetScrollRange());
    EXPECT_EQ(0, bar.GetScrollPos());
    EXPECT_EQ(8, bar.GetLineSize());
    EXPECT_EQ(16, bar.GetFixedWidth());
    EXPECT_EQ(0, bar.GetFixedHeight());
    // Shrinking the range pulls the position down with it: 50 doesn't fit in 0..30 and becomes 30.
    bar.SetScrollPos(50);
    bar.SetScrollRange(30);
    EXPECT_EQ(30, bar.GetScrollPos());
    // A negative range is taken as 0, which leaves 0 as the one possible position, so the 30 from
    // above is lost too.
    bar.SetAttribute(L"range", L"-5");
    EXPECT_EQ(0, bar.GetScrollRange());
    EXPECT_EQ(0, bar.GetScrollPos());
    bar.SetScrollRange(40);
    bar.SetScrollPos(-3);
    EXPECT_EQ(0, bar.GetScrollPos());
    bar.SetScrollPos(41);
    EXPECT_EQ(40, bar.GetScrollPos());

    // The thickness moves across when the bar turns, unless a size is set.
    bar.SetHorizontal(true);
    EXPECT_EQ(0, bar.GetFixedWidth());
    EXPECT_EQ(16, bar.GetFixedHeight());
    bar.SetHorizontal(false);
    EXPECT_EQ(16, bar.GetFixedWidth());
    // Two sizes that differ from each other and from the default 16, so a turn that swapped or
    // overwrote them would show in the checks below.
    bar.SetFixedWidth(10);
    bar.SetFixedHeight(12);
    bar.SetHorizontal(true);
    EXPECT_EQ(10, bar.GetFixedWidth());
    EXPECT_EQ(12, bar.GetFixedHeight());
}

TEST(ScrollBar, Attributes)
{
    CScrollBarUI bar;
    const struct {
        const wchar_t* name;
        CScrollBarUI::Part part;
        CScrollBarUI::ImageState state;
    } images[] = {
        {L"button1normalimage", CScrollBarUI::PART_BUTTON1, CScrollBarUI::IMAGE_NORMAL},
        {L"button1disabledimage", CScrollBarUI::PART_BUTTON1, CScrollBarUI::IMAGE_DISABLED},
        {L"button2hotimage", CScrollBarUI::PART_BUTTON2, CScrollBarUI::IMAGE_HOT},
        {L"thumbpushedimage", CScrollBarUI::PART_THUMB, CScrollBarUI::IMAGE_PUSHED},
        {L"railnormalimage", CScrollBarUI::PART_RAIL, CScrollBarUI::IMAGE_NORMAL},
        {L"bkdisabledimage", CScrollBarUI::PART_BK, CScrollBarUI::IMAGE_DISABLED},
    };
    for (const auto& i : images) {
        // The value contains the attribute's own name, so an image stored under the wrong part or
        // state can't pass for the right one.
        const std::wstring value = std::wstring(L"file='") + i.name + L".png'";
        bar.SetAttribute(i.name, value.c_str());
        EXPECT_EQ(value, bar.GetImage(i.part, i.state).GetData());
    }
    // The thumb's pushed image was set above but not its normal one: setting one state leaves the
    // others empty.
    EXPECT_TRUE(bar.GetImage(CScrollBarUI::PART_THUMB, CScrollBarUI::IMAGE_NORMAL).IsEmpty());

    bar.ApplyAttributeList(L"hor=\"true\" linesize=\"12\" range=\"300\" value=\"40\" showbutton1=\"false\"");
    EXPECT_TRUE(bar.IsHorizontal());
    EXPECT_EQ(12, bar.GetLineSize());
    EXPECT_EQ(300, bar.GetScrollRange());
    EXPECT_EQ(40, bar.GetScrollPos());
    EXPECT_FALSE(bar.IsShowButton1());
    EXPECT_TRUE(bar.IsShowButton2());
    // "yes" doesn't count as true, so it turns the bar, horizontal since the list above, back to
    // vertical.
    bar.ApplyAttributeList(L"hor=\"yes\" showbutton2=\"false\" name=\"bar\"");
    EXPECT_FALSE(bar.IsHorizontal());
    EXPECT_FALSE(bar.IsShowButton2());
    EXPECT_EQ(std::wstring(L"bar"), bar.GetName().GetData());  // the control's own names still work
    EXPECT_EQ(std::wstring(L"ScrollBarUI"), bar.GetClass());
    // Both names return the bar's own address. A name for something the bar is not gives null, so
    // a caller can use the result as a type test.
    EXPECT_EQ(&bar, bar.GetInterface(L"ScrollBar"));
    EXPECT_EQ(&bar, bar.GetInterface(L"Control"));
    EXPECT_EQ(nullptr, bar.GetInterface(L"Container"));
}

// A bar 16 x 216 with both buttons: its thumb is 125 long and travels 59.
void Standard(CScrollBarUI& bar)
{
    // Range and position keep their defaults of 100 and 0, so the thumb starts at 16..141 and
    // button 2 covers 200..216. The pointer positions in the tests below rely on these numbers.
    bar.SetPos(RECT{0, 0, 16, 216});
}

TEST(ScrollBar, PressesScrollByLinesAndPages)
{
    CScrollBarUI bar;
    Standard(bar);
    Send(bar, UIEVT_BUTTONDOWN, 8, 205);  // button 2
    EXPECT_EQ(8, bar.GetScrollPos());
    EXPECT_TRUE(bar.GetButton2State() & UISTATE_PUSHED);
    Send(bar, UIEVT_BUTTONUP, 8, 205);
    EXPECT_FALSE(bar.GetButton2State() & UISTATE_PUSHED);
    // One line back from 8 is exactly 0.
    Send(bar, UIEVT_BUTTONDOWN, 8, 5);  // button 1
    EXPECT_EQ(0, bar.GetScrollPos());
    Send(bar, UIEVT_BUTTONUP, 8, 5);
    // A double click acts as a press here, so fast clicking loses no step. The page of 216 is more
    // than the whole range, and the position stops at 100.
    Send(bar, UIEVT_DBLCLICK, 8, 190);  // the track below the thumb: a page (the bar's height)
    EXPECT_EQ(100, bar.GetScrollPos());
    Send(bar, UIEVT_BUTTONUP, 8, 190);
    // At position 100 the thumb covers 75..200, so 50 lies between button 1 and the thumb. The
    // page back stops at 0.
    Send(bar, UIEVT_BUTTONDOWN, 8, 50);  // above the thumb, which now sits at the end
    EXPECT_EQ(0, bar.GetScrollPos());
    Send(bar, UIEVT_BUTTONUP, 8, 50);

    // Held: once at the press, nothing for five ticks, then every tick.
    Send(bar, UIEVT_BUTTONDOWN, 8, 205);
    std::vector<int> positions;
    for (int i = 0; i < 8; ++i) {
        Tick(bar);
        positions.push_back(bar.GetScrollPos());
    }
    // The first 8 comes from the press itself and stands through ticks 1 to 5; ticks 6, 7 and 8
    // add a line of 8 each. The 32 left at the end is what the checks below start from.
    EXPECT_EQ((std::vector<int>{8, 8, 8, 8, 8, 16, 24, 32}), positions);
    Send(bar, UIEVT_BUTTONUP, 8, 205);
    Tick(bar);  // released: a stray tick does nothing
    EXPECT_EQ(32, bar.GetScrollPos());

    // A disabled bar ignores presses and clears its states.
    bar.SetEnabled(false);
    // Had this press been taken, the position would be 40.
    Send(bar, UIEVT_BUTTONDOWN, 8, 205);
    EXPECT_EQ(32, bar.GetScrollPos());
    EXPECT_EQ(0u, bar.GetButton2State());
}

TEST(ScrollBar, ThumbDragMovesWithThePointerOnEachTick)
{
    CScrollBarUI bar;
    Standard(bar);
    // Pressing the thumb grabs it without scrolling. The pointer's later positions count from this
    // point, y = 20.
    Send(bar, UIEVT_BUTTONDOWN, 8, 20);  // on the thumb (16..141)
    EXPECT_EQ(UISTATE_CAPTURED | UISTATE_PUSHED, bar.GetThumbState() & (UISTATE_CAPTURED | UISTATE_PUSHED));
    EXPECT_EQ(0, bar.GetScrollPos());
    Send(bar, UIEVT_MOUSEMOVE, 8, 50);  // 30 of 59 pixels of travel
    // The offset is in units of the range, not pixels: 30 x 100 / 59 = 50, rounded down.
    EXPECT_EQ(50, bar.GetDragOffset());
    EXPECT_EQ(0, bar.GetScrollPos());  // applied by the timer, not by the move
    Tick(bar);
    EXPECT_EQ(50, bar.GetScrollPos());
    Send(bar, UIEVT_MOUSEMOVE, 8, 500);  // far past the end
    Tick(bar);
    EXPECT_EQ(100, bar.GetScrollPos());
    Send(bar, UIEVT_MOUSEMOVE, 8, -500);
    Tick(bar);
    EXPECT_EQ(0, bar.GetScrollPos());
    // The release comes from outside the bar and must still end the drag, clearing the captured
    // and pushed states and the offset.
    Send(bar, UIEVT_BUTTONUP, 8, -500);
    EXPECT_EQ(0u, bar.GetThumbState() & (UISTATE_CAPTURED | UISTATE_PUSHED));
    EXPECT_EQ(0, bar.GetDragOffset());
}

TEST(ScrollBar, ThumbDragWithAHiddenButtonOrNoTravelNeverDividesByNothing)
{
    // In the first two cases the computed thumb is too short and the minimum of 16 applies: 50 x
    // 34 / 150 = 11 and 40 x 40 / 140 = 11. The pixels of travel must be worked out from that
    // final length, as 9 x 100 / 18 = 50 and 12 x 100 / 24 = 50. With range 0 the travel is 0 and
    // can't be a divisor.
    const struct {
        const char* what;
        RECT pos;
        bool show1, show2;
        int range;
        int move;
        int expected;
    } cases[] = {
        // Track 34, thumb 16: 18 pixels of travel; 9 of them are half the range.
        {"button 2 hidden", {0, 0, 16, 50}, true, false, 100, 9, 50},
        // Track 40, thumb 16: 24 pixels of travel (both buttons' widths are not taken off).
        {"both buttons hidden", {0, 0, 16, 40}, false, false, 100, 12, 50},
        // Range 0: the thumb fills the track and cannot travel.
        {"range 0", {0, 0, 16, 216}, true, true, 0, 30, 0},
    };
    for (const auto& c : cases) {
        CScrollBarUI bar;
        bar.SetShowButton1(c.show1);
        bar.SetShowButton2(c.show2);
        bar.SetScrollRange(c.range);
        bar.SetPos(c.pos);
        // Read after SetPos, as the thumb's place depends on the buttons, the range and the bar's
        // rectangle together.
        const RECT thumb = bar.GetThumbRect();
        // An empty thumb couldn't be grabbed, and the press below would then test something else.
        ASSERT_LT(thumb.top, thumb.bottom) << c.what;
        Send(bar, UIEVT_BUTTONDOWN, 8, thumb.top + 1);
        ASSERT_TRUE(bar.GetThumbState() & UISTATE_CAPTURED) << c.what;
        Send(bar, UIEVT_MOUSEMOVE, 8, thumb.top + 1 + c.move);
        Tick(bar);
        EXPECT_EQ(c.expected, bar.GetScrollPos()) << c.what;
        Send(bar, UIEVT_BUTTONUP, 8, 0);
    }
}

TEST(ScrollBar, HotTrackingOfTheParts)
{
    CScrollBarUI bar;
    Standard(bar);
    // The pointer enters over the thumb, yet both buttons become hot as well: entering the bar
    // anywhere lights them.
    Send(bar, UIEVT_MOUSEENTER, 8, 100);
    EXPECT_TRUE(bar.GetButton1State() & UISTATE_HOT);
    EXPECT_TRUE(bar.GetButton2State() & UISTATE_HOT);
    EXPECT_TRUE(bar.GetThumbState() & UISTATE_HOT);
    Send(bar, UIEVT_MOUSEMOVE, 8, 180);  // off the thumb
    EXPECT_FALSE(bar.GetThumbState() & UISTATE_HOT);
    Send(bar, UIEVT_MOUSEMOVE, 8, 30);
    EXPECT_TRUE(bar.GetThumbState() & UISTATE_HOT);
    Send(bar, UIEVT_MOUSELEAVE, 8, 300);
    // The three states are combined, so a bit left behind in any one of them fails the check.
    EXPECT_EQ(0u, bar.GetButton1State() | bar.GetButton2State() | bar.GetThumbState());
}

TEST(ScrollBar, ScrollIsNotifiedOnlyByABarOfItsOwnWithAManager)
{
    // Declared before the bars, so the manager is destroyed after them.
    CPaintManagerUI pm;
    TRecorder recorder;
    pm.AddNotifier(&recorder);
    {
        CScrollBarUI alone;
        Standard(alone);
        Send(alone, UIEVT_BUTTONDOWN, 8, 205);  // no manager: nothing to tell
        Send(alone, UIEVT_BUTTONUP, 8, 205);
        alone.SetManager(&pm, nullptr, false);
        Send(alone, UIEVT_BUTTONDOWN, 8, 205);
        Tick(alone);
        Send(alone, UIEVT_BUTTONUP, 8, 205);
        // Press, tick and release with a manager give two notifications between them, though a
        // first tick doesn't yet move the position.
        EXPECT_EQ((std::vector<std::wstring>{L"scroll", L"scroll"}), recorder.types);
    }
    recorder.types.clear();
    CContainerUI box;
    box.EnableScrollBar(true, false);
    CScrollBarUI* owned = box.GetVerticalScrollBar();
    ASSERT_NE(nullptr, owned);
    EXPECT_EQ(&box, owned->GetOwner());
    // The owned bar gets the manager too, so its silence below comes from having an owner and not
    // from having nobody to tell.
    owned->SetManager(&pm, nullptr, false);
    Standard(*owned);
    Send(*owned, UIEVT_BUTTONDOWN, 8, 205);
    Send(*owned, UIEVT_BUTTONUP, 8, 205);
    EXPECT_TRUE(recorder.types.empty());
    // The bar lives on inside the box, so it is parted from the manager while both still exist.
    owned->SetManager(nullptr, nullptr, false);
}

} // namespace
