#pragma once
// Splits a pattern into tokens for CPatternBuilderT. It keeps a window of four
// tokens (previous, current, next, next but one); reading shifts the window
// and scans one more token. Scanning skips what produces no token: comments,
// white space in extended mode, and the quoting switches \Q, \L, \U, \E.
// At the end of the pattern it yields character 0 as a metacharacter.
#include "PatternFlags.h"

struct RegexToken {
    unsigned int ch; // code of the character (hex escapes give at most 16 bits)
    int special;     // 1: metacharacter, 0: literal
    int pos;         // position in the pattern
    int len;         // length in pattern characters

    bool IsMeta(unsigned int c) const { return special && ch == c; }
    bool IsLiteral() const { return !special; }
    bool IsLiteral(unsigned int c) const { return !special && ch == c; }
    bool IsEnd() const { return special && ch == 0; }
};

template <class CHART>
class CRegexLexerT {
public:
    CRegexLexerT();

    // Starts over on `pattern` (`length` units); `flags` is read while
    // scanning (extended mode). Reads three tokens, so that Current() is the
    // first one.
    void Reset(const CHART* pattern, int length, const int* flags);
    void Advance();

    const RegexToken& Previous() const { return m_window[0]; }
    const RegexToken& Current() const { return m_window[1]; }
    const RegexToken& Next() const { return m_window[2]; }
    const RegexToken& NextButOne() const { return m_window[3]; }

    // The pattern unit at `pos`, 0 outside the pattern.
    unsigned int UnitAt(int pos) const;
    int Length() const { return m_nLength; }

private:
    RegexToken Scan();
    RegexToken Make(unsigned int ch, int special, int pos, int len) const;
    // Reads up to `maxDigits` hex digits from `pos`; returns how many.
    int ReadHex(int pos, int maxDigits, unsigned int& value) const;
    bool ScanEscape(RegexToken& token);

    const CHART* m_pattern;
    int m_nLength;
    const int* m_pFlags;
    RegexToken m_window[4];
    int m_nScan;       // next scan position
    int m_nClassDepth; // bracket depth of the character class being scanned
    bool m_bQuote;
    int m_nConversion; // 0 none, 1 lower case (\L), 2 upper case (\U)
};
