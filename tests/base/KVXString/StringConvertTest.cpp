/*
 * Tests the conversions between UTF-8, wide and ANSI strings, and the copy of a wide string into a
 * caller's buffer. Output strings start with old text, so each check can tell a cleared or
 * rewritten result from one left alone. The three families treat empty input differently: UTF-8
 * decoding refuses it, UTF-8 encoding accepts it without touching the output, and the ANSI pair
 * accepts it and clears the output.
 */
#include "StringConvert.h"

#include <gtest/gtest.h>

namespace {
const std::string kChineseUtf8 = "\xe4\xb8\xad\xe6\x96\x87 \xe6\x8a\x95\xe5\xb1\x8f"; // 中文 投屏
const std::wstring kChinese = L"\u4e2d\u6587 \u6295\u5c4f";
} // namespace

TEST(StringConvert, Utf8ToWideDecodesTextAndKeepsEmbeddedNul)
{
    // The NUL case gives its length, 3, because a string built from the bare literal would end at
    // the NUL and hold just "a".
    struct Case {
        std::string in;
        std::wstring expected;
    } cases[] = {
        {"abc", L"abc"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {kChineseUtf8, kChinese},
    };
    for (const auto& c : cases) {
        std::wstring out = L"old";
        EXPECT_NE(0, Utf82UnicodeS(c.in, out)) << c.in;
        EXPECT_EQ(c.expected, out) << c.in;
    }
}

TEST(StringConvert, Utf8ToWideRefusesEmptyAndMalformedInputLeavingOutputAlone)
{
    const std::string bad[] = {
        "",
        "\xff",                 // never valid in UTF-8
        "ab\xc3\x28",           // broken continuation
        "\xe4\xb8",             // cut short
        "\xc0\xaf",             // overlong "/"
        "\xed\xa0\x80",         // encoded surrogate
        "\xf4\x90\x80\x80",     // beyond U+10FFFF
        kChineseUtf8 + "\x80",  // valid text with a stray byte at the end
    };
    for (const auto& in : bad) {
        std::wstring out = L"unchanged";
        EXPECT_EQ(0, Utf82UnicodeS(in, out)) << testing::PrintToString(in);
        EXPECT_EQ(L"unchanged", out);
    }
}

TEST(StringConvert, Utf8RoundTripsChineseAndCharactersOutsideTheBasicPlane)
{
    // The second text starts with U+1F600, which takes a surrogate pair where wchar_t has 16 bits.
    // The third is long enough to expose a conversion that relies on a small fixed buffer.
    const std::string texts[] = {kChineseUtf8, "\xf0\x9f\x98\x80 smile", std::string(100000, 'x') + kChineseUtf8};
    for (const auto& text : texts) {
        std::wstring wide;
        std::string back;
        ASSERT_NE(0, Utf82UnicodeS(text, wide));
        ASSERT_NE(0, Unicode2Utf8S(wide, back));
        EXPECT_EQ(text, back);
    }
}

TEST(StringConvert, WideToUtf8AcceptsEmptyAndRefusesUnpairedSurrogate)
{
    std::string out = "unchanged";
    EXPECT_EQ(1, Unicode2Utf8S(L"", out));
    EXPECT_EQ("unchanged", out);

    // 0xD800 is a high surrogate and needs a low one after it; "x" is none, so the whole
    // conversion is refused rather than done in part.
    EXPECT_EQ(0, Unicode2Utf8S(std::wstring(1, wchar_t(0xD800)) + L"x", out));
    EXPECT_EQ("unchanged", out);

    EXPECT_EQ(1, Unicode2Utf8S(kChinese, out));
    EXPECT_EQ(kChineseUtf8, out);
}

TEST(StringConvert, AnsiConversionsStopAtNulAndTrimNuls)
{
    std::wstring wide = L"old";
    EXPECT_EQ(1, Ansi2UnicodeS(std::string("a\0b", 3), wide));
    EXPECT_EQ(L"a", wide);

    EXPECT_EQ(1, Ansi2UnicodeS("", wide));
    EXPECT_EQ(L"", wide);

    std::string narrow = "old";
    // The length of 6 takes in both trailing NULs, which must be gone from the result.
    EXPECT_EQ(1, Unicode2AnsiS(std::wstring(L"text\0\0", 6), narrow));
    EXPECT_EQ("text", narrow);

    EXPECT_EQ(1, Unicode2AnsiS(L"", narrow));
    EXPECT_EQ("", narrow);
}

TEST(StringConvert, AnsiRoundTripsLatinText)
{
    const std::wstring text = L"caf\u00e9 na\u00efve";
    std::string ansi;
    std::wstring back;
    ASSERT_EQ(1, Unicode2AnsiS(text, ansi));
    ASSERT_EQ(1, Ansi2UnicodeS(ansi, back));
    EXPECT_EQ(text, back);
}

TEST(StringConvert, CopyWStringToBufferCutsAndTerminates)
{
    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    // The length goes in as the number of characters to copy, without the terminator, and comes
    // back as the number copied. Here 3 gives "hel" with the terminator at index 3, so index 4
    // must still hold the '#' fill.
    size_t length = 3;
    EXPECT_EQ(1, CopyWStringToBuffer(L"hello", buffer, &length));
    EXPECT_EQ(3u, length);
    EXPECT_EQ(std::wstring(L"hel"), std::wstring(buffer));
    EXPECT_EQ(L'#', buffer[4]);

    // 7 is the largest length that leaves room for the terminator in 8 elements.
    length = 7;
    EXPECT_EQ(1, CopyWStringToBuffer(L"hello", buffer, &length));
    EXPECT_EQ(5u, length);
    EXPECT_EQ(std::wstring(L"hello"), std::wstring(buffer));

    // Without a buffer the call answers 0 but still reports the full length, 5, whatever length
    // went in.
    length = 99;
    EXPECT_EQ(0, CopyWStringToBuffer(L"hello", nullptr, &length));
    EXPECT_EQ(5u, length);
}
