// The inline tag scanner: which texts are tags, closing tags, escapes or
// plain text, and how tag arguments read.
#include "Render/MarkupScanner.h"

#include "TextSliceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SkinUI;

namespace {

// The whole text as a list of tokens: "+x(arg)", "-x", "=c" for an escape,
// "'text'" for a plain run (split where the layout would start a new run).
std::vector<std::wstring> Tokens(const std::wstring& text)
{
    std::vector<std::wstring> out;
    const int length = static_cast<int>(text.size());
    bool raw = false;
    int pos = 0;
    while (pos < length) {
        const TMarkupToken t = ScanMarkupToken(text.c_str(), length, pos, raw);
        switch (t.kind) {
        case MARKUP_OPEN:
            out.push_back(std::wstring(L"+") + t.tag + L"(" + Str(t.arg) + L")");
            if (t.tag == L'r') raw = true;
            break;
        case MARKUP_CLOSE:
            out.push_back(std::wstring(L"-") + t.tag);
            if (t.tag == L'r') raw = false;
            break;
        case MARKUP_ESCAPE:
            out.push_back(std::wstring(L"=") + t.literal);
            break;
        case MARKUP_PLAIN: {
            const int end = FindMarkupRunEnd(text.c_str(), length, pos, raw);
            out.push_back(L"'" + text.substr(pos, end - pos) + L"'");
            pos = end;
            continue;
        }
        }
        EXPECT_GT(t.length, 0);
        pos += t.length;
    }
    return out;
}

} // namespace

TEST(MarkupScannerTest, SplitsTextIntoTagsEscapesAndRuns)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> tokens;
    };
    const Case cases[] = {
        {L"{b}bold{/b} normal", {L"+b()", L"'bold'", L"-b", L"' normal'"}},
        {L"<b>bold</b>", {L"+b()", L"'bold'", L"-b"}},
        // Either closing bracket ends either form.
        {L"<b}x{/b>", {L"+b()", L"'x'", L"-b"}},
        {L"{c #FF0000}red{/c}", {L"+c( #FF0000)", L"'red'", L"-c"}},
        {L"{f 1}{i icon.png 4 2}{x 10}", {L"+f( 1)", L"+i( icon.png 4 2)", L"+x( 10)"}},
        // The escapes.
        {L"<{>b<}>", {L"={", L"'b'", L"=}"}},
        {L"{<}b{>}", {L"=<", L"'b'", L"=>"}},
        // Not tags: upper case, two letters, no closing bracket, a bare bracket.
        {L"{B}x", {L"'{B}x'"}},
        {L"{bb}", {L"'{bb}'"}},
        {L"a{b never closed", {L"'a'", L"'{b never closed'"}},
        {L"a < b", {L"'a '", L"'< b'"}},
        {L"{/B}", {L"'{/B}'"}},
        // Escapes and closing tags cut by the end of the text are plain.
        {L"x<{", {L"'x'", L"'<'", L"'{'"}},
        {L"x{<", {L"'x'", L"'{'", L"'<'"}},
        {L"x{/b", {L"'x'", L"'{/b'"}},
        {L"{", {L"'{'"}},
        // A closing tag without its opening tag is still a closing tag.
        {L"{/b}x", {L"-b", L"'x'"}},
        // Raw text: only the closing tag of r is read.
        {L"{r}{b}x<{>{/r}{b}", {L"+r()", L"'{b}x<{>'", L"-r", L"+b()"}},
        {L"{r}{b}", {L"+r()", L"'{b}'"}},
        // A line feed starts a new run.
        {L"ab\ncd", {L"'ab'", L"'\ncd'"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tokens, Tokens(c.text)) << c.text;
}

TEST(MarkupScannerTest, ReadsFontTags)
{
    struct Case {
        const wchar_t* arg;
        bool byIndex;
        int index;
        const wchar_t* face;
        int size;
        bool bold, underline, italic;
    };
    const Case cases[] = {
        {L" 3", true, 3, L"", 10, false, false, false},
        {L" Arial", false, 0, L"Arial", 10, false, false, false},
        {L" Arial 14 bold", false, 0, L"Arial", 14, true, false, false},
        {L" Microsoft YaHei 12 Underline ITALIC", false, 0, L"Microsoft YaHei", 12, false, true, true},
        {L"  Tahoma   bold  italic ", false, 0, L"Tahoma", 10, true, false, true},
        // A face longer than the font record holds is cut to 31 characters.
        {L" ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop 9", false, 0, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 9, false,
         false, false},
        {L" Long Face Name With Many Words In It Beyond 12", false, 0, L"Long Face Name With Many Words ", 12, false,
         false, false},
        {L"", false, 0, L"", 10, false, false, false},
    };
    for (const Case& c : cases) {
        const std::wstring arg = c.arg;
        TFontTagSpec spec;
        ParseFontTag(TTextSlice{arg.c_str(), static_cast<int>(arg.size())}, spec);
        EXPECT_EQ(c.byIndex, spec.byIndex) << c.arg;
        EXPECT_EQ(c.index, spec.index) << c.arg;
        EXPECT_STREQ(c.face, spec.face) << c.arg;
        EXPECT_EQ(c.size, spec.size) << c.arg;
        EXPECT_EQ(c.bold, spec.bold) << c.arg;
        EXPECT_EQ(c.underline, spec.underline) << c.arg;
        EXPECT_EQ(c.italic, spec.italic) << c.arg;
    }
}

TEST(MarkupScannerTest, ReadsImageTags)
{
    struct Case {
        const wchar_t* arg;
        bool isImage;
        const wchar_t* name;
        const wchar_t* resType;
        int count, index;
    };
    const Case cases[] = {
        {L"", false, L"", L"", 1, 0},
        {L"   ", false, L"", L"", 1, 0},
        {L" icon.png", true, L"icon.png", L"", 1, 0},
        {L" icon.png 4 2", true, L"icon.png", L"", 4, 2},
        {L" icon.png 4 9", true, L"icon.png", L"", 4, 0},
        {L" icon.png 0 0", true, L"icon.png", L"", 1, 0},
        {L" icon.png 3 -1", true, L"icon.png", L"", 3, 0},
        {L" file='a b.png' 2 1", true, L"a b.png", L"", 2, 1},
        {L" res='101' restype='PNG' 5 4", true, L"101", L"PNG", 5, 4},
        {L" file='unclosed 2 1", true, L"file='", L"", 1, 0},
    };
    for (const Case& c : cases) {
        const std::wstring arg = c.arg;
        TImageTagSpec spec;
        EXPECT_EQ(c.isImage, ParseImageTag(TTextSlice{arg.c_str(), static_cast<int>(arg.size())}, spec)) << c.arg;
        EXPECT_EQ(c.name, Str(spec.name)) << c.arg;
        EXPECT_EQ(c.resType, Str(spec.resType)) << c.arg;
        EXPECT_EQ(c.count, spec.count) << c.arg;
        EXPECT_EQ(c.index, spec.index) << c.arg;
    }
}

TEST(MarkupScannerTest, ReadsNumbers)
{
    const std::wstring a = L" 12 px", b = L"", c = L" -5";
    EXPECT_EQ(12, ReadMarkupNumber(TTextSlice{a.c_str(), static_cast<int>(a.size())}));
    EXPECT_EQ(0, ReadMarkupNumber(TTextSlice{b.c_str(), 0}));
    EXPECT_EQ(-5, ReadMarkupNumber(TTextSlice{c.c_str(), static_cast<int>(c.size())}));
}
