/*
 * Converts between UTF-8 and UTF-32 one character at a time, whichever code page is asked for. The
 * same loop serves for measuring and for writing: with a null output it only counts. DecodeOne and
 * EncodeOne handle the single character, and the strict flag decides whether a bad one ends the
 * conversion with 0 or becomes U+FFFD.
 */
#include "CodePage.h"

#include <cstring>
#include <cwchar>

// wchar_t is UTF-32 here, and the narrow code page is UTF-8 for both
// "UTF-8" and "ANSI".

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// The added 1 takes in the terminator, which is then converted like any other character, so the
// output ends in a NUL too.
int InputLength(const char* in, int length) { return length < 0 ? static_cast<int>(std::strlen(in)) + 1 : length; }
int InputLength(const wchar_t* in, int length) { return length < 0 ? static_cast<int>(std::wcslen(in)) + 1 : length; }

// Decodes one UTF-8 sequence at in[i]; returns its length, or 0 when malformed.
int DecodeOne(const unsigned char* in, int n, int i, char32_t& cp)
{
    const unsigned char b = in[i];
    int len;
    char32_t min;
    if (b < 0x80) { cp = b; return 1; }
    // The lead byte gives the length and the top bits, and min is the smallest value that needs
    // this length. For C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the input is malformed; the test also keeps the loop below
    // inside the buffer.
    if (i + len > n) return 0;
    for (int k = 1; k < len; ++k) {
        if ((in[i + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (in[i + k] & 0x3F);
    }
    // Rejects values written longer than necessary (C0 80 decodes to 0, below its min of 0x80),
    // values beyond Unicode's range, and surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Writes one to four bytes and returns how many, so `out` needs room for four. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
int EncodeOne(char32_t cp, char* out)
{
    if (cp < 0x80) { out[0] = static_cast<char>(cp); return 1; }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}
} // namespace

int CodePageToWide(CodePage, bool strict, const char* in, int inLength, wchar_t* out, int outLength)
{
    const int n = InputLength(in, inLength);
    if (n == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    int count = 0;
    for (int i = 0; i < n;) {
        char32_t cp;
        int len = DecodeOne(bytes, n, i, cp);
        if (len == 0) {
            if (strict) return 0;
            cp = kReplacement;
            // Only one byte is skipped, so decoding resumes at the very next one: a trailing E2 82
            // without its third byte yields two replacement characters.
            len = 1;
        }
        if (out) {
            if (count >= outLength) return 0;
            out[count] = static_cast<wchar_t>(cp);
        }
        ++count;
        i += len;
    }
    return count;
}

int WideToCodePage(CodePage, bool strict, const wchar_t* in, int inLength, char* out, int outLength)
{
    const int n = InputLength(in, inLength);
    if (n == 0) return 0;
    int count = 0;
    char buf[4];
    for (int i = 0; i < n; ++i) {
        char32_t cp = static_cast<char32_t>(in[i]);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (strict) return 0;
            cp = kReplacement;
        }
        const int len = EncodeOne(cp, buf);
        if (out) {
            // The room is checked for the whole character, so none is written in part. Characters
            // stored earlier stay in `out` even though the result is 0.
            if (count + len > outLength) return 0;
            for (int k = 0; k < len; ++k) out[count + k] = buf[k];
        }
        count += len;
    }
    return count;
}
