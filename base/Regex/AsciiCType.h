#pragma once
// Letter case and character classes by ASCII rules only, so that matching
// gives the same answers on every C runtime and in every locale: a code unit
// above 127 is never a letter, digit, space or punctuation mark and has no
// other case.

inline unsigned int AsciiToUpper(unsigned int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
inline unsigned int AsciiToLower(unsigned int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

inline int AsciiIsUpper(unsigned int c) { return c >= 'A' && c <= 'Z'; }
inline int AsciiIsLower(unsigned int c) { return c >= 'a' && c <= 'z'; }
inline int AsciiIsAlpha(unsigned int c) { return AsciiIsUpper(c) || AsciiIsLower(c); }
inline int AsciiIsDigit(unsigned int c) { return c >= '0' && c <= '9'; }
inline int AsciiIsAlnum(unsigned int c) { return AsciiIsAlpha(c) || AsciiIsDigit(c); }
inline int AsciiIsAscii(unsigned int c) { return c <= 127; }
inline int AsciiIsCntrl(unsigned int c) { return c < 32 || c == 127; }
inline int AsciiIsGraph(unsigned int c) { return c > 32 && c < 127; }
inline int AsciiIsPrint(unsigned int c) { return c >= 32 && c < 127; }
inline int AsciiIsPunct(unsigned int c) { return AsciiIsGraph(c) && !AsciiIsAlnum(c); }
inline int AsciiIsSpace(unsigned int c) { return c == ' ' || (c >= 9 && c <= 13); }
inline int AsciiIsXDigit(unsigned int c) { return AsciiIsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline int AsciiIsBlank(unsigned int c) { return c == ' ' || c == '\t'; }
// Letters, digits and the underscore: what \w and the word boundaries use.
inline int AsciiIsWord(unsigned int c) { return AsciiIsAlnum(c) || c == '_'; }
