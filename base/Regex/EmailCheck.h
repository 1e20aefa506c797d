#pragma once
// The account check of the registration and settings pages: does the text
// have the form of an e-mail address? One ASCII letter or digit; any number
// of letters, digits, "-", "_" and "."; "@"; one or more of the same; "."; two
// to four letters or digits; nothing else (the whole text must match).
#include <string>

// The program's e-mail pattern. It has no "$": whole-text matching makes the
// text end after the last group.
extern const wchar_t kEmailPattern[];

bool IsValidEmail(const std::wstring& text);
// Null counts as the empty text. A CUIString converts to this form.
bool IsValidEmail(const wchar_t* text);
