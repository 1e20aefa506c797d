// Matching over long texts and hostile patterns: repeats run without nesting
// calls per iteration, recursion is bounded, and the backtracking state is
// capped, so every case answers (and none crashes or exhausts the stack).
#include "RegexTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using regextest::MatchCase;

namespace {
const int kLong = 100000;

std::u16string Repeat(const std::u16string& unit, int count)
{
    std::u16string text;
    text.reserve(unit.size() * count);
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

std::string Range(int start, int end)
{
    return std::to_string(start) + "," + std::to_string(end);
}
} // namespace

TEST(RegexMatching, RepeatsOverOneHundredThousandCharacters)
{
    const std::u16string as = Repeat(u"a", kLong);
    const MatchCase cases[] = {
        {u"(a)*", as, Range(0, kLong) + " " + Range(kLong - 1, kLong)},
        {u"a*", as + u"b", "-"},
        {u"(?:a|b)*c", as, "-"},
        {u"(?:a|b)*c", as + u"c", Range(0, kLong + 1)},
        {u"a*?b", as + u"b", Range(0, kLong + 1)},
        {u"(?:a|b)*?c", as, "-"},
        {u"(a*)\\1", as, Range(0, kLong) + " " + Range(0, kLong / 2)},
        {u"(?>a*)b", as + u"b", Range(0, kLong + 1)},
        {u"a*+a", as, "-"},
        {u"(?=(a+))a*", as, Range(0, kLong) + " " + Range(0, kLong)},
        {u"\\w+\\b", as, Range(0, kLong)},
        {u"(?:a{2})*", as, Range(0, kLong)},
        {u"(?:a{3})*", as, "-"},
        {u"(?:a|ab)*c", Repeat(u"ab", kLong / 2) + u"c", Range(0, kLong + 1)},
        {u"(a|b)+", Repeat(u"ab", kLong / 2), Range(0, kLong) + " " + Range(kLong - 1, kLong)},
        {u"[^x]*x", as, "-"},
    };
    EXPECT_MATCH_CASES(cases);
}

// Recursion goes as deep as the context allows and then fails; it never
// takes the stack with it.
TEST(RegexMatching, RecursionDepthIsBounded)
{
    auto balanced = [](int depth) { return Repeat(u"a", depth) + Repeat(u"b", depth); };
    const MatchCase cases[] = {
        {u"(a(?1)?b)", balanced(300), Range(0, 600) + " " + Range(0, 600)},
        {u"(a(?1)?b)", balanced(kLong / 2), "-"},
        {u"a(?R)?b", balanced(kLong / 2), "-"},
        {u"\\((?:[^()]|(?R))*\\)", Repeat(u"(", 200) + Repeat(u")", 200), Range(0, 400)},
        {u"\\((?:[^()]|(?R))*\\)", Repeat(u"(", 50000) + Repeat(u")", 50000), "-"},
        {u"(?:(?R)|a)", u"a", "0,1"},   // left recursion at one position is cut short
        {u"(?R)?(?R)?(?R)?", u"", "0,0"},
    };
    EXPECT_MATCH_CASES(cases);
}

// The backtracking state is capped (kMaxStackSize integers per stack): a
// pattern that would need more ends as "no match" instead of exhausting memory.
TEST(RegexMatching, BacktrackingStateIsCapped)
{
    CPatternT<char16_t> pattern(u"(?:(?:a?){999999}){999999}");
    EXPECT_FALSE(pattern.MatchWhole(u"").IsMatched());
    // The same pattern with a workable count still matches.
    CPatternT<char16_t> small(u"(?:(?:a?){999}){999}");
    EXPECT_TRUE(small.MatchWhole(u"aaa").IsMatched());
}

TEST(RegexMatching, ThreadsShareOneCompiledPattern)
{
    const CPatternT<char16_t> pattern(u"(\\w+)@(\\w+)\\.(com|org)");
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::u16string user = Repeat(u"u", 1 + (i + t) % 17);
                const std::u16string good = user + u"@host.org";
                const CMatchResult result = pattern.MatchWhole(good.c_str());
                if (!result.IsMatched() || result.GetGroupEnd(1) != static_cast<int>(user.size()) ||
                    pattern.MatchWhole((user + u"@host.net").c_str()).IsMatched())
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::vector<int>(4, 0), failures);
}
