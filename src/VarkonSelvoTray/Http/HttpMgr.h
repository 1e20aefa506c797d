#pragma once
// One call of a service operation: the operation's path from a fixed table,
// the query in the order of the parameter names, the box port for the box
// operations, and only HTTP 200 accepted as an answer. The strict readers of
// the JSON answers come with it (CHttpMgr::GetJsonItemString ...).
#include "HttpClient.h"
#include "JsonReader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

enum HttpApi {
    HTTP_API_TPCODE = 0,        // "/devices/tpcode/"
    HTTP_API_MQTT_CLIENT = 1,   // "/mqtt/client/"
    HTTP_API_SCREEN_RECORD = 2, // "/tumvale/screen-record/" (box)
    HTTP_API_MOUSE = 3,         // "/tumvale/mouse" (box)
    HTTP_API_VERSIONS = 4,      // "/versions"
};

class CHttpMgr : public CJsonReader {
public:
    static constexpr int kBoxPort = 50102;

    CHttpMgr(int api, int method, const std::wstring& baseUrl);
    CHttpMgr(const CHttpMgr&) = delete;
    CHttpMgr& operator=(const CHttpMgr&) = delete;
    ~CHttpMgr();

    int AddAdditionalParam(const std::wstring& name, const std::wstring& value);
    int SetRequestBody(const wchar_t* pRequestBody);
    int Request();
    int GetResponseBody(std::string* psResponse);
    int DumpParmToURl(std::wstring& urlAndParams);

    // A service answer: the parsed body (null when it is no JSON) and its
    // number "status" in *status (0 when there is none).
    static JsonPtr ParseAnswer(const std::string& body, int32_t* status);

private:
    int m_api;
    int m_method;
    std::map<std::wstring, std::wstring> m_params;
    std::wstring m_wsRequestBody;
    std::wstring m_wsUploadFile;
    std::wstring m_wsRequestUrl;
    int m_nForcedPort;
    std::unique_ptr<CHttpClient> m_pHttpClient;
};
