// The service answers' JSON: the parsed body and its "status".
#include "HttpMgr.h"

CHttpMgr::JsonPtr CHttpMgr::ParseAnswer(const std::string& body, int32_t* status)
{
    *status = 0;
    cJSON* parsed = nullptr;
    if (!InitJsonData(&parsed, body)) return JsonPtr();
    JsonPtr root(parsed);
    if (!GetJsonItemNumber(root.get(), "status", status)) *status = 0;
    return root;
}
