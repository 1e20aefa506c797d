#pragma once
// What the parser tests share.
#include "Render/ImageDescParser.h"

#include <string>

// The characters a slice covers.
inline std::wstring Str(const SkinUI::TTextSlice& s) { return std::wstring(s.text, s.text + s.length); }
