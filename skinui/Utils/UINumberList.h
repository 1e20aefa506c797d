#pragma once
// Readers for the number lists and colours of skin values ("pos", "dest",
// "source", "corner", "inset", colours, tag arguments). Skin values come
// from files, so every reader stops at the end of its text: numbers that are
// missing read as 0 and nothing past the terminator (or past the given
// length) is ever looked at. Portable: no Win32 here, so the parsers built
// on it also run natively under the fuzzer.
#include <stdint.h>
#include <wchar.h>

namespace SkinUI {

// Reads `count` numbers in `base` (10 or 16) from `text`, each starting one
// character (the separator) after the end of the previous one, as in
// "1,2,3,4". `length` < 0 means up to the terminating zero. Returns the
// position just after the last number read (never beyond the text).
int ReadNumberList(const wchar_t* text, int length, long* out, int count, int base = 10);

// One number in `base` starting at text[*pos] (leading blanks and one sign
// allowed); *pos moves past it. 0 and *pos unchanged when no digit follows.
long ReadNumber(const wchar_t* text, int length, int* pos, int base = 10);

// Hexadecimal AARRGGBB after one optional "#" (leading blanks skipped);
// more than eight digits give 0xFFFFFFFF.
uint32_t ReadHexColor(const wchar_t* text, int length = -1);

// A code unit that separates words: codes 1 to 32.
inline bool IsBlank(wchar_t ch) { return ch != 0 && static_cast<uint32_t>(ch) <= 32u; }

} // namespace SkinUI
