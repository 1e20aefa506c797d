// The label: its attribute vocabulary, the two texts it keeps, its size, and
// what it paints (plain, tagged, and with GDI+ text effects) into a memory
// DIB and into a real window.
#include "ControlTestSupport.h"
#include "RenderTestSupport.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include "Controls/LabelUI.h"
#include "Core/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using namespace SkinUI;

namespace {

// Checks the label in two ways: by reading back what its attributes and setters store, and by
// looking at the pixels it paints. The painting tests clear a memory canvas to white, place and
// paint a label there, then have InkOf count the pixels of one colour family and box them in;
// colours, alignment, shadow and stroke are judged from that count and box. Steps within a test
// share one label, so an attribute set early stays in force until a later step changes it. Two
// tests open a real window instead, for font metrics and for repainting after a text change.
const DWORD kWhite = 0xFFFFFF;

// The three helpers take 0xRRGGBB, red in the high byte. A COLORREF holds red in its low byte, so
// window pixels need GetRValue and its siblings instead.
int Red(DWORD rgb) { return (rgb >> 16) & 0xFF; }
int Green(DWORD rgb) { return (rgb >> 8) & 0xFF; }
int Blue(DWORD rgb) { return rgb & 0xFF; }

struct TInk {
    int count = 0;
    // Starts inside out, so the first matching pixel sets all four sides. With no match it stays
    // that way and its width means nothing: check count before relying on the box.
    RECT box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

TInk InkOf(const CMemoryCanvas& canvas, const std::function<bool(DWORD)>& isInk)
{
    TInk ink;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (isInk(canvas.Rgb(x, y))) {
                ++ink.count;
                // The template argument is spelled out because RECT holds LONG and x is an int,
                // which std::min cannot deduce to one type.
                ink.box.left = std::min<LONG>(ink.box.left, x);
                ink.box.top = std::min<LONG>(ink.box.top, y);
                // Right and bottom are exclusive, as usual for a RECT: a single pixel at (5, 7)
                // gives {5, 7, 6, 8}.
                ink.box.right = std::max<LONG>(ink.box.right, x + 1);
                ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
            }
    return ink;
}

// Catches even the faintest antialiased edge, which makes it the test for "nothing was painted".
// The value must carry no alpha byte, or white would not equal kWhite.
bool NotWhite(DWORD c) { return c != kWhite; }
// Counts only well covered pixels. Pure red at half coverage over white is about (255, 127, 127)
// and fails the limit of 120; at 60 percent it is (255, 102, 102) and passes. Boxes can therefore
// end slightly inside the glyphs, hence the tolerances in the tests.
bool Reddish(DWORD c) { return Red(c) > 150 && Green(c) < 120 && Blue(c) < 120; }
bool Bluish(DWORD c) { return Blue(c) > 150 && Red(c) < 120 && Green(c) < 120; }
bool Greenish(DWORD c) { return Green(c) > 150 && Red(c) < 120 && Blue(c) < 120; }
// Needs all three channels low, so saturated red or blue text is not mistaken for a black shadow.
bool Dark(DWORD c) { return Red(c) < 90 && Green(c) < 90 && Blue(c) < 90; }

class LabelTest : public testing::Test {
protected:
    void SetUp() override
    {
        pm.SetDefaultFont(L"DejaVu Sans", 16, false, false, false);
        label.SetManager(&pm, nullptr, false);
    }
    // Paints the label over a white canvas at `item`.
    void Paint(CLabelUI& control, const RECT& item)
    {
        // Ink left by an earlier Paint in the same test would otherwise be counted again.
        canvas.Clear(0xFFFFFFFF);
        control.SetPos(item);
        // The paint area passed is the whole canvas, not the label's rectangle.
        control.DoPaint(canvas.Dc(), RECT{0, 0, canvas.Width(), canvas.Height()});
    }
    void Paint(const RECT& item) { Paint(label, item); }

