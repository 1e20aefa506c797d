#pragma once
// Trims one given character from both ends of a string, in place.
#include <string>

void TrimCharW(std::wstring& text, wchar_t ch);
void TrimCharA(std::string& text, char ch);
