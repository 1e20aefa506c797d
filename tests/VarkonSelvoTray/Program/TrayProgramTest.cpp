// The tray program end to end under Wine: start-up, a second start, closing
// to the tray, quitting, and every page of the main window in Chinese and in
// English, driven by real input and observed through the test probe, the
// log, the screen and the stand-ins.
#include "TrayProgram.h"

#include "ChildProcess.h"
#include "RecordingServer.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {
const int kWindowWidth = 360, kWindowHeight = 540; // the skin's size

std::string ShotPath(const std::string& name) { return Narrow(ProgramFolder()) + name; }

RECT WorkArea()
{
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The tray icon's slot in Wine's stand-alone tray window (the first icon).
const POINT kTrayIcon = {13, 32};

bool IsDark(COLORREF rgb) { return ((rgb >> 16) & 0xFF) < 40 && ((rgb >> 8) & 0xFF) < 40 && (rgb & 0xFF) < 40; }

// The stand-in cloud with one room, 111 111, at a box of its own.
struct Cloud {
    RecordingServer server;
    std::string box;
    bool Start()
    {
        if (!server.StartCloud()) return false;
        box = server.StartBoxOnFreeAddress(50078);
        if (box.empty()) return false;
        // The pairing's broker listens nowhere.
        const std::string pairing =
            "\"pairing\":{\"qrcode\":\"https://pondra.example/pair?id=42\",\"mqtt\":{\"server\":\"127.0.0.1\",\"port\":" +
            std::to_string(ClosedLoopbackPort()) +
            "},\"pptserver\":{\"clientid\":\"pc-1\",\"username\":\"u\",\"password\":\"p\",\"topic\":\"t/in\"},"
            "\"pptclient\":{\"topic\":\"t/out\"}}";
        return server.SetRooms("{\"rooms\":{\"111111\":{\"lan_ip\":\"" + box +
                               "\",\"port\":\"50078\",\"room_name\":\"A101\",\"box_status\":\"1\"}}," + pairing + "}");
    }
};

class TrayProgramTest : public testing::Test {
protected:
    void TearDown() override
    {
        // A program a failed test left running must not hold the instance.
        if (program->Running()) {
            if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
            program->WaitForExit(10000);
        }
    }

    // Opens the settings page and quits from there, as a user does.
    void QuitFromSettings()
    {
        ASSERT_TRUE(program->Click("configbtn"));
        ASSERT_TRUE(program->WaitForPage(4));
        ASSERT_TRUE(program->Click("configquitbtn"));
        ASSERT_EQ(0, program->WaitForExit(20000)) << "the program did not end after quitting";
    }

    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
};
} // namespace

