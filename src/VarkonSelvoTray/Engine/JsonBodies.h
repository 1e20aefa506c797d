#pragma once
// The JSON bodies the engine writes by hand: no blanks, members in a fixed
// order, texts between double quotes and numbers as decimal digits. Text
// values are escaped as JSON requires (quote, backslash, control
// characters); any other character goes out as it is.
#include <string>

// `text` as the inside of a JSON string.
std::wstring JsonEscape(const std::wstring& text);

// The pairing request: {"lan_ip":..,"client_mac":..,"is_box":0}.
void BuildClientInfoJson(const std::wstring& ip, const std::wstring& mac, std::wstring& out);

// Eleven decimal digits from the C library's generator, seeded with the
// current second on every call: ids made within one second are equal.
void MakeRecordId(std::wstring& out);

// The local time as "YYYY-MM-DD hh:mm:ss". Returns 1.
int GetLocalTimeString(std::wstring& out);

// The cast rectangle: {"ms_type":..,"ms_width":..,"ms_height":..}, all
// three texts; "ms_type" is "1", "2" or "3" for screen type 0, 1 or 2 and
// empty for any other type.
void BuildCastRectJson(int screenType, int width, int height, std::wstring& out);
