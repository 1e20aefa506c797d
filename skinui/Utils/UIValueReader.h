#pragma once
// Readers of the value syntax of skin files. Every reader stops at the end
// of its text: a short or malformed value reads as 0 for what is missing and
// never reads past its terminator. A null text reads like an empty one.
#include <windows.h>

namespace SkinUI {

// True only for the exact text "true".
bool ReadBool(const wchar_t* value);
// Decimal, as the C runtime's string-to-long reads it (leading blanks and a
// sign allowed, reading stops at the first non-digit).
int ReadInt(const wchar_t* value);
// Hexadecimal AARRGGBB after one optional "#".
DWORD ReadColor(const wchar_t* value);
// `count` decimal numbers, each one character (the separator, whatever it
// is) after the end of the previous one. Missing numbers read as 0.
void ReadNumbers(const wchar_t* value, long* out, int count);

} // namespace SkinUI
