// The installer's download and start: the file the update check named is
// fetched into the temp folder as "Setup.msi", checked against the size the
// version service gave, and opened; only once it runs does the program
// quit, leaving the temp folder to the installer. A download that fails
// leaves no file behind and the program running: m_nDownloadResult tells
// the window half what went wrong.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "Http/HttpClient.h"
#include "StringConvert.h"

#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <new>

namespace {
const wchar_t* const kInstallerName = L"Setup.msi";

// The size of a file, -1 when it cannot be read.
long long FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// COM for the shell on this thread, as ShellExecute asks of its callers.
class CComScope {
public:
    CComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~CComScope()
    {
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;

private:
    HRESULT m_hr;
};
} // namespace

DWORD WINAPI CMainWndDlg::DownloadUpdateTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_DOWNLOAD_UPDATE);
}

void CMainWndDlg::DownloadUpdateTaskProc()
{
    const TaskInputs inputs = TakeInputs();
    m_nDownloadResult = DOWNLOAD_RESULT_NO_CLIENT;
    std::unique_ptr<CHttpClient> client(new (std::nothrow) CHttpClient());
    if (!client) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::DownloadUpdateTaskProc new CHttpClient() failed!");
        return;
    }
    const std::wstring target = m_strTempDir + kInstallerName;
    // The address is the answer's text as it came (UTF-8); a text that is
    // no UTF-8 is read in the system code page.
    std::wstring url;
    if (!inputs.url.empty() && !Utf82UnicodeS(inputs.url, url)) Ansi2UnicodeS(inputs.url, url);
    client->SetURL(url); // an address it cannot parse fails the connect
    client->m_eHttpMethod = METHOD_GET;

    const bool fetched = FetchInstaller(*client, target, inputs.fileSize);
    client.reset();
    if (!fetched) return;
    ENGINE_LOG(LOG_INFO, 0, L"CMainWndDlg::DownloadUpdateTaskProc download file success!");
    if (!StartInstaller(target)) return;
    // The installer runs: quit and leave it its file.
    ENGINE_LOG(LOG_INFO, 0, L"CMainWndDlg::DownloadUpdateTaskProc installer [%s] started, quit.", target.c_str());
    m_nDownloadResult = DOWNLOAD_RESULT_STARTED;
    QuitTray();
}

bool CMainWndDlg::StartInstaller(const std::wstring& target)
{
    // Under the quit's guard: a quit that began first keeps the installer
    // from starting; a quit that comes while it starts leaves its folder.
    if (m_hQuitGuard) WaitForSingleObject(m_hQuitGuard, INFINITE);
    bool started = false;
    if (QuitBegun() || TasksStopping()) {
        // The user chose to quit meanwhile: no installer starts after that.
        ENGINE_LOG(LOG_WARN, 0, L"CMainWndDlg::DownloadUpdateTaskProc quitting, the installer is not started.");
        DeleteFileW(target.c_str());
        m_nDownloadResult = DOWNLOAD_RESULT_NOT_SAVED;
    } else {
        m_bUpdateLaunched = 1; // from here on the quit leaves the temp folder
        HINSTANCE opened;
        {
            CComScope com;
            opened = ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOW);
        }
        started = reinterpret_cast<INT_PTR>(opened) > 32;
        if (!started) {
            // The complete file stays; quitting empties the temp folder.
            m_bUpdateLaunched = 0;
            ENGINE_LOG(LOG_ERROR, 0,
                       L"CMainWndDlg::DownloadUpdateTaskProc call ShellExecuteW for [%s] failed, return %d!",
                       target.c_str(), int(reinterpret_cast<INT_PTR>(opened)));
            m_nDownloadResult = DOWNLOAD_RESULT_NOT_OPENED;
        }
    }
    if (m_hQuitGuard) ReleaseMutex(m_hQuitGuard);
    return started;
}

bool CMainWndDlg::FetchInstaller(CHttpClient& client, const std::wstring& target, int announcedSize)
{
    m_nDownloadResult = DOWNLOAD_RESULT_NO_ANSWER;
    if (!client.Connect()) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->Connect() failed!");
        return false;
    }
    if (!client.Request()) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->Request() failed!");
        return false;
    }
    if (client.QueryHttpResult() != HTTP_STATUS_OK) {
        ENGINE_LOG(LOG_ERROR, 0,
                   L"CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->QueryHttpResult() return is not "
                   L"HTTP_STATUS_OK!");
        m_nDownloadResult = DOWNLOAD_RESULT_HTTP_STATUS;
        return false;
    }
    // From here on a failure leaves a file that is not the installer: it
    // goes, so that nothing can open it later.
    // Never more than the version service announced: a longer body is not
    // the installer, and one without a length must not fill the disk.
    if (!client.ResponseDownLoadFile(target, announcedSize > 0 ? announcedSize : CHttpClient::kMaxDownloadBytes)) {
        ENGINE_LOG(LOG_ERROR, 0,
                   L"CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->ResponseDownLoadFile() failed!");
        DeleteFileW(target.c_str());
        m_nDownloadResult = DOWNLOAD_RESULT_NOT_SAVED;
        return false;
    }
    const long long size = FileSize(target);
    if (size != announcedSize) {
        ENGINE_LOG(LOG_ERROR, 0, L"CMainWndDlg::DownloadUpdateTaskProc downloaded file size %I64d is not %d!", size,
                   announcedSize);
        DeleteFileW(target.c_str());
        m_nDownloadResult = DOWNLOAD_RESULT_WRONG_SIZE;
        return false;
    }
    return true;
}
