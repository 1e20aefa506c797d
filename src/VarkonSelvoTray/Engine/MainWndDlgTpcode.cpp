// The cast-code check: which boxes the typed codes belong to.
//
// The service answers {"status":200,"result":[{"tp_code":..,"lan_ip":..,
// "room_name":..,"port":..,"box_status":..},...]}. The whole answer is
// parsed as JSON; the list is the first array in it, in document order, so
// a room name holding "[" or "}" is just text.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "Http/HttpMgr.h"
#include "UI/UITexts.h"

#include <cstdlib>
#include <memory>

namespace {
// The first array below `node`, depth first in document order.
const cJSON* FirstArray(const cJSON* node)
{
    for (const cJSON* child = node ? node->child : nullptr; child; child = child->next) {
        if (cJSON_IsArray(child)) return child;
        if (cJSON_IsObject(child))
            if (const cJSON* found = FirstArray(child)) return found;
    }
    return nullptr;
}

const cJSON* FirstObject(const cJSON* list)
{
    for (const cJSON* item = list->child; item; item = item->next)
        if (cJSON_IsObject(item)) return item;
    return nullptr;
}
} // namespace

DWORD WINAPI CMainWndDlg::CheckTpcodeTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_CHECK_TPCODE);
}

namespace {
// A record being checked starts with nothing of an earlier answer: only
// this answer may fill it.
void ForgetAnswer(ScreenInfo* screen)
{
    screen->bIpMatched = screen->bBusy = false;
    screen->strLanIp.clear();
    screen->strPort.clear();
    screen->szRoomName.Empty();
    screen->nPort = ScreenInfo::kDefaultPort;
}
} // namespace

void CMainWndDlg::CheckTpcodeTaskProc()
{
    // The check works on what was asked when it started.
    const TaskInputs in = TakeInputs();
    m_nTpcodeResult = TPCODE_RESULT_DONE;
    if (in.index == 0) {
        for (int i = 0; i <= LastScreenIndex(); ++i) ForgetAnswer(&m_Screens[i]);
    } else if (in.index > 0) {
        ForgetAnswer(SelectScreen(in.index));
    }

    const SkinUI::CUIString serverUrl = SettingCopy(m_strServerUrl);
    std::unique_ptr<CHttpMgr> http(m_pfnMakeHttpMgr(HTTP_API_TPCODE, METHOD_GET, serverUrl.GetData()));
    if (!http) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckTpcodeTaskProc construct CHttpMgr object failed!");
        m_nTpcodeResult = TPCODE_RESULT_NO_REQUEST;
        return;
    }
    http->AddAdditionalParam(L"tp_code", in.query);
    std::string body;
    if (!http->Request() || !http->GetResponseBody(&body)) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckTpcodeTaskProc HTTP Request failed!");
        m_nTpcodeResult = TPCODE_RESULT_REQUEST_FAILED;
        return;
    }
    m_nTpcodeResult = CheckTpcodeAnswer(body, in.index);
}

int CMainWndDlg::CheckTpcodeAnswer(const std::string& body, int index)
{
    int32_t status = 0;
    const CHttpMgr::JsonPtr root = CHttpMgr::ParseAnswer(body, &status);
    if (status != 200) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckTpcodeTaskProc response status [%d] is not 200.", int(status));
        return index == -1 ? TPCODE_RESULT_SERVER_STATUS : TPCODE_RESULT_CODE_STATUS;
    }
    if (index == -1) {
        // The server check only asks whether the service answers.
        m_nAddIndex = 0;
        return TPCODE_RESULT_DONE;
    }
    const cJSON* list = FirstArray(root.get());
    const cJSON* first = list ? FirstObject(list) : nullptr;
    if (!list || (index != 0 && !first)) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckTpcodeTaskProc can't find tpcode result!");
        return TPCODE_RESULT_NO_LIST;
    }

    if (index == 0) {
        // Every object goes to the first record with its code; a later object
        // for the same code overwrites an earlier one; others are ignored.
        for (const cJSON* box = list->child; box; box = box->next) {
            std::wstring code;
            if (!cJSON_IsObject(box) || !CHttpMgr::GetJsonItemString(box, "tp_code", &code)) continue;
            for (int i = 0; i <= LastScreenIndex(); ++i) {
                if (CodeWithoutBlanks(m_Screens[i].szCode) != code) continue;
                ReceiveBox(&m_Screens[i], box);
                break;
            }
        }
        return TPCODE_RESULT_DONE;
    }

    // One room added: the first object must be that room.
    ScreenInfo* screen = SelectScreen(index);
    std::wstring code;
    if (!CHttpMgr::GetJsonItemString(first, "tp_code", &code) || code != CodeWithoutBlanks(screen->szCode)) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckTpcodeTaskProc find tpcode is different from result!");
        return TPCODE_RESULT_NO_LIST;
    }
    ReceiveBox(screen, first);
    return TPCODE_RESULT_DONE;
}

void CMainWndDlg::ReceiveBox(ScreenInfo* screen, const cJSON* box)
{
    std::string lanIp, port, state;
    std::wstring roomName;
    if (CHttpMgr::GetJsonItemString(box, "lan_ip", &lanIp)) {
        screen->strLanIp = lanIp;
        screen->bIpMatched = true;
    }
    if (CHttpMgr::GetJsonItemString(box, "room_name", &roomName))
        screen->szRoomName = roomName.empty() ? g_strMeetingRoom : SkinUI::CUIString(roomName.c_str());
    if (CHttpMgr::GetJsonItemString(box, "port", &port)) {
        screen->strPort = port;
        screen->nPort = atoi(port.c_str());
    }
    if (CHttpMgr::GetJsonItemString(box, "box_status", &state) && (state == "4" || state == "5")) screen->bBusy = true;
}
