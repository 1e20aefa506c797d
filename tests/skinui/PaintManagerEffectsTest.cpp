/*
 * Checks the named effects styles and action groups that a paint manager stores. Styles are looked
 * up by name, and a popup falls back on the manager set as its parent. An action group has to
 * exist before it can hold properties: AddActionNotify or AddActionEvent creates it,
 * GetActionGroup returns the record, and AddProperty parses typed start and end texts into it. The
 * tests read the stored records back directly, so they pin down parsing, timing limits and
 * ordering rather than a running animation. Each test builds its own managers and shares no state
 * with the others.
 */
#include "Core/ActionGroup.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <array>

using namespace SkinUI;

namespace {

// Copies a raw array into a std::array, whose operator== compares element by element. The
// reference to int[4] makes the compiler reject an array of another length.
std::array<int, 4> Values(const int (&v)[4]) { return {v[0], v[1], v[2], v[3]}; }

// The list hands back untyped pointers, so the cast restores the record type. There is no null or
// range check: the caller must pass an index that the group already holds.
tagTProperty* PropertyAt(tagTActionGroup* group, int index)
{
    return static_cast<tagTProperty*>(group->aProperties.GetAt(index));
}

} // namespace

TEST(PaintManagerEffects, EffectsStylesKeepTheirFirstDefinition)
{
    CPaintManagerUI pm;
    EXPECT_TRUE(pm.AddEffectsStyle(L"fade", L"anim='fade' needtimer='200'"));
    // A repeated name still reports success, but the first text stays, as the lookup below shows.
    // A true result therefore does not mean that this text was stored.
    EXPECT_TRUE(pm.AddEffectsStyle(L"fade", L"anim='zoom'"));
    // A null style text is accepted and reads back as empty, so GetEffectsStyle alone cannot tell
    // it from a name that was never added.
    EXPECT_TRUE(pm.AddEffectsStyle(L"empty", nullptr));
    EXPECT_EQ(pm.GetEffectsStyle(L"fade"), L"anim='fade' needtimer='200'");
    EXPECT_TRUE(pm.GetEffectsStyle(L"empty").IsEmpty());
    EXPECT_TRUE(pm.GetEffectsStyle(L"missing").IsEmpty());
    EXPECT_TRUE(pm.GetEffectsStyle(nullptr).IsEmpty());
    pm.RemoveAllEffectStyle();
    EXPECT_TRUE(pm.GetEffectsStyle(L"fade").IsEmpty());
    // Clearing the styles frees the name, so this time the "zoom" text becomes the first
    // definition.
    EXPECT_TRUE(pm.AddEffectsStyle(L"fade", L"anim='zoom'"));
    EXPECT_EQ(pm.GetEffectsStyle(L"fade"), L"anim='zoom'");
}

TEST(PaintManagerEffects, APopupFindsTheEffectsStylesOfItsWindow)
{
    CPaintManagerUI window;
    CPaintManagerUI popup;
    // The parent link extends a lookup, it does not merge the two lists: the popup's own "both"
    // wins, while "shared" is found in the window.
    ASSERT_TRUE(popup.SetParentResourceManager(&window));
    window.AddEffectsStyle(L"shared", L"anim='fade'");
    window.AddEffectsStyle(L"both", L"from the window");
    popup.AddEffectsStyle(L"both", L"from the popup");
    EXPECT_EQ(popup.GetEffectsStyle(L"shared"), L"anim='fade'");
    EXPECT_EQ(popup.GetEffectsStyle(L"both"), L"from the popup");
    EXPECT_TRUE(window.GetEffectsStyle(L"missing").IsEmpty());
    EXPECT_TRUE(popup.GetEffectsStyle(L"missing").IsEmpty());
}

