// Image descriptions as texts against the images they hand to the drawing
// routine, and the bounded number-list reader they share with the skin
// attributes.
#include "Render/ImageDescParser.h"
#include "Utils/UINumberList.h"

#include "TextSliceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

std::wstring Quad(const long* n)
{
    return std::to_wstring(n[0]) + L"," + std::to_wstring(n[1]) + L"," + std::to_wstring(n[2]) + L"," +
           std::to_wstring(n[3]);
}

// One image as one line: every field the drawing routine gets.
std::wstring Describe(const TImageDrawSpec& s)
{
    wchar_t mask[16];
    swprintf(mask, 16, L"%08X", static_cast<unsigned>(s.mask));
    return L"[" + Str(s.name) + L"|" + Str(s.resType) + L"] dest=" + (s.destSet ? Quad(s.dest) : L"item") +
           L" source=" + Quad(s.source) + L" corner=" + Quad(s.corner) + L" mask=" + mask + L" fade=" +
           std::to_wstring(s.fade) + (s.hole ? L" hole" : L"") + (s.xtiled ? L" xtiled" : L"") +
           (s.ytiled ? L" ytiled" : L"");
}

void Collect(void* context, const TImageDrawSpec& spec)
{
    static_cast<std::vector<std::wstring>*>(context)->push_back(Describe(spec));
}

std::vector<std::wstring> Parse(const wchar_t* description, const wchar_t* modify = nullptr)
{
    std::vector<std::wstring> images;
    ParseImageDescription(description, modify, Collect, &images);
    return images;
}

const wchar_t* const kPlain = L" dest=item source=0,0,0,0 corner=0,0,0,0 mask=00000000 fade=255";

struct DescCase {
    const wchar_t* description;
    const wchar_t* modify;
    std::vector<std::wstring> images;
};

} // namespace

TEST(ImageDescParserTest, DescriptionsGiveTheImagesTheyName)
{
    const std::wstring plainA = std::wstring(L"[a.png|]") + kPlain;
    const DescCase cases[] = {
        // A bare name is drawn with every default.
        {L"a.png", nullptr, {plainA}},
        {L"res\\bk.png", nullptr, {std::wstring(L"[res\\bk.png|]") + kPlain}},
        {L"file='a.png'", nullptr, {plainA}},
        {L"file='a.png' source='0,0,10,10' file='b.png'",
         nullptr,
         {L"[a.png|] dest=item source=0,0,10,10 corner=0,0,0,0 mask=00000000 fade=255",
          L"[b.png|] dest=item source=0,0,10,10 corner=0,0,0,0 mask=00000000 fade=255"}},
        {L"file='btn.png' dest='1,2,30,40' source='0,0,20,20' corner='4,5,6,7' mask='#FFFF00FF' fade='128' "
         L"hole='true' xtiled='true' ytiled='true'",
         nullptr,
         {L"[btn.png|] dest=1,2,30,40 source=0,0,20,20 corner=4,5,6,7 mask=FFFF00FF fade=128 hole xtiled ytiled"}},
        {L"file='a.png' mask='FFFF00FF'", nullptr,
         {L"[a.png|] dest=item source=0,0,0,0 corner=0,0,0,0 mask=FFFF00FF fade=255"}},
        // Only the exact "true" switches a flag on; keys are case-sensitive.
        {L"file='a.png' hole='TRUE' xtiled='1' FADE='10'", nullptr, {plainA}},
        // A resource: "res" names it, "restype" gives its type; neither
        // hands over the image named before.
        {L"res='101' restype='PNG'", nullptr, {std::wstring(L"[101|PNG]") + kPlain}},
        {L"file='101' restype='PNG'", nullptr, {std::wstring(L"[101|PNG]") + kPlain}},
        {L"restype='PNG' res='101'", nullptr, {std::wstring(L"[101|PNG]") + kPlain}},
        {L"file='a.png' restype='PNG' file='102'", nullptr,
         {std::wstring(L"[a.png|PNG]") + kPlain, std::wstring(L"[102|PNG]") + kPlain}},
        // An empty value changes nothing; unknown keys are ignored.
        {L"file='a.png' source='' colour='red'", nullptr, {plainA}},
        // The modify text overrides and extends.
        {L"file='a.png' source='0,0,10,10'", L"source='10,0,20,10' fade='100'",
         {L"[a.png|] dest=item source=10,0,20,10 corner=0,0,0,0 mask=00000000 fade=100"}},
        {L"file='a.png'", L"file='b.png'", {plainA, std::wstring(L"[b.png|]") + kPlain}},
        // Fade is kept in 0..255.
        {L"file='a.png' fade='999'", nullptr,
         {L"[a.png|] dest=item source=0,0,0,0 corner=0,0,0,0 mask=00000000 fade=255"}},
        // Cut short: a missing "=", quote or closing quote ends the text.
        {L"file='a.png' fade", nullptr, {plainA}},
        {L"file='a.png' fade=10", nullptr, {plainA}},
        {L"file='a.png' fade='10", nullptr, {plainA}},
        {L"file='a.png'  fade='10'", nullptr,
         {L"[a.png|] dest=item source=0,0,0,0 corner=0,0,0,0 mask=00000000 fade=10"}},
        // Pairs must be separated by a blank.
        {L"file='a.png'fade='10'", nullptr, {plainA}},
        // Short number lists: what is missing is 0, nothing past the quote is read.
        {L"file='a.png' source='5,6' corner='1'", nullptr,
         {L"[a.png|] dest=item source=5,6,0,0 corner=1,0,0,0 mask=00000000 fade=255"}},
        {L"file='a.png' dest='1,2,3,' source='x,7,8,9'", nullptr,
         {L"[a.png|] dest=1,2,3,0 source=0,0,7,8 corner=0,0,0,0 mask=00000000 fade=255"}},
        // An empty description names nothing.
        {L"", nullptr, {std::wstring(L"[|]") + kPlain}},
    };
    for (const DescCase& c : cases) {
        EXPECT_EQ(c.images, Parse(c.description, c.modify)) << c.description;
    }
}

