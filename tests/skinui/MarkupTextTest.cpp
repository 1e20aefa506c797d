// Plain and tagged text drawn into a memory DIB with the paint manager's
// fonts: measuring, each inline tag, links and their rectangles, alignment,
// word break, ellipsis, Chinese text, and texts cut short.
#include "ImageFixtures.h"
#include "RenderTestSupport.h"
#include "ScratchFolder.h"
#include "SkinUITestSupport.h"
#include "SkinUITestWindow.h"

#include "Core/PaintManagerUI.h"
#include "Render/GdiPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace SkinUI;

namespace {

const DWORD kWhite = 0xFFFFFF;

// The number of matching pixels and the rectangle round them. The box starts inside out so that
// the first pixel sets all four sides; with a count of 0 it stays that way, and its sides mean
// nothing.
struct TInk {
    int count = 0;
    RECT box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

TInk InkOf(const CMemoryCanvas& canvas, const std::function<bool(DWORD)>& isInk)
{
    TInk ink;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (isInk(canvas.Rgb(x, y))) {
                ++ink.count;
                if (x < ink.box.left) ink.box.left = x;
                if (y < ink.box.top) ink.box.top = y;
                // Right and bottom lie one past the pixel, as in a RECT: a single pixel at x = 5
                // gives left 5 and right 6.
                if (x + 1 > ink.box.right) ink.box.right = x + 1;
                if (y + 1 > ink.box.bottom) ink.box.bottom = y + 1;
            }
    return ink;
}
TInk InkOf(const CMemoryCanvas& canvas)
{
    // Smoothed glyph edges count as ink too, since one step away from pure white is enough.
    return InkOf(canvas, [](DWORD c) { return c != kWhite; });
}

// The limits take strong red and leave out pale edges: FF0000 passes, while FF8080, red blended
// half with white, fails on green and blue (128 is not below 110).
bool Reddish(DWORD c) { return ((c >> 16) & 0xFF) > 160 && ((c >> 8) & 0xFF) < 110 && (c & 0xFF) < 110; }
bool Bluish(DWORD c) { return (c & 0xFF) > 160 && ((c >> 16) & 0xFF) < 110 && ((c >> 8) & 0xFF) < 110; }
// The default link hover colour, D3 21 5F, or close to it after smoothing.
bool HoverColoured(DWORD c) { return ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) < 110 && (c & 0xFF) < 150 && (c & 0xFF) > 30; }

// A copy of the whole canvas, row by row. Comparing two copies asks for identical drawings, and a
// copy outlives the next Draw, which clears the canvas.
std::vector<DWORD> PixelsOf(const CMemoryCanvas& canvas)
{
    std::vector<DWORD> pixels;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) pixels.push_back(canvas.Rgb(x, y));
    return pixels;
}

// Holds one paint manager and one canvas per test. Draw leaves its picture on the canvas, so
// InkOf(canvas) after it looks at the latest drawing. Expected sizes come from GDI through Extent
// and LineHeight instead of fixed numbers, so they follow the fonts of the machine.
class MarkupTextTest : public testing::Test {
protected:
    void SetUp() override { pm.SetDefaultFont(L"Tahoma", 14, false, false, false); }

    // Draws into a fresh canvas; rc is the text rectangle inside it.
    std::vector<DWORD> Draw(const std::wstring& text, UINT style = DT_SINGLELINE, RECT rc = RECT{0, 0, 300, 40},
                            DWORD color = 0xFF000000)
    {
        canvas.Clear(0xFFFFFFFF);
        // With no arrays for links, the room passed for them must be 0.
        int none = 0;
        CGdiPainter::DrawMarkupText(canvas.Dc(), &pm, rc, text.c_str(), color, nullptr, nullptr, none, style);
        return PixelsOf(canvas);
    }
    SIZE Measure(const std::wstring& text, UINT style = DT_SINGLELINE, int width = 9999)
    {
        // DT_CALCRECT hands the size back through the rectangle, so a local one is passed and read
        // afterwards. The default width of 9999 is wide enough not to limit the short texts used
        // here.
        RECT rc = {0, 0, width, 100};
        int none = 0;
        CGdiPainter::DrawMarkupText(canvas.Dc(), &pm, rc, text.c_str(), 0xFF000000, nullptr, nullptr, none,
                                    style | DT_CALCRECT);
        return SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }
    // Text metrics and width of a text in a font of the manager.
    SIZE Extent(HFONT font, const std::wstring& text)
    {
        // The painter draws on this same DC, so the font selected before is put back.
        HGDIOBJ old = SelectObject(canvas.Dc(), font);
        SIZE size = {};
        GetTextExtentPoint32W(canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(canvas.Dc(), old);
        return size;
    }
    int LineHeight(HFONT font)
    {
        HGDIOBJ old = SelectObject(canvas.Dc(), font);
        TEXTMETRICW tm = {};
        GetTextMetricsW(canvas.Dc(), &tm);
        SelectObject(canvas.Dc(), old);
        // The leading belongs to the height of a line; the tests expect line tops to be this far
        // apart.
        return tm.tmHeight + tm.tmExternalLeading;
    }
    HFONT DefaultFont() { return pm.GetDefaultFontInfo()->hFont; }

    CPaintManagerUI pm;
    CMemoryCanvas canvas{300, 120};
};

} // namespace

