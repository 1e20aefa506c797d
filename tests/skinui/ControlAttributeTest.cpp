/*
 * Checks how a CControlUI takes attributes given as text: they are set through SetAttribute or
 * ApplyAttributeList and read back through GetAttribute or a getter. In the two table tests a row
 * holds the attribute, its value and a reader, which turns the control into a Reading to compare
 * with the expected one, so that numbers, colours, effect records and texts share one comparison.
 * Each row gets a control of its own, so no row depends on the one before it. The remaining tests
 * cover unknown names and nulls, the values of a new control, and the parsing of a whole attribute
 * list. The controls are given no window or paint manager.
 */
#include "Core/ControlUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// What a test reads back from a control: up to four numbers or a text.
struct Reading {
    // Held as long long so that signed sizes and 32-bit colours fit without clashing: 0xFFFFFFFF
    // stays 4294967295 and is not equal to -1. An effect record fills eight entries.
    std::vector<long long> numbers;
    std::wstring text;
    // The lengths of the number lists count too, so a reader must return just as many numbers as
    // its row expects.
    bool operator==(const Reading& o) const { return numbers == o.numbers && text == o.text; }
};

// GoogleTest prints both Readings of a failed EXPECT_EQ with this. The stream is narrow, so a
// character from 128 up comes out as '?': two different Chinese texts of one length look the same
// in the message, though they compare as different.
std::ostream& operator<<(std::ostream& os, const Reading& r)
{
    for (long long n : r.numbers) os << n << " ";
    for (wchar_t ch : r.text) os << (ch < 128 ? static_cast<char>(ch) : '?');
    return os;
}

// Taken by value so that a braced list is moved in, while the shared kDefaultEffect is copied and
// stays whole for the next check.
Reading Numbers(std::vector<long long> n) { return Reading{std::move(n), L""}; }
// The text must not be null, since a std::wstring is built from it.
Reading Text(const wchar_t* t) { return Reading{{}, t}; }

// Reads the first `words` numbers of the attribute, and its text if it has one. Text attributes
// are read with 0 words: even one number, a zero, would make the Reading differ from Text(), whose
// list is empty. A numeric row in turn fails if a text that is not empty comes back.
Reading Attr(CControlUI& c, const wchar_t* name, int words)
{
    const TUIAttrValue v = c.GetAttribute(name);
    Reading r;
    // The cast to unsigned keeps colours positive, as the rows write them. Negative numbers wrap:
    // usernum -42 is read as 4294967254, which is why its row casts the expected value in the same
    // way.
    for (int i = 0; i < words; ++i) r.numbers.push_back(static_cast<unsigned int>(v.n[i]));
    if (v.text) r.text = v.text;
    return r;
}

// Holds plain functions such as FixedPlacement as well as lambdas, so a row can name either.
typedef std::function<Reading(CControlUI&)> Reader;

Reader AttrOf(const wchar_t* name, int words = 1)
{
    // Captures the pointer and not the characters, so the name must outlive the reader; the string
    // literals of the rows do.
    return [name, words](CControlUI& c) { return Attr(c, name, words); };
}

// Shows "pos" as the control keeps it, a corner and a size: "10,20,110,70" becomes 10, 20, 100,
// 50. With a negative left the x is the right edge instead: "-10,5,-2,25" gives x -2 and width -2
// - (-10) = 8.
Reading FixedPlacement(CControlUI& c)
{
    return Numbers({c.GetFixedXY().cx, c.GetFixedXY().cy, c.GetFixedWidth(), c.GetFixedHeight()});
}

// The order here is the order of the numbers in every effect row: enabled, zoom, filling colour, x
// and y offset, alpha, rotation, timer. The rotation is a float, so it is kept in tenths: 1.5 is
// read as 15.
Reading EffectRecord(const TEffectRecord& e)
{
    return Numbers({e.bEnabled, e.iZoom, e.dwFillingBkColor, e.iOffsetX, e.iOffsetY, e.iAlpha,
                    static_cast<long long>(e.fRotation * 10), e.iNeedTimer});
}

Reading CurEffects(CControlUI& c) { return EffectRecord(*c.GetCurEffects()); }
Reading MouseInEffects(CControlUI& c) { return EffectRecord(*c.GetMouseInEffect()); }
Reading MouseOutEffects(CControlUI& c) { return EffectRecord(*c.GetMouseOutEffect()); }
Reading MouseClickEffects(CControlUI& c) { return EffectRecord(*c.GetMouseClickEffect()); }

