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

// ProgramFolder() is joined to the name with nothing in between, so it has to end in a separator
// of its own for the picture to land in that folder.
std::string ShotPath(const std::string& name) { return Narrow(ProgramFolder()) + name; }

// The rectangle starts as zeros, so a failed call gives an empty work area. The centring check
// would then expect the window at -180, -270 and fail instead of comparing against garbage.
RECT WorkArea()
{
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The tray icon's slot in Wine's stand-alone tray window (the first icon).
const POINT kTrayIcon = {13, 32};

// A COLORREF holds blue, green and red from the high byte down, and all three must be below 40:
// 0x272727 (39 each) is dark, 0x282727 is not, because its blue is 40. The test reads a dark pixel
// in the icon's slot as an empty slot, so the check needs a tray window with a near-black
// background.
bool IsDark(COLORREF rgb) { return ((rgb >> 16) & 0xFF) < 40 && ((rgb >> 8) & 0xFF) < 40 && (rgb & 0xFF) < 40; }

// The stand-in cloud with one room, 111 111, at a box of its own.
struct Cloud {
    // A test holds the Cloud as a local of its body, so this server is gone before the fixture's
    // TearDown runs.
    RecordingServer server;
    std::string box;
    // The order matters: the box can only be started on a running server, and the room table needs
    // the address the box was given. It stops at the first step that fails, and the caller prints
    // server.Error().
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
        // The table gives the port as text, and it must stay the same number as the 50078 passed
        // to StartBoxOnFreeAddress, or the cast would look for the box at a port where it was not
        // started.
        return server.SetRooms("{\"rooms\":{\"111111\":{\"lan_ip\":\"" + box +
                               "\",\"port\":\"50078\",\"room_name\":\"A101\",\"box_status\":\"1\"}}," + pairing + "}");
    }
};