TEST_F(MarkupTextTest, MeasuresItsNaturalSize)
{
    const SIZE size = Measure(L"Hello world");
    EXPECT_EQ(Extent(DefaultFont(), L"Hello world").cx, size.cx);
    EXPECT_EQ(LineHeight(DefaultFont()), size.cy);
    // A narrower rectangle keeps its width.
    EXPECT_LE(Measure(L"Hello world", DT_SINGLELINE, 20).cx, 20);
    EXPECT_EQ(LineHeight(DefaultFont()), Measure(L"").cy) << "an empty text is one empty line";
}

TEST_F(MarkupTextTest, BoldSwitchesToTheBoldVariantAndBack)
{
    const SIZE size = Measure(L"{b}bold{/b} normal");
    // Looked up after Measure on purpose: handling the tag is what should have added the variant
    // to the table.
    HFONT bold = pm.FindFont(L"Tahoma", 14, true, false, false);
    ASSERT_NE(nullptr, bold) << "the bold variant joined the font table";
    // The width is the sum of two runs, each in its own font. A bold state left on after the
    // closing tag would widen the second one.
    EXPECT_EQ(Extent(bold, L"bold").cx + Extent(DefaultFont(), L" normal").cx, size.cx);
    EXPECT_EQ(Draw(L"{b}bold{/b}"), Draw(L"<b>bold</b>"));
    // Both drawings of the line above show the bold word, so the canvas holds it whichever was
    // made last.
    const int boldInk = InkOf(canvas).count;
    Draw(L"bold");
    EXPECT_GT(boldInk, InkOf(canvas).count);
    // An empty bold pair must leave no trace, neither in position nor in font.
    EXPECT_EQ(Draw(L" normal"), Draw(L"{b}{/b} normal"));
}

TEST_F(MarkupTextTest, ColourTagsInEitherForm)
{
    // The reference picture for the other spellings below, which include a tag opened with one
    // kind of bracket and closed with the other.
    const std::vector<DWORD> red = Draw(L"{c #FF0000}red{/c}");
    EXPECT_GT(InkOf(canvas, Reddish).count, 20);
    EXPECT_EQ(red, Draw(L"{c FF0000}red{/c}"));
    EXPECT_EQ(red, Draw(L"<c #FF0000>red</c>"));
    EXPECT_EQ(red, Draw(L"<c FF0000}red</c>"));
    EXPECT_EQ(red, Draw(L"red", DT_SINGLELINE, RECT{0, 0, 300, 40}, 0xFFFF0000)) << "same as the default colour red";
    Draw(L"{c #FF0000}r{/c}black");
    const TInk redInk = InkOf(canvas, Reddish);
    // This compares the packed RRGGBB value, so the red byte decides first: black (000000) passes
    // and red (FF0000) does not.
    const TInk blackInk = InkOf(canvas, [](DWORD c) { return c < 0x303030; });
    EXPECT_LT(redInk.box.right, blackInk.box.right) << "the colour ends with its tag";
}