    // Declared before the label so that it is destroyed after it: the label is given a pointer to
    // this manager in SetUp.
    CPaintManagerUI pm;
    CLabelUI label;
    CMemoryCanvas canvas{240, 80};
};

} // namespace

TEST_F(LabelTest, AlignmentWordsSetStyleAndIndexes)
{
    // The indexes run 0, 1, 2 for left, centre, right and for top, middle, bottom. DT_LEFT and
    // DT_TOP are zero, so "left top" expects an empty style.
    struct TCase {
        const wchar_t* value;
        UINT style;
        int h;
        int v;
    } cases[] = {
        {L"center", DT_VCENTER | DT_CENTER, 1, 1},
        {L"right bottom", DT_RIGHT | DT_BOTTOM, 2, 2},
        {L"left top", 0, 0, 0},
        {L"right center", DT_VCENTER | DT_RIGHT, 2, 1}, // "right" comes after "center"
        {L"bottom middle", DT_BOTTOM, 0, 2},            // "bottom" is applied after "middle"
        {L"nothing", DT_VCENTER, 0, 1},
    };
    for (const auto& c : cases) {
        // A new label for each case, so that words of the previous one cannot linger. The last
        // case relies on this: an unknown word must leave the defaults, left and vertically
        // centred.
        CLabelUI fresh;
        fresh.SetAttribute(L"align", c.value);
        EXPECT_EQ(c.style, fresh.GetTextStyle()) << c.value;
        EXPECT_EQ(c.h, fresh.GetHorizontalAlign()) << c.value;
        EXPECT_EQ(c.v, fresh.GetVerticalAlign()) << c.value;
    }
}

TEST_F(LabelTest, AttributeValues)
{
    label.SetAttribute(L"endellipsis", L"true");
    EXPECT_EQ(UINT(DT_VCENTER | DT_END_ELLIPSIS), label.GetTextStyle());
    // The flag is still on from the step above, so this shows that "True" switches it off and is
    // not merely ignored.
    label.SetAttribute(L"endellipsis", L"True");
    EXPECT_EQ(UINT(DT_VCENTER), label.GetTextStyle()) << "only the exact text true is true";

    label.SetAttribute(L"textcolor", L"#FF3A6EA5");
    EXPECT_EQ(0xFF3A6EA5u, label.GetTextColor());
    // Written without the "#" on purpose: both spellings are read as AARRGGBB.
    label.SetAttribute(L"disabledtextcolor", L"80112233");
    EXPECT_EQ(0x80112233u, label.GetDisabledTextColor());
    label.SetAttribute(L"font", L"3");
    EXPECT_EQ(3, label.GetFont());
    // Four different numbers, in the order left, top, right, bottom, so that swapped sides would
    // show.
    label.SetAttribute(L"textpadding", L"4,1,5,2");
    EXPECT_TRUE(label.GetTextPadding() == RECT({4, 1, 5, 2}));
    label.SetAttribute(L"showhtml", L"true");
    EXPECT_TRUE(label.IsShowHtml());

    // The first pair fixes the element type for the braced ones. The order matters as well: "6"
    // comes right after an accepted 5 and must give 0, so a value out of range resets the hint and
    // does not keep the old one.
    for (const auto& hint : {std::make_pair(L"5", 5), {L"6", 0}, {L"-1", 0}, {L"3", 3}}) {
        label.SetAttribute(L"rhaa", hint.first);
        EXPECT_EQ(hint.second, label.GetTextRenderingHint()) << hint.first;
    }

    // Everything is set before anything is read, with a different number or colour for each value,
    // so an attribute that wrote to its neighbour's field would be caught.
    label.SetAttribute(L"enabledeffect", L"true");
    label.SetAttribute(L"enabledstroke", L"true");
    label.SetAttribute(L"enabledshadow", L"true");
    label.SetAttribute(L"transshadow", L"10");
    label.SetAttribute(L"transshadow1", L"20");
    label.SetAttribute(L"transtext", L"30");
    label.SetAttribute(L"transtext1", L"40");
    label.SetAttribute(L"transstroke", L"50");
    label.SetAttribute(L"gradientlength", L"12");
    label.SetAttribute(L"gradientangle", L"7");
    label.SetAttribute(L"textcolor1", L"#FF010203");
    label.SetAttribute(L"textshadowcolora", L"#FF040506");
    label.SetAttribute(L"textshadowcolorb", L"#FF070809");
    label.SetAttribute(L"strokecolor", L"#FF0A0B0C");
    EXPECT_TRUE(label.IsEffectsEnabled());
    EXPECT_TRUE(label.IsStrokeEnabled());
    EXPECT_TRUE(label.IsShadowEnabled());
    EXPECT_EQ(10, label.GetTransShadow());
    EXPECT_EQ(20, label.GetTransShadow1());
    EXPECT_EQ(30, label.GetTransText());
    EXPECT_EQ(40, label.GetTransText1());
    EXPECT_EQ(50, label.GetTransStroke());
    EXPECT_EQ(12, label.GetGradientLength());
    EXPECT_EQ(7, label.GetGradientAngle());
    EXPECT_EQ(0xFF010203u, label.GetTextColor1());
    EXPECT_EQ(0xFF040506u, label.GetTextShadowColorA());
    EXPECT_EQ(0xFF070809u, label.GetTextShadowColorB());
    EXPECT_EQ(0xFF0A0B0Cu, label.GetStrokeColor());

    // Names are case-sensitive: "TextColor" is not the label's, and the base
    // control does not know it either.
    label.SetAttribute(L"TextColor", L"#FF000000");
    EXPECT_EQ(0xFF3A6EA5u, label.GetTextColor());
    // Names the label does not know reach the base control.
    label.SetAttribute(L"name", L"caption");
    EXPECT_EQ(CUIString(L"caption"), label.GetName());
}

TEST_F(LabelTest, ShadowOffsetIsRelativeToTheTextWhereverTheLabelSits)
{
    // The value is "distance,angle". The angle only picks a direction for each axis and the
    // distance is used whole, without sine or cosine: "2,45" gives (-2, -2), left and up. The
    // cases at 0, 90, 180, -90 and -180 pin the borders between the quadrants; at -90 and -180 one
    // axis drops to 0.
    struct TCase {
        const wchar_t* value;
        float x;
        float y;
    } cases[] = {
        {L"2,45", -2.0f, -2.0f},  {L"2,-45", 2.0f, -2.0f}, {L"2,135", -2.0f, 2.0f}, {L"2,-135", 2.0f, 2.0f},
        {L"3,0", -3.0f, -3.0f},   {L"3,180", -3.0f, 3.0f}, {L"3,-180", 0.0f, 3.0f}, {L"3,-90", 3.0f, 0.0f},
        {L"3,90", -3.0f, -3.0f},
    };
    for (const bool placed : {false, true}) {
        for (const auto& c : cases) {
            CLabelUI fresh;
            // Placed far from the window's corner first: the offset must
            // not take the label's position in.
            if (placed) fresh.SetPos(RECT{150, 90, 250, 120});
            fresh.SetAttribute(L"shadowoffset", c.value);
            EXPECT_EQ(c.x, fresh.GetShadowOffset().x) << c.value << (placed ? " placed" : "");
            EXPECT_EQ(c.y, fresh.GetShadowOffset().y) << c.value << (placed ? " placed" : "");
        }
    }
    // An angle outside -180..180 changes nothing.
    label.SetAttribute(L"shadowoffset", L"2,45");
    // The distance is dropped along with the angle: the 5 must not replace the 2 set just before.
    label.SetAttribute(L"shadowoffset", L"5,200");
    EXPECT_EQ(-2.0f, label.GetShadowOffset().x);
    EXPECT_EQ(-2.0f, label.GetShadowOffset().y);
}

TEST_F(LabelTest, TextGoesToTheEffectTextWhileEffectsAreOn)
{
    // Stored while effects are off, so it goes to the ordinary text and must come back unchanged
    // once they are switched off again below.
    label.SetAttribute(L"text", L"plain");
    label.SetAttribute(L"enabledeffect", L"true");
    EXPECT_EQ(CUIString(L""), label.GetText()) << "the effect text is still empty";
    label.SetAttribute(L"text", L"effect");
    EXPECT_EQ(CUIString(L"effect"), label.GetText());
    // Null empties the text in use, here the effect text; "plain" survives, as the later check
    // shows.
    label.SetText(nullptr);
    EXPECT_EQ(CUIString(L""), label.GetText());
    label.SetText(L"effect");
    label.SetEnabledEffect(false);
    EXPECT_EQ(CUIString(L"plain"), label.GetText());
    // Changes the ordinary text only, so switching effects back on must still find "effect".
    label.SetText(L"other");
    label.SetEnabledEffect(true);
    EXPECT_EQ(CUIString(L"effect"), label.GetText());
}

TEST_F(LabelTest, Interfaces)
{
    // The label answers both to its own name and to its base's, with its own address; another
    // control's name gives null.
    EXPECT_EQ(&label, label.GetInterface(L"Label"));
    EXPECT_EQ(&label, label.GetInterface(L"Control"));
    EXPECT_EQ(nullptr, label.GetInterface(L"Button"));
    // The class name has the suffix "UI", the interface name "Label" does not.
    EXPECT_STREQ(L"LabelUI", label.GetClass());
}

// Font heights are measured on the window's device context.
TEST(LabelWindowTest, EstimatedHeightIsTheFontHeightPlusFour)
{
    CTestWindow window;
    window.pm.SetDefaultFont(L"DejaVu Sans", 16, false, false, false);
    window.pm.AddFontAt(2, L"DejaVu Sans", 30, false, false, false);
    CContainerUI* root = new CContainerUI;
    CLabelUI* label = new CLabelUI;
    root->Add(label);
    ASSERT_TRUE(window.Open(root));
    // Read from the manager rather than written as a number, because the metrics depend on the
    // font installed.
    const int fontHeight = window.pm.GetDefaultFontInfo()->tm.tmHeight;
    // With an empty metric the label and the expectation could agree on 0 + 4 and prove nothing.
    ASSERT_GT(fontHeight, 10);
    label->SetFixedWidth(70);
    // Nothing offered, plenty, and less than needed: the estimate must not depend on the space
    // available.
    for (const SIZE offered : {SIZE{0, 0}, SIZE{500, 500}, SIZE{10, 3}}) {
        const SIZE sz = label->EstimateSize(offered);
        EXPECT_EQ(70, sz.cx);
        EXPECT_EQ(fontHeight + 4, sz.cy);
    }
    label->SetAttribute(L"font", L"2");
    EXPECT_EQ(window.pm.GetFontInfo(2)->tm.tmHeight + 4, label->EstimateSize(SIZE{0, 0}).cy);
    // Makes sure font 2 really is taller; otherwise the check above could pass with the default
    // font still in use.
    EXPECT_GT(window.pm.GetFontInfo(2)->tm.tmHeight, fontHeight);
    // A fixed height takes the place of font height plus four.
    label->SetFixedHeight(33);
    EXPECT_EQ(33, label->EstimateSize(SIZE{0, 0}).cy);
}

TEST_F(LabelTest, PlainTextInItsColourAlignmentAndPadding)
{
    label.SetAttribute(L"textcolor", L"#FFFF0000");
    label.SetText(L"Hello");
    Paint(RECT{10, 10, 230, 70});
    TInk ink = InkOf(canvas, Reddish);
    ASSERT_GT(ink.count, 20);
    EXPECT_LT(ink.box.left, 16) << "left aligned by default";
    // The item spans 10..230 by 10..70, so its middle row is 40 and a 16-pixel line lies near
    // 32..48. Text aligned to the top would break the limit of 25, text aligned to the bottom the
    // limit of 55.
    EXPECT_GT(ink.box.top, 25) << "centred vertically";
    EXPECT_LT(ink.box.bottom, 55);

    label.SetAttribute(L"align", L"right");
    Paint(RECT{10, 10, 230, 70});
    ink = InkOf(canvas, Reddish);
    EXPECT_GT(ink.box.right, 222);
    label.SetAttribute(L"textpadding", L"0,0,40,0");
    Paint(RECT{10, 10, 230, 70});
    ink = InkOf(canvas, Reddish);
    // The item ends at 230 and the padding takes 40, so the text may reach 190 at most; the next
    // check keeps it within 8 pixels of that edge.
    EXPECT_LE(ink.box.right, 190);
    EXPECT_GT(ink.box.right, 182);

    // Disabled: the disabled colour.
    label.SetAttribute(L"disabledtextcolor", L"#FF0000FF");
    label.SetEnabled(false);
    Paint(RECT{10, 10, 230, 70});
    EXPECT_EQ(0, InkOf(canvas, Reddish).count);
    EXPECT_GT(InkOf(canvas, Bluish).count, 20);

    // A single line: a line break does not start a second line.
    label.SetEnabled(true);
    // Top alignment leaves nearly 60 pixels below the first line, so a second line would have room
    // to show and would push the ink past the limit of 20.
    label.SetAttribute(L"align", L"left top");
    label.SetAttribute(L"textpadding", L"0,0,0,0");
    label.SetText(L"Hello\nWorld");
    Paint(RECT{10, 10, 230, 70});
    ink = InkOf(canvas, Reddish);
    EXPECT_LT(ink.box.bottom - ink.box.top, 20) << "one line of a 16-pixel font";
}

TEST_F(LabelTest, DefaultColoursAreTakenAtFirstPaintAndKept)
{
    // Set before the first paint, and the label has no "textcolor" of its own. The value 0xC0
    // (192) is above the 150 that Greenish asks for.
    pm.SetDefaultFontColor(0xFF00C000);
    pm.SetDefaultDisabledColor(0xFF0000C0);
    label.SetText(L"Hello");
    Paint(RECT{0, 0, 200, 40});
    EXPECT_GT(InkOf(canvas, Greenish).count, 20);
    EXPECT_EQ(0xFF00C000u, label.GetTextColor());
    // The disabled colour is taken over as well, although the label was painted enabled.
    EXPECT_EQ(0xFF0000C0u, label.GetDisabledTextColor());
    // Kept: a later change of the default no longer reaches the label.
    pm.SetDefaultFontColor(0xFFFF0000);
    Paint(RECT{0, 0, 200, 40});
    EXPECT_GT(InkOf(canvas, Greenish).count, 20);
    EXPECT_EQ(0, InkOf(canvas, Reddish).count);
}

TEST_F(LabelTest, EmptyTextPaintsNothingAndTaggedTextUsesItsTags)
{
    label.SetAttribute(L"textcolor", L"#FFFF0000");
    Paint(RECT{0, 0, 200, 40});
    EXPECT_EQ(0, InkOf(canvas, NotWhite).count);

    label.SetAttribute(L"showhtml", L"true");
    // "ab" keeps the label's red; the tag turns only "cd" blue, up to its closing mark.
    label.SetText(L"ab{c #FF0000FF}cd{/c}");
    Paint(RECT{0, 0, 200, 40});
    const TInk red = InkOf(canvas, Reddish), blue = InkOf(canvas, Bluish);
    EXPECT_GT(red.count, 10);
    EXPECT_GT(blue.count, 10);
    EXPECT_LT(red.box.right, blue.box.left + 2) << "the tagged part follows the plain part";
}

TEST_F(LabelTest, EffectsDrawTheEffectTextWithGradientShadowAndStroke)
{
    // The order of the list matters: "text" comes before "enabledeffect", so it lands in the
    // ordinary text and the effect text stays empty.
    label.ApplyAttributeList(L"textcolor=\"#FF0000FF\" text=\"ordinary\" enabledeffect=\"true\" transtext=\"255\" "
                             L"transtext1=\"255\" align=\"center\"");
    Paint(RECT{20, 10, 220, 70});
    EXPECT_EQ(0, InkOf(canvas, NotWhite).count) << "the effect text is empty; the ordinary text is not shown";

    label.SetText(L"Effect");
    Paint(RECT{20, 10, 220, 70});
    // The reference for the shadow and stroke checks below, which hold only while the text, the
    // font and the item stay the same.
    const TInk text = InkOf(canvas, Bluish);
    ASSERT_GT(text.count, 30);
    // Centred both ways by the alignment indexes.
    EXPECT_NEAR((text.box.left + text.box.right) / 2, 120, 6);
    // The item is 20..220 by 10..70, so its centre is (120, 40).
    EXPECT_NEAR((text.box.top + text.box.bottom) / 2, 40, 6);
    EXPECT_EQ(0, InkOf(canvas, Dark).count) << "no shadow unless it is switched on";

    // A shadow 4 pixels up and left (angle 45), in opaque black, set while
    // the label sits away from the corner.
    label.SetAttribute(L"shadowoffset", L"4,45");
    label.SetAttribute(L"transshadow", L"255");
    label.SetAttribute(L"transshadow1", L"255");
    label.SetAttribute(L"enabledshadow", L"true");
    Paint(RECT{20, 10, 220, 70});
    const TInk shadow = InkOf(canvas, Dark);
    ASSERT_GT(shadow.count, 10);
    // Only the left and top edges are compared: there the shadow sticks out from under the text,
    // while its right and bottom edges fall behind the glyphs.
    EXPECT_NEAR(text.box.left - 4, shadow.box.left, 1);
    EXPECT_NEAR(text.box.top - 4, shadow.box.top, 1);

    // The stroke: the outline colour one pixel around the glyphs.
    label.SetAttribute(L"enabledshadow", L"false");
    label.SetAttribute(L"strokecolor", L"#FFFF0000");
    label.SetAttribute(L"enabledstroke", L"true");
    Paint(RECT{20, 10, 220, 70});
    const TInk stroke = InkOf(canvas, Reddish);
    ASSERT_GT(stroke.count, 30);
    EXPECT_NEAR(text.box.left - 1, stroke.box.left, 1);
    EXPECT_NEAR(text.box.right + 1, stroke.box.right, 1);
    EXPECT_GT(InkOf(canvas, Bluish).count, 10) << "the text itself is drawn over its outline";

    // A gradient from the text colour to "textcolor1" down the text.
    label.SetAttribute(L"enabledstroke", L"false");
    label.SetAttribute(L"textcolor1", L"#FFFF0000");
    // As long as the item is high, so the blend spans it exactly. The centred text straddles row
    // 30, the midpoint: on a straight blend row 24 is about 153 blue to 102 red, and row 36 the
    // reverse.
    label.SetAttribute(L"gradientlength", L"60");
    label.SetText(L"IIIIIIII");
    // The gradient runs down from the top of the drawing surface.
    Paint(RECT{20, 0, 220, 60});
    canvas.SavePng(L"label_effect_gradient.png");
    // Comparing blue with red works on antialiased edges too, since blending with white lifts both
    // alike and never changes which is larger.
    const TInk upper = InkOf(canvas, [](DWORD c) { return NotWhite(c) && Blue(c) > Red(c); });
    const TInk lower = InkOf(canvas, [](DWORD c) { return NotWhite(c) && Red(c) > Blue(c); });
    ASSERT_GT(upper.count, 5);
    ASSERT_GT(lower.count, 5);
    EXPECT_LT(upper.box.top, lower.box.top);
}

TEST_F(LabelTest, ChineseFaceNameReachesTheEffects)
{
    // Microsoft YaHei by its Chinese name and by its Latin name give the
    // same pixels; a name that lost its characters on the way would fall
    // back to another face (the test environment maps the face to
    // WenQuanYi Micro Hei).
    const int chinese = 1, latin = 2, other = 3;
    // Written as escapes so that the name does not depend on the encoding the source is read in.
    pm.AddFontAt(chinese, L"\u5fae\u8f6f\u96c5\u9ed1", 20, false, false, false);
    pm.AddFontAt(latin, L"Microsoft YaHei", 20, false, false, false);
    pm.AddFontAt(other, L"DejaVu Serif", 20, false, false, false);
    // Paints with a label of its own and takes the digest before returning, because the next call
    // clears the shared canvas.
    auto draw = [&](int font) {
        CLabelUI l;
        l.SetManager(&pm, nullptr, false);
        l.ApplyAttributeList(L"textcolor=\"#FF000000\" enabledeffect=\"true\" transtext=\"255\" transtext1=\"255\"");
        l.SetAttribute(L"font", std::to_wstring(font).c_str());
        l.SetText(L"\u4e2d\u6587 AaBb");
        Paint(l, RECT{0, 0, 240, 80});
        canvas.SavePng(L"label_effect_face" + std::to_wstring(font) + L".png");
        // Two blank canvases would have equal digests, so real ink is required first.
        EXPECT_GT(InkOf(canvas, Dark).count, 50) << font;
        return PixelDigest(canvas);
    };
    const unsigned long long byChinese = draw(chinese), byLatin = draw(latin), byOther = draw(other);
    EXPECT_NE(byLatin, byOther) << "the two faces must differ for this test to mean anything";
    EXPECT_EQ(byChinese, byLatin);
}

TEST_F(LabelTest, EmptyEffectTextDrawsNothing)
{
    // Shadow and stroke are on as well, so none of the extra passes may leave a mark when there is
    // no text.
    label.ApplyAttributeList(L"textcolor=\"#FF0000FF\" enabledeffect=\"true\" enabledshadow=\"true\" "
                             L"enabledstroke=\"true\" strokecolor=\"#FFFF0000\"");
    Paint(RECT{0, 0, 200, 40});
    EXPECT_EQ(0, InkOf(canvas, NotWhite).count);
}

// In a real window: a new text repaints, with or without effects.
TEST(LabelWindowTest, NewTextRepaints)
{
    for (const bool effects : {false, true}) {
        CTestWindow window;
        window.pm.SetDefaultFont(L"DejaVu Sans", 30, true, false, false);
        CContainerUI* root = new CContainerUI;
        root->SetAttribute(L"bkcolor", L"#FFFFFFFF");
        CLabelUI* label = new CLabelUI;
        label->ApplyAttributeList(L"float=\"true\" pos=\"10,10,390,90\" textcolor=\"#FF000000\" align=\"left\"");
        // Must come before SetText, so that the text goes to the effect text, the one shown in
        // this mode.
        if (effects) label->ApplyAttributeList(L"enabledeffect=\"true\" transtext=\"255\" transtext1=\"255\"");
        label->SetText(L"IIIIIIII");
        root->Add(label);
        ASSERT_TRUE(window.Open(root));
        // Counts dark pixels along row 50, the middle of the label's 10..90, where the upright
        // strokes of the letters cross it; x1 itself is not read.
        auto darkAt = [&](int x0, int x1) {
            int n = 0;
            for (int x = x0; x < x1; ++x) {
                const COLORREF c = window.PixelAt(x, 50);
                if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90) ++n;
            }
            return n;
        };
        EXPECT_GT(darkAt(10, 200), 5) << (effects ? "effects" : "plain");
        // The short text must leave this stretch empty, or the wait below would succeed without
        // any repaint.
        EXPECT_EQ(0, darkAt(250, 390)) << (effects ? "effects" : "plain");
        label->SetText(L"IIIIIIIIIIIIIIIIIIIIIIIIII");
        // Polls instead of reading once, because the window repaints only when its messages are
        // handled.
        EXPECT_TRUE(PumpUntil([&] { return darkAt(250, 390) > 0; }, 2000)) << (effects ? "effects" : "plain");
        SaveScreenshot(window.GetHWND(), effects ? L"label_newtext_effects.png" : L"label_newtext_plain.png");
    }
}
