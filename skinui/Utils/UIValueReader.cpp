#include "Utils/UIValueReader.h"

#include <stdlib.h>
#include <wchar.h>

namespace SkinUI {

bool ReadBool(const wchar_t* value) { return value && wcscmp(value, L"true") == 0; }

int ReadInt(const wchar_t* value) { return value ? static_cast<int>(wcstol(value, nullptr, 10)) : 0; }

DWORD ReadColor(const wchar_t* value)
{
    if (!value) return 0;
    if (*value == L'#') ++value;
    return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

void ReadNumbers(const wchar_t* value, long* out, int count)
{
    for (int i = 0; i < count; ++i) out[i] = 0;
    const wchar_t* p = value ? value : L"";
    for (int i = 0; i < count; ++i) {
        wchar_t* end = nullptr;
        out[i] = wcstol(p, &end, 10);
        p = end;
        if (*p == L'\0') return;
        ++p;
    }
}

} // namespace SkinUI