TEST_F(MarkupTextTest, FontItalicUnderlineAndSizeTags)
{
    const std::vector<DWORD> plain = Draw(L"abc");
    EXPECT_NE(plain, Draw(L"{i}abc{/i}"));
    EXPECT_NE(nullptr, pm.FindFont(L"Tahoma", 14, false, false, true));
    Draw(L"{u}abcdef{/u}");
    // An underline is one long row of ink.
    int longest = 0;
    // Finds the longest unbroken row of ink. A white pixel sets the run back to 0, so separate
    // letters give short runs and the line under them a long one. The 40 rows are those of Draw's
    // default rectangle.
    for (int y = 0; y < 40; ++y) {
        int run = 0;
        for (int x = 0; x < 300; ++x) {
            run = canvas.Rgb(x, y) != kWhite ? run + 1 : 0;
            if (run > longest) longest = run;
        }
    }
    EXPECT_GE(longest, Extent(DefaultFont(), L"abcdef").cx - 2);

    // The tag names face, size and style together. Both width and line height must come from that
    // font, not from the default one.
    const SIZE big = Measure(L"{f Tahoma 30 bold}Big{/f}");
    HFONT font = pm.FindFont(L"Tahoma", 30, true, false, false);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(LineHeight(font), big.cy);
    EXPECT_EQ(Extent(font, L"Big").cx, big.cx);
    // By index: the font table's own fonts.
    HFONT indexed = pm.AddFontAt(7, L"Tahoma", 22, false, true, false);
    // A lone number in the tag picks the font stored at that index, here the underlined one just
    // added at 7.
    EXPECT_EQ(Extent(indexed, L"xy").cx, Measure(L"{f 7}xy{/f}").cx);
    // A face longer than the font record is cut, not copied past it.
    const std::wstring longFace(60, L'Q');
    EXPECT_GT(Measure(L"{f " + longFace + L" 12}xy{/f}").cx, 0);
    // A LOGFONT face holds 32 characters with its terminator, so the 60 letters are found again
    // under their first 31.
    EXPECT_NE(nullptr, pm.FindFont(std::wstring(31, L'Q').c_str(), 12, false, false, false));
}

TEST_F(MarkupTextTest, LinesParagraphsPositionsAndLineHeights)
{
    const int line = LineHeight(DefaultFont());
    // Style 0 allows several lines; the same text with DT_SINGLELINE stays one line high.
    EXPECT_EQ(2 * line, Measure(L"a{n}b", 0).cy);
    EXPECT_EQ(line, Measure(L"a{n}b", DT_SINGLELINE).cy) << "no breaks on a single line";
    EXPECT_EQ(2 * line, Measure(L"a\nb", 0).cy);
    // The 10 is added once, to the line inside the paragraph: (line + 10) + line.
    EXPECT_EQ(2 * line + 10, Measure(L"{p 10}a{/p}b", 0).cy);
    // A line height past the number range stays large; wrapped round it
    // would turn negative and the line would vanish.
    EXPECT_GE(Measure(L"{p 2147483647}a{/p}b", 0).cy, 1 << 29);
    // The tag sets the height of its line outright, so the result is 40 and not 40 + line. The
    // line after it has the normal height again.
    EXPECT_EQ(40, Measure(L"{y 40}a").cy);
    EXPECT_EQ(40 + line, Measure(L"{y 40}a{n}b", 0).cy);

    Draw(L"{x 30}a");
    EXPECT_GE(InkOf(canvas).box.left, 30);
    // The skipped 30 pixels count towards the measured width.
    EXPECT_EQ(30 + Extent(DefaultFont(), L"a").cx, Measure(L"{x 30}a").cx);
    EXPECT_EQ(Draw(L"ab"), Draw(L"{z anything}a{/z}b")) << "unknown tags are skipped";
}

TEST_F(MarkupTextTest, RawTextAndEscapesDrawBrackets)
{
    const std::vector<DWORD> raw = Draw(L"{r}{b}x{/b}{/r}");
    // An angle bracket pair round a brace stands for the brace itself, so this spells the same
    // characters as the raw text above.
    EXPECT_EQ(raw, Draw(L"<{>b<}>x<{>/b<}>"));
    EXPECT_EQ(Extent(DefaultFont(), L"{b}x{/b}").cx, Measure(L"{r}{b}x{/b}{/r}").cx);
    // The angle-bracket form of a bold tag, in the current (not bold) font.
    const std::vector<DWORD> angle = Draw(L"{<}b{>}x");
    EXPECT_EQ(angle, Draw(L"{r}<b>x{/r}"));
    // The equal width in the default font shows that the drawn brackets did not switch to bold.
    EXPECT_EQ(Extent(DefaultFont(), L"<b>x").cx, Measure(L"{<}b{>}x").cx);
}

