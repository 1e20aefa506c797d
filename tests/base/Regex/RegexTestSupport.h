#pragma once
// Runs a pattern against a text through both instantiations of the engine
// (char16_t, and wchar_t, which is 16 bits on Windows and 32 on Linux) and
// describes the outcome as text: "-" for no match, else each group's
// "start,end" separated by blanks ("0,3 1,2 -1,-1").
#include "PatternT.h"

#include <cstdio>
#include <string>

namespace regextest {

inline std::string Describe(const CMatchResult& result)
{
    if (!result.IsMatched())
        return "-";
    std::string text;
    for (int g = 0; g <= result.MaxGroupNumber(); ++g) {
        if (g)
            text += ' ';
        text += std::to_string(result.GetGroupStart(g)) + "," + std::to_string(result.GetGroupEnd(g));
    }
    return text;
}

inline std::wstring Widen(const std::u16string& text)
{
    return std::wstring(text.begin(), text.end()); // test texts hold no surrogate pairs
}

inline std::string Match16(const std::u16string& pattern, const std::u16string& text)
{
    CPatternT<char16_t> compiled(pattern.c_str());
    return Describe(compiled.MatchWhole(text.c_str()));
}

inline std::string MatchWide(const std::u16string& pattern, const std::u16string& text)
{
    CPatternT<wchar_t> compiled(Widen(pattern).c_str());
    return Describe(compiled.MatchWhole(Widen(text).c_str()));
}

struct MatchCase {
    std::u16string pattern;
    std::u16string text;
    std::string expected;
};

inline std::string Printable(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buffer[16];
            snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

} // namespace regextest

// Checks every case through both character types.
#define EXPECT_MATCH_CASES(cases)                                                                  \
    for (const auto& c : cases) {                                                                 \
        const std::string where = "pattern \"" + regextest::Printable(c.pattern) + "\" text \"" + \
                                  regextest::Printable(c.text) + "\"";                            \
        EXPECT_EQ(c.expected, regextest::Match16(c.pattern, c.text)) << where;                    \
        EXPECT_EQ(c.expected, regextest::MatchWide(c.pattern, c.text)) << where << " (wchar_t)";  \
    }