// Every text the window puts on its controls for the language, as the user
// reads it (texts that follow the state, such as tips and room names, are
// not here).
struct ControlText {
    const char* name;
    // The u8 prefix makes the bytes UTF-8 whatever character set the compiler uses for plain
    // literals. It fits a const char* only while u8 literals are plain char, which C++20 changes
    // by default.
    const char* cn;
    const char* en;
};
// EveryPageInChineseAndEnglish compares every row while the cast-code page is open, so a text
// belongs here only if it is already set then, even on a page not yet visited. The (0/4) of
// addsubscreencodebtn holds because no further room has been added at that point.
const ControlText kControlTexts[] = {
        {"maintextlabel", u8"无线投屏", u8"Pondra"},
        {"qrcodetitlelabel", u8"手机沃岚澄屿扫码无线遥控", u8"Remote control QR code"},
        {"qrcodetipslabel", u8"还未下载沃岚澄屿 请用其他应用扫码下载", u8"Please use Pondra app"},
        {"qrcodeloadingtextlabel", u8"加载中...", u8"Loading..."},
        {"qrcodefailedtextlabel", u8"二维码加载失败", u8"QR code scan failed"},
        {"qrcodefailedflushlabel", u8"请刷新", u8"Please refresh"},
        {"qrcodeexpiretextlabel", u8"二维码已过期", u8"QR code expired"},
        {"qrcodeexpireflushlabel", u8"请刷新", u8"Please refresh"},
        {"screeningtextlayout", u8"正在投屏", u8"Casting"},
        {"screeningaddroomtextlabel", u8"添加会议室", u8"Add"},
        {"appingchangeapptextlabel", u8"切换应用", u8"Change"},
        {"appingaddroomtextlabel", u8"添加会议室", u8"Add"},
        {"configusernameerrortextlabel", u8"账号格式错误", u8"Account format error"},
        {"configservererrortextlabel", u8"服务器连接失败", u8"Server connection failed"},
        {"configautostartlabel", u8"开机自动启动", u8"Start-up auto starts"},
        {"configlanguagelabel", u8"语言切换", u8"Change language"},
        {"helpcontent1titlelabel", u8"如何使用无线投屏", u8"How to use wireless projection"},
        {"helpcontent2titlelabel", u8"如何调整投屏音量", u8"How to modify volume"},
        {"helpcontent3titlelabel", u8"如何使用多地投屏", u8"How to project to multiple screens"},
        {"helpcontent4titlelabel", u8"如何使用手机遥控器功能", u8"How to remote control using cellphone"},
        {"helpcontent1_1label", u8"1.电脑连接企业办公网络", u8"1. Connect computer to office network."},
        {"helpcontent1_2label", u8"2.在投屏客户端上输入电视或者投影仪上的6位投屏码", u8"2. Enter 6-digit PIN code on the screen."},
        {"helpcontent1_3label", u8"3.选择投全屏、投应用或投拓展屏，点击开始投屏", u8"3. Select projection mode: full-screen or extended"},
        {"helpcontent1_4label", u8"4.在投屏过程中可根据随时暂定、继续投屏，或切换投屏", u8"screen then click \"start\"."},
        {"helpcontent1_5label", u8"方式。点击『退出投屏』按钮后即可结束投屏", u8"4. During presentation, you can pause, continue or"},
        {"helpcontent1_6label", u8"", u8"switch projection screen. Click \"Exit\" to"},
        {"helpcontent1_7label", u8"", u8"terminate."},
        {"helpcontent2_1label", u8"Windows投屏开始后，电脑本地声音和投屏的声音均处", u8"When Windows OS projection starts, audio volume"},
        {"helpcontent2_2label", u8"于静音状态，在投屏客户端内通过音量条可调整投屏播放", u8"will balance system level. When PC is in mute,"},
        {"helpcontent2_3label", u8"的音量（调整电脑本地声音无法控制投屏音量），电脑本", u8"client computer can control audio volume by using"},
        {"helpcontent2_4label", u8"地的音量在投屏结束后会自动恢复", u8"projection app. Adjusting local volume on the PC"},
        {"helpcontent2_5label", u8"", u8"does not affect projection volume. Local volume"},
        {"helpcontent2_6label", u8"", u8"will restore after projection is terminated."},
        {"helpcontent3_1label", u8"在跨地域开会的过程中，当您需要将屏幕投放到其他会议", u8"When conduction Multi-location meeting, you can"},
        {"helpcontent3_2label", u8"室时，在投屏客户端中点击『添加多地投屏会议室』在输", u8"project to multiple screens. Please use \"Add"},
        {"helpcontent3_3label", u8"入框中输入其他会议室投屏码即可", u8"remote screen\" and enter 6-digit PIN code"},
        {"helpcontent3_4label", u8"", u8"from other meeting rooms."},
        {"helpcontent3_5label", u8"（注：最多可对5方会议室进行投屏，投屏成功后，若不", u8"Maximum of 5 concurrent projections."},
        {"helpcontent3_6label", u8"足5方仍可继续添加）", u8""},
        {"helpcontent4_1label", u8"1.确保电脑已经处于投屏状态", u8"1. Make sure computer is already projecting."},
        {"helpcontent4_2label", u8"2.点击电脑投屏客户端上的『遥控器』按钮，随后会弹出", u8"2. Click \"Control\", a pop-up screen will appear"},
        {"helpcontent4_3label", u8"手机遥控器二维码", u8"QR code for cellphone remote control."},
        {"helpcontent4_4label", u8"3.在手机上打开投屏客户端软件，点击『遥控器』按钮，", u8"3. Open client App on the cellphone and select"},
        {"helpcontent4_5label", u8"扫描电脑客户端上的二维码后即可进入遥控器状态", u8"\"Control\". Scan QR code using client App to pair"},
        {"helpcontent4_6label", u8"4.使用手机遥控器可以控制电脑的PPT播放、退出、翻页", u8"remote control."},
        {"helpcontent4_7label", u8"功能。还可以使用激光笔和画笔功能进行演讲标注", u8"4. Remote control functions: page"},
        {"helpcontent4_8label", u8"", u8"forward/backward, play/pause, exit, as well as"},
        {"helpcontent4_9label", u8"", u8"laser pointer, screen marker, add notes."},
        {"abouttitlelabel", u8"沃岚澄屿", u8"Pondra"},
        {"registernametextedit", u8"请输入您的企业邮箱账号", u8"Please enter corporate email address"},
        {"registerservertextedit", u8"请输入投屏画面上的服务器地址", u8"Please enter server information on the screen"},
        {"registerbtn", u8"注册", u8"Registration"},
        {"qrcodeflushqrcodebtn", u8"刷新二维码", u8"Refresh QR code"},
        {"beforefullscreentab", u8"投全屏", u8"Mirror"},
        {"beforeextendscreentab", u8"投扩展屏", u8"Extend"},
        {"beforeappscreentab", u8"投应用", u8"App."},
        {"addsubscreencodebtn", u8"添加多地投屏会议室 (0/4)", u8"Add remote screen (0/4)"},
        {"startscreenbtn", u8"开始投屏", u8"Start"},
        {"underfullscreentab", u8"投全屏", u8"Mirror"},
        {"underextendscreentab", u8"投扩展屏", u8"Extend"},
        {"underappscreentab", u8"投应用", u8"App."},
        {"screeningpausetextlabel", u8"暂停", u8"Pause"},
        {"screeningaddrctextlabel", u8"遥控器", u8"Control"},
        {"appingpausetextlabel", u8"暂停", u8"Pause"},
        {"appingaddrctextlabel", u8"遥控器", u8"Control"},
        {"stopscreenbtn", u8"退出投屏", u8"Exit"},
        {"helpbackbtn", u8"返回", u8"Go back"},
        {"aboutbackbtn", u8"返回", u8"Go back"},
        {"configbackbtn", u8"返回", u8"Go back"},
        {"configusernamemodifybtn", u8"修改", u8"Edit"},
        {"configservermodifybtn", u8"修改", u8"Edit"},
        {"configusernameconfirmbtn", u8"确认", u8"OK"},
        {"configserverconfirmbtn", u8"确认", u8"OK"},
        {"configlogpathbtn", u8"查看日志", u8"View logs"},
        {"configaboutbtn", u8"关于", u8"About"},
        {"configupdatebtn", u8"检查更新", u8"Check for update"},
        {"configquitbtn", u8"退出", u8"Exit"},
        {"aboutcopyrightlabel", "Copyright (C) Pondra. All rights reserved.",
         "Copyright (C) Pondra. All rights reserved."},
};

