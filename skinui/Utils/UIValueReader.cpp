/*
 * Turns skin value texts into booleans, integers, colors and number lists, with null giving false
 * or zero.
 */
#include "Utils/UIValueReader.h"

#include <stdlib.h>
#include <wchar.h>

#include "Utils/UINumberList.h"

namespace SkinUI {

bool ReadBool(const wchar_t* value) { return value && wcscmp(value, L"true") == 0; }

int ReadInt(const wchar_t* value) { return value ? static_cast<int>(wcstol(value, nullptr, 10)) : 0; }

DWORD ReadColor(const wchar_t* value) { return value ? static_cast<DWORD>(ReadHexColor(value)) : 0; }

void ReadNumbers(const wchar_t* value, long* out, int count)
{
    // Zeroed first, so that entries the list reader leaves untouched read as 0.
    for (int i = 0; i < count; ++i) out[i] = 0;
    if (value) ReadNumberList(value, -1, out, count);
}

} // namespace SkinUI
