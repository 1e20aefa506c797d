// The tray program's menu, its notices and its settings page end to end
// under Wine: the tray menu opened by a right click on the program's icon in
// Wine's tray window, its rows by the cast state and each choice carried
// out; the update check against the stand-in version service with its
// notices and the installer's download; the settings page's account, server,
// auto-start, language, log folder and quit. Driven by real input at the
// rectangles the probe reports, observed through the probe, the log, the
// settings file, the registry, the stand-ins' records and the screen.
#include "TrayProgram.h"

#include "ChildProcess.h"
#include "RecordingServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <memory>

namespace {
// The tray icon's slot in Wine's stand-alone tray window (the first icon).
const POINT kTrayIcon = {13, 32};

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::string ShotPath(const std::string& name) { return Narrow(ProgramFolder()) + name; }

// The brightest red of the screen's pixels in a rectangle: white text shows
// 0xFF, the menu's grey text 0xA2 at most.
int BrightestRed(const RECT& rect)
{
    std::vector<unsigned char> pixels;
    if (!CaptureScreen(rect, pixels)) return -1;
    int brightest = 0;
    for (size_t i = 2; i < pixels.size(); i += 4) brightest = std::max(brightest, int(pixels[i]));
    return brightest;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The auto-start value under HKCU's Run key: its data, and whether it is there.
bool RunValue(std::wstring& data, DWORD* type = nullptr)
{
    wchar_t value[1024] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD kind = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const LONG status = RegQueryValueExW(key, L"Pondra", nullptr, &kind, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    data = value;
    if (type) *type = kind;
    return true;
}

// The stand-in cloud and version service: room 111 111 at a box of its own;
// the version offered changes per test.
class Services {
public:
    static Services& Get()
    {
        static Services services;
        return services;
    }
    RecordingServer server;
    std::string box;
    bool ready = false;

    std::wstring CloudAddress() const { return L"127.0.0.1:" + std::to_wstring(server.HttpPort()); }
    std::wstring VersionService() const { return L"http://127.0.0.1:" + std::to_wstring(server.HttpPort()) + L"/ps"; }
    // Offers `version`; with `marker` a real installer that installs
    // <Program Files (x86)>\PondraUpdateTest\<marker>\installed.txt.
    bool Offer(const std::string& version, const std::string& marker = "")
    {
        std::string table = "{\"rooms\":{\"111111\":{\"lan_ip\":\"" + box +
                            "\",\"port\":\"50078\",\"room_name\":\"A101\",\"box_status\":\"1\"}},"
                            "\"version\":{\"versioncode\":\"" + version + "\",\"remark\":\"fixes\"";
        if (!marker.empty()) table += ",\"installer\":{\"marker\":\"" + marker + "\"}";
        table += "}}";
        return server.SetRooms(table);
    }
    int Count(const std::string& path)
    {
        int n = 0;
        for (const RecordedRequest& r : server.Requests())
            if (r.target.compare(0, path.size(), path) == 0) ++n;
        return n;
    }

private:
    Services()
    {
        if (!server.StartCloud()) return;
        box = server.StartBoxOnFreeAddress(50078);
        ready = !box.empty() && Offer("1.0.0");
    }
};

struct TopWindow {
    HWND hWnd;
    DWORD pid;
    std::wstring cls, title;
};
std::vector<TopWindow> VisibleTopWindows()
{
    std::vector<TopWindow> windows;
    EnumWindows(
        [](HWND hWnd, LPARAM param) -> BOOL {
            if (!IsWindowVisible(hWnd)) return TRUE;
            TopWindow w = {hWnd, 0, L"", L""};
            GetWindowThreadProcessId(hWnd, &w.pid);
            wchar_t text[256] = {};
            GetClassNameW(hWnd, text, 256);
            w.cls = text;
            GetWindowTextW(hWnd, text, 256);
            w.title = text;
            reinterpret_cast<std::vector<TopWindow>*>(param)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Wine's explorer windows showing the log folder ("...\pondra\log"),
// titled by the folder's name.
std::vector<TopWindow> LogFolderWindows()
{
    std::vector<TopWindow> found;
    for (const TopWindow& w : VisibleTopWindows())
        if (w.cls == L"ExplorerWClass" && w.title == L"log") found.push_back(w);
    return found;
}

// Closes them, and waits for their processes to end: a process left over
// would hold the test run's output open.
void CloseLogFolderWindows()
{
    for (const TopWindow& w : LogFolderWindows()) {
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, w.pid);
        PostMessageW(w.hWnd, WM_CLOSE, 0, 0);
        if (process) {
            if (WaitForSingleObject(process, 5000) == WAIT_TIMEOUT) TerminateProcess(process, 0);
            CloseHandle(process);
        }
    }
}

class MenuSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Services::Get().ready) << Services::Get().server.Error();
        // Nothing newer, unless a test offers it: no notice at start.
        ASSERT_TRUE(Services::Get().Offer("1.0.0"));
    }
    void TearDown() override
    {
        CloseLogFolderWindows();
        if (!program->Running()) return;
        // A notice left open holds the window's handler: its own button first.
        for (const char* button : {"notifycancelbtn", "notifyokbtn"})
            if (program->Window("NotifyWnd.xml").visible) program->Click(button);
        if (program->Control("stopscreenbtn").visible) program->Click("stopscreenbtn");
        if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
        program->WaitForExit(15000);
    }

    void StartRegistered(const wchar_t* language = L"en")
    {
        TrayProgram::WriteSettings({L"username=you@example.com", L"server=" + Services::Get().CloudAddress(),
                                    std::wstring(L"language=") + language});
        program->SetVersionService(Services::Get().VersionService());
        ASSERT_TRUE(program->Start()) << program->Error();
        ASSERT_TRUE(program->WaitForPage(1));
    }

    // Opens the tray menu with a right click on the program's icon; false
    // when it does not show.
    bool OpenMenu()
    {
        TrayProgram::ClickAt(kTrayIcon, true);
        return Eventually([&] { return program->Window("TrayMenu.xml").visible; });
    }
    bool MenuGone()
    {
        return Eventually([&] { return !program->Window("TrayMenu.xml").found; });
    }
    // Chooses a row of the open menu.
    bool Choose(const std::string& row)
    {
        const ProbedControl control = program->Control(row);
        if (!control.visible || !control.enabled) return false;
        TrayProgram::ClickAt(control.Centre());
        return MenuGone();
    }
    void ShootMenu(const std::string& name)
    {
        const HWND menu = program->VisibleWindowOfClass(L"UITrayMenuWnd");
        ASSERT_NE(nullptr, menu);
        EXPECT_TRUE(WriteWindowPng(menu, ShotPath(name)));
    }

    void Retype(const std::string& edit, const std::wstring& text) { ASSERT_TRUE(program->Retype(edit, text)); }

    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
};

struct RowState {
    const char* row;
    bool visible;
    bool enabled;
};

} // namespace

TEST_F(MenuSettingsTest, TrayMenuFollowsTheCastAndCarriesOutEachChoice)
{
    Services& services = Services::Get();
    StartRegistered();
    ASSERT_TRUE(program->WaitForLog(program->Pid(), "Retry set icon task start."));
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};