// The help lines each language needs: Chinese wraps into fewer lines.
struct HelpLine {
    const char* name;
    // One flag gives both expectations, since the test takes its opposite for English. A line
    // shown in both languages, or in neither, cannot be described here and must stay out of the
    // table.
    bool shownInChinese; // and hidden in English
};
const HelpLine kHelpLines[] = {
    {"helpcontent1_6label", false}, {"helpcontent1_7label", false}, {"helpcontent2_5label", false},
    {"helpcontent2_6label", false}, {"helpcontent3_4label", false}, {"helpcontent3_6label", true},
    {"helpcontent4_8label", false}, {"helpcontent4_9label", false},
};

// Each test gets a fixture of its own, with a TrayProgram that is not started yet. A test writes
// the settings first and starts the program after that, because the settings decide which page and
// language come up.
class TrayProgramTest : public testing::Test {
protected:
    // A failed ASSERT leaves the test's body but still comes through here, so this is where a
    // program left running is ended. After a test that quit by itself it does nothing.
    void TearDown() override
    {
        // A program a failed test left running must not hold the instance.
        if (program->Running()) {
            // Best effort, with no assertions: the test has already failed, and the window may be
            // in a state where the settings button cannot be clicked. The wait below then simply
            // runs out.
            if (program->Click("configbtn") && program->WaitForPage(4, 3000)) program->Click("configquitbtn");
            program->WaitForExit(10000);
        }
    }

    // Opens the settings page and quits from there, as a user does.
    void QuitFromSettings()
    {
        // A failed ASSERT returns from this helper only. The calling test goes on with the failure
        // recorded, so code after a call cannot take it for granted that the program has ended.
        ASSERT_TRUE(program->Click("configbtn"));
        ASSERT_TRUE(program->WaitForPage(4));
        ASSERT_TRUE(program->Click("configquitbtn"));
        ASSERT_EQ(0, program->WaitForExit(20000)) << "the program did not end after quitting";
    }

    // Held by pointer so that a test which runs the program several times can put a fresh
    // TrayProgram in place after each quit.
    std::unique_ptr<TrayProgram> program = std::make_unique<TrayProgram>();
};
} // namespace

