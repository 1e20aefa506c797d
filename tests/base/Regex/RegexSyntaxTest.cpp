// The pattern syntax, one table per topic; each case is a whole-text match
// and its expected groups ("-" for no match).
#include "RegexTestSupport.h"

#include <gtest/gtest.h>

using regextest::MatchCase;

TEST(RegexSyntax, LiteralsMatchTheWholeTextOnly)
{
    const MatchCase cases[] = {
        {u"abc", u"abc", "0,3"},
        {u"abc", u"abd", "-"},
        {u"a", u"ab", "-"},
        {u"ab", u"a", "-"},
        {u"", u"", "0,0"},
        {u"", u"a", "-"},
        {u"a*", u"", "0,0"},
        {u"\u4e2d\u6587", u"\u4e2d\u6587", "0,2"},
        {u"a b", u"a b", "0,3"},
        {u"a#b", u"a#b", "0,3"},
        {u"]", u"]", "0,1"},
        {u"-:", u"-:", "0,2"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, EscapesGiveTheirCharacters)
{
    const MatchCase cases[] = {
        {u"\\x41", u"A", "0,1"},
        {u"\\u0041", u"A", "0,1"},
        {u"\\x{41}", u"A", "0,1"},
        {u"\\u{4e2d}", u"\u4e2d", "0,1"},
        {u"\\x{0041junk}b", u"Ab", "0,2"},   // everything up to } is skipped
        {u"\\x{1F600}", u"\uF600", "0,1"},   // a code unit has 16 bits
        {u"\\xZ", u"xZ", "0,2"},             // no hex digits: the letter itself
        {u"\\u", u"u", "0,1"},
        {u"\\x4G", u"\x04G", "0,2"},         // one hex digit is enough
        {u"\\x414", u"A4", "0,2"},           // at most two
        {u"\\t\\n\\r\\f\\v\\a\\e", u"\t\n\r\f\v\a\x1b", "0,7"},
        {u"\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|\\\\\\$\\^", u".*+?()[]{}|\\$^", "0,14"},
        {u"\\.", u"a", "-"},
        {u"a\\", u"a\\", "0,2"},             // a backslash at the very end is itself
        {u"\\q\\-", u"q-", "0,2"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, ClassesAndRanges)
{
    const MatchCase cases[] = {
        {u"[abc]+", u"cab", "0,3"},
        {u"[abc]", u"d", "-"},
        {u"[^abc]", u"d", "0,1"},
        {u"[^abc]", u"a", "-"},
        {u"[a-c]x", u"bx", "0,2"},
        {u"[a-c]x", u"dx", "-"},
        {u"[a-]", u"-", "0,1"},
        {u"[a-]", u"a", "0,1"},
        {u"[a-]", u"b", "-"},
        {u"[-_.]+", u"-_.", "0,3"},
        {u"[.]", u"x", "-"},                 // a dot in a class is a dot
        {u"[]a]", u"a]", "-"},               // the empty class, then the text "a]"
        {u"[]a]", u"]a]", "-"},
        {u"[^]a]", u"xa]", "0,3"},           // the negated empty class takes anything
        {u"[a^]", u"^", "0,1"},
        {u"[\\x41-\\x43]+", u"ABC", "0,3"},
        {u"[z-a]", u"m", "-"},               // a reversed range holds nothing
        {u"[\\b]", u"\b", "0,1"},            // \b in a class is the backspace
        {u"[a\\Gb]+", u"ab", "0,2"},         // \G in a class is dropped
        {u"[\\d]+", u"123", "0,3"},
        {u"[^\\d]", u"5", "-"},
        {u"[\\w-]+", u"a_-", "0,3"},
        {u"[\\s]", u"\t", "0,1"},
        {u"\\d\\D\\w\\W\\s\\S", u"1a_!\tx", "0,6"},
        {u"\\d", u"\u0663", "-"},            // Arabic-Indic three: ASCII rules only
        {u"\\w", u"\u00e9", "-"},
        {u"\\s", u"\f", "-"},                // space, TAB, CR and LF only
        {u".", u"\n", "-"},
        {u".", u"\r", "0,1"},
        {u"(?s).", u"\n", "0,1"},
        {u"a.b", u"a\xD83D\xDE00" u"b", "-"}, // a surrogate pair is two units
        {u"a..b", u"a\xD83D\xDE00" u"b", "0,4"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, PosixClassesFollowAsciiRules)
{
    const MatchCase cases[] = {
        {u"[[:alpha:]]+", u"abZ", "0,3"},
        {u"[[:alpha:]]", u"\u00e9", "-"},
        {u"[:digit:]+", u"123", "0,3"},      // a class that starts with ":" stands alone
        {u"[[:^digit:]]", u"5", "-"},
        {u"[[:^digit:]]", u"x", "0,1"},
        {u"[[:upper:][:digit:]]+", u"A1", "0,2"},
        {u"[[:upper:]]", u"a", "-"},
        {u"[[:lower:]]", u"a", "0,1"},
        {u"[[:alnum:]]+", u"a1", "0,2"},
        {u"[[:space:]]", u"\v", "0,1"},
        {u"[[:blank:]]", u"\t", "0,1"},
        {u"[[:blank:]]", u"\n", "-"},
        {u"[[:punct:]]", u"!", "0,1"},
        {u"[[:punct:]]", u"a", "-"},
        {u"[[:xdigit:]]+", u"fF9", "0,3"},
        {u"[[:xdigit:]]", u"g", "-"},
        {u"[[:cntrl:]]", u"\x7f", "0,1"},
        {u"[[:print:]]", u" ", "0,1"},
        {u"[[:graph:]]", u" ", "-"},
        {u"[[:ascii:]]", u"\x7f", "0,1"},
        {u"[[:ascii:]]", u"\x80", "-"},
        {u"[[:bogus:]]", u"a", "-"},         // unknown names never match
        {u"[:bogus:]", u"a", "-"},
        {u"[:^bogus:]", u"a", "-"},
        {u"[[:alpha]]", u"a", "-"},          // without its colon the name is unknown
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, IgnoreCaseWidensClassesAndStrings)
{
    const MatchCase cases[] = {
        {u"(?i)abc", u"ABC", "0,3"},
        {u"(?i)[a-c]+", u"AbC", "0,3"},
        {u"(?i)[A-C]+", u"abc", "0,3"},
        {u"(?i)[X]", u"x", "0,1"},
        {u"(?i)[x]", u"X", "0,1"},
        {u"(?i)[^a]", u"A", "-"},
        {u"(?i)[W-c]+", u"wXyZ_`aBC", "0,9"},
        {u"(?i)\\x41", u"a", "0,1"},
        {u"(?i)\u00e9", u"\u00c9", "-"},      // ASCII letters only
        {u"(?i)[[:upper:]]", u"a", "-"},     // classifiers are not widened
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, Anchors)
{
    const MatchCase cases[] = {
        {u"^a", u"a", "0,1"},
        {u"a^", u"a", "-"},
        {u"a$", u"a", "0,1"},
        {u"a$\n", u"a\n", "0,2"},            // $ also before a final line break
        {u"a$\r\n", u"a\r\n", "0,3"},
        {u"a$\nb", u"a\nb", "-"},
        {u"(?m)a$\nb", u"a\nb", "0,3"},
        {u"a\n^b", u"a\nb", "-"},
        {u"(?m)a\n^b", u"a\nb", "0,3"},
        {u"(?m)a\r^\nb", u"a\r\nb", "-"},     // no line start between CR and LF
        {u"(?m)a$\r\nb", u"a\r\nb", "0,4"},
        {u"\\Aab\\z", u"ab", "0,2"},
        {u"ab\\Z\n", u"ab\n", "0,3"},
        {u"ab\\z\n", u"ab\n", "-"},
        {u"a\\b b", u"a b", "0,3"},
        {u"a\\bb", u"ab", "-"},
        {u"a\\Bb", u"ab", "0,2"},
        {u"a\\B b", u"a b", "-"},
        {u"\\b", u"", "-"},
        {u"\\B", u"", "0,0"},
        {u"(?g)\\Ga", u"a", "0,1"},
        {u"(?g)a\\G", u"a", "-"},
        {u"a\\G", u"a", "0,1"},              // without (?g) \G is nothing
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, GroupsReportTheirPositions)
{
    const MatchCase cases[] = {
        {u"(a)(b)", u"ab", "0,2 0,1 1,2"},
        {u"(a)|b", u"b", "0,1 -1,-1"},
        {u"((a)b)", u"ab", "0,2 0,2 0,1"},
        {u"(a)*", u"aaa", "0,3 2,3"},
        {u"(a)*", u"", "0,0 -1,-1"},
        {u"(?:ab)+", u"abab", "0,4"},
        {u"(a|ab)(c|bcd)(d*)", u"abcd", "0,4 0,1 1,4 4,4"},
        {u"(a)(?:b)(c)", u"abc", "0,3 0,1 2,3"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, Alternation)
{
    const MatchCase cases[] = {
        {u"cat|dog", u"dog", "0,3"},
        {u"cat|dog", u"cow", "-"},
        {u"a|ab", u"ab", "0,2"},
        {u"a|", u"", "0,0"},
        {u"|a", u"a", "0,1"},
        {u"||b", u"b", "0,1"},
        {u"(?:||b)c", u"bc", "0,2"},
        {u"a(?:b|c|d)e", u"ade", "0,3"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, CountedGreedyAndLazyRepeats)
{
    const MatchCase cases[] = {
        {u"a{3}", u"aaa", "0,3"},
        {u"a{3}", u"aa", "-"},
        {u"a{2,3}", u"aaaa", "-"},
        {u"a{2,3}", u"aa", "0,2"},
        {u"a{2,}", u"aaaaa", "0,5"},
        {u"a{ 2 , 3 }", u"aaa", "0,3"},
        {u"a{0}", u"", "0,0"},
        {u"a{0}", u"a", "-"},
        {u"a{,5}", u"", "0,0"},              // no first number: both bounds 0
        {u"a{,5}", u"a", "-"},
        {u"a{x}", u"", "0,0"},
        {u"a{x}", u"a{x}", "-"},
        {u"a{3,1}", u"aaa", "0,3"},          // a maximum below the minimum is raised
        {u"a{3,1}", u"a", "-"},
        {u"a{2}?", u"aa", "0,2"},            // ? after equal bounds is dropped
        {u"a{2}+a", u"aaa", "0,3"},          // and so is +
        {u"a{1234567}", u"a", "-"},           // six digits at most: a{123456}
        {u"{x}", u"{x}", "0,3"},             // nothing before: literal text
        {u"*a", u"*a", "0,2"},
        {u"a**", u"aa*", "0,3"},              // the second * follows nothing
        {u"abc*", u"abccc", "0,5"},          // * takes only the c
        {u"abc*", u"abcabc", "-"},
        {u"x+", u"", "-"},
        {u"x?y", u"y", "0,1"},
        {u"(a+?)(a*)", u"aaa", "0,3 0,1 1,3"},
        {u"(a*?)b", u"aab", "0,3 0,2"},
        {u"(a{2,4}?)(a*)", u"aaaaa", "0,5 0,2 2,5"},
        {u"(a?" u"?)a", u"a", "0,1 0,0"},   // split: no trigraph
        {u"(a+)(a+)", u"aaaa", "0,4 0,3 3,4"},
        {u"(a?)*", u"aa", "0,2 1,2"},         // an empty iteration ends the loop
        {u"(b*?)?", u"", "0,0 -1,-1"},        // and is not kept: the group took no part
        {u"(?:b?" u"?)+..a", u"bba", "0,3"},
        {u"(?:b?" u"?)++..a", u"bba", "-"},   // empty iterations are pushed on until they move
        {u"(a*)*b", u"aab", "0,3 0,2"},
        {u"(?:a|ab)*c", u"abac", "0,4"},      // a changed iteration is followed by more
        {u"(?:ab|a)*?c", u"abac", "0,4"},
        {u"(?:a|b)*?b", u"aab", "0,3"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, PossessiveRepeatsAndAtomicGroupsGiveNothingBack)
{
    const MatchCase cases[] = {
        {u"x*+x", u"xxx", "-"},
        {u"x*+", u"xxx", "0,3"},
        {u"a++b", u"aab", "0,3"},
        {u"a?+a", u"a", "-"},
        {u"a{1,3}+a", u"aaa", "-"},
        {u"(a)*+", u"aa", "0,2 1,2"},
        {u"(?>a+)a", u"aaa", "-"},
        {u"(?>a|ab)c", u"abc", "-"},
        {u"(?>ab|a)c", u"abc", "0,3"},
        {u"(?>(a))b", u"ab", "0,2 0,1"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, InlineModifiers)
{
    const MatchCase cases[] = {
        {u"a(?i)b", u"aB", "0,2"},
        {u"a(?i)b", u"AB", "-"},             // only what follows
        {u"(a(?i)b)c", u"aBc", "0,3 0,2"},
        {u"(a(?i)b)c", u"aBC", "-"},         // up to the end of the group
        {u"a(?i)b|c", u"C", "0,1"},          // the rest of the group, across |
        {u"(?i:a)b", u"Ab", "0,2"},
        {u"(?i:a)b", u"AB", "-"},
        {u"(?i)a(?-i)b", u"Ab", "0,2"},
        {u"(?i)a(?-i)b", u"AB", "-"},
        {u"(?I)a", u"A", "0,1"},
        {u"(?ms)^.$", u"\n", "0,1"},
        {u"(?s-s).", u"\n", "-"},
        {u"(?x)a b", u"a b", "0,3"},         // x is no modifier here
        {u"(?x)a b", u"ab", "-"},
        {u"(?q)a", u"a", "0,1"},             // unknown letters are skipped
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, LookAroundKeepsThePositionAndItsCaptures)
{
    const MatchCase cases[] = {
        {u"(?=(a))a", u"a", "0,1 0,1"},
        {u"a(?=b)b", u"ab", "0,2"},
        {u"a(?=c)b", u"ab", "-"},
        {u"a(?!c)b", u"ab", "0,2"},
        {u"a(?!b)b", u"ab", "-"},
        {u"(?!(a))b", u"b", "0,1 -1,-1"},
        {u"a(?<=a)b", u"ab", "0,2"},
        {u"a(?<!a)b", u"ab", "-"},
        {u"a(?<=b)b", u"ab", "-"},
        {u"ab(?<=(ab))", u"ab", "0,2 0,2"},
        {u"ab(?<=(a)b)", u"ab", "0,2 0,1"},
        {u"abc(?<=a(?=b)bc)", u"abc", "0,3"},
        {u"ab(?<=\\w\\w)", u"ab", "0,2"},
        {u"a b(?<=\\s\\w)", u"a b", "0,3"},
        {u"a\fb(?<=\\s\\w)", u"a\fb", "0,3"}, // backwards \s also holds FF and VT
        {u"(?<=^)a", u"a", "0,1"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, BackReferences)
{
    const MatchCase cases[] = {
        {u"(a)\\1", u"aa", "0,2 0,1"},
        {u"\\1(a)", u"aa", "-"},             // no capture yet when it is reached
        {u"\\1(a)", u"a", "-"},
        {u"(a|b)\\1", u"ab", "-"},
        {u"(a|b)\\1", u"bb", "0,2 0,1"},
        {u"(?i)(a)\\1", u"aA", "0,2 0,1"},
        {u"(a)\\2", u"a", "-"},
        {u"(a*)\\1", u"aaaa", "0,4 0,2"},
        {u"(a\\1)", u"aa", "0,2 0,2"},        // inside its group: the text so far
        {u"(?<n>a)\\k<n>", u"aa", "0,2 0,1"},
        {u"(?'n'a)\\k'n'", u"aa", "0,2 0,1"},
        {u"(?P<n>a)\\g<n>", u"aa", "0,2 0,1"},
        {u"(a)\\k<1>", u"aa", "0,2 0,1"},
        {u"(a)\\g'1'", u"aa", "0,2 0,1"},
        {u"\\k<nope>a", u"a", "-"},
        {u"\\ka", u"a", "-"},
        {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10", u"abcdefghijj", "0,11 0,1 1,2 2,3 3,4 4,5 5,6 6,7 7,8 8,9 9,10"},
        {u"(a)\\0010", u"aa0", "0,3 0,1"},     // three digits at most: \001, then "0"
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, NamedGroupsAreNumberedAfterPlainOnes)
{
    const MatchCase cases[] = {
        {u"(?<x>a)(b)", u"ab", "0,2 1,2 0,1"},
        {u"(?<n>a)(?<N>b)\\k<n>", u"abb", "0,3 1,2"}, // equal names, one number
        {u"(?<n>a)(?<N>b)\\k<n>", u"aba", "-"},
        {u"(?<3>a)(b)", u"ab", "0,2 1,2 -1,-1 0,1"},  // a decimal name is a number
        {u"(?<x>a)(?<y>b)", u"ab", "0,2 0,1 1,2"},
        {u"(?<>a)", u"a", "0,1 0,1"},
        {u"(?P<n>a)", u"a", "0,1 0,1"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, Recursion)
{
    const MatchCase cases[] = {
        {u"a(?R)?b", u"aaabbb", "0,6"},
        {u"a(?R)?b", u"aabbb", "-"},
        {u"\\((?:[^()]|(?R))*\\)", u"(a(b)c)", "0,7"},
        {u"\\((?:[^()]|(?R))*\\)", u"(a(b c)", "-"},
        {u"(a|b(?1))", u"bba", "0,3 0,3"},
        {u"(?1)(a)", u"aa", "0,2 1,2"},
        {u"(?<x>a|b(?R<x>))", u"bba", "0,3 0,3"},
        {u"(?<x>a|b(?R'x'))", u"ba", "0,2 0,2"},
        {u"(a|b(?R1))", u"ba", "0,2 0,2"},
        {u"(a|b(? 1))", u"ba", "0,2 0,2"},    // blanks before the number are skipped
        {u"(?2)a", u"a", "0,1"},              // no such group: matches nothing, always
        {u"(?R<nope>)a", u"a", "0,1"},
        {u"(?R)", u"", "-"},                  // no endless recursion at one position
        {u"(?R)", u"a", "-"},
        {u"a|(?R)b", u"a", "0,1"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, Conditions)
{
    const MatchCase cases[] = {
        {u"(a)?(?(1)b|c)", u"ab", "0,2 0,1"},
        {u"(a)?(?(1)b|c)", u"c", "0,1 -1,-1"},
        {u"(a)?(?(1)b|c)", u"ac", "-"},
        {u"(a)?(?(1)b|c)", u"b", "-"},
        {u"(a)?(?(1)b)", u"", "0,0 -1,-1"},   // no "no" branch: nothing
        {u"(a)?(?(1)b|c|d)", u"d", "0,1 -1,-1"},
        {u"(?<n>a)?(?(n)b|c)", u"ab", "0,2 0,1"},
        {u"(?<n>a)?(?(n)b|c)", u"c", "0,1 -1,-1"},
        {u"(?(?=a)ab|cd)", u"ab", "0,2"},
        {u"(?(?=a)ab|cd)", u"cd", "0,2"},
        {u"(?(?=a)ab|cd)", u"ad", "-"},
        {u"(?(?!a)cd|ab)", u"ab", "0,2"},
        {u"(?(a)ab|cd)", u"ab", "0,2"},        // not a group name: a look-ahead
        {u"(?(a)ab|cd)", u"cd", "0,2"},
        {u"(?(2)a|b)", u"b", "0,1"},           // no group 2: the no branch
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, QuotingAndCaseConversion)
{
    const MatchCase cases[] = {
        {u"\\Qa.b\\E", u"a.b", "0,3"},
        {u"\\Qa.b\\E", u"axb", "-"},
        {u"\\Q(a\\E+", u"(aaa", "0,4"},
        {u"\\Qab", u"ab", "0,2"},
        {u"\\Q\\d\\E", u"\\d", "0,2"},
        {u"\\Uabc\\E", u"ABC", "0,3"},
        {u"\\Uabc\\E", u"abc", "-"},
        {u"\\LAB-C\\Ed", u"ab-cd", "0,5"},
        {u"[\\Q]\\E]", u"]", "0,1"},
        {u"a\\E\\Eb", u"ab", "0,2"},
    };
    EXPECT_MATCH_CASES(cases);
}

TEST(RegexSyntax, CommentsAndExtendedCharacters)
{
    const MatchCase cases[] = {
        {u"a(?#comment)b", u"ab", "0,2"},
        {u"a(?#x(y)b", u"ab", "0,2"},         // a comment ends at the first )
        {u"a(?#(x))b", u"a", "0,1"},          // so this ) is unbalanced and ends the pattern
        {u"a(?#unterminated", u"a", "0,1"},
        {u"a # b", u"a # b", "0,5"},           // no extended mode: blanks and # are text
    };
    EXPECT_MATCH_CASES(cases);
}
