#pragma once
// Strict readers of a parsed JSON text: a member must exist and have the JSON
// type asked for; every refusal is one ERROR line under "Pondra" and a failure
// result. The service answers (CHttpMgr) and the remote-control messages
// (CMqttMgr) are read with them; the lines name CHttpMgr, whose readers they
// were first.
#include <cJSON.h>

#include <cstdint>
#include <memory>
#include <string>

class CJsonReader {
public:
    // Frees a tree *ppRoot already holds, then parses the text into it. The
    // caller owns the root and frees it with cJSON_Delete.
    static int InitJsonData(cJSON** ppRoot, const std::string& jsonStr);
    struct JsonDeleter {
        void operator()(cJSON* root) const { cJSON_Delete(root); }
    };
    using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;
    // Member names match without regard to letter case, the first match winning.
    static cJSON* GetObjectItem(const cJSON* object, const char* name);
    // A JSON number; a fraction is cut off.
    static int GetJsonItemNumber(const cJSON* object, const char* name, int32_t* out);
    // The member's text as received (UTF-8).
    static int GetJsonItemString(const cJSON* object, const char* name, std::string* out);
    // The member's text decoded from UTF-8.
    static int GetJsonItemString(const cJSON* object, const char* name, std::wstring* out);

private:
    static const cJSON* FindTypedItem(const wchar_t* caller, const cJSON* object, const char* name, const void* out,
                                      bool (*hasType)(const cJSON*), const wchar_t* typeName);
};
