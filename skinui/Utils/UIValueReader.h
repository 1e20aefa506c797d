#pragma once
// The value syntax of skin files as the dialog builder and the paint
// manager's action script read it, over the bounded number-list readers
// (UINumberList.h). A null text reads like an empty one.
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
