// Malformed patterns still compile, by fixed rules, into something that
// matches; only patterns beyond the engine's limits are refused outright.
#include "RegexTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using regextest::MatchCase;

TEST(RegexCompile, MalformedPatternsFollowTheRecoveryRules)
{
    const MatchCase cases[] = {
        // An unbalanced ) ends the pattern: the rest is not compiled.
        {u"a)b", u"a", "0,1"},
        {u"a)b", u"ab", "-"},
        {u")", u"", "0,0"},
        {u"(a))(b)", u"a", "0,1 0,1"},
        // A missing ) or ] is supplied at the end.
        {u"(a", u"a", "0,1 0,1"},
        {u"((((", u"", "0,0 0,0 0,0 0,0 0,0"},
        {u"(a|b", u"b", "0,1 0,1"},
        {u"[ab", u"b", "0,1"},
        {u"[", u"", "-"},                      // an empty class still wants a character
        {u"[^", u"x", "0,1"},
        {u"[]", u"]", "-"},
        {u"[[:alpha:]", u"a", "0,1"},
        {u"(?<name", u"", "0,0 0,0"},
        {u"(?=a", u"", "-"},
        {u"(?(1", u"", "0,0"},
        // A comment without ) runs to the end.
        {u"a(?#x", u"a", "0,1"},
        // Quantifiers with nothing before them are literals.
        {u"+", u"+", "0,1"},
        {u"?", u"?", "0,1"},
        {u"*", u"*", "0,1"},
        {u"{", u"{", "0,1"},
        {u"}", u"}", "0,1"},
        {u"a|*", u"*", "0,1"},
        {u"(*)", u"*", "0,1 0,1"},
        {u"a{", u"", "0,0"},                  // braces without a first number: a{0}
        {u"a{", u"a", "-"},
        {u"a{2", u"aa", "0,2"},
        // Names and numbers that name no group.
        {u"\\k<x>", u"", "-"},
        {u"\\g", u"", "-"},
        {u"\\9", u"", "-"},
        {u"(?R<x>)", u"", "0,0"},
        {u"(?99999999999999)", u"", "0,0"},
        {u"(?(nope)a|b)", u"b", "0,1"},        // the look-ahead "nope" decides
        // Group forms that are not group forms are inline flags.
        {u"(?P=x)a", u"a", "0,1"},
        {u"(?", u"", "0,0"},
        {u"(?i", u"", "0,0"},
        {u"(?-", u"", "0,0"},
        // Escapes at the end.
        {u"\\", u"\\", "0,1"},
        {u"\\x", u"x", "0,1"},
        {u"\\x{", u"", "0,0"},                // \x, then "{" reads as x{0}
        {u"\\Q", u"", "0,0"},
        {u"\\E", u"", "0,0"},
        {u"[:", u"a", "-"},
        {u"[:^", u"a", "-"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexCompile, NullPatternAndNullTextAreHandled)
{
    CPatternT<char16_t> none(nullptr);
    EXPECT_FALSE(none.MatchWhole(u"").IsMatched());
    EXPECT_EQ(-1, none.GetMaxGroupNumber());

    CPatternT<char16_t> empty(u"a*");
    EXPECT_TRUE(empty.MatchWhole(nullptr).IsMatched());
    CPatternT<char16_t> one(u"a");
    EXPECT_FALSE(one.MatchWhole(nullptr).IsMatched());
}

TEST(RegexCompile, ResultHoldsTheMatchedFlagTheHighestGroupAndOnePairPerGroup)
{
    CPatternT<char16_t> pattern(u"(a)|(b)");
    EXPECT_EQ(2, pattern.GetMaxGroupNumber());
    const CMatchResult result = pattern.MatchWhole(u"b");
    ASSERT_EQ(2 * 2 + 4, result.GetSize());
    const int expected[] = {1, 2, 0, 1, -1, -1, 0, 1};
    for (int i = 0; i < result.GetSize(); ++i)
        EXPECT_EQ(expected[i], result[i]) << i;

    EXPECT_EQ(0, pattern.MatchWhole(u"c").GetSize());
}

TEST(RegexCompile, OneCompiledPatternServesSuccessiveMatches)
{
    CPatternT<char16_t> pattern(u"(a+)(b?)");
    EXPECT_EQ("0,3 0,2 2,3", regextest::Describe(pattern.MatchWhole(u"aab")));
    EXPECT_EQ("-", regextest::Describe(pattern.MatchWhole(u"b")));
    EXPECT_EQ("0,1 0,1 1,1", regextest::Describe(pattern.MatchWhole(u"a")));
}

// Groups nest at most kMaxNesting deep; a deeper pattern is refused (it
// matches nothing) instead of exhausting the stack, whatever the group form.
TEST(RegexCompile, NestingDeeperThanTheLimitRefusesThePattern)
{
    const int limit = CPatternT<char16_t>::kMaxNesting;
    auto nested = [](const std::u16string& open, int depth) {
        std::u16string pattern;
        for (int i = 0; i < depth; ++i)
            pattern += open;
        pattern += u"a" + std::u16string(depth, u')');
        return regextest::Match16(pattern, u"a");
    };
    EXPECT_EQ("0,1", nested(u"(?:", limit));
    EXPECT_EQ("-", nested(u"(?:", limit + 1));
    EXPECT_NE("-", nested(u"(", limit));
    EXPECT_EQ("-", nested(u"(", limit + 1));

    const std::u16string forms[] = {u"(", u"(?:", u"(?=", u"(?<=", u"(?!", u"(?>", u"(?<n>", u"(?(", u"(?i:"};
    for (const auto& open : forms) {
        std::u16string pattern;
        for (int i = 0; i < 50000; ++i)
            pattern += open;
        CPatternT<char16_t> compiled(pattern.c_str());
        EXPECT_EQ(-1, compiled.GetMaxGroupNumber()) << regextest::Printable(open);
        EXPECT_FALSE(compiled.MatchWhole(u"").IsMatched()) << regextest::Printable(open);
    }
}

TEST(RegexCompile, GroupNumbersAboveTheLimitRefuseThePattern)
{
    const int limit = CPatternT<char16_t>::kMaxGroupNumber;
    const std::u16string atLimit = u"(?<" + std::u16string(u"65535") + u">a)";
    CPatternT<char16_t> highest(atLimit.c_str());
    EXPECT_EQ(limit, highest.GetMaxGroupNumber());
    const CMatchResult result = highest.MatchWhole(u"a");
    ASSERT_TRUE(result.IsMatched());
    EXPECT_EQ(0, result.GetGroupStart(limit));
    EXPECT_EQ(1, result.GetGroupEnd(limit));

    CPatternT<char16_t> above(u"(?<65536>a)");
    EXPECT_EQ(-1, above.GetMaxGroupNumber());
    EXPECT_FALSE(above.MatchWhole(u"a").IsMatched());
    CPatternT<char16_t> huge(u"(?<99999999999999999999>a)");
    EXPECT_FALSE(huge.MatchWhole(u"a").IsMatched());
    CPatternT<char16_t> namedAbove(u"(?<65535>a)(?<x>b)");
    EXPECT_FALSE(namedAbove.MatchWhole(u"ab").IsMatched());
}
