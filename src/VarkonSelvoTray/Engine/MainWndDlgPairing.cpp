// The pairing request: the phone's QR text and the MQTT settings, from the
// cloud service.
//
// The service answers {"status":201,"result":{"qrcode":..,"mqtt":{"server":..,
// "port":<number>},"pptserver":{"clientid":..,"username":..,"password":..,
// "topic":..},"pptclient":{"topic":..}}}. The settings are taken only from a
// complete answer: one that lacks a member changes none of them.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "Http/HttpMgr.h"
#include "JsonBodies.h"

#include <memory>

namespace {
// Holds the answer's values until all of them are there; only then does GetQrcodeTaskProc copy
// them to the members.
struct PairingAnswer {
    std::string qrcode, server, clientId, userName, password, subTopic, pubTopic;
    int32_t port = 0;
};

// Every member of the answer's "result"; the first missing one in `missing`.
bool ReadPairing(const cJSON* result, PairingAnswer& out, const char*& missing)
{
    // A missing "result" leaves all three null, so the table below can be built before that case
    // is checked.
    const cJSON* mqtt = result ? cJSON_GetObjectItem(result, "mqtt") : nullptr;
    const cJSON* server = result ? cJSON_GetObjectItem(result, "pptserver") : nullptr;
    const cJSON* client = result ? cJSON_GetObjectItem(result, "pptclient") : nullptr;
    // Each row says where a text is looked up and which field of `out` receives it. The order of
    // the rows decides which missing name is reported first.
    const struct {
        const cJSON* object;
        const char* name;
        std::string* text;
    } texts[] = {
        {result, "qrcode", &out.qrcode},          {mqtt, "server", &out.server},
        {server, "clientid", &out.clientId},      {server, "username", &out.userName},
        {server, "password", &out.password},      {server, "topic", &out.subTopic},
        {client, "topic", &out.pubTopic},
    };
    if (!result) {
        missing = "result";
        return false;
    }
    for (const auto& text : texts) {
        // Texts go straight into `out`, so after a false return it may be partly filled and must
        // not be used. A reported "topic" can be that of "pptserver" or of "pptclient".
        if (CHttpMgr::GetJsonItemString(text.object, text.name, text.text)) continue;
        missing = text.name;
        return false;
    }
    if (!CHttpMgr::GetJsonItemNumber(mqtt, "port", &out.port)) {
        missing = "port";
        return false;
    }
    return true;
}
} // namespace

DWORD WINAPI CMainWndDlg::GetQrcodeTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_GET_QRCODE);
}

void CMainWndDlg::GetQrcodeTaskProc()
{
    const TaskInputs in = TakeInputs();
    // Set to success first and overwritten by each failure below, so it tells the outcome only
    // once the task has ended. A status of 0 means that no answer gave one.
    m_nQrcodeResult = QRCODE_RESULT_DONE;
    m_nQrcodeStatus = 0;
    const SkinUI::CUIString serverUrl = SettingCopy(m_strServerUrl);
    std::unique_ptr<CHttpMgr> http(m_pfnMakeHttpMgr(HTTP_API_MQTT_CLIENT, METHOD_POST, serverUrl.GetData()));
    if (!http) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::GetQrcodeTaskProc construct CHttpMgr object failed!");
        m_nQrcodeResult = QRCODE_RESULT_NO_REQUEST;
        return;
    }
    std::wstring ip, mac, body;
    // Looked up before anything is sent, because the request body is built from both values.
    if (!m_pfnGetIPAndMac(ip, mac)) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::GetQrcodeTaskProc find no local IP address, nothing sent!");
        m_nQrcodeResult = QRCODE_RESULT_NO_ADDRESS;
        return;
    }
    BuildClientInfoJson(ip, mac, body);
    http->SetRequestBody(body.c_str());
    std::string answer;
    if (!http->Request() || !http->GetResponseBody(&answer)) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::GetQrcodeTaskProc HTTP Request failed!");
        m_nQrcodeResult = QRCODE_RESULT_REQUEST_FAILED;
        return;
    }
    int32_t status = 0;
    // The status comes from the answer's JSON text, not from the HTTP header. `root` owns the
    // parsed tree and must outlive the ReadPairing call, which copies the texts out of it.
    const CHttpMgr::JsonPtr root = CHttpMgr::ParseAnswer(answer, &status);
    // Kept before the test, so that a refusal leaves its number beside QRCODE_RESULT_STATUS.
    m_nQrcodeStatus = status;
    if (status != 201) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::GetQrcodeTaskProc HTTP response status [%d] is not 201.", int(status));
        m_nQrcodeResult = QRCODE_RESULT_STATUS;
        return;
    }
    PairingAnswer pairing;
    const char* missing = "";
    if (!ReadPairing(cJSON_GetObjectItem(root.get(), "result"), pairing, missing)) {
        // %S prints a narrow string in this wide format; ReadPairing sets `missing` on each of its
        // false returns.
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::GetQrcodeTaskProc answer has no usable [%S]!", missing);
        m_nQrcodeResult = QRCODE_RESULT_BAD_ANSWER;
        return;
    }
    // Server "broker" and port 1883 give "broker:1883". From here on nothing can return early, so
    // the settings change together.
    m_strMqttServer = pairing.server + ":" + std::to_string(pairing.port);
    m_strMqttClientId = pairing.clientId;
    m_strMqttUserName = pairing.userName;
    m_strMqttPassword = pairing.password;
    m_strSubTopic = pairing.subTopic;
    m_strPubTopic = pairing.pubTopic;
    // The "?" is added unconditionally: "abc" becomes "abc?boxip=" followed by the main address
    // from the task's inputs.
    m_strQrText = pairing.qrcode + "?boxip=" + in.mainAddress;
}