TEST(PaintManagerEffects, ActionGroupsAreStoredOncePerName)
{
    CPaintManagerUI pm;
    // The two numbers are the interval and the total time, followed by reverse, loop and
    // auto-start. The interval of -5 is raised to 0 and the total of 100 is kept.
    EXPECT_TRUE(pm.AddActionNotify(L"grow", L"click", -5, 100, true, false, true));
    EXPECT_FALSE(pm.AddActionNotify(L"grow", L"setfocus", 10, 100, false, false, false));
    // Notify groups and event groups share one set of names, so "grow" is refused here too. The
    // checks below confirm that neither refused call altered the first record.
    EXPECT_FALSE(pm.AddActionEvent(L"grow", 13, 10, 100, false, false, false));
    EXPECT_TRUE(pm.AddActionEvent(L"press", 13, 40, 10, false, true, false));
    EXPECT_FALSE(pm.AddActionNotify(nullptr, L"click", 10, 100, false, false, false));
    EXPECT_FALSE(pm.AddActionNotify(L"nomsg", nullptr, 10, 100, false, false, false));

    tagTActionGroup* grow = pm.GetActionGroup(L"grow");
    ASSERT_NE(grow, nullptr);
    EXPECT_EQ(grow->sMsgType, L"notify");
    EXPECT_EQ(grow->sMsgValue, L"click");
    EXPECT_EQ(grow->nDefaultInterval, 0);
    EXPECT_EQ(grow->nDefaultTimer, 100);
    EXPECT_TRUE(grow->bDefaultReverse);
    EXPECT_FALSE(grow->bDefaultLoop);
    EXPECT_TRUE(grow->bDefaultAutoStart);

    tagTActionGroup* press = pm.GetActionGroup(L"press");
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->sMsgType, L"event");
    EXPECT_EQ(press->nEventId, 13);
    EXPECT_TRUE(press->sMsgValue.IsEmpty());
    // The total time is never shorter than one step.
    EXPECT_EQ(press->nDefaultInterval, 40);
    EXPECT_EQ(press->nDefaultTimer, 40);
    EXPECT_TRUE(press->bDefaultLoop);
    EXPECT_EQ(pm.GetActionGroup(L"missing"), nullptr);
}

TEST(PaintManagerEffects, PropertyValuesAreReadByTheirType)
{
    // Numbers fill the four slots from the left and unused slots are zero. A colour text of "none"
    // is kept as a marker beside the zero value, which separates it from a colour whose value
    // really is 0.
    const struct {
        const wchar_t* type;
        const wchar_t* start;
        const wchar_t* end;
        std::array<int, 4> startValue;
        std::array<int, 4> endValue;
        const wchar_t* startMarker;
        const wchar_t* endMarker;
    } cases[] = {
        {L"rect", L"0,0,100,20", L"10,10,90,10", {0, 0, 100, 20}, {10, 10, 90, 10}, L"", L""},
        {L"image.source", L"1,2,3,4", L"5;6;7;8", {1, 2, 3, 4}, {5, 6, 7, 8}, L"", L""},
        {L"point", L"0,0", L"5,7", {0, 0, 0, 0}, {5, 7, 0, 0}, L"", L""},
        {L"int", L"10", L"-110", {10, 0, 0, 0}, {-110, 0, 0, 0}, L"", L""},
        {L"image.fade", L"255", L"0", {255, 0, 0, 0}, {0, 0, 0, 0}, L"", L""},
        {L"color", L"#FF000000", L"none", {static_cast<int>(0xFF000000), 0, 0, 0}, {0, 0, 0, 0}, L"", L"none"},
        {L"image.mask", L"none", L"FF00FF", {0, 0, 0, 0}, {0xFF00FF, 0, 0, 0}, L"none", L""},
        // Short values read as zero where numbers are missing.
        {L"rect", L"7", L"1,2", {7, 0, 0, 0}, {1, 2, 0, 0}, L"", L""},
        // An end value alone is enough.
        {L"int", nullptr, L"3", {0, 0, 0, 0}, {3, 0, 0, 0}, L"", L""},
    };
    for (const auto& c : cases) {
        // A fresh manager for each case keeps the group empty beforehand, so the property under
        // test is at index 0.
        CPaintManagerUI pm;
        ASSERT_TRUE(pm.AddActionNotify(L"g", L"click", 10, 100, false, false, false));
        tagTActionGroup* group = pm.GetActionGroup(L"g");
        ASSERT_TRUE(pm.AddProperty(group, L"pos", c.type, c.start, c.end, 10, 100, false, false, false)) << c.type;
        const tagTProperty* p = PropertyAt(group, 0);
        EXPECT_EQ(Values(p->nStartValue), c.startValue) << c.type << L" " << (c.start ? c.start : L"(null)");
        EXPECT_EQ(Values(p->nEndValue), c.endValue) << c.type << L" " << c.end;
        EXPECT_EQ(p->sStartMarker, c.startMarker) << c.type;
        EXPECT_EQ(p->sEndMarker, c.endMarker) << c.type;
        EXPECT_EQ(p->sType, c.type);
        EXPECT_FALSE(p->bRunning);
    }
}