TEST(ImageDescParserTest, NullTextsNameNothing)
{
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(L"[|]") + kPlain}, Parse(nullptr, nullptr));
}

TEST(NumberListTest, ReadsBoundedLists)
{
    struct Case {
        const wchar_t* text;
        int length;
        long expected[4];
    };
    const Case cases[] = {
        {L"1,2,3,4", -1, {1, 2, 3, 4}},
        {L"-1, 2,30,-40", -1, {-1, 2, 30, -40}},
        // The separator is exactly one character.
        {L"1 ,2", -1, {1, 0, 2, 0}},
        {L"10", -1, {10, 0, 0, 0}},
        {L"", -1, {0, 0, 0, 0}},
        {L"1,,3", -1, {1, 0, 3, 0}},
        // A length stops the reader inside a longer text.
        {L"1,2,3,4", 3, {1, 2, 0, 0}},
        {L"12345", 2, {12, 0, 0, 0}},
        // Overlong numbers wrap like 32-bit values instead of failing.
        {L"4294967297,1", -1, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        long out[4] = {7, 7, 7, 7};
        ReadNumberList(c.text, c.length, out, 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.expected[i], out[i]) << c.text << " #" << i;
    }
}

TEST(NumberListTest, ReadsColours)
{
    EXPECT_EQ(0xFF00FF00u, ReadHexColor(L"#FF00FF00"));
    EXPECT_EQ(0xFF00FF00u, ReadHexColor(L"FF00FF00"));
    EXPECT_EQ(0xFF0000u, ReadHexColor(L" #FF0000"));
    EXPECT_EQ(0xFFFFFFFFu, ReadHexColor(L"123456789"));
    EXPECT_EQ(0x12u, ReadHexColor(L"#1234", 3));
    EXPECT_EQ(0u, ReadHexColor(L"#"));
    EXPECT_EQ(0u, ReadHexColor(L"zz"));
}