TEST_F(TrayProgramTest, StartsOnceClosesToTheTrayAndQuits)
{
    TrayProgram::WriteSettings({}); // a first start: the default settings are copied
    const std::wstring leftover = TrayProgram::DataDir() + L"temp\\leftover.bmp";
    CreateDirectoryW((TrayProgram::DataDir() + L"temp").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(Narrow(leftover), "BM"));

    ASSERT_TRUE(program->Start()) << program->Error();
    const DWORD pid = program->Pid();
    EXPECT_TRUE(program->LogHas(pid, "INFO\t*************************VarkonSelvo start!*************************"));
    EXPECT_TRUE(program->LogHas(pid, "INFO\tCreate tray alive mutex event."));
    EXPECT_TRUE(program->WaitForLog(pid, "Create check singleton event success, wait for single object."));
    // No language in the settings: the code page decides, and it is kept.
    EXPECT_EQ(GetACP() == 936 ? L"cn" : L"en", TrayProgram::ReadSetting(L"language"));

    // The register page, in a window centred in the work area.
    EXPECT_TRUE(program->WaitForPage(0));
    const ProbedWindow window = program->Window("MainWnd.xml");
    ASSERT_TRUE(window.visible);
    const RECT work = WorkArea();
    EXPECT_EQ((work.right - work.left) / 2 - kWindowWidth / 2, window.rect.left);
    EXPECT_EQ((work.bottom - work.top) / 2 - kWindowHeight / 2, window.rect.top);
    EXPECT_EQ(kWindowWidth, window.rect.right - window.rect.left);
    EXPECT_EQ(kWindowHeight, window.rect.bottom - window.rect.top);
    EXPECT_FALSE(program->Control("registerbtn").enabled); // nothing typed yet

    // The tray icon is there.
    ASSERT_TRUE(program->WaitForLog(pid, "Retry set icon task start."));
    EXPECT_FALSE(IsDark(ScreenPixel(kTrayIcon.x, kTrayIcon.y)));

    // The close button hides the window; the program lives on.
    ASSERT_TRUE(program->Click("closebtn"));
    ASSERT_TRUE(program->WaitForWindowVisible(false));
    EXPECT_TRUE(program->WaitForLog(pid, "DEBUG\tRequest hide tray window."));
    EXPECT_TRUE(program->Running());

    // A second start wakes the first, which shows its window, and ends.
    DWORD second = 0;
    EXPECT_EQ(0, TrayProgram::RunSecondInstance(second));
    EXPECT_TRUE(program->LogHas(second, "DEBUG\tSet tray singleton event success."));
    EXPECT_TRUE(program->LogHas(second, "ERROR\tTray alive mutex already exists, program abort."));
    EXPECT_FALSE(program->LogHas(second, "Check singleton task start."));
    EXPECT_TRUE(program->WaitForLog(pid, "INFO\tSingleton event set, show main windown."));
    ASSERT_TRUE(program->WaitForWindowVisible(true));
    EXPECT_TRUE(program->WaitForLog(pid, "DEBUG\tRequest show tray window."));

    // Alt+F4 on the window hides it too; the tray icon's left click shows it.
    ASSERT_TRUE(program->Click("maintextlabel"));
    TrayProgram::PressKey(VK_F4, true);
    ASSERT_TRUE(program->WaitForWindowVisible(false)) << "Alt+F4 did not hide the window";
    EXPECT_TRUE(program->Running());
    TrayProgram::ClickAt(kTrayIcon);
    ASSERT_TRUE(program->WaitForWindowVisible(true)) << "the tray icon's click did not show the window";

    // Escape and a caption double click change nothing.
    TrayProgram::PressKey(VK_ESCAPE);
    const ProbedControl title = program->Control("maintextlabel");
    TrayProgram::ClickAt(title.Centre());
    TrayProgram::ClickAt(title.Centre());
    Sleep(300);
    const ProbedWindow after = program->Window("MainWnd.xml");
    EXPECT_TRUE(after.visible);
    EXPECT_EQ(kWindowWidth, after.rect.right - after.rect.left);

    // Quitting ends the process, removes the icon and empties the temp folder.
    QuitFromSettings();
    EXPECT_TRUE(program->LogHas(pid, "INFO\tQuit tray and good bye!"));
    EXPECT_FALSE(FileExists(Narrow(leftover)));
    Sleep(500);
    EXPECT_TRUE(IsDark(ScreenPixel(kTrayIcon.x, kTrayIcon.y))) << "the tray icon is still shown";
}

