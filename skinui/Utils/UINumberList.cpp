// Bounded readers of skin numbers. wcstol is not used because it reads up to
// a terminator that a length-bounded value may not have, and because it
// saturates where a skin value should simply wrap like the original texts.
#include "Utils/UINumberList.h"

namespace SkinUI {

namespace {

int Limit(const wchar_t* text, int length)
{
    if (!text) return 0;
    if (length >= 0) {
        // A length that runs past an earlier terminator stops there.
        for (int i = 0; i < length; ++i)
            if (text[i] == L'\0') return i;
        return length;
    }
    int n = 0;
    while (text[n] != L'\0') ++n;
    return n;
}

int DigitValue(wchar_t ch)
{
    if (ch >= L'0' && ch <= L'9') return ch - L'0';
    if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
    return 99;
}

} // namespace

long ReadNumber(const wchar_t* text, int length, int* pos, int base)
{
    const int end = Limit(text, length);
    int p = *pos;
    while (p < end && IsBlank(text[p])) ++p;
    bool negative = false;
    if (p < end && (text[p] == L'-' || text[p] == L'+')) {
        negative = text[p] == L'-';
        ++p;
    }
    if (base == 16 && p + 1 < end && text[p] == L'0' && (text[p + 1] == L'x' || text[p + 1] == L'X') &&
        p + 2 < end && DigitValue(text[p + 2]) < 16)
        p += 2;
    if (p >= end || DigitValue(text[p]) >= base) return 0;
    // Unsigned arithmetic: overlong numbers wrap instead of overflowing.
    uint32_t value = 0;
    while (p < end && DigitValue(text[p]) < base) {
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(DigitValue(text[p]));
        ++p;
    }
    *pos = p;
    if (negative) value = 0u - value;
    return static_cast<long>(static_cast<int32_t>(value));
}

int ReadNumberList(const wchar_t* text, int length, long* out, int count, int base)
{
    const int end = Limit(text, length);
    int p = 0;
    for (int i = 0; i < count; ++i) out[i] = 0;
    for (int i = 0; i < count && p < end; ++i) {
        out[i] = ReadNumber(text, end, &p, base);
        if (p >= end) break;
        ++p; // the separator
    }
    return p < end ? p : end;
}

uint32_t ReadHexColor(const wchar_t* text, int length)
{
    const int end = Limit(text, length);
    int p = 0;
    while (p < end && IsBlank(text[p])) ++p;
    if (p < end && text[p] == L'#') ++p;
    uint32_t value = 0;
    // Too many digits saturate, as the system's own reader does.
    while (p < end && DigitValue(text[p]) < 16) {
        if (value > 0x0FFFFFFFu) return 0xFFFFFFFFu;
        value = (value << 4) | static_cast<uint32_t>(DigitValue(text[p++]));
    }
    return value;
}

} // namespace SkinUI
