// The installer download against the stand-in version service, which serves
// a real MSI: the bytes land in temp\Setup.msi, Wine's msiexec installs it
// (its marker file appears), and only then does the program quit, keeping
// the temp folder. Every failure keeps the program running, leaves no
// partial file and says what went wrong.
#include "EngineFixture.h"
#include "RecordingServer.h"

#include <shlobj.h>

#include <algorithm>

namespace {
RecordingServer& Service()
{
    static RecordingServer server;
    static const bool started = server.StartCloud();
    if (!started) ADD_FAILURE() << "stand-in service: " << server.Error();
    return server;
}

// The version table of the stand-in with an installer that installs
// <Program Files (x86)>\PondraUpdateTest\<marker>\installed.txt.
std::string InstallerTable(const std::string& version, const std::string& marker)
{
    return R"({"version":{"versioncode":")" + version + R"(","remark":"新版本 New release","installer":{"marker":")" +
           marker + R"("}}})";
}

// The file the installer of `marker` installs, once it is there ("" when
// it did not come within the time).
std::string WaitForInstalled(const std::string& marker)
{
    wchar_t folder[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder);
    const std::wstring installed = std::wstring(folder) + L"\\PondraUpdateTest\\" + Wide(marker) + L"\\installed.txt";
    // msiexec creates the file before it writes its line: wait for the whole
    // line, not for the file to exist.
    for (int waited = 0;; waited += 50) {
        const std::string text = ReadText(installed);
        if (!text.empty() && text.back() == '\n') return text;
        if (waited >= 60000) return text;
        Sleep(50);
    }
}

// The headers as "Name: value" in the order received; the Date header's
// value (the time of sending) left out.
std::vector<std::string> HeaderLines(const RecordedRequest& request)
{
    std::vector<std::string> lines;
    for (const auto& h : request.headers) lines.push_back(h.first == "Date" ? "Date" : h.first + ": " + h.second);
    return lines;
}

// The .msi files' open verb taken away (HKCR, which Wine reads for
// ShellExecute; per-user classes it ignores) while the object lives.
class MsiOpenVerbRemoved {
public:
    MsiOpenVerbRemoved()
    {
        wchar_t value[256] = L"";
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CLASSES_ROOT, L".msi", nullptr, RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS)
            m_saved = value;
        m_changed = SetDefault(L"PondraTest.NoInstaller");
    }
    ~MsiOpenVerbRemoved()
    {
        if (m_changed) SetDefault(m_saved.empty() ? L"Msi.Package" : m_saved);
    }
    bool Changed() const { return m_changed; }

private:
    static bool SetDefault(const std::wstring& value)
    {
        return RegSetKeyValueW(HKEY_CLASSES_ROOT, L".msi", nullptr, REG_SZ, value.c_str(),
                               DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    std::wstring m_saved;
    bool m_changed = false;
};
} // namespace

class UpdateDownloadTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(Service().Reset()) << Service().Error();
        dlg->m_strVersionServiceUrl = L"http://127.0.0.1:" + std::to_wstring(Service().HttpPort()) + L"/ps";
        dlg->m_strEnterpriseCode = L"0421";
        dlg->m_strFileVersion = L"1.2.3.4";
        // What else lies in the temp folder: a QR bitmap.
        WriteText(dlg->m_strTempDir + L"7.bmp", "qr");
    }

    // Checks for an update and waits for the answer.
    void Check()
    {
        dlg->StartCheckUpdate();
        ASSERT_TRUE(WaitForZero(dlg->m_bUpdateRunning, 20000));
    }

    // Starts the download and waits for its end while this thread, the UI
    // thread, runs what is sent to it (the quit is carried over to it).
    void Download()
    {
        ASSERT_TRUE(dlg->StartDownloadUpdateTask());
        for (int waited = 0; dlg->m_bDownloadRunning; waited += 5) {
            ASSERT_LT(waited, 60000) << "the download did not end";
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            Sleep(5);
        }
    }

    // The WM_CLOSE waiting in the main window's queue: its wParam, or -1.
    long long TakeClose()
    {
        MSG msg;
        if (!PeekMessageW(&msg, view->GetMainWindow(), WM_CLOSE, WM_CLOSE, PM_REMOVE)) return -1;
        return static_cast<long long>(msg.wParam);
    }

    std::wstring Installer() const { return dlg->m_strTempDir + L"Setup.msi"; }
    bool Exists(const std::wstring& path) const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(UpdateDownloadTest, NewerVersionIsDownloadedInstalledAndThenQuits)
{
    const std::string marker = UniqueName("update");
    ASSERT_TRUE(Service().SetRooms(InstallerTable("1.3.0", marker))) << Service().Error();
    std::string served;
    ASSERT_TRUE(Service().Installer(served));
    ASSERT_EQ("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", served.substr(0, 8)); // an MSI is a compound file

    Check();
    ASSERT_EQ(1, dlg->m_bHaveNew);
    EXPECT_EQ(int(served.size()), dlg->m_nNewFileSize);
    const std::string host = "127.0.0.1:" + std::to_string(Service().HttpPort());
    EXPECT_EQ("http://" + host + "/ps/Setup.msi", dlg->m_strUpdateUrl);
    EXPECT_EQ(SkinUI::CUIString(L"新版本 New release"), dlg->m_strRemark);

    Download();
    EXPECT_EQ(DOWNLOAD_RESULT_STARTED, dlg->m_nDownloadResult);
    const auto requests = Service().Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("GET /ps/Setup.msi HTTP/1.1\r\n", requests[1].head.substr(0, requests[1].head.find("\r\n") + 2));
    const std::vector<std::string> headers = {
        "Accept: */*", "Content-Type: text/plain;charset=UTF-8", "Appname: pondra", "Date", "Platform: Win",
        "User-Agent: Mozilla/4.0 (compatible; )", "Host: " + host, "Connection: Keep-Alive"};
    EXPECT_EQ(headers, HeaderLines(requests[1]));
    EXPECT_EQ("", requests[1].body);

    // Exactly the served bytes, kept with the rest of the temp folder.
    EXPECT_TRUE(ReadText(Installer()) == served) << "the downloaded file differs from the served installer";
    EXPECT_TRUE(Exists(dlg->m_strTempDir + L"7.bmp"));
    EXPECT_EQ(1, dlg->m_bUpdateLaunched);
    EXPECT_EQ(1, dlg->m_bQuitting);
    EXPECT_EQ(1, TakeClose());

    // Opened by the shell, Wine's msiexec really installs it.
    EXPECT_EQ("Pondra update stand-in " + marker + " 1.3.0\r\n", WaitForInstalled(marker));

    // Quitting came after the start of the installer.
    const std::vector<std::string> lines = log->Lines();
    const auto at = [&lines](const std::string& line) {
        return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
    };
    const auto success = at("INFO CMainWndDlg::DownloadUpdateTaskProc download file success!");
    const auto started = at("INFO CMainWndDlg::DownloadUpdateTaskProc installer [" + Narrow(Installer()) + "] started, quit.");
    const auto bye = at("INFO Quit tray and good bye!");
    EXPECT_LT(at("INFO Download update task start."), success);
    EXPECT_LT(success, started);
    EXPECT_LT(started, bye);
    EXPECT_LT(bye, lines.size());
    EXPECT_TRUE(log->With("Download update task end.").empty());
}

