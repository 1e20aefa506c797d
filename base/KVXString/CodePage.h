#pragma once
// The system's code-page conversions, behind one neutral interface.
// Windows: MultiByteToWideChar / WideCharToMultiByte. POSIX: wide strings
// are UTF-32 and the "ANSI" code page is UTF-8.

enum class CodePage { Utf8, Ansi };

// Same contract as the Win32 calls: a length of -1 reads a NUL-terminated
// input (the count then includes the terminator); a null output asks for
// the length. Strict conversions fail on malformed input, the others put a
// replacement character in its place. Returns 0 on failure.
int CodePageToWide(CodePage cp, bool strict, const char* in, int inLength, wchar_t* out, int outLength);
int WideToCodePage(CodePage cp, bool strict, const wchar_t* in, int inLength, char* out, int outLength);
