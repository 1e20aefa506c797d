/*
 * Checks a pattern by walking it in Run, which hands escapes, classes and braces to helpers that
 * step past what they read or signal a fault. What passes from one item to the next is canRepeat,
 * which tells whether a quantifier may follow, and a stack of flags that settles it when a group
 * closes. Groups are counted beforehand, because a back-reference may name a group that opens
 * later.
 */
#include "EcmaScriptSyntax.h"

#include "AsciiCType.h"
#include "PatternT.h"

#include <vector>

namespace {

// One pass over the pattern, left to right, with no recursion: group nesting
// is a counter and a stack of flags, so a hostile pattern costs memory in
// proportion to its length and nothing on the call stack.
template <class CHART>
class CSyntaxScanner {
public:
    CSyntaxScanner(const CHART* pattern, int length) : m_p(pattern), m_n(length), m_nGroups(CountGroups()) {}

    int Run();

private:
    // What a class atom turned out to be.
    enum AtomKind { ATOM_FAULT, ATOM_CHAR, ATOM_SET };

    // Positions outside the pattern read as 0, so looking ahead needs no bounds test. A counted
    // pattern may itself hold a 0, so end-of-pattern tests compare the index with m_n.
    unsigned int At(int i) const { return i >= 0 && i < m_n ? static_cast<unsigned int>(m_p[i]) : 0u; }
    bool HexRun(int from, int count) const;
    int CountGroups() const;
    // Reads {n}, {n,} or {n,m} at `i`; false when the text there is none of them.
    bool ReadBraces(int& i, int& minimum, int& maximum) const;
    // An escape outside a class at `i` (the backslash); -1 on a fault.
    int Escape(int i, bool& canRepeat) const;
    // A class starting at `i` (the "["); the position after its "]", or the
    // fault position as -(pos + 2).
    int Class(int i) const;
    AtomKind ClassAtom(int& i, unsigned int& value) const;

