#include "EmailCheck.h"

#include "PatternT.h"

const wchar_t kEmailPattern[] =
    L"^([A-Z]|[a-z]|[0-9])([A-Z]|[a-z]|[0-9]|[-_.])*@([A-Z]|[a-z]|[0-9]|[-_.])+\\.([A-Z]|[a-z]|[0-9]){2,4}";

bool IsValidEmail(const wchar_t* text)
{
    // Compiled once; matching only reads it, so callers on any thread share it.
    static const CPatternT<wchar_t> pattern(kEmailPattern);
    return pattern.MatchWhole(text).IsMatched();
}

bool IsValidEmail(const std::wstring& text)
{
    // A NUL would end the text early for the engine; no address holds one.
    if (text.find(L'\0') != std::wstring::npos)
        return false;
    return IsValidEmail(text.c_str());
}
