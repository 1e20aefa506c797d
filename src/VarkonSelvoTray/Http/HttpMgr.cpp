// Building and sending one service request.
#include "HttpMgr.h"

#include "HttpLog.h"

#include <new>

namespace {
// Turns an operation number, a base URL and collected parameters into one HTTP exchange. The
// constructor fixes the path and port; parameters and a body have to be set before Request, which
// assembles the URL, configures the client, connects, sends and checks the status. GetResponseBody
// then reads from that same client, so it belongs after a successful Request.
const wchar_t* PathOf(int api)
{
    switch (api) {
    case HTTP_API_TPCODE: return L"/devices/tpcode/";
    case HTTP_API_MQTT_CLIENT: return L"/mqtt/client/";
    case HTTP_API_SCREEN_RECORD: return L"/tumvale/screen-record/";
    case HTTP_API_MOUSE: return L"/tumvale/mouse";
    case HTTP_API_VERSIONS: return L"/versions";
    // An unknown number yields an empty path, so the request goes to the base URL itself.
    default: return L"";
    }
}
} // namespace

CHttpMgr::CHttpMgr(int api, int method, const std::wstring& baseUrl)
    : m_api(api), m_method(method), m_wsRequestUrl(baseUrl + PathOf(api)),
      m_nForcedPort(api == HTTP_API_SCREEN_RECORD || api == HTTP_API_MOUSE ? kBoxPort : 0),
      m_pHttpClient(new (std::nothrow) CHttpClient)
{
    HTTP_LOG(LOG_INFO, 0, L"[CHttpUpload::CHttpUpload] current server is %s", baseUrl.c_str());
}

CHttpMgr::~CHttpMgr() = default;

int CHttpMgr::AddAdditionalParam(const std::wstring& name, const std::wstring& value)
{
    // The map refuses a name it already holds: the first value stays and the caller gets 0.
    if (!m_params.emplace(name, value).second) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpMgr::AddAdditionalParam insert param pair failed! KeyName = [%s], KeyValue = [%s]",
                 name.c_str(), value.c_str());
        return 0;
    }
    return 1;
}

int CHttpMgr::SetRequestBody(const wchar_t* pRequestBody)
{
    if (!pRequestBody) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpMgr::SetRequestBody param [pRequestBody] is NULL!");
        return 0;
    }
    m_wsRequestBody = pRequestBody;
    return 1;
}

int CHttpMgr::DumpParmToURl(std::wstring& urlAndParams)
{
    // Names and values go out as they are: the services read them unescaped.
    urlAndParams = m_wsRequestUrl + L"?";
    for (const auto& param : m_params) urlAndParams += param.first + L"=" + param.second + L"&";
    // Drops the one surplus character. Parameters b=2 and a=1 give "?a=1&b=2&", which loses its
    // last "&"; with no parameters the "?" itself goes.
    urlAndParams.pop_back();
    HTTP_LOG(LOG_INFO, 0, L"CHttpMgr::DumpParmToURl wURLAndParam: [%s]", urlAndParams.c_str());
    return 1;
}

int CHttpMgr::Request()
{
    // The constructor allocates without throwing, so running out of memory shows up here as a null
    // client.
    if (!m_pHttpClient) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpMgr::Request found [m_pHttpClient] is NULL!");
        return 0;
    }
    std::wstring url;
    DumpParmToURl(url);
    HTTP_LOG(LOG_INFO, 0, L"CHttpMgr::Request is [%s]!", url.c_str());

    // A URL the client cannot parse leaves it without a host: Connect refuses.
    m_pHttpClient->SetURL(url);
    // Comes after SetURL so that the fixed port has the last word; 0 keeps the client's own port.
    if (m_nForcedPort) m_pHttpClient->m_nPort = m_nForcedPort;
    m_pHttpClient->m_eHttpMethod = HttpMethod(m_method);
    if (m_method == METHOD_GET || m_method == METHOD_POST)
        m_pHttpClient->m_wsRequestBody = m_wsRequestBody;
    else if (m_method == METHOD_MULTIPOST)
        m_pHttpClient->AddHttpArg(m_wsUploadFile);

    if (!m_pHttpClient->Connect()) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpMgr::Request call m_pHttpClient->Connect() is failed!");
        return 0;
    }
    if (!m_pHttpClient->Request()) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpMgr::Request call m_pHttpClient->Request() is failed!");
        return 0;
    }
    const int status = m_pHttpClient->QueryHttpResult();
    // Other success codes fail too: a 204 returns 0 just as a 404 does.
    if (status != 200) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpMgr::Request call m_pHttpClient->QueryHttpResult() return [%d] is not HTTP_STATUS_OK!",
                 status);
        return 0;
    }
    return 1;
}

int CHttpMgr::GetResponseBody(std::string* psResponse)
{
    if (!psResponse) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpMgr::GetResponseBody found param [psResponse] is NULL!");
        return 0;
    }
    // Only a negative result is a failure; 0 passes.
    if (!m_pHttpClient || m_pHttpClient->Response(*psResponse) < 0) {
        HTTP_LOG(LOG_ERROR, 0, L"CHttpMgr::GetResponseBody call m_pHttpClient->Response() failed!");
        return 0;
    }
    return 1;
}
