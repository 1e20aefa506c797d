/*
 * Hands each conversion to the Windows API after turning the neutral code page and strict flag
 * into the system's constants; lengths and results pass through unchanged.
 */
#include "CodePage.h"

#include <windows.h>

namespace {
UINT ToWin(CodePage cp) { return cp == CodePage::Utf8 ? CP_UTF8 : CP_ACP; }
} // namespace

int CodePageToWide(CodePage cp, bool strict, const char* in, int inLength, wchar_t* out, int outLength)
{
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    return MultiByteToWideChar(ToWin(cp), flags, in, inLength, out, outLength);
}

int WideToCodePage(CodePage cp, bool strict, const wchar_t* in, int inLength, char* out, int outLength)
{
    // WC_ERR_INVALID_CHARS is only valid for UTF-8.
    const DWORD flags = (strict && cp == CodePage::Utf8) ? WC_ERR_INVALID_CHARS : 0;
    // The last two arguments must be null for UTF-8, or the call fails.
    return WideCharToMultiByte(ToWin(cp), flags, in, inLength, out, outLength, nullptr, nullptr);
}