TEST_F(UpdateDownloadTest, FailedDownloadsKeepTheProgramRunningAndLeaveNoFile)
{
    const std::string marker = UniqueName("retry");
    ASSERT_TRUE(Service().SetRooms(InstallerTable("1.3.0", marker)));
    std::string served;
    ASSERT_TRUE(Service().Installer(served));
    const int size = int(served.size());
    const std::string base = "http://127.0.0.1:" + std::to_string(Service().HttpPort());
    ScriptedAnswer cutOff = ScriptedAnswer::Body(served.substr(0, served.size() / 2));
    cutOff.length = (long long)served.size();
    cutOff.after = ScriptedAnswer::After::Close;
    ScriptedAnswer endless = ScriptedAnswer::Body(served);
    endless.length = -2;
    endless.repeat = -1;

    const struct {
        const char* name;
        std::string url;
        int fileSize;
        const char* path; // scripted answer for this path, or null
        ScriptedAnswer answer;
        int result;
        std::string logLine;
    } cases[] = {
        {"no address", "not an address", size, nullptr, {}, DOWNLOAD_RESULT_NO_ANSWER,
         "ERROR CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->Connect() failed!"},
        {"nobody listens", "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/ps/Setup.msi", size,
         nullptr, {}, DOWNLOAD_RESULT_NO_ANSWER,
         "ERROR CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->Request() failed!"},
        {"not found", base + "/ps/Missing.msi", size, nullptr, {}, DOWNLOAD_RESULT_HTTP_STATUS,
         "ERROR CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->QueryHttpResult() return is not "
         "HTTP_STATUS_OK!"},
        {"cut off", base + "/ps/Cut.msi", size, "/ps/Cut.msi", cutOff, DOWNLOAD_RESULT_NOT_SAVED,
         "ERROR CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->ResponseDownLoadFile() failed!"},
        // Never more than announced is read: the body is refused from its length.
        {"larger than announced", base + "/ps/Setup.msi", size - 1, nullptr, {}, DOWNLOAD_RESULT_NOT_SAVED,
         "ERROR CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->ResponseDownLoadFile() failed!"},
        // ... or, without a length, stopped once it grows past the announced size.
        {"no length, without end", base + "/ps/Endless.msi", size, "/ps/Endless.msi", endless,
         DOWNLOAD_RESULT_NOT_SAVED,
         "ERROR CMainWndDlg::DownloadUpdateTaskProc call pDownloadClient->ResponseDownLoadFile() failed!"},
        {"smaller than announced", base + "/ps/Setup.msi", size + 1, nullptr, {}, DOWNLOAD_RESULT_WRONG_SIZE,
         "ERROR CMainWndDlg::DownloadUpdateTaskProc downloaded file size " + std::to_string(size) + " is not " +
             std::to_string(size + 1) + "!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path) {
            ASSERT_TRUE(Service().Answer(c.path, c.answer));
        }
        dlg->m_strUpdateUrl = c.url;
        dlg->m_nNewFileSize = c.fileSize;
        LogWatch watch;
        Download();
        EXPECT_EQ(c.result, dlg->m_nDownloadResult);
        EXPECT_EQ(1u, watch.With(c.logLine).size());
        EXPECT_FALSE(Exists(Installer()));
        EXPECT_TRUE(Exists(dlg->m_strTempDir + L"7.bmp"));
        EXPECT_EQ(0, dlg->m_bUpdateLaunched);
        EXPECT_EQ(0, dlg->m_bQuitting);
        EXPECT_EQ(-1, TakeClose());
        EXPECT_TRUE(watch.With("Quit tray").empty());
    }

    // Still running, it can try again, and this time it succeeds.
    dlg->m_strUpdateUrl = base + "/ps/Setup.msi";
    dlg->m_nNewFileSize = size;
    Download();
    EXPECT_EQ(DOWNLOAD_RESULT_STARTED, dlg->m_nDownloadResult);
    EXPECT_TRUE(ReadText(Installer()) == served);
    EXPECT_EQ(1, TakeClose());
    EXPECT_EQ("Pondra update stand-in " + marker + " 1.3.0\r\n", WaitForInstalled(marker));
}

TEST_F(UpdateDownloadTest, AnInstallerThatCannotBeOpenedKeepsTheProgramRunning)
{
    ASSERT_TRUE(Service().SetRooms(InstallerTable("2.0", UniqueName("noopen"))));
    Check();
    ASSERT_EQ(1, dlg->m_bHaveNew);
    {
        MsiOpenVerbRemoved noVerb;
        ASSERT_TRUE(noVerb.Changed());
        Download();
    }
    EXPECT_EQ(DOWNLOAD_RESULT_NOT_OPENED, dlg->m_nDownloadResult);
    EXPECT_EQ(1u, log->With("INFO CMainWndDlg::DownloadUpdateTaskProc download file success!").size());
    EXPECT_EQ(1u, log->With("ERROR CMainWndDlg::DownloadUpdateTaskProc call ShellExecuteW for [").size());
    EXPECT_EQ(0, dlg->m_bUpdateLaunched);
    EXPECT_EQ(0, dlg->m_bQuitting);
    EXPECT_EQ(-1, TakeClose());
    EXPECT_TRUE(log->With("Quit tray").empty());
}
