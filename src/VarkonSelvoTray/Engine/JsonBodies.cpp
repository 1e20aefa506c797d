/*
 * Builds the engine's small JSON texts by joining strings, along with the id and time texts. Each
 * builder replaces whatever its output parameter held. Only the address and MAC pass through
 * JsonEscape; the cast rectangle is made of fixed texts and digits, which need no escaping.
 */
#include "JsonBodies.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

std::wstring JsonEscape(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t ch : text) {
        switch (ch) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\b': out += L"\\b"; break;
        case L'\f': out += L"\\f"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (ch < 0x20) {
                wchar_t escaped[8];
                swprintf(escaped, 8, L"\\u%04x", unsigned(ch));
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
    return out;
}

void BuildClientInfoJson(const std::wstring& ip, const std::wstring& mac, std::wstring& out)
{
    out = L"{\"lan_ip\":\"" + JsonEscape(ip) + L"\",\"client_mac\":\"" + JsonEscape(mac) + L"\",\"is_box\":0}";
}

void MakeRecordId(std::wstring& out)
{
    srand(unsigned(time(nullptr)));
    out.clear();
    // Digits are appended as text, so leading zeros stay and the length is fixed.
    for (int i = 0; i < 11; ++i) out += wchar_t(L'0' + rand() % 10);
}

int GetLocalTimeString(std::wstring& out)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[100];
    swprintf(text, 100, L"%04u-%02u-%02u %02u:%02u:%02u", unsigned(now.wYear), unsigned(now.wMonth),
             unsigned(now.wDay), unsigned(now.wHour), unsigned(now.wMinute), unsigned(now.wSecond));
    out = text;
    return 1;
}

void BuildCastRectJson(int screenType, int width, int height, std::wstring& out)
{
    // Type 1 gives "2"; with 1920 and 1080 the body is
    // {"ms_type":"2","ms_width":"1920","ms_height":"1080"}.
    const wchar_t* type = screenType == 0 ? L"1" : screenType == 1 ? L"2" : screenType == 2 ? L"3" : L"";
    out = std::wstring(L"{\"ms_type\":\"") + type + L"\",\"ms_width\":\"" + std::to_wstring(width) +
          L"\",\"ms_height\":\"" + std::to_wstring(height) + L"\"}";
}