TEST_F(MarkupTextTest, TextCutShortIsDrawnAsIs)
{
    // An unterminated tag is plain text; a closing tag without an opening
    // one changes nothing; escapes cut by the end draw their characters.
    EXPECT_EQ(Extent(DefaultFont(), L"{b never closed").cx, Measure(L"{b never closed").cx);
    // Four closing tags with nothing open: the text must come out in the default font, colour and
    // position.
    EXPECT_EQ(Draw(L"abc"), Draw(L"{/b}{/c}{/a}{/p}abc"));
    EXPECT_EQ(Extent(DefaultFont(), L"abc<{").cx, Measure(L"abc<{").cx);
    EXPECT_EQ(Extent(DefaultFont(), L"abc{").cx, Measure(L"abc{").cx);
    EXPECT_EQ(Extent(DefaultFont(), L"{").cx, Measure(L"{").cx);
    EXPECT_EQ(Extent(DefaultFont(), L"{/").cx, Measure(L"{/").cx);
    // Tags left open at the end of the text must not keep it from being drawn.
    Draw(L"{i}{c #FF0000}{a}x");
    EXPECT_GT(InkOf(canvas).count, 0);
}

TEST_F(MarkupTextTest, SelectedBackground)
{
    Draw(L"{s}ab{/s}cd");
    // The background is a flat fill, so its exact colour can be matched; pixels covered by letters
    // are not counted.
    const TInk selected = InkOf(canvas, [](DWORD c) { return c == 0xBAE4FF; });
    EXPECT_GT(selected.count, 20);
    EXPECT_EQ(0, selected.box.left);
    // The fill must end with its tag, before "cd". One pixel is allowed for rounding at the edge.
    EXPECT_LE(selected.box.right, Extent(DefaultFont(), L"ab").cx + 1);
}

TEST_F(MarkupTextTest, InlineImagesDrawOnePartOfTheImage)
{
    ScratchFolder folder("markupimage");
    const std::wstring png = folder.At(L"icon.png");
    // Four 2 x 2 parts: red, green, blue, yellow.
    const TRgba parts[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // Columns 0 and 1 take part 0, columns 2 and 3 part 1, and so on through x / 2.
    std::vector<TRgba> pixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) pixels.push_back(parts[x / 2]);
    ASSERT_TRUE(WriteBytes(png, MakePng(8, 2, pixels)));

    // The numbers are the count of parts and the part to draw, counted from 0: 2 is blue, 3 is
    // yellow, and 9 lies past the end.
    Draw(L"{i " + png + L" 4 2}{i " + png + L" 4 3}{i file='" + png + L"' 4 9}");
    // Centred in the line, which is higher than the image.
    const int top = (LineHeight(DefaultFont()) - 2) / 2;
    // Each part is 2 pixels wide, so the three images start at x = 0, 2 and 4, and x = 6 is white
    // again. With a line height of 17, top would be (17 - 2) / 2 = 7.
    EXPECT_EQ(0x0000FFu, canvas.Rgb(0, top));
    EXPECT_EQ(0x0000FFu, canvas.Rgb(1, top + 1));
    EXPECT_EQ(0xFFFF00u, canvas.Rgb(2, top));
    EXPECT_EQ(0xFF0000u, canvas.Rgb(4, top)) << "an index out of range draws the first part";
    EXPECT_EQ(kWhite, canvas.Rgb(6, top));
    EXPECT_EQ(kWhite, canvas.Rgb(0, top - 1));
    // Three parts of 2 pixels make 6; leaving out the index still takes the width of one part, not
    // of the whole image.
    EXPECT_EQ(6, Measure(L"{i " + png + L" 4 2}{i " + png + L" 4 3}{i " + png + L" 4}").cx);
    EXPECT_EQ(LineHeight(DefaultFont()), Measure(L"{i " + png + L"}").cy);
    // A missing image takes no room.
    EXPECT_EQ(Extent(DefaultFont(), L"ab").cx, Measure(L"a{i " + folder.At(L"none.png") + L"}b").cx);
}

