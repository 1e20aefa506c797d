// The strict ECMAScript check of patterns from skin files: which patterns
// pass, where the first fault of the others lies, that every accepted
// pattern means here what it means in ECMAScript, and that hostile patterns
// are answered without deep recursion.
#include "EcmaScriptSyntax.h"
#include "RegexTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using regextest::MatchCase;

namespace {

struct SyntaxCase {
    std::u16string pattern;
    int fault; // -1: accepted
};

int Fault(const std::u16string& pattern)
{
    const int narrow = FindEcmaScriptSyntaxError(pattern.c_str(), static_cast<int>(pattern.size()));
    const std::wstring wide = regextest::Widen(pattern);
    const int wideAnswer = FindEcmaScriptSyntaxError(wide.c_str(), static_cast<int>(wide.size()));
    EXPECT_EQ(narrow, wideAnswer) << "both character types agree";
    return narrow;
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

void ExpectFaults(const SyntaxCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(Fault(cases[i].pattern), cases[i].fault) << "pattern " << Utf8(cases[i].pattern);
}

} // namespace

TEST(EcmaScriptSyntax, WellFormedPatternsPass)
{
    const SyntaxCase cases[] = {
        {u"", -1},
        {u"abc", -1},
        {u"^\\d{6}$", -1},
        {u"[0-9]{3} ?[0-9]{3}", -1},
        {u"(a|b)*c+?d??e{2,}f{1,3}?", -1},
        {u"(?:ab)+(?=c)(?!d)", -1},
        {u"\\w+@\\w+\\.[a-z]{2,4}", -1},
        {u"[^\\s\\d]", -1},
        {u"[a-zA-Z_\\-]", -1},
        {u"[-a][a-][a-z-0]", -1},
        {u"[\\b\\f\\n\\r\\t\\v]", -1},
        {u"\\x41\\u4e2d[\\x30-\\x39]", -1},
        {u"(a)(b)\\2\\1", -1},
        {u"[]", -1},
        {u"[^]", -1},
        {u"[[]", -1},
        {u"a]b}", -1},
        {u"\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|\\\\\\/\\^\\$", -1},
        {u"\u4e2d\u6587+", -1},
        {u"a b#c", -1},
        {u"\\bword\\B", -1},
        {u"()", -1},
        {u"(|a)", -1},
    };
    ExpectFaults(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(EcmaScriptSyntax, FaultsAreFoundWhereTheyAre)
{
    const SyntaxCase cases[] = {
        // Groups out of balance.
        {u"(abc", 4},
        {u"abc)", 3},
        {u"((a)", 4},
        {u"a)(", 1},
        // Quantifiers with nothing to repeat.
        {u"*a", 0},
        {u"a**", 2},
        {u"a+*", 2},
        {u"a|*", 2},
        {u"(*)", 1},
        {u"^*", 1},
        {u"a$+", 2},
        {u"\\b+", 2},
        {u"(?=a)*", 5},
        {u"a{2}{3}", 4},
        {u"a*??", 3},
        // Braces that are no quantifier, and counts out of order.
        {u"a{", 1},
        {u"a{x}", 1},
        {u"a{,3}", 1},
        {u"a{3,1}", 1},
        {u"{3}", 0},
        // Classes.
        {u"[abc", 4},
        {u"a[", 2},
        {u"[z-a]", 2},
        {u"[\\d-z]", 3},
        {u"[a-\\w]", 2},
        {u"[--/]", 2},
        {u"[!--]", 2},
        {u"[:alpha:]", 1},
        {u"[[:alpha:]]", 1},
        {u"[\\B]", 1},
        {u"[\\1]", 1},
        {u"[\\", 1},
        // Escapes.
        {u"\\", 0},
        {u"ab\\", 2},
        {u"\\q", 0},
        {u"\\A", 0},
        {u"\\Qa\\E", 0},
        {u"\\_", 0},
        {u"\\0", 0},
        {u"\\cA", 0},
        {u"\\x4", 0},
        {u"\\x{41}", 0},
        {u"\\u41", 0},
        {u"a\\1", 1},
        {u"(a)\\2", 3},
        {u"(a)\\1000", 3},
        // Group forms other than (?: (?= (?!.
        {u"(?", 0},
        {u"(?i)a", 0},
        {u"(?<n>a)", 0},
        {u"(?<=a)b", 0},
        {u"(?#note)a", 0},
        {u"(?>a)", 0},
    };
    ExpectFaults(cases, sizeof(cases) / sizeof(cases[0]));
}

// Each accepted pattern compiles, and matches the whole text as ECMAScript
// would.
TEST(EcmaScriptSyntax, AcceptedPatternsMatchAsInEcmaScript)
{
    const MatchCase cases[] = {
        {u"^\\d{6}$", u"123456", "0,6"},
        {u"^\\d{6}$", u"12345a", "-"},
        {u"[0-9]{3} ?[0-9]{3}", u"123 456", "0,7"},
        {u"[]", u"a", "-"},
        {u"[^]", u"\u4e2d", "0,1"},
        {u"[[]", u"[", "0,1"},
        {u"[a-z-0]+", u"a-0z", "0,4"},
        {u"a]b}", u"a]b}", "0,4"},
        {u"(a)(b)\\2\\1", u"abba", "0,4 0,1 1,2"},
        {u"[\\b]", u"\b", "0,1"},
        {u"\\x41\\u4e2d", u"A\u4e2d", "0,2"},
        {u"(?:ab)+(?=c)c", u"ababc", "0,5"},
        {u"\\w+@\\w+\\.[a-z]{2,4}", u"me@host.org", "0,11"},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(Fault(c.pattern), -1) << Utf8(c.pattern);
    EXPECT_MATCH_CASES(cases);
}

// Nesting is counted, not recursed into: a pattern nested far deeper than
// the engine compiles is refused, and very long patterns are answered.
TEST(EcmaScriptSyntax, HostilePatternsAreAnsweredWithoutDeepRecursion)
{
    const int depth = 200000;
    std::u16string nested(depth, u'(');
    nested += u'a';
    nested += std::u16string(depth, u')');
    EXPECT_EQ(Fault(nested), CPatternT<char16_t>::kMaxNesting);

    const int allowed = CPatternT<char16_t>::kMaxNesting;
    std::u16string deepest(allowed, u'(');
    deepest += u'a';
    deepest += std::u16string(allowed, u')');
    EXPECT_EQ(Fault(deepest), -1);
    CPatternT<char16_t> compiled(deepest.c_str());
    EXPECT_GE(compiled.GetMaxGroupNumber(), 0) << "what the check accepts, the engine compiles";

    std::u16string classes;
    for (int i = 0; i < 100000; ++i)
        classes += u"[a-z]?";
    EXPECT_EQ(Fault(classes), -1);
    EXPECT_EQ(Fault(classes + u"["), static_cast<int>(classes.size()) + 1);

    EXPECT_TRUE(IsEcmaScriptPattern(static_cast<const char16_t*>(nullptr)));
    EXPECT_TRUE(IsEcmaScriptPattern(u"a+"));
    EXPECT_FALSE(IsEcmaScriptPattern(u"a+("));
    EXPECT_FALSE(IsEcmaScriptPattern(L"[z-a]"));
}
