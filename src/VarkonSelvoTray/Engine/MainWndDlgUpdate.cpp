// The update check: whether the version service offers a newer release.
// The download of the installer belongs to its own task
// (MainWndDlgDownload.cpp).
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "Http/HttpMgr.h"

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <memory>

namespace {
void ReadVersion(const wchar_t* text, int parts[3])
{
    parts[0] = parts[1] = parts[2] = 0;
    swscanf(text ? text : L"", L"%d.%d.%d", &parts[0], &parts[1], &parts[2]);
}

// "filesize": a decimal byte count that fits the field; 0 when it is none.
int ReadFileSize(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10) return 0;
    const long long size = strtoll(text.c_str(), nullptr, 10);
    return size <= INT_MAX ? int(size) : 0;
}
} // namespace

bool CMainWndDlg::IsNewerVersion(const wchar_t* own, const wchar_t* offered)
{
    int mine[3], theirs[3];
    ReadVersion(own, mine);
    ReadVersion(offered, theirs);
    for (int i = 0; i < 3; ++i)
        if (theirs[i] != mine[i]) return theirs[i] > mine[i];
    return false;
}

void CMainWndDlg::StartCheckUpdate()
{
    if (m_pView) m_pView->KillControlTimer(L"configupdatebtn", kTimerCheckUpdate);
    const StartResult started = StartTaskThread(TASK_CHECK_UPDATE);
    if (started == TASK_NO_THREAD) {
        m_nCheckUpdateResult = UPDATE_RESULT_NOT_ASKED;
        if (m_pView) m_pView->SendNotify(L"newest", 0, 0);
        return;
    }
    // A check that still runs is reported by the same poll.
    if (started == TASK_STARTED || m_bUpdateRunning)
        if (m_pView) m_pView->SetControlTimer(L"configupdatebtn", kTimerCheckUpdate, kTimerElapseMs);
}

DWORD WINAPI CMainWndDlg::CheckUpdateTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_CHECK_UPDATE);
}

void CMainWndDlg::CheckUpdateTaskProc()
{
    m_bHaveNew = 0;
    m_nCheckUpdateResult = UPDATE_RESULT_NOT_ASKED;
    // An answer never mixes with the fields of an earlier one.
    m_strNewVersion.Empty();
    m_strRemark.Empty();
    m_nNewFileSize = 0;
    m_strUpdateUrl.clear();
    std::unique_ptr<CHttpMgr> http(m_pfnMakeHttpMgr(HTTP_API_VERSIONS, METHOD_GET, m_strVersionServiceUrl));
    if (!http) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckUpdateTaskProc construct CHttpMgr object failed!");
        return;
    }
    http->AddAdditionalParam(L"os", L"3");
    http->AddAdditionalParam(L"enterprise", SettingCopy(m_strEnterpriseCode).GetData());
    std::string body;
    if (!http->Request() || !http->GetResponseBody(&body)) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckUpdateTaskProc HTTP Request failed!");
        m_nCheckUpdateResult = UPDATE_RESULT_NO_ANSWER;
        return;
    }

    m_nCheckUpdateResult = UPDATE_RESULT_BAD_ANSWER;
    int32_t status = 0;
    const CHttpMgr::JsonPtr root = CHttpMgr::ParseAnswer(body, &status);
    if (status != 200) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckUpdateTaskProc HTTP response status is not 200.");
        return;
    }
    const cJSON* result = CHttpMgr::GetObjectItem(root.get(), "result");
    std::wstring version, remark;
    std::string fileSize, url;
    if (!result || !CHttpMgr::GetJsonItemString(result, "versioncode", &version)) return;
    m_strNewVersion = version.c_str();
    if (CHttpMgr::GetJsonItemString(result, "remark", &remark)) m_strRemark = remark.c_str();
    if (CHttpMgr::GetJsonItemString(result, "filesize", &fileSize)) m_nNewFileSize = ReadFileSize(fileSize);
    if (CHttpMgr::GetJsonItemString(result, "url", &url)) m_strUpdateUrl = url;

    const bool newer = IsNewerVersion(m_strFileVersion, m_strNewVersion);
    // A newer release that names no installer, or no size to check it
    // against, cannot be installed: the user is not offered it.
    if (newer && (m_strUpdateUrl.empty() || m_nNewFileSize <= 0)) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::CheckUpdateTaskProc answer names no installer url or file size.");
        return;
    }
    m_bHaveNew = newer ? 1 : 0;
    m_nCheckUpdateResult = UPDATE_RESULT_ANSWERED;
}