    // Not casting: pause and stop shown but greyed and disabled, no start.
    ASSERT_TRUE(OpenMenu()) << "the right click on the tray icon opened no menu";
    const ProbedWindow menu = program->Window("TrayMenu.xml");
    EXPECT_TRUE(Inside(menu.rect, screen)) << menu.rect.left << "," << menu.rect.top << " " << menu.rect.right << ","
                                           << menu.rect.bottom;
    const RowState idle[] = {
        {"traypauseelement", true, false}, {"traystartelement", false, true}, {"traystopelement", true, false},
        {"trayupdateelement", true, true}, {"trayaboutelement", true, true},  {"trayquitelement", true, true},
    };
    for (const RowState& r : idle) {
        const ProbedControl row = program->Control(r.row);
        EXPECT_EQ(r.visible, row.visible) << r.row;
        EXPECT_EQ(r.enabled, row.enabled) << r.row;
    }
    EXPECT_EQ("Pause", program->Control("traypausetextlabel").text);
    EXPECT_EQ("Disconnect", program->Control("traystoptextlabel").text);
    EXPECT_EQ("Check for update", program->Control("trayupdatetextlabel").text);
    EXPECT_EQ("About", program->Control("trayabouttextlabel").text);
    EXPECT_EQ("Exit", program->Control("trayquittextlabel").text);
    // Read together, once the menu shows its white texts: painted.
    int stopRed = -1, quitRed = -1;
    EXPECT_TRUE(Eventually([&] {
        stopRed = BrightestRed(program->Control("traystoptextlabel").rect);
        quitRed = BrightestRed(program->Control("trayquittextlabel").rect);
        return quitRed > 0xF0 && stopRed <= 0xA2 + 4;
    })) << "the stop text is not greyed or the quit text not white: " << stopRed << " " << quitRed;
    ShootMenu("TrayMenu_idle.png");

