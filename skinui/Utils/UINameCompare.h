#pragma once
// Names (attributes, controls, classes, skin elements) are compared
// case-sensitively; a missing name is none of them.
#include <wchar.h>

namespace SkinUI {

inline bool Is(const wchar_t* name, const wchar_t* candidate) { return name && wcscmp(name, candidate) == 0; }

} // namespace SkinUI