    const CHART* m_p;
    int m_n;
    // Must stay declared after m_p and m_n, since its initializer, CountGroups, reads both.
    int m_nGroups;
};

template <class CHART>
bool CSyntaxScanner<CHART>::HexRun(int from, int count) const
{
    for (int k = 0; k < count; ++k)
        if (from + k >= m_n || !AsciiIsXDigit(At(from + k)))
            return false;
    return true;
}

// Counts each "(" that is not escaped, not inside a class and not followed by "?". For example,
// (a)(?:b)[(] has one group.
template <class CHART>
int CSyntaxScanner<CHART>::CountGroups() const
{
    int groups = 0;
    bool inClass = false;
    for (int i = 0; i < m_n; ++i) {
        const unsigned int c = At(i);
        if (c == '\\') {
            ++i;
        } else if (inClass) {
            inClass = c != ']';
        } else if (c == '[') {
            inClass = true;
        } else if (c == '(' && At(i + 1) != '?') {
            ++groups;
        }
    }
    return groups;
}

template <class CHART>
bool CSyntaxScanner<CHART>::ReadBraces(int& i, int& minimum, int& maximum) const
{
    // The limit is 214748363. A value below it becomes at most 2147483629 with one more digit, so
    // the int cannot overflow; once it is reached, further digits are read but ignored.
    const int limit = 0x7FFFFFFF / 10 - 1;
    int k = i + 1;
    auto number = [&](int& value) {
        const int start = k;
        value = 0;
        while (k < m_n && AsciiIsDigit(At(k))) {
            if (value < limit)
                value = value * 10 + static_cast<int>(At(k) - '0');
            ++k;
        }
        return k > start;
    };
    // At least one digit must follow the brace, so {,5} is refused. The caller's `i` moves only on
    // success.
    if (!number(minimum))
        return false;
    maximum = minimum;
    // {3} gives 3 and 3, {3,5} gives 3 and 5, and {3,} gives 3 and -1.
    if (At(k) == ',') {
        ++k;
        if (!number(maximum))
            maximum = -1; // open
    }
    if (k >= m_n || At(k) != '}')
        return false;
    i = k + 1;
    return true;
}

template <class CHART>
int CSyntaxScanner<CHART>::Escape(int i, bool& canRepeat) const
{
    if (i + 1 >= m_n)
        return -1;
    const unsigned int c = At(i + 1);
    canRepeat = true;
    switch (c) {
    case 'b': case 'B':
        canRepeat = false;
        return i + 2;
    case 'd': case 'D': case 'w': case 'W': case 's': case 'S':
    case 'f': case 'n': case 'r': case 't': case 'v':
        return i + 2;
    case 'x':
        return HexRun(i + 2, 2) ? i + 4 : -1;
    case 'u':
        return HexRun(i + 2, 4) ? i + 6 : -1;
    default:
        break;
    }
    if (c >= '1' && c <= '9') {
        int k = i + 1;
        int number = 0;
        // Stops after four digits, which is enough to see that a reference is too long and keeps
        // `number` small. All the digits form one number: with fewer than 12 groups \12 is a
        // fault, not \1 followed by "2".
        while (k < m_n && AsciiIsDigit(At(k)) && k - (i + 1) < 4) {
            number = number * 10 + static_cast<int>(At(k) - '0');
            ++k;
        }
        if (k - (i + 1) > 3 || number > m_nGroups)
            return -1;
        return k;
    }
    // \0, \c and every other letter, digit or "_" are refused.
    if (AsciiIsWord(c))
        return -1;
    return i + 2;
}

// Reads one class member and moves `i` past it; on a fault `i` stays put. `value` is set for
// ATOM_CHAR alone, so the caller must not compare it for a set such as \d.
template <class CHART>
typename CSyntaxScanner<CHART>::AtomKind CSyntaxScanner<CHART>::ClassAtom(int& i, unsigned int& value) const
{
    const unsigned int c = At(i);
    if (c == '[' && At(i + 1) == ':')
        return ATOM_FAULT;
    if (c != '\\') {
        value = c;
        ++i;
        return ATOM_CHAR;
    }
    if (i + 1 >= m_n)
        return ATOM_FAULT;
    const unsigned int e = At(i + 1);
    switch (e) {
    case 'd': case 'D': case 'w': case 'W': case 's': case 'S':
        i += 2;
        return ATOM_SET;
    case 'b': value = 8; i += 2; return ATOM_CHAR;
    case 'f': value = 12; i += 2; return ATOM_CHAR;
    case 'n': value = 10; i += 2; return ATOM_CHAR;
    case 'r': value = 13; i += 2; return ATOM_CHAR;
    case 't': value = 9; i += 2; return ATOM_CHAR;
    case 'v': value = 11; i += 2; return ATOM_CHAR;
    case 'x':
    case 'u': {
        const int digits = e == 'x' ? 2 : 4;
        if (!HexRun(i + 2, digits))
            return ATOM_FAULT;
        value = 0;
        for (int k = 0; k < digits; ++k) {
            const unsigned int h = At(i + 2 + k);
            // For \x4a the value goes from 4 to 4 * 16 + 10 = 74.
            value = value * 16 + (AsciiIsDigit(h) ? h - '0' : (AsciiToLower(h) - 'a' + 10));
        }
        i += 2 + digits;
        return ATOM_CHAR;
    }
    default:
        break;
    }
    if (AsciiIsWord(e))
        return ATOM_FAULT;
    value = e;
    i += 2;
    return ATOM_CHAR;
}

// The + 2 in a fault result keeps it at -2 or below, even for position 0, so it cannot be mistaken
// for a position after "]".
template <class CHART>
int CSyntaxScanner<CHART>::Class(int i) const
{
    int k = i + 1;
    if (At(k) == '^' && k < m_n)
        ++k;
    if (k < m_n && At(k) == ':')
        return -(k + 2);
    while (k < m_n && At(k) != ']') {
        const int start = k;
        unsigned int low = 0;
        const AtomKind first = ClassAtom(k, low);
        if (first == ATOM_FAULT)
            return -(start + 2);
        // A "-" that is neither first nor last makes a range.
        if (At(k) != '-' || k + 1 >= m_n || At(k + 1) == ']')
            continue;
        const int dash = k;
        k = dash + 1;
        unsigned int high = 0;
        const int endStart = k;
        const AtomKind second = ClassAtom(k, high);
        if (second == ATOM_FAULT)
            return -(endStart + 2);
        // A set has no single value to serve as a range end, so [\d-z] is refused at its dash.
        if (first != ATOM_CHAR || second != ATOM_CHAR)
            return -(dash + 2);
        // An unescaped "-" as an end is read by the engine as the range sign.
        if ((At(start) == '-') || (At(endStart) == '-'))
            return -(dash + 2);
        // In [z-a] 122 is above 97, so the fault is the dash at position 2, returned as -4. Equal
        // ends pass.
        if (low > high)
            return -(dash + 2);
    }
    if (k >= m_n)
        return -(m_n + 2);
    return k + 1;
}

template <class CHART>
int CSyntaxScanner<CHART>::Run()
{
    // One flag per open group: a look-ahead may not be repeated.
    std::vector<char> lookahead;
    // Starts false so that a leading quantifier is refused.
    bool canRepeat = false;
    int i = 0;
    while (i < m_n) {
        const unsigned int c = At(i);
        switch (c) {
        case '|':
        case '^':
        case '$':
            canRepeat = false;
            ++i;
            break;
        case '(': {
            bool isLookahead = false;
            if (At(i + 1) == '?' && i + 1 < m_n) {
                const unsigned int kind = At(i + 2);
                if (i + 2 >= m_n || (kind != ':' && kind != '=' && kind != '!'))
                    return i;
                isLookahead = kind != ':';
                i += 3;
            } else {
                ++i;
            }
            // `i` is already past the opening, so i - 1 is its last unit: the "(" itself, or the
            // ":" of "(?:".
            if (static_cast<int>(lookahead.size()) >= CPatternT<CHART>::kMaxNesting)
                return i - 1;
            lookahead.push_back(isLookahead ? 1 : 0);
            canRepeat = false;
            break;
        }
        case ')':
            if (lookahead.empty())
                return i;
            // The flag saved at the opening decides: (a)* passes, (?=a)* does not.
            canRepeat = !lookahead.back();
            lookahead.pop_back();
            ++i;
            break;
        case '*':
        case '+':
        case '?':
            if (!canRepeat)
                return i;
            ++i;
            if (i < m_n && At(i) == '?')
                ++i;
            canRepeat = false;
            break;
        case '{': {
            int minimum = 0;
            int maximum = 0;
            // ReadBraces moves `i`, so the position of the brace is kept for reporting a fault.
            const int start = i;
            if (!canRepeat || !ReadBraces(i, minimum, maximum))
                return start;
            // An open maximum is -1 and must skip the order test, or {3,} would be refused.
            if (maximum >= 0 && minimum > maximum)
                return start;
            if (i < m_n && At(i) == '?')
                ++i;
            canRepeat = false;
            break;
        }
        case '[': {
            const int next = Class(i);
            // Undoes the coding used by Class: a fault at 5 arrives as -7 and leaves as 5.
            if (next < 0)
                return -next - 2;
            i = next;
            canRepeat = true;
            break;
        }
        case '\\': {
            const int next = Escape(i, canRepeat);
            if (next < 0)
                return i;
            i = next;
            break;
        }
        default:
            canRepeat = true;
            ++i;
            break;
        }
    }
    // A group still open can be noticed only here, so the fault position is the pattern's length.
    return lookahead.empty() ? -1 : m_n;
}

} // namespace

template <class CHART>
int FindEcmaScriptSyntaxError(const CHART* pattern, int length)
{
    if (!pattern || length <= 0)
        return -1;
    CSyntaxScanner<CHART> scanner(pattern, length);
    return scanner.Run();
}

template <class CHART>
bool IsEcmaScriptPattern(const CHART* pattern)
{
    if (!pattern)
        return true;
    int length = 0;
    while (pattern[length] != 0) {
        // Bounds the search for the terminator. A pattern of exactly kMaxTextLength units still
        // passes, because its zero is met before this test.
        if (length == CPatternT<CHART>::kMaxTextLength)
            return false;
        ++length;
    }
    return FindEcmaScriptSyntaxError(pattern, length) < 0;
}

// The template bodies live in this source file, so other files can link only to the unit types
// instantiated here.
template int FindEcmaScriptSyntaxError<wchar_t>(const wchar_t*, int);
template int FindEcmaScriptSyntaxError<char16_t>(const char16_t*, int);
template bool IsEcmaScriptPattern<wchar_t>(const wchar_t*);
template bool IsEcmaScriptPattern<char16_t>(const char16_t*);
