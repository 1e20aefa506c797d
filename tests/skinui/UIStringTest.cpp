/*
 * Checks a wide string class that keeps up to 62 characters inside the object and longer text in a
 * heap block. Lengths on both sides of that border recur throughout, because assigning and
 * appending can move the text from one place to the other. Several tests pass a string pointers
 * into its own buffer, which works only if the source is read before it is overwritten or
 * released. Null text, indexes out of range and oversized formatted results have defined outcomes
 * that are checked too.
 */
#include "Utils/UIString.h"

#include <gtest/gtest.h>

#include <string>

using SkinUI::CUIString;

namespace {

// The count must not be negative, as the cast would turn it into a huge size.
std::wstring Repeat(wchar_t ch, int n) { return std::wstring(static_cast<size_t>(n), ch); }

TEST(UIString, ShortTextsStayInlineLongOnesGoToTheHeap)
{
    const struct {
        int length;
        bool onHeap;
    } cases[] = {{0, false}, {1, false}, {62, false}, {63, true}, {64, true}, {1000, true}};
    for (const auto& c : cases) {
        const std::wstring text = Repeat(L'a', c.length);
        const CUIString s(text.c_str());
        EXPECT_EQ(c.length, s.GetLength()) << c.length;
        EXPECT_EQ(c.onHeap, s.IsOnHeap()) << c.length;
        EXPECT_EQ(text, s.GetData()) << c.length;
        const CUIString copy(s);
        EXPECT_EQ(c.onHeap, copy.IsOnHeap()) << c.length;
        EXPECT_TRUE(copy == s);
    }
}

TEST(UIString, AssignMovesBetweenInlineAndHeap)
{
    CUIString s(Repeat(L'x', 100).c_str());
    ASSERT_TRUE(s.IsOnHeap());
    // Going from 100 characters to 10 brings the text back inside the object; the heap block is
    // not kept for later use.
    s = Repeat(L'y', 10).c_str();
    EXPECT_FALSE(s.IsOnHeap());
    EXPECT_EQ(Repeat(L'y', 10), s.GetData());

    s = Repeat(L'z', 200).c_str();
    s = Repeat(L'w', 70).c_str();  // shorter but still long: rewritten in its block
    EXPECT_TRUE(s.IsOnHeap());
    EXPECT_EQ(Repeat(L'w', 70), s.GetData());

    s.Assign(L"abcdef", 3);
    EXPECT_EQ(std::wstring(L"abc"), s.GetData());
    s.Assign(L"ab", 50);  // a length past the end stops at the terminator
    EXPECT_EQ(std::wstring(L"ab"), s.GetData());
    s.Assign(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    // The null assignment has already emptied the string, so it needs text again for Empty to have
    // something to clear.
    s = L"q";
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.IsOnHeap());
}

TEST(UIString, AppendKeepsBothParts)
{
    // The total length decides the storage: 30 + 32 = 62 stays inline, while 30 + 33 = 63 goes to
    // the heap.
    const struct {
        int current;
        int added;
        bool onHeap;
    } cases[] = {{62, 1, true}, {30, 20, false}, {30, 32, false}, {30, 33, true}, {70, 5, true}, {0, 0, false}};
    for (const auto& c : cases) {
        CUIString s(Repeat(L'a', c.current).c_str());
        s += Repeat(L'b', c.added).c_str();
        EXPECT_EQ(Repeat(L'a', c.current) + Repeat(L'b', c.added), s.GetData()) << c.current << "+" << c.added;
        EXPECT_EQ(c.onHeap, s.IsOnHeap()) << c.current << "+" << c.added;
    }
    CUIString s(L"ab");
    s += L'c';
    // Appending null changes nothing, so s is still "abc" here. The additions below build new
    // strings and leave s as it is, which the last check relies on.
    s.Append(nullptr);
    EXPECT_EQ(std::wstring(L"abcde"), (s + L"d" + CUIString(L"e")).GetData());
    EXPECT_EQ(std::wstring(L"xabc"), (L"x" + s).GetData());
}

TEST(UIString, TextFromItsOwnBufferIsSafe)
{
    // Doubling covers the different moves: 5 becomes 10 and stays inline, 40 becomes 80 and leaves
    // for the heap, and 63 becomes 126, heap to heap. The "!" marks the end, so a shifted or cut
    // copy cannot pass for the right one.
    for (int length : {5, 40, 62, 63, 100}) {
        const std::wstring text = Repeat(L'k', length - 1) + L"!";
        CUIString s(text.c_str());
        s += s;
        EXPECT_EQ(text + text, s.GetData()) << length;

        CUIString t(text.c_str());
        t.Append(t.GetData() + 1);
        EXPECT_EQ(text + text.substr(1), t.GetData()) << length;

        CUIString u(text.c_str());
        // At length 63 the result has 62 characters and belongs inline, while its source still
        // lies in the heap block. The text has to be copied out before that block is given up.
        u = u.GetData() + 1;
        EXPECT_EQ(text.substr(1), u.GetData()) << length;

        CUIString v(text.c_str());
        v.Assign(v.GetData() + length - 3, 2);
        EXPECT_EQ(text.substr(length - 3, 2), v.GetData()) << length;

        CUIString w(text.c_str());
        w = w;
        EXPECT_EQ(text, w.GetData()) << length;
    }
}

TEST(UIString, LeftMidRight)
{
    const CUIString s(L"abcdef");
    // A count of -1 means up to the end, and a count that is too large is cut there. A negative
    // start becomes 0 without shortening the count, so Mid(-4, 2) gives "ab" and not an empty
    // string.
    const struct {
        CUIString result;
        const wchar_t* expected;
    } cases[] = {
        {s.Mid(2, -1), L"cdef"}, {s.Mid(4, 10), L"ef"},  {s.Mid(6, 1), L""},      {s.Mid(0, 0), L""},
        {s.Mid(1, 2), L"bc"},    {s.Mid(-4, 2), L"ab"},  {s.Mid(99, 2), L""},     {s.Left(-3), L""},
        {s.Left(100), L"abcdef"}, {s.Left(2), L"ab"},    {s.Right(2), L"ef"},     {s.Right(100), L"abcdef"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.expected), c.result.GetData());
}

TEST(UIString, Replace)
{
    // Matches are taken from left to right and the inserted text is not searched again: "aaaa"
    // gives two replacements and "aa", and "a" to "aa" stops after one. A null replacement deletes
    // the match, and an empty pattern matches nothing.
    const struct {
        const wchar_t* text;
        const wchar_t* from;
        const wchar_t* to;
        int count;
        const wchar_t* result;
    } cases[] = {
        {L"aaaa", L"aa", L"a", 2, L"aa"},
        {L"a", L"a", L"aa", 1, L"aa"},
        {L"a-b-c", L"-", nullptr, 2, L"abc"},
        {L"abc", L"x", L"y", 0, L"abc"},
        {L"abc", L"", L"y", 0, L"abc"},
        {L"dest='%d'", L"%d", L"10,20", 1, L"dest='10,20'"},
        {L"无线投屏无线", L"无线", L"有线", 2, L"有线投屏有线"},
    };
    for (const auto& c : cases) {
        CUIString s(c.text);
        EXPECT_EQ(c.count, s.Replace(c.from, c.to)) << c.text;
        EXPECT_EQ(std::wstring(c.result), s.GetData()) << c.text;
    }
    // The pattern and the replacement may come from the string itself.
    CUIString s(L"ab-ab");
    // The pattern is the whole text "ab-ab" and the replacement its tail "ab", so a single match
    // replaces everything.
    EXPECT_EQ(1, s.Replace(s.GetData(), s.GetData() + 3));
    EXPECT_EQ(std::wstring(L"ab"), s.GetData());
}

TEST(UIString, CompareIsOrdinalAndCaseSensitive)
{
    // The results are exactly -1, 0 and 1, not just a sign, and null compares like an empty text.
    EXPECT_EQ(-1, CUIString(L"a").Compare(L"b"));
    EXPECT_EQ(1, CUIString(L"b").Compare(L"a"));
    EXPECT_EQ(0, CUIString(L"same").Compare(L"same"));
    EXPECT_EQ(1, CUIString(L"a").Compare(nullptr));
    EXPECT_EQ(0, CUIString().Compare(nullptr));
    EXPECT_FALSE(CUIString(L"Click") == L"click");
    EXPECT_TRUE(CUIString(L"Click") != L"click");
    EXPECT_EQ(0, CUIString(L"Click").CompareNoCase(L"cLICK"));
    // Code units compare as unsigned: a CJK character sorts after ASCII.
    EXPECT_EQ(1, CUIString(L"中").Compare(L"z"));
}

TEST(UIString, ChineseText)
{
    const CUIString title(L"无线投屏");
    EXPECT_EQ(4, title.GetLength());
    EXPECT_EQ(L'投', title[2]);
    EXPECT_EQ(2, title.Find(L"投屏"));
    EXPECT_EQ(std::wstring(L"线投"), title.Mid(1, 2).GetData());

    std::wstring longText;
    // Repeated past 62 characters so that MakeUpper works on a heap block; these characters have
    // no case and must come through unchanged.
    for (int i = 0; i < 16; ++i) longText += L"会议室投";  // 64 characters
    CUIString s(longText.c_str());
    EXPECT_TRUE(s.IsOnHeap());
    EXPECT_EQ(64, s.GetLength());
    s.MakeUpper();
    EXPECT_EQ(longText, s.GetData());

    CUIString mixed(L"room 会议室 a");
    mixed.MakeUpper();
    EXPECT_EQ(std::wstring(L"ROOM 会议室 A"), mixed.GetData());
}

TEST(UIString, FindAndCharacterAccess)
{
    CUIString s(L"a.b.c");
    EXPECT_EQ(1, s.Find(L'.'));
    EXPECT_EQ(3, s.Find(L'.', 2));
    EXPECT_EQ(3, s.ReverseFind(L'.'));
    EXPECT_EQ(-1, s.Find(L'x'));
    EXPECT_EQ(-1, s.Find(L"b", 99));
    EXPECT_EQ(L'\0', s.GetAt(5));
    EXPECT_EQ(L'\0', s.GetAt(-1));
    s.SetAt(0, L'A');
    // A write past the end is ignored and does not lengthen the text.
    s.SetAt(9, L'Z');
    EXPECT_EQ(std::wstring(L"A.b.c"), s.GetData());
}

TEST(UIString, FormatUsesSystemRulesAndNeverOverflows)
{
    CUIString s;
    EXPECT_EQ(25, s.Format(L"dest='%d,%d,%d,%d' %s", 10, -20, 300, 4000, L"ok"));
    EXPECT_EQ(std::wstring(L"dest='10,-20,300,4000' ok"), s.GetData());
    s.Format(L"%s:%d", L"会议室", 5);
    EXPECT_EQ(std::wstring(L"会议室:5"), s.GetData());

    // The format and its arguments may be the string itself.
    s = L"ab";
    // The arguments point into s, so the result must be complete before s is overwritten.
    s.Format(L"%s-%s", s.GetData(), s.GetData());
    EXPECT_EQ(std::wstring(L"ab-ab"), s.GetData());
    s = L"%d!";
    s.Format(s.GetData(), 7);
    EXPECT_EQ(std::wstring(L"7!"), s.GetData());

    // Results are cut at the buffer: 1024 characters, or 63 for the short form.
    const std::wstring huge = Repeat(L'h', 3000);
    // The return value counts the characters kept, not the 3000 the full result would need.
    EXPECT_EQ(1024, s.Format(L"%s", huge.c_str()));
    EXPECT_EQ(huge.substr(0, 1024), s.GetData());
    EXPECT_EQ(63, s.FormatShort(L"%s", huge.c_str()));
    EXPECT_EQ(huge.substr(0, 63), s.GetData());
    EXPECT_EQ(5, s.FormatShort(L"%d", 12345));
    EXPECT_EQ(std::wstring(L"12345"), s.GetData());
}

} // namespace