// One process lives through the whole test, and each step starts from the window state the last
// one left: shown, hidden by the close button, shown by the second start, hidden by Alt+F4, shown
// by the tray icon. A step put in between has to leave that state as it found it.
TEST_F(TrayProgramTest, StartsOnceClosesToTheTrayAndQuits)
{
    TrayProgram::WriteSettings({}); // a first start: the default settings are copied
    const std::wstring leftover = TrayProgram::DataDir() + L"temp\\leftover.bmp";
    // The result is not looked at because the folder may exist already. If it could not be made,
    // writing the file on the next line fails and stops the test.
    CreateDirectoryW((TrayProgram::DataDir() + L"temp").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(Narrow(leftover), "BM"));

    ASSERT_TRUE(program->Start()) << program->Error();
    // Log lines are looked up by process id, which keeps this instance's lines apart from those of
    // the second start. The id is also needed for the check made after the process has ended.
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
    // Half the work area less half the window: in a work area of 1024 x 768 at 0, 0 the left edge
    // is 512 - 180 = 332 and the top 384 - 270 = 114.
    EXPECT_EQ((work.right - work.left) / 2 - kWindowWidth / 2, window.rect.left);
    EXPECT_EQ((work.bottom - work.top) / 2 - kWindowHeight / 2, window.rect.top);
    EXPECT_EQ(kWindowWidth, window.rect.right - window.rect.left);
    EXPECT_EQ(kWindowHeight, window.rect.bottom - window.rect.top);
    EXPECT_FALSE(program->Control("registerbtn").enabled); // nothing typed yet

    // The tray icon is there.
    ASSERT_TRUE(program->WaitForLog(pid, "Retry set icon task start."));
    // The log line says only that the icon's task has begun, so the pixel is polled until the icon
    // is drawn.
    EXPECT_TRUE(Eventually([] { return !IsDark(ScreenPixel(kTrayIcon.x, kTrayIcon.y)); })) << "no tray icon shown";

    // The close button hides the window; the program lives on.
    ASSERT_TRUE(program->Click("closebtn"));
    ASSERT_TRUE(program->WaitForWindowVisible(false));
    EXPECT_TRUE(program->WaitForLog(pid, "DEBUG\tRequest hide tray window."));
    EXPECT_TRUE(program->Running());

    // A second start wakes the first, which shows its window, and ends.
    DWORD second = 0;
    // RunSecondInstance gives back the exit code and puts the process id in `second`. Finding an
    // instance already running counts as a normal end: the code is 0 although an ERROR line is
    // logged.
    EXPECT_EQ(0, TrayProgram::RunSecondInstance(second));
    EXPECT_TRUE(program->LogHas(second, "DEBUG\tSet tray singleton event success."));
    EXPECT_TRUE(program->LogHas(second, "ERROR\tTray alive mutex already exists, program abort."));
    // The absence of this line shows that the second instance ended before its own start-up tasks
    // began.
    EXPECT_FALSE(program->LogHas(second, "Check singleton task start."));
    // The spelling is that of the program's log line and has to match it letter for letter.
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
    // Two clicks at the same point with no wait between them, so that they count as a double
    // click. On an ordinary caption that would maximise the window, which the width check below
    // would notice.
    TrayProgram::ClickAt(title.Centre());
    TrayProgram::ClickAt(title.Centre());
    // No change is expected, so there is no event to wait for; the fixed pause gives an unwanted
    // change time to happen.
    Sleep(300);
    const ProbedWindow after = program->Window("MainWnd.xml");
    EXPECT_TRUE(after.visible);
    EXPECT_EQ(kWindowWidth, after.rect.right - after.rect.left);

    // Quitting ends the process, removes the icon and empties the temp folder.
    QuitFromSettings();
    EXPECT_TRUE(program->LogHas(pid, "INFO\tQuit tray and good bye!"));
    EXPECT_FALSE(FileExists(Narrow(leftover)));
    EXPECT_TRUE(Eventually([] { return IsDark(ScreenPixel(kTrayIcon.x, kTrayIcon.y)); })) << "the tray icon is still shown";
}

