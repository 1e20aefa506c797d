// The JSON readers: parse a text and read members with a strict type check,
// logging the reason for every refusal.
#include "JsonReader.h"

#include "Log.h"
#include "StringConvert.h"

// Parses text into a cJSON tree and reads typed members out of it, keeping no state between calls.
// InitJsonData builds the tree; the number and string readers then go through FindTypedItem, which
// checks the arguments, finds the member and tests its type. They write their output only after
// that succeeds, so a refused read leaves the caller's old value in place.
#define JSON_LOG(...) LogW(LOG_ERROR, L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)

namespace {
// Texts from the network are UTF-8; a text that is not still gets logged
// readably through the ANSI code page.
std::wstring Printable(const std::string& text)
{
    // The ANSI attempt runs only when UTF-8 decoding fails; an empty text skips both and gives an
    // empty result.
    std::wstring wide;
    if (!text.empty() && !Utf82UnicodeS(text, wide)) Ansi2UnicodeS(text, wide);
    return wide;
}
// cJSON's own type tests, in this file's calling convention.
bool IsNumber(const cJSON* item) { return cJSON_IsNumber(item) != 0; }
bool IsString(const cJSON* item) { return cJSON_IsString(item) != 0; }
} // namespace

int CJsonReader::InitJsonData(cJSON** ppRoot, const std::string& jsonStr)
{
    if (!ppRoot) {
        JSON_LOG(L"CHttpMgr::InitJsonData found param [ppRoot] is NULL!");
        return 0;
    }
    // The pointer must be null or own a tree on entry, since an uninitialised one would be freed
    // here. The old tree is gone even when the new text is then refused, leaving *ppRoot null.
    if (*ppRoot) {
        cJSON_Delete(*ppRoot);
        *ppRoot = nullptr;
    }
    if (jsonStr.empty()) {
        JSON_LOG(L"CHttpMgr::InitJsonData found input jsonStr len is 0!");
        return 0;
    }
    *ppRoot = cJSON_Parse(jsonStr.c_str());
    if (!*ppRoot) {
        JSON_LOG(L"CHttpMgr::InitJsonData call cJSON_Parase for str[%s] failed!",
                 Printable(jsonStr).c_str());
        return 0;
    }
    return 1;
}

// The item still belongs to the tree: don't delete it, and don't use it after the root is freed.
// Its type is not checked, so a member holding JSON null comes back as a non-null item.
cJSON* CJsonReader::GetObjectItem(const cJSON* object, const char* name)
{
    if (!object || !name) {
        JSON_LOG(L"CHttpMgr::GetObjectItem found input param is not right!");
        return nullptr;
    }
    cJSON* item = cJSON_GetObjectItem(object, name);
    if (!item) JSON_LOG(L"CHttpMgr::GetObjectItem call cJSON_GetObjectItem for item[%S] failed!", name);
    return item;
}

// The output pointer is only tested for null, which lets one function serve all output types. With
// {"status":"200"}, asking for a number finds the member but fails the type test, so the result is
// null.
const cJSON* CJsonReader::FindTypedItem(const wchar_t* caller, const cJSON* object, const char* name, const void* out,
                                     bool (*hasType)(const cJSON*), const wchar_t* typeName)
{
    if (!object || !name || !out) {
        JSON_LOG(L"[%s] found input param is not right!", caller);
        return nullptr;
    }
    const cJSON* item = cJSON_GetObjectItem(object, name);
    if (!item) {
        JSON_LOG(L"[%s] call cJSON_GetObjectItem for item[%S] failed!", caller, name);
        return nullptr;
    }
    if (!hasType(item)) {
        JSON_LOG(L"[%s] found pJsonItem type is not %s!", caller, typeName);
        return nullptr;
    }
    return item;
}

// cJSON clamps numbers beyond the int range: 3000000000 is read as 2147483647 and still counts as
// success.
int CJsonReader::GetJsonItemNumber(const cJSON* object, const char* name, int32_t* out)
{
    const cJSON* item = FindTypedItem(L"CHttpMgr::GetJsonItemNumber", object, name, out, IsNumber, L"int");
    if (!item) return 0;
    *out = item->valueint; // cJSON cuts a fraction off
    return 1;
}

int CJsonReader::GetJsonItemString(const cJSON* object, const char* name, std::string* out)
{
    const cJSON* item = FindTypedItem(L"CHttpMgr::GetJsonItemString", object, name, out, IsString, L"string");
    if (!item) return 0;
    // Copies the text, so the result outlives the tree.
    out->assign(item->valuestring);
    return 1;
}

int CJsonReader::GetJsonItemString(const cJSON* object, const char* name, std::wstring* out)
{
    const cJSON* item = FindTypedItem(L"CHttpMgr::GetJsonItemString", object, name, out, IsString, L"string");
    if (!item) return 0;
    const std::string text = item->valuestring;
    std::wstring wide;
    // An empty string is a valid value and bypasses the conversion. Decoding into a local keeps a
    // failed conversion from touching *out.
    if (!text.empty() && !Utf82UnicodeS(text, wide)) {
        JSON_LOG(L"[CHttpMgr::GetJsonItemString] call Utf82UnicodeS for item[%S] failed!", name);
        return 0;
    }
    *out = wide;
    return 1;
}