// The size comes first, then the four sides, because "bordersize" has two forms: "2" sets the size
// and leaves the sides 0, while "1,2,3,4" sets the sides and leaves the size 0.
Reading Borders(CControlUI& c)
{
    const CUIRect& s = c.GetBorderSides();
    return Numbers({c.GetBorderSize(), s.left, s.top, s.right, s.bottom});
}

// One row of the table tests. `before` lists attributes set first on the same control, for rows
// where the earlier value matters: width "-5" after "120" must still read 120, while "0" replaces
// it. It defaults to empty, so the other rows leave it out.
struct AttributeCase {
    const wchar_t* name;
    const wchar_t* value;
    Reader read;
    Reading expected;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> before = {};
};

// Default effect record: disabled, zoom -1, white filling, no offsets,
// alpha -255, no rotation, 350 ms.
const std::vector<long long> kDefaultEffect = {0, -1, 0xFFFFFFFF, 0, 0, -255, 0, 350};

TEST(ControlAttributes, EveryNameSetsItsField)
{
    // In the effect rows any of these attributes turns the record on, even if no pair in it is
    // taken: zoom="5" in double quotes leaves the zoom at -1, as only single quotes count. The
    // order of pairs matters as well: offset='20' after anim='left2right' ends as x -20, but
    // before anim='bottom2top' it leaves both offsets 0.
    const std::vector<AttributeCase> cases = {
        {L"pos", L"10,20,110,70", FixedPlacement, Numbers({10, 20, 100, 50})},
        {L"pos", L"-10,5,-2,25", FixedPlacement, Numbers({-2, 5, 8, 20})},
        {L"relativepos", L"10,20,30,40",
         [](CControlUI& c) {
             // The leading 1 is the relative flag, which setting the attribute turns on; the two
             // move and two zoom percentages follow in the order of the text.
             const TRelativePos r = c.GetRelativePos();
             return Numbers({r.bRelative, r.nMoveXPercent, r.nMoveYPercent, r.nZoomXPercent, r.nZoomYPercent});
         },
         Numbers({1, 10, 20, 30, 40})},
        {L"padding", L"1,2,3,4", AttrOf(L"padding", 4), Numbers({1, 2, 3, 4})},
        {L"bkcolor", L"#FF3C8CFF", AttrOf(L"bkcolor"), Numbers({0xFF3C8CFF})},
        {L"bkcolor", L" \t#FF112233", AttrOf(L"bkcolor"), Numbers({0xFF112233})},
        {L"bkcolor", L"FF00FF00", AttrOf(L"bkcolor"), Numbers({0xFF00FF00})},
        {L"bkcolor1", L"#80FF0000", AttrOf(L"bkcolor1"), Numbers({0x80FF0000})},
        {L"bkcolor2", L" #FF00FF00", AttrOf(L"bkcolor2"), Numbers({0xFF00FF00})},
        {L"bkcolor3", L"#FF0000FF", AttrOf(L"bkcolor3"), Numbers({0xFF0000FF})},
        {L"disabledbkcolor", L"#FFCCCCCC", AttrOf(L"disabledbkcolor"), Numbers({0xFFCCCCCC})},
        {L"bordercolor", L"#FF112233", AttrOf(L"bordercolor"), Numbers({0xFF112233})},
        {L"bordercolor", L" #FF112233", AttrOf(L"bordercolor"), Numbers({0})},  // blanks are not skipped here
        {L"focusbordercolor", L"#FFABCDEF", AttrOf(L"focusbordercolor"), Numbers({0xFFABCDEF})},
        {L"colorhsl", L"true", AttrOf(L"colorhsl"), Numbers({1})},
        {L"bordersize", L"2",
         Borders,
         Numbers({2, 0, 0, 0, 0})},
        {L"bordersize", L"1,2,3,4",
         Borders,
         Numbers({0, 1, 2, 3, 4})},
        {L"leftbordersize", L"3", AttrOf(L"leftbordersize"), Numbers({3})},
        {L"leftbordersize", L"-1", AttrOf(L"leftbordersize"), Numbers({3}), {{L"leftbordersize", L"3"}}},
        {L"topbordersize", L"4", AttrOf(L"topbordersize"), Numbers({4})},
        {L"rightbordersize", L"5", AttrOf(L"rightbordersize"), Numbers({5})},
        {L"bottombordersize", L"6", AttrOf(L"bottombordersize"), Numbers({6})},
        {L"borderstyle", L"2", AttrOf(L"borderstyle"), Numbers({2})},
        {L"borderstyle", L"-4", AttrOf(L"borderstyle"), Numbers({2}), {{L"borderstyle", L"2"}}},
        {L"borderround", L"4,6", AttrOf(L"borderround", 2), Numbers({4, 6})},
        {L"bkimage", L"file='bk.png' corner='2,2,2,2'", AttrOf(L"bkimage", 0), Text(L"file='bk.png' corner='2,2,2,2'")},
        {L"width", L"120", AttrOf(L"width"), Numbers({120})},
        {L"width", L"-5", AttrOf(L"width"), Numbers({120}), {{L"width", L"120"}}},
        {L"width", L"0", AttrOf(L"width"), Numbers({0}), {{L"width", L"120"}}},
        {L"height", L" 40", AttrOf(L"height"), Numbers({40})},
        {L"minwidth", L"10", AttrOf(L"minwidth"), Numbers({10})},
        {L"minheight", L"11", AttrOf(L"minheight"), Numbers({11})},
        {L"maxwidth", L"300", AttrOf(L"maxwidth"), Numbers({300})},
        {L"maxwidth", L"-5", AttrOf(L"maxwidth"), Numbers({9999})},
        {L"maxheight", L"301", AttrOf(L"maxheight"), Numbers({301})},
        {L"name", L"okbtn", AttrOf(L"name", 0), Text(L"okbtn")},
        {L"text", L"无线投屏", AttrOf(L"text", 0), Text(L"无线投屏")},
        {L"tooltip", L"开始投屏", AttrOf(L"tooltip", 0), Text(L"开始投屏")},
        {L"userdata", L"row:3", AttrOf(L"userdata", 0), Text(L"row:3")},
        {L"usernum", L"-42", AttrOf(L"usernum"), Numbers({static_cast<unsigned int>(-42)})},
        {L"enabled", L"false", AttrOf(L"enabled"), Numbers({0})},
        {L"enabled", L"true", AttrOf(L"enabled"), Numbers({1}), {{L"enabled", L"false"}}},
        {L"mouse", L"false", AttrOf(L"mouse"), Numbers({0})},
        {L"keyboard", L"false", AttrOf(L"keyboard"), Numbers({0})},
        {L"visible", L"false", AttrOf(L"visible"), Numbers({0})},
        {L"random", L"true", AttrOf(L"random"), Numbers({1})},
        {L"float", L"true", AttrOf(L"float"), Numbers({1})},
        {L"menu", L"true", AttrOf(L"menu"), Numbers({1})},
        {L"shortcut", L"Fx", [](CControlUI& c) { return Numbers({c.GetShortcut()}); }, Numbers({L'F'})},
        {L"animeffects", L"true", [](CControlUI& c) { return Numbers({c.GetAnimEffects()}); }, Numbers({1})},
        {L"virtualwnd", L"page1", [](CControlUI& c) { return Text(c.GetVirtualWnd()); }, Text(L"page1")},
        {L"easyeffects", L"anim='zoom+'", CurEffects,
         Numbers({1, -1, 0xFFFFFFFF, 0, 0, -255, 0, 350})},
        {L"easyeffects", L"anim='zoom-' needtimer='200'", CurEffects,
         Numbers({1, 1, 0xFFFFFFFF, 0, 0, 255, 0, 200})},
        {L"easyeffects", L"anim='left2right' offset='20'",
         CurEffects, Numbers({1, 0, 0xFFFFFFFF, -20, 0, 255, 0, 350})},
        {L"easyeffects", L"offset='20' anim='bottom2top'",
         CurEffects, Numbers({1, 0, 0xFFFFFFFF, 0, 0, 255, 0, 350})},
        {L"easyeffects", L"anim='top2bottom' offset='-15'",
         CurEffects, Numbers({1, 0, 0xFFFFFFFF, 0, -15, 255, 0, 350})},
        {L"adveffects", L"zoom='5' fillingbk='#FF00FF00' offsetx='3' offsety = '-4' alpha='100' rotation='1.5' needtimer='200'",
         CurEffects, Numbers({1, 5, 0xFF00FF00, 3, -4, 100, 15, 200})},
        {L"effectstyle", L"zoom=\"5\"", CurEffects,
         Numbers({1, -1, 0xFFFFFFFF, 0, 0, -255, 0, 350})},
        {L"mouseineffects", L"anim='right2left' offset='8'",
         MouseInEffects, Numbers({1, 0, 0xFFFFFFFF, 8, 0, 255, 0, 350})},
        {L"mouseoutstyle", L"zoom='2'", MouseOutEffects,
         Numbers({1, 2, 0xFFFFFFFF, 0, 0, -255, 0, 350})},
        {L"mouseclickeffects", L"alpha='9'", MouseClickEffects,
         Numbers({1, -1, 0xFFFFFFFF, 0, 0, 9, 0, 350})},
    };
    for (const auto& c : cases) {
        CControlUI control;
        // Must run before the row's own value, or the row would read back the preparation.
        for (const auto& pre : c.before) control.SetAttribute(pre.first, pre.second);
        control.SetAttribute(c.name, c.value);
        EXPECT_EQ(c.expected, c.read(control)) << "name " << testing::PrintToString(std::wstring(c.name));
    }
}

