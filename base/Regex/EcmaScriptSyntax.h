#pragma once
// A strict check of a pattern against the ECMAScript regular-expression
// grammar, for patterns that come from outside the program (skin files).
//
// The engine itself compiles anything (a malformed pattern still gives a
// tree, see PatternT.h), and it understands more than ECMAScript: Perl
// escapes such as \A, \Q or \k, inline flags, POSIX classes, comments. A
// pattern written for ECMAScript must mean the same thing here, so the check
// accepts only the part of the grammar the engine runs with ECMAScript
// meaning:
//   - alternatives, groups (...), (?:...), look-aheads (?=...) and (?!...);
//   - the quantifiers * + ? {n} {n,} {n,m} (n <= m), each optionally lazy,
//     after something that can repeat (not after an assertion, a
//     quantifier, a look-ahead or nothing);
//   - ^ $ \b \B, the dot, \d \D \w \W \s \S, \f \n \r \t \v, \xHH, \uHHHH,
//     back-references \1 to \999 to groups the pattern has, and escaped
//     characters that are not letters, digits or "_";
//   - classes [...] and [^...] closed by "]", with ranges whose ends are
//     single characters in order; \b in a class is the backspace;
//   - "]" and "}" outside a class stand for themselves.
// Refused, besides grammar faults: \0, \cX, classes that start with ":" or
// hold "[:" (the engine reads POSIX classes there), a range end written as
// an unescaped "-", and nesting deeper than the engine compiles.

// -1 when the `length` units of `pattern` are an accepted pattern, else the
// position of the first fault (`length` for one found only at the end).
template <class CHART>
int FindEcmaScriptSyntaxError(const CHART* pattern, int length);

// Zero-terminated form; null counts as the empty pattern, which is accepted.
template <class CHART>
bool IsEcmaScriptPattern(const CHART* pattern);
