/*
 * Splits a pattern into tokens, each marked as literal or as a grammar sign. Reset fills a small
 * window, and each Advance shifts it by one and calls Scan for the new last token, so scanning
 * runs ahead of the token in use. Class depth, quoting and case conversion are therefore tracked
 * here, from one Scan to the next. The flags are read through a pointer at scan time, so a change
 * affects only tokens not yet scanned.
 */
#include "RegexLexerT.h"

#include "AsciiCType.h"
#include "BufferRefT.h"

template <class CHART>
CRegexLexerT<CHART>::CRegexLexerT()
    : m_pattern(nullptr), m_nLength(0), m_pFlags(nullptr), m_window(), m_nScan(0), m_nClassDepth(0),
      m_bQuote(false), m_nConversion(0)
{
}

// Keeps both pointers without copying what they point to, so pattern and flags must outlive the
// lexer's use. A null pattern counts as empty.
template <class CHART>
void CRegexLexerT<CHART>::Reset(const CHART* pattern, int length, const int* flags)
{
    m_pattern = pattern;
    m_nLength = pattern ? length : 0;
    m_pFlags = flags;
    m_nScan = 0;
    m_nClassDepth = 0;
    m_bQuote = false;
    m_nConversion = 0;
    // Blank literal tokens keep the look-back in Scan from seeing a sign before the first token.
    // Three calls of Advance then put the first token in slot [1], with two more after it.
    for (auto& token : m_window)
        token = Make(0, 0, 0, 0);
    Advance();
    Advance();
    Advance();
}

// May be called past the end, where Scan keeps returning the end token.
template <class CHART>
void CRegexLexerT<CHART>::Advance()
{
    m_window[0] = m_window[1];
    m_window[1] = m_window[2];
    m_window[2] = m_window[3];
    m_window[3] = Scan();
}

// Gives 0 outside the pattern, so callers can look ahead without checking the length.
template <class CHART>
unsigned int CRegexLexerT<CHART>::UnitAt(int pos) const
{
    return (pos >= 0 && pos < m_nLength) ? CBufferRefT<CHART>::UnitOf(m_pattern[pos]) : 0;
}

template <class CHART>
RegexToken CRegexLexerT<CHART>::Make(unsigned int ch, int special, int pos, int len) const
{
    RegexToken token;
    token.ch = ch;
    token.special = special;
    token.pos = pos;
    token.len = len;
    return token;
}

// Returns how many digits were read, which may be 0: "1f" gives 1 * 16 + 15 = 31 and returns 2.
// Eight digits, the largest count asked for, just fit in 32 bits.
template <class CHART>
int CRegexLexerT<CHART>::ReadHex(int pos, int maxDigits, unsigned int& value) const
{
    value = 0;
    int n = 0;
    while (n < maxDigits && AsciiIsXDigit(UnitAt(pos + n))) {
        const unsigned int c = UnitAt(pos + n);
        value = value * 16 + (AsciiIsDigit(c) ? c - '0' : AsciiToUpper(c) - 'A' + 10);
        ++n;
    }
    return n;
}

// Handles a backslash at m_nScan. Returns false when it produced no token
// (a quoting switch, or \G inside a class).
template <class CHART>
bool CRegexLexerT<CHART>::ScanEscape(RegexToken& token)
{
    const int start = m_nScan;
    // A lone backslash at the end of the pattern stands for itself.
    if (start + 1 >= m_nLength) {
        token = Make('\\', 0, start, 1);
        m_nScan = start + 1;
        return true;
    }
    const unsigned int c = UnitAt(start + 1);
    const bool inClass = m_nClassDepth > 0;
    // Only the backslash is consumed, so the digits follow as tokens of their own: \12 gives the
    // sign, then 1 and 2.
    if (AsciiIsDigit(c)) {
        token = Make('\\', 1, start, 1);
        m_nScan = start + 1;
        return true;
    }
    // Moves past the escape before the switch. The cases that return false depend on this, as Scan
    // would otherwise meet the same backslash forever.
    m_nScan = start + 2;
    switch (c) {
    case 'A': case 'B': case 'D': case 'S': case 'W': case 'Z':
    case 'd': case 'g': case 'k': case 's': case 'w': case 'z':
        token = Make(c, 1, start, 2);
        return true;
    case 'G':
        if (inClass)
            return false;
        token = Make('G', 1, start, 2);
        return true;
    case 'b':
        // Inside a class \b is the backspace character, outside it a grammar sign.
        token = inClass ? Make(8, 0, start, 2) : Make('b', 1, start, 2);
        return true;
    case 'a': token = Make(7, 0, start, 2); return true;
    case 'e': token = Make(27, 0, start, 2); return true;
    case 'f': token = Make(12, 0, start, 2); return true;
    case 'n': token = Make(10, 0, start, 2); return true;
    case 'r': token = Make(13, 0, start, 2); return true;
    case 't': token = Make(9, 0, start, 2); return true;
    case 'v': token = Make(11, 0, start, 2); return true;
    case 'x':
    case 'u': {
        unsigned int value = 0;
        int end = start + 2;
        // For \x{41} two digits are read and the brace is skipped, giving 0x41 with length 6.
        // Anything between the digits and the closing brace is passed over, up to the end of the
        // pattern if there is no brace.
        if (UnitAt(end) == '{' && AsciiIsXDigit(UnitAt(end + 1))) {
            end += 1 + ReadHex(end + 1, 8, value);
            while (end < m_nLength && UnitAt(end) != '}')
                ++end;
            if (end < m_nLength)
                ++end;
        } else {
            // Fewer digits than the maximum are accepted, and with none the letter stands for
            // itself.
            const int digits = ReadHex(end, c == 'x' ? 2 : 4, value);
            if (digits == 0)
                value = c;
            end += digits;
        }
        token = Make(value & 0xFFFF, 0, start, end - start);
        m_nScan = end;
        return true;
    }
    case 'Q':
        m_bQuote = true;
        return false;
    // Both quote as \Q does and also convert case: \Uab*\E gives the literals A, B and *.
    case 'L':
    case 'U':
        m_bQuote = true;
        if (m_nConversion == 0)
            m_nConversion = c == 'L' ? 1 : 2;
        return false;
    case 'E':
        m_bQuote = false;
        m_nConversion = 0;
        return false;
    default:
        token = Make(c, 0, start, 2);
        return true;
    }
}

