// The account check: addresses that must pass and must fail, long texts, and
// a cross-check against std::regex with the same pattern on generated texts.
#include "EmailCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

namespace {
std::wstring Repeat(const std::wstring& unit, int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

std::string Printable(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    return out;
}
} // namespace

// The account pattern as the product documents it, written out here so that
// a slip in the program's copy shows.
const wchar_t kDocumentedPattern[] =
    L"^([A-Z]|[a-z]|[0-9])([A-Z]|[a-z]|[0-9]|[-_.])*@([A-Z]|[a-z]|[0-9]|[-_.])+\\.([A-Z]|[a-z]|[0-9]){2,4}";

TEST(EmailCheck, PatternIsTheProgramsNinetyNineCharacters)
{
    EXPECT_EQ(99u, std::wstring(kEmailPattern).size());
    EXPECT_EQ(std::wstring(kDocumentedPattern), kEmailPattern);
}

TEST(EmailCheck, AcceptsAddressesOfTheExpectedForm)
{
    const wchar_t* good[] = {
        L"a@b.cc",
        L"user@example.com",
        L"first.last@example.org",
        L"a_b-c.d@x-y_z.info", // four characters after the last dot
        L"A@B.CN",
        L"1user@host.net",     // may start with a digit
        L"a.@b.cc",            // a dot may end the local part
        L"a..b@c.de",          // dots may follow each other
        L"a@b.c.d.com",        // several dots in the domain
        L"a@b..cc",
        L"a@.b.cc",            // the pattern allows a dot right after @
        L"a@-.cc",
        L"a@b.c0m",
        L"a@b.1234",
        L"9@9.99",
    };
    for (const wchar_t* address : good)
        EXPECT_TRUE(IsValidEmail(address)) << Printable(address);
}

TEST(EmailCheck, RejectsEverythingElse)
{
    const wchar_t* bad[] = {
        L"",
        L"a",
        L"@b.cc",
        L"a@",
        L"a@b",
        L"a@b.",
        L"a@b.c",            // one character after the last dot
        L"a@b.abcde",        // five
        L".a@b.cc",          // may not start with . - _
        L"-a@b.cc",
        L"_a@b.cc",
        L"a@b@c.cc",         // a second @
        L"a b@c.cc",         // a space anywhere
        L" a@b.cc",
        L"a@b.cc ",
        L"a+b@c.cc",         // a + anywhere
        L"a@b+c.cc",
        L"\u00e9@b.cc",      // non-ASCII letters anywhere
        L"a\u00e9@b.cc",
        L"a@b\u00e9.cc",
        L"a@b.c\u00e9",
        L"\uff41@b.cc",      // full-width a
        L"a@b.cc\n",         // no room for a final line break
        L"a@b.c_",
        L"a@b.c-c",
        L"a@b_cc",
        L"a@b.cc.",
    };
    for (const wchar_t* address : bad)
        EXPECT_FALSE(IsValidEmail(address)) << Printable(address);
}

TEST(EmailCheck, CharactersOutsideTheBasicPlaneAreRejectedOnEveryBuild)
{
    // One unit where wchar_t is 32 bits, a surrogate pair where it is 16.
    std::wstring smile;
    if (sizeof(wchar_t) == 2) {
        smile += static_cast<wchar_t>(0xD83D);
        smile += static_cast<wchar_t>(0xDE00);
    } else {
        smile += static_cast<wchar_t>(0x1F600);
    }
    EXPECT_FALSE(IsValidEmail(L"a" + smile + L"@b.cc"));
    EXPECT_FALSE(IsValidEmail(L"a@b.c" + smile));
    EXPECT_FALSE(IsValidEmail(std::wstring(1, static_cast<wchar_t>(0xD800)) + L"@b.cc"));
}

TEST(EmailCheck, StringAndPointerFormsAgree)
{
    EXPECT_TRUE(IsValidEmail(std::wstring(L"a@b.cc")));
    EXPECT_FALSE(IsValidEmail(std::wstring(L"a@b.c")));
    EXPECT_FALSE(IsValidEmail(static_cast<const wchar_t*>(nullptr)));
    // A NUL would otherwise hide what follows it.
    EXPECT_FALSE(IsValidEmail(std::wstring(L"a@b.cc\0<script>", 14)));
}

TEST(EmailCheck, LongTextsAnswerWithoutCrashing)
{
    const int n = 100000;
    EXPECT_TRUE(IsValidEmail(Repeat(L"a", n) + L"@b.cc"));
    EXPECT_TRUE(IsValidEmail(L"a@" + Repeat(L"b", n) + L".cc"));
    EXPECT_TRUE(IsValidEmail(Repeat(L"a.", n / 2) + L"@" + Repeat(L"b-", n / 2) + L".info"));
    EXPECT_FALSE(IsValidEmail(Repeat(L"a", n)));
    EXPECT_FALSE(IsValidEmail(Repeat(L"a", n) + L"@b.c"));      // fails at the very end
    EXPECT_FALSE(IsValidEmail(Repeat(L"a", n) + L"@b.cc!"));
    EXPECT_FALSE(IsValidEmail(L"a@" + Repeat(L"b.", n / 2) + L"c"));
    EXPECT_FALSE(IsValidEmail(Repeat(L"@", n)));
}

// Short texts over the characters that matter, against std::regex (ECMAScript)
// with the same pattern and whole-text matching.
TEST(EmailCheck, AgreesWithStdRegexOnGeneratedTexts)
{
    const std::wregex reference(kDocumentedPattern, std::regex::ECMAScript);
    const wchar_t alphabet[] = L"aZ9.-_@ +\u00e9";
    const int letters = static_cast<int>(sizeof alphabet / sizeof alphabet[0]) - 1;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7fff);
    };
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::wstring text;
        const int length = next() % 12;
        for (int k = 0; k < length; ++k)
            text += alphabet[next() % letters];
        // Bias towards the address form so both answers occur often.
        if (next() % 2)
            text = text.substr(0, text.size() / 2) + L"@x." + (next() % 2 ? L"cc" : L"c");
        const bool expected = std::regex_match(text, reference);
        accepted += expected ? 1 : 0;
        ASSERT_EQ(expected, IsValidEmail(text)) << Printable(text);
    }
    EXPECT_GT(accepted, 500);
}