// Numbers that are missing or are not numbers read as 0, and those before them are kept: padding
// "7" gives 7, 0, 0, 0. A "pos" cut short has 0 for its right and bottom, so "5," would have width
// 0 - 5 = -5, which is ignored and leaves 0. For "visible" any case but "true" counts as false. A
// broken effect pair still turns the record on, with its other values at their defaults.
TEST(ControlAttributes, MalformedValuesReadAsZeroWithoutReadingPastTheEnd)
{
    const std::vector<AttributeCase> cases = {
        {L"pos", L"1,2", FixedPlacement, Numbers({1, 2, 0, 0})},  // negative sizes are ignored
        {L"pos", L"", FixedPlacement, Numbers({0, 0, 0, 0})},
        {L"pos", L"abc", FixedPlacement, Numbers({0, 0, 0, 0})},
        {L"pos", L"5,", FixedPlacement, Numbers({5, 0, 0, 0})},
        {L"padding", L"7", AttrOf(L"padding", 4), Numbers({7, 0, 0, 0})},
        {L"padding", L",,,,,,", AttrOf(L"padding", 4), Numbers({0, 0, 0, 0})},
        {L"borderround", L"3", AttrOf(L"borderround", 2), Numbers({3, 0})},
        {L"bordersize", L"1,", AttrOf(L"leftbordersize"), Numbers({1})},
        {L"relativepos", L"9", [](CControlUI& c) { return Numbers({c.GetRelativePos().nMoveXPercent, c.GetRelativePos().nZoomYPercent}); },
         Numbers({9, 0})},
        {L"bkcolor", L"", AttrOf(L"bkcolor"), Numbers({0})},
        {L"bkcolor", L"#", AttrOf(L"bkcolor"), Numbers({0})},
        {L"bkcolor", L"zz", AttrOf(L"bkcolor"), Numbers({0})},
        {L"bkcolor", L"#FFFFFFFFFF", AttrOf(L"bkcolor"), Numbers({0xFFFFFFFF})},
        {L"width", L"wide", AttrOf(L"width"), Numbers({0})},
        {L"usernum", L"", AttrOf(L"usernum"), Numbers({0})},
        {L"shortcut", L"", [](CControlUI& c) { return Numbers({c.GetShortcut()}); }, Numbers({0})},
        {L"visible", L"True", AttrOf(L"visible"), Numbers({0})},
        {L"adveffects", L"zoom='5", CurEffects,
         Numbers({1, -1, 0xFFFFFFFF, 0, 0, -255, 0, 350})},
        {L"adveffects", L"zoom=", CurEffects,
         Numbers({1, -1, 0xFFFFFFFF, 0, 0, -255, 0, 350})},
        {L"adveffects", L"zoom=''", CurEffects,
         Numbers({1, -1, 0xFFFFFFFF, 0, 0, -255, 0, 350})},
        {L"easyeffects", L"anim='spin'", CurEffects,
         Numbers({1, -1, 0xFFFFFFFF, 0, 0, -255, 0, 350})},
    };
    // `before` is not applied in this loop, so a row here can only start from a new control.
    for (const auto& c : cases) {
        CControlUI control;
        control.SetAttribute(c.name, c.value);
        EXPECT_EQ(c.expected, c.read(control)) << "value " << testing::PrintToString(std::wstring(c.value));
    }
}

