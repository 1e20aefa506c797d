// The two uploads to the boxes (port 50102, added by the request manager):
// the screen record, which tells every box of the cast who casts, and the
// cast rectangle, which tells the main box the size of the cast area. The
// boxes' answers are not read.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "Http/HttpMgr.h"
#include "JsonBodies.h"

#include <memory>

namespace {
const int kDefaultExtWidth = 1920;
const int kDefaultExtHeight = 1080;
} // namespace

DWORD WINAPI CMainWndDlg::UploadScreenRecordTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_UPLOAD_SCREEN_RECORD);
}

DWORD WINAPI CMainWndDlg::UploadCastRectTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_UPLOAD_CAST_RECT);
}

void CMainWndDlg::AddPendingRecord(int index)
{
    if (index == 0) {
        m_bRecordAll = true;
        return;
    }
    const ScreenInfo* screen = SelectScreen(index);
    m_recordRooms.push_back({screen->strLanIp, screen->szCode});
}

void CMainWndDlg::ClearPendingRecords()
{
    m_bRecordAll = false;
    m_recordRooms.clear();
}

void CMainWndDlg::CollectRecordTargets(bool all, const std::vector<RecordRoom>& rooms,
                                       std::vector<UploadTarget>& targets)
{
    auto chosen = [&targets](const ScreenInfo& screen) {
        for (const UploadTarget& t : targets)
            if (t.address == screen.strLanIp && t.code == screen.szCode) return true;
        return false;
    };
    // The main box only while it is in the cast: a stop resets its record.
    if (all && m_Screens[0].bInCast) targets.push_back({m_Screens[0].strLanIp, m_Screens[0].szCode, 1});
    // Each room by its box and code, wherever its row is now; a room that
    // left the cast meanwhile gets nothing.
    for (int i = 1; i <= LastScreenIndex(); ++i) {
        const ScreenInfo& screen = m_Screens[i];
        if (!screen.bInCast || chosen(screen)) continue;
        bool wanted = all;
        for (const RecordRoom& room : rooms)
            wanted = wanted || (room.address == screen.strLanIp && room.code == screen.szCode);
        if (wanted) targets.push_back({screen.strLanIp, screen.szCode, 0});
    }
}

bool CMainWndDlg::PostToBox(int api, const std::string& address, const std::wstring& body)
{
    std::unique_ptr<CHttpMgr> http(
        m_pfnMakeHttpMgr(api, METHOD_POST, L"http://" + std::wstring(address.begin(), address.end())));
    if (!http) return false;
    http->SetRequestBody(body.c_str());
    return http->Request() != 0;
}

void CMainWndDlg::UploadScreenRecordTaskProc()
{
    // The boxes and codes of the cast when the upload was started.
    const TaskInputs in = TakeInputs();
    if (in.index < 0 || in.index > 5) {
        ENGINE_LOG(LOG_ERROR, 0, L"Upload screen record to box have error index %d.", in.index);
        return;
    }
    for (const UploadTarget& target : in.targets) {
        std::wstring body;
        BuildScreenRecordJson(target.isMain, in.multiRoom, target.code, body);
        if (PostToBox(HTTP_API_SCREEN_RECORD, target.address, body)) continue;
        if (target.isMain)
            ENGINE_LOG(LOG_ERROR, 0, L"Upload main screen record to box %S failed!", target.address.c_str());
        else
            ENGINE_LOG(LOG_ERROR, 0, L"Upload sub screen record to box %S failed!", target.address.c_str());
    }
}

void CMainWndDlg::CastRectSize(int screenType, int& width, int& height) const
{
    RECT area = {};
    if (screenType == SCREEN_TYPE_EM_MAIN) {
        area = m_CastMonitorInfo.rcMonitor;
    } else if (screenType == SCREEN_TYPE_EM_EXT) {
        area = m_ExtMonitorInfo.rcMonitor;
        if (area.right == 0) area = {0, 0, kDefaultExtWidth, kDefaultExtHeight};
    } else if (screenType == SCREEN_TYPE_EM_WND) {
        area = m_rcAppWnd;
    }
    width = area.right - area.left;
    height = area.bottom - area.top;
}

void CMainWndDlg::UploadCastRectTaskProc()
{
    // The size was taken when the upload was started.
    const TaskInputs in = TakeInputs();
    std::wstring body;
    BuildCastRectJson(in.screenType, in.width, in.height, body);
    if (!PostToBox(HTTP_API_MOUSE, in.mainAddress, body))
        ENGINE_LOG(LOG_ERROR, 0, L"Upload cast rect to box %S failed!", in.mainAddress.c_str());
}