// The pages go by number: 0 register, 1 cast code, 2 casting, 3 remote control, 4 settings, 5
// help, 6 about. For each language the program runs twice, first without an account and then with
// one, and both languages share one cloud.
TEST_F(TrayProgramTest, EveryPageInChineseAndEnglish)
{
    Cloud cloud;
    ASSERT_TRUE(cloud.Start()) << cloud.server.Error();
    // The port is known only once the cloud has started, so the settings that name the server are
    // written after that.
    const std::wstring server = L"127.0.0.1:" + std::to_wstring(cloud.server.HttpPort());

    const struct {
        const wchar_t* code;
        const char* name;
        bool chinese;
    } languages[] = {{L"cn", "cn", true}, {L"en", "en", false}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        const std::string prefix = std::string("MainWnd_") + language.name + "_";
        // Writes a picture such as MainWnd_cn_0_register.png; nothing compares it. The page number
        // goes into the name only, so the caller must already have waited for that page. A failed
        // ASSERT leaves the lambda, not the test.
        auto shoot = [&](int page, const char* what) {
            const HWND window = program->MainWindow();
            ASSERT_NE(nullptr, window);
            ASSERT_TRUE(WriteWindowPng(window, ShotPath(prefix + std::to_string(page) + "_" + what + ".png")));
        };

        // Not registered: the register page.
        TrayProgram::WriteSettings({std::wstring(L"language=") + language.code});
        ASSERT_TRUE(program->Start()) << program->Error();
        ASSERT_TRUE(program->WaitForPage(0));
        // Gives the page time to finish drawing before its picture is taken; the same pause stands
        // before most of the other pictures.
        Sleep(300);
        shoot(0, "register");
        QuitFromSettings();
        // The new object is built before the old one is destroyed, so for a moment both exist. The
        // old program has to have ended by then, which QuitFromSettings waits for.
        program = std::make_unique<TrayProgram>();

        // Registered: the cast-code page first.
        TrayProgram::WriteSettings({L"username=you@example.com", L"server=" + server,
                                    std::wstring(L"language=") + language.code});
        ASSERT_TRUE(program->Start()) << program->Error();
        ASSERT_TRUE(program->WaitForPage(1));
        for (const ControlText& row : kControlTexts) {
            // The probe also reports controls on pages that are not open, so one pass covers the
            // whole window. Whether the control was found is checked apart from its text, so that
            // a missing control and a wrong text read differently in the result.
            const ProbedControl control = program->Control(row.name);
            EXPECT_TRUE(control.found) << row.name;
            EXPECT_EQ(language.chinese ? row.cn : row.en, control.text) << row.name;
        }
        Sleep(300);
        shoot(1, "castcode");

        ASSERT_TRUE(program->Click("helpbtn"));
        ASSERT_TRUE(program->WaitForPage(5));
        for (const HelpLine& line : kHelpLines)
            EXPECT_EQ(language.chinese ? line.shownInChinese : !line.shownInChinese, program->Control(line.name).visible)
                << line.name;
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
        EXPECT_EQ(language.chinese ? u8"当前版本：1.0.0.0" : "Current version:1.0.0.0",
                  program->Control("aboutversionlabel").text);
        Sleep(300);
        shoot(6, "about");
        ASSERT_TRUE(program->Click("aboutbackbtn"));
        // Going back from the about page skips the settings page it was opened from and lands on
        // the first page: cast code with an account, register without one, as the private
        // deployment test sees.
        ASSERT_TRUE(program->WaitForPage(1));

        // A cast to the stand-in room: the code is grouped as it is typed,
        // and Enter starts the cast.
        ASSERT_TRUE(program->Click("mainscreencodeedit"));
        // The edit takes keys only once it has opened after the click; digits typed earlier could
        // be lost and the code would come out short.
        ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
        TrayProgram::Type(L"111111");
        ASSERT_TRUE(program->WaitForText("mainscreencodeedit", "111 111"));
        EXPECT_TRUE(program->Control("startscreenbtn").enabled);
        TrayProgram::PressKey(VK_RETURN);
        // The longer limit leaves time for the room lookup and the connection to the box, both of
        // which come before the page changes.
        ASSERT_TRUE(program->WaitForPage(2, 20000)) << "the cast did not start";
        EXPECT_TRUE(program->WaitForText("singleroomnametextlabel", "A101"));
        // The clock reads 00:00:00 at first, so it is polled until it shows anything else.
        EXPECT_TRUE(Eventually([&] { return program->Control("screeningtimelabel").text != "00:00:00"; }))
            << "the clock does not count";
        shoot(2, "casting");

        // The remote-control page with the pairing code.
        ASSERT_TRUE(program->Click("screeningaddrcbtn"));
        ASSERT_TRUE(program->WaitForPage(3));
        // The pairing names a broker port where nothing listens, so the code's picture has to
        // appear without a connection to the broker.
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
        // QuitFromSettings clicks this button at once, and a click on it while it is still
        // disabled would not open the settings page.
        ASSERT_TRUE(Eventually([&] { return program->Control("configbtn").enabled; })) << "no settings button";
        QuitFromSettings();
        // After the last language this leaves a program that was never started, so TearDown finds
        // nothing to end.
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
    // The enterprise's name, a space, and then the English title that kControlTexts lists for this
    // label.
    EXPECT_EQ("Acme Pondra", program->Control("maintextlabel").text);

    // An account that is no e-mail address: the tip, for three seconds.
    ASSERT_TRUE(program->Click("registernametextedit"));
    ASSERT_TRUE(program->WaitForEditFocus()) << "the edit did not open";
    // One letter is enough to enable the button but has no @, so it reaches the format check and
    // fails there.
    TrayProgram::Type(L"x");
    ASSERT_TRUE(Eventually([&] { return program->Control("registerbtn").enabled; })) << "typing did not enable it";
    // Timed from the click: the tip shows after it, so the time it stays is
    // never taken shorter than it was however slow the machine.
    const ULONGLONG clicked = GetTickCount64();
    ASSERT_TRUE(program->Click("registerbtn"));
    ASSERT_TRUE(program->WaitForVisible("errorlayout", true, 10000));
    EXPECT_EQ("Email format error, please try again", program->Control("errortextlabel").text);
    EXPECT_TRUE(program->Control("registerbtn").visible);
    EXPECT_EQ(L"", TrayProgram::ReadSetting(L"username")); // nothing saved
    ASSERT_TRUE(program->WaitForVisible("errorlayout", false, 20000)) << "the tip stayed";
    const ULONGLONG stayed = GetTickCount64() - clicked;
    ReportDuration("tip_shown_ms", static_cast<long long>(stayed));
    // The bound is half a second under the three, as slack for coarse timers. A tip that shows 200
    // ms after the click and stays 3000 ms measures about 3200. A tip that stays too long is
    // caught only by the 20 s wait above.
    EXPECT_GE(stayed, 2500u) << "the tip hid itself early";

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
    // The skin is changed in a copy, so the installation that the other tests start stays whole.
    TrayProgram::CopyInstallation(install.Path().wstring());
    const std::filesystem::path skin = install.Path() / "skin" / "Pondra" / "MainWnd.xml";
    std::string xml = ReadFileBytes(skin.string());
    const size_t at = xml.find("name=\"closebtn\"");
    // This has to stop the test: with npos as the position, the replace below would throw.
    ASSERT_NE(std::string::npos, at);
    // 15 is the length of name="closebtn" with both quotes. The new text is one character shorter,
    // which replace allows for.
    xml.replace(at, 15, "name=\"shutbtn\"");
    ASSERT_TRUE(WriteFileBytes(skin.string(), xml));

    TrayProgram::WriteSettings({L"language=en"});
    ASSERT_TRUE(program->Launch(install.At(L"VarkonSelvoTray.exe")));
    // The program says which control is missing, and ends when told.
    HWND box = nullptr;
    std::wstring text;
    // Looks every 100 ms for up to 30 s and stops as soon as the box is found.
    for (int waited = 0; !box && waited < 30000; waited += 100) {
        Sleep(100);
        // EnumWindows hands its callback a single value, and a lambda that captures nothing is
        // needed to serve as that callback. The struct therefore carries the process id in and the
        // window found out.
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
                // #32770 is the system's class for dialogs, message boxes included. The process id
                // keeps out other programs' dialogs. A class name too long for the buffer is cut
                // to 15 characters and so cannot match by mistake.
                if (pid == s->pid && std::wstring(cls) == L"#32770" && IsWindowVisible(hWnd)) s->box = hWnd;
                // Returning FALSE ends the search at the first match. EnumWindows then returns
                // FALSE as well, which is why its result is not used.
                return s->box == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        box = search.box;
    }
    ASSERT_NE(nullptr, box) << "no message box";
    // The message is a child window of the box, as the button is, so the texts of all children are
    // gathered and the wanted sentence is searched for in the whole.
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
    // Does what pressing OK does. It is posted, not sent, so the test does not wait for the other
    // process to handle it.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Refusing the skin is a controlled end, so the exit code is 0; the reason is found in the
    // message and the log.
    EXPECT_EQ(0, program->WaitForExit(10000));
    EXPECT_TRUE(program->LogHas(program->Pid(), "Main window not started: \"MainWnd.xml\" has no control \"closebtn\""));
    EXPECT_FALSE(program->LogHas(program->Pid(), "Check singleton task start."));
}