    // A greyed row does nothing; Escape closes the menu.
    TrayProgram::ClickAt(program->PlacedControl("traystopelement").Centre());
    Sleep(300);
    EXPECT_TRUE(program->Window("TrayMenu.xml").visible);
    TrayProgram::PressKey(VK_ESCAPE);
    EXPECT_TRUE(MenuGone()) << "Escape did not close the menu";
    EXPECT_EQ(1, program->Page());

    // A click elsewhere takes the focus: the menu closes, nothing chosen.
    ASSERT_TRUE(OpenMenu());
    TrayProgram::ClickAt(program->PlacedControl("maintextlabel").Centre());
    EXPECT_TRUE(MenuGone()) << "the menu stayed open after losing the focus";
    EXPECT_EQ(1, program->Page());

    // Casting.
    ASSERT_TRUE(program->Click("mainscreencodeedit"));
    ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
    TrayProgram::Type(L"111111");
    TrayProgram::PressKey(VK_RETURN);
    ASSERT_TRUE(program->WaitForPage(2, 20000)) << "the cast did not start";
    EXPECT_TRUE(Eventually([&] { return services.server.Mirror(services.box).frames > 0; }));

    ASSERT_TRUE(OpenMenu());
    const RowState casting[] = {
        {"traypauseelement", true, true}, {"traystartelement", false, true}, {"traystopelement", true, true}};
    for (const RowState& r : casting) {
        const ProbedControl row = program->Control(r.row);
        EXPECT_EQ(r.visible, row.visible) << r.row;
        EXPECT_EQ(r.enabled, row.enabled) << r.row;
    }
    EXPECT_TRUE(Eventually([&] { return BrightestRed(program->Control("traystoptextlabel").rect) > 0xF0; }))
        << "the stop text is greyed";
    ShootMenu("TrayMenu_casting.png");
    ASSERT_TRUE(Choose("traypauseelement"));
    EXPECT_TRUE(program->WaitForVisible("screeningcontinuebtn", true)) << "the menu's pause did not pause";
    EXPECT_EQ("Resume", program->Control("screeningpausetextlabel").text);

    // Paused: the start row instead of the pause row.
    ASSERT_TRUE(OpenMenu());
    const RowState paused[] = {
        {"traypauseelement", false, true}, {"traystartelement", true, true}, {"traystopelement", true, true}};
    for (const RowState& r : paused) {
        const ProbedControl row = program->Control(r.row);
        EXPECT_EQ(r.visible, row.visible) << r.row;
        EXPECT_EQ(r.enabled, row.enabled) << r.row;
    }
    EXPECT_EQ("Start", program->Control("traystarttextlabel").text);
    Sleep(200);
    ShootMenu("TrayMenu_paused.png");
    ASSERT_TRUE(Choose("traystartelement"));
    EXPECT_TRUE(program->WaitForVisible("screeningpausebtn", true)) << "the menu's start did not resume";
    EXPECT_EQ("Pause", program->Control("screeningpausetextlabel").text);

    // Stop: back to the codes, the box let go.
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(Choose("traystopelement"));
    EXPECT_TRUE(program->WaitForPage(1)) << "the menu's stop did not stop the cast";
    EXPECT_TRUE(Eventually([&] { return services.server.Mirror(services.box).open == 0; }));
    EXPECT_TRUE(Eventually([&] { return program->Control("mainscreencodeedit").enabled; }));

    // About, with the window hidden in the tray: it comes back on that page.
    ASSERT_TRUE(program->Click("closebtn"));
    ASSERT_TRUE(program->WaitForWindowVisible(false));
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(Choose("trayaboutelement"));
    EXPECT_TRUE(program->WaitForWindowVisible(true)) << "about did not show the window";
    EXPECT_TRUE(program->WaitForPage(6));
    EXPECT_NE(std::string::npos, program->Control("aboutversionlabel").text.find("1.0.0.0"));
    ASSERT_TRUE(program->Click("aboutbackbtn"));
    ASSERT_TRUE(program->WaitForPage(1));