TEST(ControlAttributes, UnknownNamesAndNullsChangeNothing)
{
    CControlUI control;
    // Taken from the new control, so the check below holds whatever the default colour is.
    const TUIAttrValue before = control.GetAttribute(L"bkcolor");
    control.SetAttribute(L"Bkcolor", L"#FF000000");  // names are case-sensitive
    control.SetAttribute(L"nonsense", L"1");
    control.SetAttribute(nullptr, L"1");
    control.SetAttribute(L"bkcolor", nullptr);
    // One check after all four calls: neither the misspelt name nor the null value may have
    // touched the colour.
    EXPECT_EQ(before.n[0], control.GetAttribute(L"bkcolor").n[0]);
    // An unknown name, or a null one, yields zero and a null text, so a caller has to test the
    // text before using it, as Attr does.
    const TUIAttrValue unknown = control.GetAttribute(L"nonsense");
    EXPECT_EQ(0, unknown.n[0]);
    EXPECT_EQ(nullptr, unknown.text);
    EXPECT_EQ(nullptr, control.GetAttribute(nullptr).text);
}

TEST(ControlAttributes, DefaultsOfANewControl)
{
    CControlUI c;
    EXPECT_EQ(std::wstring(L"ControlUI"), c.GetClass());
    EXPECT_EQ(&c, c.GetInterface(L"Control"));
    EXPECT_EQ(nullptr, c.GetInterface(L"Container"));
    // 9999 is the value for no maximum; the maxwidth "-5" row above expects the same number.
    EXPECT_EQ(Numbers({0, 0, 9999, 9999}), Numbers({c.GetMinWidth(), c.GetMinHeight(), c.GetMaxWidth(), c.GetMaxHeight()}));
    // The first four start as 1, which gives the "false" rows above their meaning: a 0 read there
    // can only come from the attribute.
    EXPECT_EQ(Numbers({1, 1, 1, 1, 0, 0, 0}), Numbers({c.IsVisible(), c.IsEnabled(), c.IsMouseEnabled(),
                                                      c.IsKeyboardEnabled(), c.IsFocused(), c.IsFloat(), c.IsRandom()}));
    EXPECT_EQ(0xFFF0F0F0u, c.GetDisabledBkColor());
    EXPECT_TRUE(c.IsUpdateNeeded());
    // The flag comes first and is 0 here; the effect rows whose pairs are not taken expect this
    // same record with a 1 in its place.
    EXPECT_EQ(Numbers(kDefaultEffect), EffectRecord(*c.GetCurEffects()));
    EXPECT_EQ(Numbers(kDefaultEffect), EffectRecord(*c.GetMouseInEffect()));
    EXPECT_EQ(Numbers(kDefaultEffect), EffectRecord(*c.GetMouseClickEffect()));
    const SIZE estimated = c.EstimateSize(SIZE{500, 500});
    // Without a fixed width the estimate is 0 and does not grow to the 500 offered.
    EXPECT_EQ(0, estimated.cx);
}