TEST_F(MarkupTextTest, LinksAreColouredAndReported)
{
    RECT links[4] = {};
    CUIString names[4];
    int count = 4;
    // The rectangle starts away from the origin, so the checks below prove that link rectangles
    // are in canvas coordinates and not relative to the text.
    RECT rc = {10, 5, 290, 45};
    canvas.Clear(0xFFFFFFFF);
    // count goes in as the room in both arrays and comes back as the number of links stored.
    CGdiPainter::DrawMarkupText(canvas.Dc(), &pm, rc, L"go {a first}here{/a} or {a}there{/a}", 0xFF000000, links,
                                names, count, DT_SINGLELINE);
    ASSERT_EQ(2, count);
    EXPECT_EQ(CUIString(L"first"), names[0]);
    EXPECT_TRUE(names[1].IsEmpty());
    HFONT underlined = pm.FindFont(L"Tahoma", 14, false, true, false);
    ASSERT_NE(nullptr, underlined);
    const int x0 = 10 + Extent(DefaultFont(), L"go ").cx;
    // The width is that of the underlined link font, while the height is that of the line.
    EXPECT_EQ(CUIRect(x0, 5, x0 + Extent(underlined, L"here").cx, 5 + LineHeight(DefaultFont())), links[0]);
    EXPECT_EQ(links[0].right + Extent(DefaultFont(), L" or ").cx, links[1].left);
    EXPECT_GT(InkOf(canvas, Bluish).count, 20) << "links take the default link colour";

    // Room for one link: one is reported.
    int one = 1;
    CGdiPainter::DrawMarkupText(canvas.Dc(), &pm, rc, L"{a x}1{/a}{a y}2{/a}", 0xFF000000, links, names, one,
                                DT_SINGLELINE);
    EXPECT_EQ(1, one);
    EXPECT_EQ(CUIString(L"x"), names[0]);
}

TEST_F(MarkupTextTest, AlignmentOfASingleLine)
{
    const RECT rc = {20, 10, 280, 110};
    Draw(L"centre", DT_SINGLELINE | DT_CENTER | DT_VCENTER, rc);
    TInk ink = InkOf(canvas);
    const int width = Extent(DefaultFont(), L"centre").cx, line = LineHeight(DefaultFont());
    // The rectangle is 260 wide, so a word 40 wide would start at 20 + 110 = 130. The checks allow
    // a few pixels because the ink of a letter need not fill its advance width.
    const int left = 20 + (260 - width) / 2;
    EXPECT_NEAR(left, ink.box.left, 2);
    EXPECT_NEAR(left + width, ink.box.right, 3);
    EXPECT_GE(ink.box.top, 10 + (100 - line) / 2);
    EXPECT_LE(ink.box.bottom, 10 + (100 - line) / 2 + line);

    Draw(L"right", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, rc);
    ink = InkOf(canvas);
    EXPECT_NEAR(280, ink.box.right, 3);
    EXPECT_GE(ink.box.top, 110 - line);
    EXPECT_LE(ink.box.bottom, 110);
}