    // Quit.
    const DWORD pid = program->Pid();
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(Choose("trayquitelement"));
    EXPECT_EQ(0, program->WaitForExit(20000)) << "the menu's quit did not end the program";
    EXPECT_TRUE(program->LogHas(pid, "INFO\tQuit tray and good bye!"));
}

TEST_F(MenuSettingsTest, UpdateNoticesAndTheInstallersDownload)
{
    Services& services = Services::Get();
    ASSERT_TRUE(services.Offer("1.0.0"));
    services.server.Clear();
    StartRegistered();
    const DWORD pid = program->Pid();

    // The check at start asks the service; nothing newer: no notice, no mark.
    ASSERT_TRUE(Eventually([&] { return services.Count("/ps/versions?") > 0; }));
    ASSERT_TRUE(program->WaitForLog(pid, "Check update task end."));
    Sleep(500);
    EXPECT_FALSE(program->Window("NotifyWnd.xml").found);
    EXPECT_FALSE(program->Control("configbtnnewdot").visible);

    // Asked from the tray menu: the notice that there is nothing new.
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(Choose("trayupdateelement"));
    ASSERT_TRUE(Eventually([&] { return program->Window("NotifyWnd.xml").visible; })) << "no notice";
    EXPECT_EQ(2, services.Count("/ps/versions?"));
    EXPECT_EQ("Check for update", program->Control("notifytitlelabel").text);
    EXPECT_TRUE(program->Control("notifyoklayout").visible);
    EXPECT_FALSE(program->Control("notifyconfirmlayout").visible);
    EXPECT_EQ("No new update!", program->Control("notifyoktextlabel").text);
    EXPECT_EQ("Confirm", program->Control("notifyokbtn").text);
    EXPECT_TRUE(program->LogHas(pid, "Show notify.[Type: 1]"));
    Sleep(200);
    const HWND none = program->VisibleWindowOfClass(L"UINotifyWnd");
    ASSERT_NE(nullptr, none);
    EXPECT_TRUE(WriteWindowPng(none, ShotPath("Notify_noupdate.png")));
    ASSERT_TRUE(program->Click("notifyokbtn"));
    EXPECT_TRUE(Eventually([&] { return !program->Window("NotifyWnd.xml").found; })) << "Confirm did not close it";

    // A newer version, asked from the settings page: the update notice.
    ASSERT_TRUE(services.Offer("9.1.2", "menunotice"));
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4));
    ASSERT_TRUE(program->Click("configupdatebtn"));
    ASSERT_TRUE(Eventually([&] { return program->Window("NotifyWnd.xml").visible; })) << "no update notice";
    EXPECT_TRUE(program->Control("notifyconfirmlayout").visible);
    EXPECT_EQ("Update available. Version 9.1.2", program->Control("notifyconfirmtextlabel").text);
    EXPECT_EQ("Update later", program->Control("notifycancelbtn").text);
    EXPECT_EQ("Confirm update", program->Control("notifyconfirmbtn").text);
    EXPECT_TRUE(program->LogHas(pid, "Show notify.[Type: 2]"));
    // Asked by the user: no marks on the settings button.
    EXPECT_FALSE(program->Control("configbtnnewdot").visible);
    Sleep(200);
    const HWND update = program->VisibleWindowOfClass(L"UINotifyWnd");
    ASSERT_NE(nullptr, update);
    EXPECT_TRUE(WriteWindowPng(update, ShotPath("Notify_update.png")));
    // Modal: the main window takes no click while the notice is open (a
    // click on it, beside the notice).
    const RECT notice = program->Window("NotifyWnd.xml").rect;
    const ProbedControl back = program->Control("configbackbtn");
    ASSERT_TRUE(back.visible);
    ASSERT_FALSE(PtInRect(&notice, back.Centre())) << "the back button lies under the notice";
    TrayProgram::ClickAt(back.Centre());
    Sleep(500);
    EXPECT_EQ(4, program->Page()) << "the main window took a click while the notice was open";
    EXPECT_TRUE(program->Window("NotifyWnd.xml").visible);
    // Later: closed, nothing fetched.
    ASSERT_TRUE(program->Click("notifycancelbtn"));
    EXPECT_TRUE(Eventually([&] { return !program->Window("NotifyWnd.xml").found; })) << "later did not close it";
    // The close button from the tray menu's check: closed, nothing fetched.
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(Choose("trayupdateelement"));
    ASSERT_TRUE(Eventually([&] { return program->Window("NotifyWnd.xml").visible; }));
    ASSERT_TRUE(program->Click("notifyclosebtn"));
    EXPECT_TRUE(Eventually([&] { return !program->Window("NotifyWnd.xml").found; })) << "close did not close it";
    Sleep(300);
    EXPECT_EQ(0, services.Count("/ps/Setup.msi"));
    EXPECT_TRUE(program->Running());
    // The tray icon still answers while a notice holds the window: quitting
    // from its menu ends the program.
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(Choose("trayupdateelement"));
    ASSERT_TRUE(Eventually([&] { return program->Window("NotifyWnd.xml").visible; }));
    ASSERT_TRUE(OpenMenu()) << "no menu while the notice is open";
    ASSERT_TRUE(Choose("trayquitelement"));
    ASSERT_EQ(0, program->WaitForExit(20000)) << "quitting with the notice open did not end the program";
    EXPECT_TRUE(program->LogHas(pid, "INFO\tQuit tray and good bye!"));
    EXPECT_EQ(0, services.Count("/ps/Setup.msi"));

    // The next start finds the newer version by itself: the notice, and the
    // marks on the settings button and row.
    program = std::make_unique<TrayProgram>();
    services.server.Clear();
    program->SetVersionService(services.VersionService());
    ASSERT_TRUE(program->Start()) << program->Error();
    const DWORD second = program->Pid();
    ASSERT_TRUE(Eventually([&] { return program->Window("NotifyWnd.xml").visible; }, 20000))
        << "no notice after the check at start";
    EXPECT_EQ("Update available. Version 9.1.2", program->Control("notifyconfirmtextlabel").text);
    EXPECT_TRUE(program->Control("configbtnnewdot").visible);
    EXPECT_TRUE(program->Control("configupdatenewlabel").found);
    // Confirm: the installer is fetched and opened, and the program quits.
    ASSERT_TRUE(program->Click("notifyconfirmbtn"));
    EXPECT_TRUE(Eventually([&] { return services.Count("/ps/Setup.msi") > 0; }, 20000)) << "nothing fetched";
    EXPECT_TRUE(program->WaitForLog(second, "CMainWndDlg::DownloadUpdateTaskProc download file success!", 20000));
    EXPECT_TRUE(program->WaitForLog(second, "started, quit.", 20000));
    EXPECT_EQ(0, program->WaitForExit(30000)) << "the program did not quit for its installer";
    // The installer really ran.
    wchar_t folder[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder);
    const std::wstring installed = std::wstring(folder) + L"\\PondraUpdateTest\\menunotice\\installed.txt";
    EXPECT_TRUE(Eventually([&] { return GetFileAttributesW(installed.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000))
        << "the installer did not run";
}

namespace {
// The values of HKCU's Run key while it is taken away, put back when done.
class RunKeyRemoved {
public:
    RunKeyRemoved()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            for (DWORD i = 0;; ++i) {
                wchar_t name[256];
                DWORD nameSize = 256, type = 0, size = 0;
                BYTE data[2048];
                size = sizeof(data);
                if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
                m_values.push_back({name, type, std::string(reinterpret_cast<char*>(data), size)});
            }
            RegCloseKey(key);
        }
        m_removed = RegDeleteKeyW(HKEY_CURRENT_USER, kRunKey) == ERROR_SUCCESS;
    }
    ~RunKeyRemoved()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        for (const Value& v : m_values)
            RegSetValueExW(key, v.name.c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                           DWORD(v.data.size()));
        RegCloseKey(key);
    }
    bool Removed() const { return m_removed; }

