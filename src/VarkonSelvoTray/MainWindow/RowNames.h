#pragma once
// The names of the numbered controls of the further rooms' rows: prefix,
// row number (1 to 4), suffix, as "subscreenstop" 2 "btn".
#include <string>

inline std::wstring Numbered(const wchar_t* prefix, int k, const wchar_t* suffix)
{
    return prefix + std::to_wstring(k) + suffix;
}