TEST(PaintManagerEffects, PropertiesNeedAGroupANameATypeAndAValue)
{
    CPaintManagerUI pm;
    ASSERT_TRUE(pm.AddActionNotify(L"g", L"click", 10, 100, false, false, false));
    tagTActionGroup* group = pm.GetActionGroup(L"g");

    EXPECT_FALSE(pm.AddProperty(nullptr, L"width", L"int", L"1", L"2", 10, 100, false, false, false));
    EXPECT_FALSE(pm.AddProperty(group, nullptr, L"int", L"1", L"2", 10, 100, false, false, false));
    EXPECT_FALSE(pm.AddProperty(group, L"width", nullptr, L"1", L"2", 10, 100, false, false, false));
    EXPECT_FALSE(pm.AddProperty(group, L"width", L"int", nullptr, nullptr, 10, 100, false, false, false));
    // A record naming a group this manager does not hold is refused.
    CPaintManagerUI other;
    ASSERT_TRUE(other.AddActionNotify(L"elsewhere", L"click", 10, 100, false, false, false));
    EXPECT_FALSE(pm.AddProperty(other.GetActionGroup(L"elsewhere"), L"width", L"int", L"1", L"2", 10, 100, false,
                                false, false));
    // Every refused call above has left the group untouched, so the indexes used from here on
    // start at 0.
    EXPECT_EQ(group->aProperties.GetSize(), 0);

    // Timing: the interval is never negative, the total never below it.
    ASSERT_TRUE(pm.AddProperty(group, L"width", L"int", L"1", L"2", 30, 10, true, true, true));
    ASSERT_TRUE(pm.AddProperty(group, L"height", L"int", L"1", L"2", -4, -8, false, false, false));
    const tagTProperty* width = PropertyAt(group, 0);
    EXPECT_EQ(width->nInterval, 30);
    EXPECT_EQ(width->nTimer, 30);
    EXPECT_TRUE(width->bReverse && width->bLoop && width->bAutoStart);
    EXPECT_EQ(PropertyAt(group, 1)->nInterval, 0);
    EXPECT_EQ(PropertyAt(group, 1)->nTimer, 0);

    // The same name and type replaces the earlier property; another type does not.
    ASSERT_TRUE(pm.AddProperty(group, L"width", L"int", L"5", L"6", 10, 100, false, false, false));
    ASSERT_TRUE(pm.AddProperty(group, L"width", L"rect", L"5", L"6", 10, 100, false, false, false));
    // Replacing drops the old record and appends the new one, so positions shift. [width int,
    // height] becomes [height, width int], and the rect version then goes to the end as the third
    // entry.
    ASSERT_EQ(group->aProperties.GetSize(), 3);
    EXPECT_EQ(PropertyAt(group, 0)->sName, L"height");
    EXPECT_EQ(PropertyAt(group, 1)->nStartValue[0], 5);
    EXPECT_EQ(PropertyAt(group, 2)->sType, L"rect");
}