private:
    struct Value {
        std::wstring name;
        DWORD type;
        std::string data;
    };
    std::vector<Value> m_values;
    bool m_removed = false;
};
} // namespace

TEST_F(MenuSettingsTest, SettingsPageAccountServerAutoStartLanguageLogsAndQuit)
{
    Services& services = Services::Get();
    // Auto-start off to begin with.
    HKEY run = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_WRITE, nullptr, &run, nullptr));
    RegDeleteValueW(run, L"Pondra");
    RegCloseKey(run);
    StartRegistered();
    const DWORD pid = program->Pid();
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4));
    EXPECT_EQ("you@example.com", program->Control("configusernamelabel").text);
    EXPECT_EQ(Narrow(services.CloudAddress()), program->Control("configserverlabel").text);
    Sleep(300);
    EXPECT_TRUE(WriteWindowPng(program->MainWindow(), ShotPath("Settings_en.png")));

    // The account: an address that is none is refused and nothing saved;
    // a good one lands in the settings after its confirm button.
    ASSERT_TRUE(program->Click("configusernamemodifybtn"));
    ASSERT_TRUE(program->WaitForVisible("configusernameedit", true));
    EXPECT_EQ("you@example.com", program->Control("configusernameedit").text);
    EXPECT_TRUE(program->Control("configusernameconfirmbtn").visible);
    Retype("configusernameedit", L"not-an-address");
    ASSERT_TRUE(program->Click("configusernameconfirmbtn"));
    EXPECT_TRUE(program->WaitForVisible("configusernameerrorlayout", true));
    EXPECT_EQ("Account format error", program->Control("configusernameerrortextlabel").text);
    EXPECT_TRUE(program->Control("configusernameedit").visible);
    EXPECT_EQ(L"you@example.com", TrayProgram::ReadSetting(L"username"));
    Retype("configusernameedit", L"other@example.org");
    ASSERT_TRUE(program->Click("configusernameconfirmbtn"));
    EXPECT_TRUE(program->WaitForVisible("configusernameedit", false));
    EXPECT_EQ("other@example.org", program->Control("configusernamelabel").text);
    EXPECT_FALSE(program->Control("configusernameerrorlayout").visible);
    EXPECT_TRUE(program->Control("configusernamemodifybtn").visible);
    EXPECT_EQ(L"other@example.org", TrayProgram::ReadSetting(L"username"));

    // The server: one that does not answer is refused and the saved one
    // kept; one that answers is saved as typed.
    ASSERT_TRUE(program->Click("configservermodifybtn"));
    ASSERT_TRUE(program->WaitForVisible("configserveredit", true));
    EXPECT_EQ(Narrow(services.CloudAddress()), program->Control("configserveredit").text);
    Retype("configserveredit", L"127.0.0.1:" + std::to_wstring(ClosedLoopbackPort()));
    ASSERT_TRUE(program->Click("configserverconfirmbtn"));
    EXPECT_TRUE(program->WaitForVisible("configservererrorlayout", true, 20000)) << "no error for a dead server";
    EXPECT_EQ("Server connection failed", program->Control("configservererrortextlabel").text);
    EXPECT_EQ(services.CloudAddress(), TrayProgram::ReadSetting(L"server"));
    services.server.Clear();
    const std::wstring typed = L"http://" + services.CloudAddress();
    Retype("configserveredit", typed);
    ASSERT_TRUE(program->Click("configserverconfirmbtn"));
    EXPECT_TRUE(program->WaitForVisible("configserveredit", false, 20000)) << "the server was not taken";
    EXPECT_EQ(Narrow(typed), program->Control("configserverlabel").text);
    EXPECT_FALSE(program->Control("configservererrorlayout").visible);
    EXPECT_EQ(typed, TrayProgram::ReadSetting(L"server"));
    EXPECT_EQ(1, services.Count("/tumvale/devices/tpcode/?tp_code=444444"));

    // Auto-start on: the Run key names the program, quoted; off: gone.
    ASSERT_TRUE(program->Control("configautostartclosebtn").visible);
    ASSERT_TRUE(program->Click("configautostartclosebtn"));
    ASSERT_TRUE(program->WaitForVisible("configautostartopenbtn", true));
    EXPECT_FALSE(program->Control("configautostartclosebtn").visible);
    std::wstring data;
    DWORD type = 0;
    ASSERT_TRUE(RunValue(data, &type)) << "no Run value";
    EXPECT_EQ(DWORD(REG_SZ), type);
    EXPECT_EQ(L"\"" + TrayProgram::ProgramPath() + L"\"", data);
    EXPECT_EQ(L"1", TrayProgram::ReadSetting(L"autostart"));
    EXPECT_TRUE(program->LogHas(pid, "Set auto run successed."));
    ASSERT_TRUE(program->Click("configautostartopenbtn"));
    ASSERT_TRUE(program->WaitForVisible("configautostartclosebtn", true));
    EXPECT_FALSE(RunValue(data)) << "the Run value stayed";
    EXPECT_EQ(L"0", TrayProgram::ReadSetting(L"autostart"));
    {
        // A registry that cannot be written: the switch and the setting stay.
        RunKeyRemoved removed;
        ASSERT_TRUE(removed.Removed());
        ASSERT_TRUE(program->Click("configautostartclosebtn"));
        EXPECT_TRUE(program->WaitForLog(pid, "Set auto run open regedit key failed."));
        Sleep(300);
        EXPECT_TRUE(program->Control("configautostartclosebtn").visible);
        EXPECT_FALSE(program->Control("configautostartopenbtn").visible);
        EXPECT_EQ(L"0", TrayProgram::ReadSetting(L"autostart"));
    }

    // Language: the texts change and the choice is kept.
    EXPECT_TRUE(program->Control("configlanguageenbtn").visible);
    EXPECT_EQ("Change language", program->Control("configlanguagelabel").text);
    EXPECT_EQ("Start-up auto starts", program->Control("configautostartlabel").text);
    ASSERT_TRUE(program->Click("configlanguageenbtn"));
    EXPECT_TRUE(program->WaitForText("configlanguagelabel", "\xe8\xaf\xad\xe8\xa8\x80\xe5\x88\x87\xe6\x8d\xa2")); // 语言切换
    EXPECT_EQ("\xe5\xbc\x80\xe6\x9c\xba\xe8\x87\xaa\xe5\x8a\xa8\xe5\x90\xaf\xe5\x8a\xa8", // 开机自动启动
              program->Control("configautostartlabel").text);
    EXPECT_EQ("\xe9\x80\x80\xe5\x87\xba", program->Control("configquitbtn").text); // 退出
    EXPECT_TRUE(program->Control("configlanguagecnbtn").visible);
    EXPECT_FALSE(program->Control("configlanguageenbtn").visible);
    EXPECT_EQ(L"cn", TrayProgram::ReadSetting(L"language"));
    Sleep(300);
    EXPECT_TRUE(WriteWindowPng(program->MainWindow(), ShotPath("Settings_cn.png")));
    ASSERT_TRUE(program->Click("configbackbtn"));
    ASSERT_TRUE(program->WaitForPage(1));
    EXPECT_EQ("\xe5\xbc\x80\xe5\xa7\x8b\xe6\x8a\x95\xe5\xb1\x8f", program->Control("startscreenbtn").text); // 开始投屏
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4));
    ASSERT_TRUE(program->Click("configlanguagecnbtn"));
    EXPECT_TRUE(program->WaitForText("configlanguagelabel", "Change language"));
    EXPECT_EQ("Exit", program->Control("configquitbtn").text);
    EXPECT_EQ(L"en", TrayProgram::ReadSetting(L"language"));

    // The log folder opens in the shell's explorer.
    CloseLogFolderWindows();
    ASSERT_TRUE(program->Click("configlogpathbtn"));
    EXPECT_TRUE(Eventually([] { return !LogFolderWindows().empty(); })) << "no explorer window on the log folder";
    CloseLogFolderWindows();

    // Quit.
    ASSERT_TRUE(program->Click("configquitbtn"));
    EXPECT_EQ(0, program->WaitForExit(20000));
    EXPECT_TRUE(program->LogHas(pid, "INFO\tQuit tray and good bye!"));
}

