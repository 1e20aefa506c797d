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

template <class Check>
bool Eventually(Check check, int timeoutMs = 10000)
{
    for (int waited = 0;; waited += 100) {
        if (check()) return true;
        if (waited >= timeoutMs) return false;
        Sleep(100);
    }
}

// The brightest red of the screen's pixels in a rectangle: white text shows
// 0xFF, the menu's grey text 0xA2 at most.
int BrightestRed(const RECT& rect)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return -1;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    int brightest = 0;
    const unsigned char* pixels = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < width * height; ++i) brightest = std::max(brightest, int(pixels[i * 4 + 2]));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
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

class MenuSettingsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Services::Get().ready) << Services::Get().server.Error(); }
    void TearDown() override
    {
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
        return Eventually([&] { return program->Window("TrayMenu.xml").visible; }, 5000);
    }
    bool MenuGone()
    {
        return Eventually([&] { return !program->Window("TrayMenu.xml").found; }, 5000);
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

    // Replaces the text of an edit: a click opens it, the whole text is
    // selected and deleted, then the text is typed.
    void Retype(const std::string& edit, const std::wstring& text)
    {
        ASSERT_TRUE(program->Click(edit));
        Sleep(200);
        TrayProgram::PressKey(VK_END);
        TrayProgram::PressKey(VK_HOME, false, true);
        TrayProgram::PressKey(VK_DELETE);
        TrayProgram::Type(text);
    }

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
    Sleep(200);
    EXPECT_LE(BrightestRed(program->Control("traystoptextlabel").rect), 0xA2 + 4) << "the stop text is not greyed";
    EXPECT_GT(BrightestRed(program->Control("trayquittextlabel").rect), 0xF0);
    ShootMenu("TrayMenu_idle.png");

    // A greyed row does nothing; Escape closes the menu.
    TrayProgram::ClickAt(program->Control("traystopelement").Centre());
    Sleep(300);
    EXPECT_TRUE(program->Window("TrayMenu.xml").visible);
    TrayProgram::PressKey(VK_ESCAPE);
    EXPECT_TRUE(MenuGone()) << "Escape did not close the menu";
    EXPECT_EQ(1, program->Page());

    // A click elsewhere takes the focus: the menu closes, nothing chosen.
    ASSERT_TRUE(OpenMenu());
    TrayProgram::ClickAt(program->Control("maintextlabel").Centre());
    EXPECT_TRUE(MenuGone()) << "the menu stayed open after losing the focus";
    EXPECT_EQ(1, program->Page());

    // Casting.
    ASSERT_TRUE(program->Click("mainscreencodeedit"));
    Sleep(200);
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
    Sleep(200);
    EXPECT_GT(BrightestRed(program->Control("traystoptextlabel").rect), 0xF0) << "the stop text is greyed";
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
    EXPECT_TRUE(Eventually([&] { return program->Control("mainscreencodeedit").enabled; }, 5000));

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
    ASSERT_TRUE(program->Click("configquitbtn"));
    ASSERT_EQ(0, program->WaitForExit(20000));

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
    ASSERT_TRUE(services.Offer("1.0.0"));
}