// Both name and text are checked in each row, to show what a malformed pair leaves of its
// neighbours. Pairs before it stay applied: an unterminated text still leaves name "a". A pair
// with an empty name is passed over and the next one is taken, and an empty value is a valid one.
TEST(ControlAttributes, AttributeListTakesPairsSeparatedByOneSpace)
{
    const struct {
        const wchar_t* list;
        const wchar_t* name;
        const wchar_t* text;
    } cases[] = {
        {L"name=\"a\" text=\"会议室\"", L"a", L"会议室"},
        {L"name=\"a\"  text=\"b\"", L"a", L""},      // two spaces: the second pair is not applied
        {L"name=\"a\" text=\"b", L"a", L""},          // unterminated value
        {L"name=a text=\"b\"", L"", L""},             // no quote
        {L"name=\"a\" ", L"a", L""},
        {L"name", L"", L""},
        {L"", L"", L""},
        {L"=\"x\" name=\"n\"", L"n", L""},
        {L"name=\"\" text=\"t\"", L"", L"t"},
    };
    for (const auto& c : cases) {
        CControlUI control;
        // The control itself comes back even for a malformed list, so the call can be chained.
        EXPECT_EQ(&control, control.ApplyAttributeList(c.list));
        EXPECT_EQ(std::wstring(c.name), control.GetName().GetData()) << testing::PrintToString(std::wstring(c.list));
        EXPECT_EQ(std::wstring(c.text), control.GetText().GetData()) << testing::PrintToString(std::wstring(c.list));
    }
    CControlUI control;
    // A null list is accepted and sets nothing.
    control.ApplyAttributeList(nullptr);
    EXPECT_TRUE(control.GetName().IsEmpty());
}

} // namespace