TEST_F(MarkupTextTest, WordBreakMovesWholeWords)
{
    // Links show where each word went.
    const std::wstring text = L"{a 1}aaa{/a} {a 2}bbb{/a} {a 3}ccc{/a}";
    // Wide enough for two words and the first letter of the third, so the edge cuts through "ccc".
    const int width = Extent(DefaultFont(), L"aaa bbb c").cx + 1;
    RECT links[3] = {};
    CUIString names[3];
    int count = 3;
    RECT rc = {0, 0, width, 100};
    CGdiPainter::DrawMarkupText(canvas.Dc(), &pm, rc, text.c_str(), 0xFF000000, links, names, count, DT_WORDBREAK);
    ASSERT_EQ(3, count);
    EXPECT_EQ(0, links[0].top);
    EXPECT_EQ(0, links[1].top);
    EXPECT_EQ(0, links[2].left) << "the third word starts the second line";
    EXPECT_EQ(LineHeight(DefaultFont()), links[2].top);
    EXPECT_EQ(2 * LineHeight(DefaultFont()), Measure(text, DT_WORDBREAK, width).cy);

    // A word cut by the edge inside one run goes whole to the next line too.
    count = 3;
    RECT rc1 = {0, 0, width, 100};
    // The room is set again before this call, because the call before it wrote its result into
    // count.
    CGdiPainter::DrawMarkupText(canvas.Dc(), &pm, rc1, L"{a 1}aaa bbb ccc{/a}", 0xFF000000, links, names, count,
                                DT_WORDBREAK);
    ASSERT_EQ(2, count) << "the link runs over two lines";
    // The space at the break stays on the first line and belongs to the link's rectangle there.
    // Each line a link touches takes an entry of its own.
    EXPECT_EQ(Extent(pm.FindFont(L"Tahoma", 14, false, true, false), L"aaa bbb ").cx, links[0].right);
    EXPECT_EQ(CUIRect(0, LineHeight(DefaultFont()), Extent(pm.FindFont(L"Tahoma", 14, false, true, false), L"ccc").cx,
                      2 * LineHeight(DefaultFont())),
              links[1]);

    // Without word break the line is filled up to the edge.
    count = 3;
    RECT rc2 = {0, 0, width, 100};
    CGdiPainter::DrawMarkupText(canvas.Dc(), &pm, rc2, text.c_str(), 0xFF000000, links, names, count, 0);
    // A word split at the edge may give its link two pieces, but there is room for three entries,
    // so links[2] is the piece on the first line.
    ASSERT_GE(count, 3);
    EXPECT_EQ(0, links[2].top) << "part of the third word stays on the first line";

    // A single line never breaks.
    EXPECT_EQ(LineHeight(DefaultFont()), Measure(text, DT_SINGLELINE, width).cy);
}

TEST_F(MarkupTextTest, EndEllipsisMarksCutText)
{
    const RECT rc = {0, 0, 80, 40};
    // The alphabet is much wider than 80 pixels, so it has to be cut.
    Draw(L"abcdefghijklmnopqrstuvwxyz", DT_SINGLELINE | DT_END_ELLIPSIS, rc);
    const TInk ink = InkOf(canvas);
    EXPECT_LE(ink.box.right, 80);
    // The last few columns hold only dots: low ink near the baseline.
    const int dots = Extent(DefaultFont(), L"...").cx;
    const int line = LineHeight(DefaultFont());
    int high = 0, low = 0;
    // Scans the columns the dots take up, one column short on the left to keep clear of the last
    // letter. With a line height of 17, rows 0 to 10 count as high and the rest as low; a letter
    // there would leave high ink.
    for (int y = 0; y < 40; ++y)
        for (int x = ink.box.right - dots + 1; x < ink.box.right; ++x)
            if (canvas.Rgb(x, y) != kWhite) (y < line * 2 / 3 ? high : low)++;
    EXPECT_GT(low, 0);
    EXPECT_EQ(0, high);
    // Saved before the next Draw clears the canvas.
    const std::vector<DWORD> withDots = PixelsOf(canvas);
    EXPECT_NE(withDots, Draw(L"abcdefghijklmnopqrstuvwxyz", DT_SINGLELINE, rc));
    // Text that fits gets no dots.
    EXPECT_EQ(Draw(L"abc", DT_SINGLELINE, rc), Draw(L"abc", DT_SINGLELINE | DT_END_ELLIPSIS, rc));
}

TEST_F(MarkupTextTest, ChineseTextUsesTheSkinFont)
{
    pm.SetDefaultFont(L"Microsoft YaHei", 16, false, false, false);
    const std::wstring text = L"\x65E0\x7EBF\x6295\x5C4F"; // wireless screen casting
    // A \x escape runs on for as long as hex digits follow; here the brace or the next backslash
    // ends it. The tags split the text between two fonts.
    Draw(L"{b}\x65E0\x7EBF{/b}\x6295\x5C4F");
    canvas.SavePng(L"markup_chinese.png");
    EXPECT_GT(InkOf(canvas).count, 150);
    // A low bound of 12 pixels for each of the four characters.
    EXPECT_GT(Measure(text).cx, 4 * 12);
    EXPECT_EQ(Extent(DefaultFont(), text).cx, Measure(text).cx);
    // Plain text in the same font covers the same width.
    canvas.Clear(0xFFFFFFFF);
    // The font index -1 should give the default font, which the matching right edges below
    // confirm.
    CGdiPainter::DrawPlainText(canvas.Dc(), &pm, RECT{0, 0, 300, 40}, text.c_str(), 0xFF000000, -1, DT_SINGLELINE);
    const TInk plain = InkOf(canvas);
    EXPECT_GT(plain.count, 150);
    Draw(text);
    EXPECT_NEAR(plain.box.right, InkOf(canvas).box.right, 1);
}