namespace {
// <Program Files (x86)>\PondraUpdateTest\<marker>\installed.txt, which the
// stand-in installer writes.
std::wstring InstalledMark(const std::string& marker)
{
    wchar_t folder[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder);
    return std::wstring(folder) + L"\\PondraUpdateTest\\" + Wide(marker) + L"\\installed.txt";
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The installer served slowly: an eighth of it every `paceMs`.
// The installer comes slowly, and no further than its first piece until
// the test opens kInstallerGate: the download runs as long as the test
// needs, however busy the machine.
const char kInstallerGate[] = "installer";

bool OfferSlowInstaller(const std::string& version, const std::string& marker, int paceMs)
{
    Services& services = Services::Get();
    std::string served;
    // The rules of an earlier test would serve its own installer.
    if (!services.server.Reset() || !services.Offer(version, marker) || !services.server.Installer(served))
        return false;
    ScriptedAnswer slow = ScriptedAnswer::Body(served);
    slow.paceMs = paceMs;
    slow.paceBytes = int(served.size() / 8) + 1;
    slow.gate = kInstallerGate;
    return services.server.Answer("/ps/Setup.msi", slow);
}
} // namespace

TEST_F(MenuSettingsTest, QuitDuringASlowDownloadEndsAtOnceAndLeavesNoInstaller)
{
    const std::string marker = UniqueName("quitdl");
    ASSERT_TRUE(OfferSlowInstaller("9.2.0", marker, 1000));
    Services::Get().server.Clear();
    program->SetWindowsUnmanaged(true);
    StartRegistered();
    const DWORD pid = program->Pid();
    const TrayNeighbour neighbour(*program);
    ASSERT_TRUE(neighbour.Added());
    const std::wstring setup = TrayProgram::DataDir() + L"temp\\Setup.msi";
    ASSERT_TRUE(Eventually([&] { return program->Window("NotifyWnd.xml").visible; }, 20000)) << "no update notice";
    ASSERT_TRUE(program->Click("notifyconfirmbtn"));
    // Part of the installer is on disk when the user quits.
    ASSERT_TRUE(Eventually([&] { return Exists(setup); }, 10000)) << "the download did not begin";
    Sleep(1500);

    const int took = program->QuitFromTrayMenu(20000);
    ASSERT_GE(took, 0) << "the program did not end";
    ReportDuration("quit_during_download_ms", took);
    EXPECT_TRUE(program->LogHas(pid, "CHttpClient request to [127.0.0.1] cancelled."));
    EXPECT_FALSE(program->LogHas(pid, "terminate it"));
    EXPECT_FALSE(Exists(setup)) << "a partial installer was left";
    EXPECT_FALSE(program->LogHas(pid, "started, quit."));
    Sleep(3000);
    EXPECT_FALSE(Exists(InstalledMark(marker))) << "an installer ran after the user quit";
}

TEST_F(MenuSettingsTest, ACheckAskedDuringTheDownloadIsRefusedAndTheInstallerStarts)
{
    const std::string marker = UniqueName("checkdl");
    ASSERT_TRUE(OfferSlowInstaller("9.3.0", marker, 200));
    Services::Get().server.Clear();
    StartRegistered();
    const DWORD pid = program->Pid();
    ASSERT_TRUE(Eventually([&] { return program->Window("NotifyWnd.xml").visible; }, 20000)) << "no update notice";
    ASSERT_TRUE(program->Click("notifyconfirmbtn"));
    ASSERT_TRUE(Eventually([&] { return Services::Get().Count("/ps/Setup.msi") > 0; }, 10000)) << "nothing fetched";
    const int checks = Services::Get().Count("/ps/versions?");

    // Asked from the tray menu and from the settings page while it downloads.
    ASSERT_TRUE(program->ChooseFromTrayMenu("trayupdateelement"));
    EXPECT_TRUE(Eventually([&] {
        return program->Control("errorlayout").visible &&
               program->Control("errortextlabel").text == "The update is downloading";
    })) << "no tip";
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4));
    ASSERT_TRUE(program->Click("configupdatebtn"));
    EXPECT_TRUE(Eventually([&] {
        size_t refused = 0;
        for (const std::string& line : program->LogLines(pid))
            refused += line.find("Update check refused: the installer is downloading.") != std::string::npos;
        return refused == 2;
    }));

    // The download ends as it began: the installer is kept and opened.
    ASSERT_TRUE(Services::Get().server.OpenGate(kInstallerGate));
    EXPECT_TRUE(program->WaitForLog(pid, "CMainWndDlg::DownloadUpdateTaskProc download file success!", 20000));
    EXPECT_TRUE(program->WaitForLog(pid, "started, quit.", 20000));
    EXPECT_EQ(0, program->WaitForExit(30000)) << "the program did not quit for its installer";
    EXPECT_EQ(checks, Services::Get().Count("/ps/versions?")) << "a check ran during the download";
    // Kept whole for the installer the shell opened, which installs it.
    EXPECT_TRUE(Eventually([&] { return Exists(InstalledMark(marker)); }, 60000)) << "the installer did not run";
    std::string served;
    ASSERT_TRUE(Services::Get().server.Installer(served));
    const std::string bytes = ReadFileBytes(Narrow(TrayProgram::DataDir() + L"temp\\Setup.msi"));
    EXPECT_TRUE(bytes == served) << "the installer was not kept whole (" << bytes.size() << " bytes)";
}