TEST_F(TrayProgramTest, EveryPageInChineseAndEnglish)
{
    Cloud cloud;
    ASSERT_TRUE(cloud.Start()) << cloud.server.Error();
    const std::wstring server = L"127.0.0.1:" + std::to_wstring(cloud.server.HttpPort());

    const struct {
        const wchar_t* code;
        const char* name;
        const char* startText;
        const char* exitText;
    } languages[] = {
        // "开始投屏", "退出投屏"
        {L"cn", "cn", "\xe5\xbc\x80\xe5\xa7\x8b\xe6\x8a\x95\xe5\xb1\x8f",
         "\xe9\x80\x80\xe5\x87\xba\xe6\x8a\x95\xe5\xb1\x8f"},
        {L"en", "en", "Start", "Exit"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        const std::string prefix = std::string("MainWnd_") + language.name + "_";
        auto shoot = [&](int page, const char* what) {
            const HWND window = program->MainWindow();
            ASSERT_NE(nullptr, window);
            ASSERT_TRUE(WriteWindowPng(window, ShotPath(prefix + std::to_string(page) + "_" + what + ".png")));
        };

        // Not registered: the register page.
        TrayProgram::WriteSettings({std::wstring(L"language=") + language.code});
        ASSERT_TRUE(program->Start()) << program->Error();
        ASSERT_TRUE(program->WaitForPage(0));
        Sleep(300);
        shoot(0, "register");
        QuitFromSettings();
        program = std::make_unique<TrayProgram>();

        // Registered: the cast-code page first.
        TrayProgram::WriteSettings({L"username=you@example.com", L"server=" + server,
                                    std::wstring(L"language=") + language.code});
        ASSERT_TRUE(program->Start()) << program->Error();
        ASSERT_TRUE(program->WaitForPage(1));
        EXPECT_EQ(language.startText, program->Control("startscreenbtn").text);
        EXPECT_EQ(language.exitText, program->Control("stopscreenbtn").text);
        Sleep(300);
        shoot(1, "castcode");

        ASSERT_TRUE(program->Click("helpbtn"));
        ASSERT_TRUE(program->WaitForPage(5));
        Sleep(300);
        shoot(5, "help");
        ASSERT_TRUE(program->Click("helpbackbtn"));
        ASSERT_TRUE(program->WaitForPage(1));

        ASSERT_TRUE(program->Click("configbtn"));
        ASSERT_TRUE(program->WaitForPage(4));
        Sleep(300);
        shoot(4, "settings");
        ASSERT_TRUE(program->Click("configaboutbtn"));
        ASSERT_TRUE(program->WaitForPage(6));
        EXPECT_NE(std::string::npos, program->Control("aboutversionlabel").text.find("1.0.0.0"));
        Sleep(300);
        shoot(6, "about");
        ASSERT_TRUE(program->Click("aboutbackbtn"));
        ASSERT_TRUE(program->WaitForPage(1));

        // A cast to the stand-in room: the code is grouped as it is typed,
        // and Enter starts the cast.
        ASSERT_TRUE(program->Click("mainscreencodeedit"));
        Sleep(200);
        TrayProgram::Type(L"111111");
        ASSERT_TRUE(program->WaitForText("mainscreencodeedit", "111 111"));
        EXPECT_TRUE(program->Control("startscreenbtn").enabled);
        TrayProgram::PressKey(VK_RETURN);
        ASSERT_TRUE(program->WaitForPage(2, 20000)) << "the cast did not start";
        EXPECT_TRUE(program->WaitForText("singleroomnametextlabel", "A101"));
        Sleep(1500); // the clock counts
        EXPECT_NE("00:00:00", program->Control("screeningtimelabel").text);
        shoot(2, "casting");

        // The remote-control page with the pairing code.
        ASSERT_TRUE(program->Click("screeningaddrcbtn"));
        ASSERT_TRUE(program->WaitForPage(3));
        EXPECT_TRUE(program->WaitForVisible("qrcodeimagelayout", true, 20000));
        Sleep(300);
        shoot(3, "qrcode");
        ASSERT_TRUE(program->Click("qrcodeclosebtn"));
        ASSERT_TRUE(program->WaitForPage(2));

        ASSERT_TRUE(program->Click("stopscreenbtn"));
        ASSERT_TRUE(program->WaitForPage(1));
        EXPECT_TRUE(program->WaitForText("screeningtimelabel", "00:00:00"));
        // The controls come back after the stop.
        ASSERT_TRUE(program->WaitForLog(program->Pid(), "Stop cast task end.", 10000));
        Sleep(2500);
        QuitFromSettings();
        program = std::make_unique<TrayProgram>();
    }
}

TEST_F(TrayProgramTest, PrivateDeploymentAndTheErrorTipThatHidesItself)
{
    TrayProgram::WriteSettings({L"language=en", L"private=1", L"enterpriseName=Acme"});
    ASSERT_TRUE(program->Start()) << program->Error();
    ASSERT_TRUE(program->WaitForPage(0));
    // The deployment brings its server: no server edit, the enterprise's name
    // in the title.
    EXPECT_FALSE(program->Control("registerservertextedit").visible);
    EXPECT_EQ("Acme Pondra", program->Control("maintextlabel").text);

    // An account that is no e-mail address: the tip, for three seconds.
    ASSERT_TRUE(program->Click("registernametextedit"));
    Sleep(200);
    TrayProgram::Type(L"x");
    ASSERT_TRUE(program->Control("registerbtn").enabled);
    ASSERT_TRUE(program->Click("registerbtn"));
    ASSERT_TRUE(program->WaitForVisible("errorlayout", true, 3000));
    const ULONGLONG shown = GetTickCount64();
    EXPECT_EQ("Email format error, please try again", program->Control("errortextlabel").text);
    EXPECT_TRUE(program->Control("registerbtn").visible);
    EXPECT_EQ(L"", TrayProgram::ReadSetting(L"username")); // nothing saved
    ASSERT_TRUE(program->WaitForVisible("errorlayout", false, 6000));
    const ULONGLONG hidden = GetTickCount64() - shown;
    EXPECT_GE(hidden, 2500u);
    EXPECT_LE(hidden, 4500u);

    // The settings page has no server row; the about page names the enterprise.
    ASSERT_TRUE(program->Click("configbtn"));
    ASSERT_TRUE(program->WaitForPage(4));
    EXPECT_FALSE(program->Control("configserverlayout").visible);
    ASSERT_TRUE(program->Click("configaboutbtn"));
    ASSERT_TRUE(program->WaitForPage(6));
    EXPECT_EQ("Current version:1.0.0.0(Acme)", program->Control("aboutversionlabel").text);
    ASSERT_TRUE(program->Click("aboutbackbtn"));
    ASSERT_TRUE(program->WaitForPage(0)); // not registered: back to registering
    QuitFromSettings();
}

TEST_F(TrayProgramTest, SkinWithoutANamedControlIsRefusedAtStart)
{
    // An installation whose skin lost the close button.
    ScratchFolder install("tray-install");
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(ProgramFolder());
    fs::copy_file(bin / "VarkonSelvoTray.exe", install.Path() / "VarkonSelvoTray.exe");
    fs::copy_file(bin / "mirrorsdk.dll", install.Path() / "mirrorsdk.dll");
    fs::copy(bin / "skin", install.Path() / "skin", fs::copy_options::recursive);
    fs::copy(bin / "config", install.Path() / "config", fs::copy_options::recursive);
    const fs::path skin = install.Path() / "skin" / "Pondra" / "MainWnd.xml";
    std::string xml = ReadFileBytes(skin.string());
    const size_t at = xml.find("name=\"closebtn\"");
    ASSERT_NE(std::string::npos, at);
    xml.replace(at, 15, "name=\"shutbtn\"");
    ASSERT_TRUE(WriteFileBytes(skin.string(), xml));

    TrayProgram::WriteSettings({L"language=en"});
    ASSERT_TRUE(program->Launch(install.At(L"VarkonSelvoTray.exe")));
    // The program says which control is missing, and ends when told.
    HWND box = nullptr;
    std::wstring text;
    for (int waited = 0; !box && waited < 30000; waited += 100) {
        Sleep(100);
        struct Search {
            DWORD pid;
            HWND box;
        } search = {program->Pid(), nullptr};
        EnumWindows(
            [](HWND hWnd, LPARAM param) -> BOOL {
                Search* s = reinterpret_cast<Search*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(hWnd, &pid);
                wchar_t cls[16] = {};
                GetClassNameW(hWnd, cls, 16);
                if (pid == s->pid && std::wstring(cls) == L"#32770" && IsWindowVisible(hWnd)) s->box = hWnd;
                return s->box == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        box = search.box;
    }
    ASSERT_NE(nullptr, box) << "no message box";
    EnumChildWindows(
        box,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t buffer[512] = {};
            GetWindowTextW(child, buffer, 512);
            *reinterpret_cast<std::wstring*>(param) += std::wstring(buffer) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    EXPECT_NE(std::wstring::npos, text.find(L"\"MainWnd.xml\" has no control \"closebtn\"")) << Narrow(text);
    EXPECT_EQ(nullptr, program->MainWindow()) << "a main window beside the message";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0, program->WaitForExit(10000));
    EXPECT_TRUE(program->LogHas(program->Pid(), "Main window not started: \"MainWnd.xml\" has no control \"closebtn\""));
    EXPECT_FALSE(program->LogHas(program->Pid(), "Check singleton task start."));
}
