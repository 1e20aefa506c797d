#pragma once
// Readers of skin attribute values shared by the standard controls. Values
// come from skin files: every reader stops at the end of its text.
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

#include "Utils/UINameCompare.h"
#include "Utils/UINumberList.h"

namespace SkinUI {
namespace Attr {

// Attribute names are compared case-sensitively.
using SkinUI::Is;

// True only for the exact text "true".
inline bool Bool(const wchar_t* value) { return wcscmp(value, L"true") == 0; }

inline int Int(const wchar_t* value) { return _wtoi(value); }

// Hexadecimal AARRGGBB after one optional "#".
inline DWORD Color(const wchar_t* value) { return ReadHexColor(value); }

// Four decimal numbers, each one separator character after the previous.
inline RECT Rect(const wchar_t* value)
{
    long n[4];
    ReadNumberList(value, -1, n, 4);
    return RECT{n[0], n[1], n[2], n[3]};
}

} // namespace Attr
} // namespace SkinUI
