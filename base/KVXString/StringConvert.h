#pragma once
// Conversions between narrow strings (UTF-8 or the system ANSI code page)
// and wide strings. Each returns nonzero on success; none of them logs,
// so the logger itself can use them.
#include <cstddef>
#include <string>

// Counted UTF-8 input (embedded NULs kept). An empty or malformed input
// fails and leaves `out` unchanged.
int Utf82UnicodeS(const std::string& in, std::wstring& out);

// Counted wide input. An empty input succeeds and leaves `out` unchanged;
// a malformed one (an unpaired surrogate) fails and leaves it unchanged.
int Unicode2Utf8S(const std::wstring& in, std::string& out);

// NUL-terminated ANSI input; NULs are trimmed from both ends of the result.
int Ansi2UnicodeS(const std::string& in, std::wstring& out);

// NUL-terminated wide input, converted to ANSI; NULs trimmed from both ends.
int Unicode2AnsiS(const std::wstring& in, std::string& out);

// With a null buffer: stores the string's length in *inOutLength, returns 0.
// Otherwise copies min(length, *inOutLength) characters, terminates them
// (the buffer holds *inOutLength + 1 characters), stores the count, returns 1.
int CopyWStringToBuffer(const std::wstring& in, wchar_t* buffer, size_t* inOutLength);