TEST_F(MarkupTextTest, PlainTextInAFontAndColour)
{
    // The first font added is meant by index 0 in the call below; the expected left edge is worked
    // out from its width.
    HFONT big = pm.AddFont(L"Tahoma", 24, true, false, false);
    canvas.Clear(0xFFFFFFFF);
    CGdiPainter::DrawPlainText(canvas.Dc(), &pm, RECT{0, 0, 300, 120}, L"&Red", 0xFFFF0000, 0,
                               DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const TInk ink = InkOf(canvas, Reddish);
    const int width = Extent(big, L"&Red").cx;
    EXPECT_NEAR((300 - width) / 2, ink.box.left, 3) << "the ampersand is drawn, not a prefix";
    // The middle of the 120 pixel rectangle is 60, and the line must lie within 20 pixels of it.
    EXPECT_GT(ink.box.top, 40);
    EXPECT_LT(ink.box.bottom, 80);
    // Neither a null text nor a null manager may crash the painter; nothing is checked about what
    // gets drawn.
    CGdiPainter::DrawPlainText(canvas.Dc(), &pm, RECT{0, 0, 300, 120}, nullptr, 0xFFFF0000, 0, 0);
    CGdiPainter::DrawPlainText(canvas.Dc(), nullptr, RECT{0, 0, 300, 120}, L"x", 0xFFFF0000, 0, 0);
}

// A link under the mouse is drawn in the hover colour. The mouse is moved
// over the window for real; the text is drawn with the window's manager.
TEST(MarkupLinkHoverTest, LinkUnderTheMouseTakesTheHoverColour)
{
    CTestWindow wnd;
    ASSERT_TRUE(wnd.Open(new CContainerUI));
    CMemoryCanvas canvas(300, 40);
    RECT links[2] = {};
    CUIString names[2];
    const wchar_t* text = L"{a one}first{/a}   {a two}second{/a}";
    // Sets count and the rectangle afresh for each call, since the painter may change them. It
    // fills links and names, which the steps below read.
    auto draw = [&]() {
        canvas.Clear(0xFFFFFFFF);
        int count = 2;
        RECT rc = {0, 0, 300, 40};
        CGdiPainter::DrawMarkupText(canvas.Dc(), &wnd.pm, rc, text, 0xFF000000, links, names, count, DT_SINGLELINE);
        return count;
    };
    ASSERT_EQ(2, draw());
    // Taken before the mouse moves, to show that the hover colour comes from the mouse alone.
    EXPECT_EQ(0, InkOf(canvas, HoverColoured).count);

    // Over the second link.
    const POINT target = {(links[1].left + links[1].right) / 2, (links[1].top + links[1].bottom) / 2};
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the primary screen: on one 1920 wide, x =
    // 960 becomes 960 * 65535 / 1919 = 32784. The canvas position of the link is taken as a
    // position inside the window.
    input.mi.dx = (CTestWindow::kLeft + target.x) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (CTestWindow::kTop + target.y) * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ASSERT_EQ(1u, SendInput(1, &input, sizeof(input)));
    // SendInput merely queues the move. Drawing before the manager has handled it would still use
    // the old mouse position.
    ASSERT_TRUE(PumpUntil([&] {
        const POINT pt = wnd.pm.GetMousePos();
        return PtInRect(&links[1], pt) != FALSE;
    }));
    ASSERT_EQ(2, draw());
    const TInk hover = InkOf(canvas, HoverColoured);
    EXPECT_GT(hover.count, 20);
    EXPECT_GE(hover.box.left, links[1].left);
    EXPECT_LE(hover.box.right, links[1].right + 1);
    const TInk plain = InkOf(canvas, Bluish);
    // Blue ink must end with the first link; blue further right would mean the second link kept
    // its normal colour.
    EXPECT_LE(plain.box.right, links[0].right + 1) << "the other link keeps the link colour";
    canvas.SavePng(L"markup_hover.png");
    wnd.Close();
}