// Loops until there is a token to return, because skipped white space, comments and quoting
// switches yield none. The end token is a sign with character 0 whose pos is the pattern length.
template <class CHART>
RegexToken CRegexLexerT<CHART>::Scan()
{
    for (;;) {
        const int start = m_nScan;
        if (start >= m_nLength)
            return Make(0, 1, m_nLength, 0);
        const unsigned int c = UnitAt(start);
        const bool inClass = m_nClassDepth > 0;
        const bool extended = m_pFlags && (*m_pFlags & EXTENDED);
        // Advance has shifted the window: [2] is the token scanned last, [1] the one before it.
        const RegexToken& before = m_window[2];

        // Comes before all other rules, so within a quote only \E has a meaning, and spaces,
        // brackets and # are literals.
        if (m_bQuote) {
            if (c == '\\' && UnitAt(start + 1) == 'E') {
                m_bQuote = false;
                m_nConversion = 0;
                m_nScan = start + 2;
                continue;
            }
            m_nScan = start + 1;
            const unsigned int converted =
                m_nConversion == 1 ? AsciiToLower(c) : m_nConversion == 2 ? AsciiToUpper(c) : c;
            return Make(converted, 0, start, 1);
        }

        // Moving on first means that each continue below makes progress.
        m_nScan = start + 1;
        // No grammar sign or ASCII white space lies above the closing brace, so these units are
        // literals at once.
        if (c > '}')
            return Make(c, 0, start, 1);
        if (AsciiIsSpace(c)) {
            if (extended)
                continue;
            return Make(c, 0, start, 1);
        }
        switch (c) {
        case '#':
            if (extended) {
                // Stops in front of the line break, which the next round skips as white space.
                while (m_nScan < m_nLength && UnitAt(m_nScan) != '\n' && UnitAt(m_nScan) != '\r')
                    ++m_nScan;
                continue;
            }
            return Make(c, 0, start, 1);
        case '$': case ')': case '*': case '+': case '.': case '?': case '{': case '|': case '}':
            return Make(c, inClass ? 0 : 1, start, 1);
        case '(':
            // The comment ends at the first closing parenthesis, or with the pattern if there is
            // none.
            if (UnitAt(start + 1) == '?' && UnitAt(start + 2) == '#') {
                m_nScan = start + 3;
                while (m_nScan < m_nLength && UnitAt(m_nScan) != ')')
                    ++m_nScan;
                if (m_nScan < m_nLength)
                    ++m_nScan;
                continue;
            }
            return Make(c, inClass ? 0 : 1, start, 1);
        case '-':
            return Make(c, inClass ? 1 : 0, start, 1);
        case ':':
            return Make(c, before.IsMeta('[') ? 1 : 0, start, 1);
        case '[':
            // In [[:alpha:]] the second bracket raises the depth to 2, so the first closing
            // bracket ends only the inner class. Without a colon after it, a bracket inside a
            // class is a literal.
            if (inClass && UnitAt(start + 1) != ':')
                return Make(c, 0, start, 1);
            ++m_nClassDepth;
            return Make(c, 1, start, 1);
        case ']':
            if (!inClass)
                return Make(c, 0, start, 1);
            --m_nClassDepth;
            return Make(c, 1, start, 1);
        case '^': {
            // Inside a class the sign negates only right after the opening, as in [^a] or
            // [[:^alpha:]]; in [a^] it is a literal.
            const bool special = !inClass || before.IsMeta('[') || (before.IsMeta(':') && m_window[1].IsMeta('['));
            return Make(c, special ? 1 : 0, start, 1);
        }
        case '\\': {
            // ScanEscape expects the position at the backslash, so the step taken above is undone.
            m_nScan = start;
            RegexToken token;
            if (ScanEscape(token))
                return token;
            continue;
        }
        default:
            return Make(c, 0, start, 1);
        }
    }
}

// The two are distinct types even where both are 16 bits wide, so each needs its own
// instantiation.
template class CRegexLexerT<wchar_t>;
template class CRegexLexerT<char16_t>;
