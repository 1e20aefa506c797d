/*
 * Converts whole strings in two calls to the code-page functions, one to measure and one to fill a
 * temporary buffer. The UTF-8 pair is strict, works on counted input and assigns `out` only after
 * both calls succeed. The ANSI pair reads up to the terminator and accepts malformed input.
 * CopyWStringToBuffer converts nothing and serves callers that hold a plain buffer.
 */
#include "StringConvert.h"

#include "CodePage.h"
#include "StringTrim.h"

#include <memory>
#include <new>

namespace {
// Counted conversions never pass a length above INT_MAX to the system.
bool FitsInt(size_t n) { return n <= 0x7FFFFFFF; }
} // namespace

int Utf82UnicodeS(const std::string& in, std::wstring& out)
{
    // The size limit matters because of the cast below: a size of 0xFFFFFFFF would turn into -1,
    // which means NUL-terminated input.
    if (in.empty() || !FitsInt(in.size())) return 0;
    const int inLength = static_cast<int>(in.size());
    const int length = CodePageToWide(CodePage::Utf8, true, in.data(), inLength, nullptr, 0);
    if (length <= 0) return 0;
    // With nothrow, a failed allocation gives a null pointer and the result 0 instead of an
    // exception.
    std::unique_ptr<wchar_t[]> buffer(new (std::nothrow) wchar_t[length + 1]());
    if (!buffer) return 0;
    const int converted = CodePageToWide(CodePage::Utf8, true, in.data(), inLength, buffer.get(), length);
    if (converted <= 0) return 0;
    // Passing the count keeps embedded NULs, at which a plain pointer assignment would stop.
    out.assign(buffer.get(), converted);
    return 1;
}

int Unicode2Utf8S(const std::wstring& in, std::string& out)
{
    if (in.empty()) return 1;
    if (!FitsInt(in.size())) return 0;
    const int inLength = static_cast<int>(in.size());
    const int length = WideToCodePage(CodePage::Utf8, true, in.data(), inLength, nullptr, 0);
    if (length <= 0) return 0;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length + 1]());
    if (!buffer) return 0;
    const int converted = WideToCodePage(CodePage::Utf8, true, in.data(), inLength, buffer.get(), length);
    if (converted <= 0) return 0;
    out.assign(buffer.get(), converted);
    return 1;
}

int Ansi2UnicodeS(const std::string& in, std::wstring& out)
{
    const int length = CodePageToWide(CodePage::Ansi, false, in.c_str(), -1, nullptr, 0);
    std::unique_ptr<wchar_t[]> buffer(new (std::nothrow) wchar_t[length + 1]());
    if (!buffer) return 0;
    const int converted = CodePageToWide(CodePage::Ansi, false, in.c_str(), -1, buffer.get(), length);
    out.assign(buffer.get(), converted > 0 ? converted : 0);
    // Reading with length -1 converts the terminator as well: "abc" gives 4 characters, and the
    // trim brings it back to 3.
    TrimCharW(out, L'\0');
    return 1;
}

int Unicode2AnsiS(const std::wstring& in, std::string& out)
{
    const int length = WideToCodePage(CodePage::Ansi, false, in.c_str(), -1, nullptr, 0);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length + 1]());
    if (!buffer) return 0;
    const int converted = WideToCodePage(CodePage::Ansi, false, in.c_str(), -1, buffer.get(), length);
    // A conversion that yields nothing leaves `out` empty, and the result is still 1.
    out.assign(buffer.get(), converted > 0 ? converted : 0);
    TrimCharA(out, '\0');
    return 1;
}

int CopyWStringToBuffer(const std::wstring& in, wchar_t* buffer, size_t* inOutLength)
{
    if (!inOutLength) return 0;
    if (!buffer) {
        *inOutLength = in.size();
        return 0;
    }
    // The length passed in does not count the terminator. With 3 and the text "hello", "hel" is
    // copied, the NUL goes to buffer[3] and 3 is stored.
    const size_t n = in.size() < *inOutLength ? in.size() : *inOutLength;
    in.copy(buffer, n);
    buffer[n] = L'\0';
    *inOutLength = n;
    return 1;
}
