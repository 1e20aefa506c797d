// The 118 UI texts in both languages, and how LoadUITexts picks one. The
// expected wordings are UTF-8 here and converted at run time, so a wide
// literal that the compiler read in the wrong character set shows up as a
// mismatch.
#include "UITexts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One row of the expected wordings. The pointer refers to the live global text object, which the
// row does not own. The table is therefore filled once and still sees what a later LoadUITexts put
// into that object.
struct ExpectedText {
    const SkinUI::CUIString* text;
    const char* name;
    const char* cn; // UTF-8
    const char* en; // UTF-8
};

// Takes both the address and the spelled name of the variable, so a failure can name the text that
// is wrong. The u8 literals fit the const char* fields only while they are char arrays, as they
// are up to C++17. Under the C++20 rules they become char8_t arrays and these rows no longer
// compile.
#define ROW(var, cn, en) {&var, #var, cn, en}

// Builds the table on the first call and hands out the same one afterwards. Only addresses of the
// globals are stored, so building it reads none of the texts and does not depend on which language
// is loaded.
const std::vector<ExpectedText>& Expected()
{
    static const std::vector<ExpectedText> table = {
        ROW(g_strMeetingRoom, u8"会议室", u8"Meeting Room"),
        ROW(g_strAppTitle, u8"无线投屏", u8"Pondra"),
        ROW(g_strEmailHint, u8"请输入您的企业邮箱账号", u8"Please enter corporate email address"),
        ROW(g_strServerHint, u8"请输入投屏画面上的服务器地址", u8"Please enter server information on the screen"),
        ROW(g_strRegister, u8"注册", u8"Registration"),
        ROW(g_strQrCodeTitle, u8"手机沃岚澄屿扫码无线遥控", u8"Remote control QR code"),
        ROW(g_strQrCodeAppHint, u8"还未下载沃岚澄屿 请用其他应用扫码下载", u8"Please use Pondra app"),
        ROW(g_strLoading, u8"加载中...", u8"Loading..."),
        ROW(g_strQrCodeLoadFailed, u8"二维码加载失败", u8"QR code scan failed"),
        ROW(g_strQrCodeExpired, u8"二维码已过期", u8"QR code expired"),
        ROW(g_strPleaseRefresh, u8"请刷新", u8"Please refresh"),
        ROW(g_strRefreshQrCode, u8"刷新二维码", u8"Refresh QR code"),
        ROW(g_strModeMirror, u8"投全屏", u8"Mirror"),
        ROW(g_strModeExtend, u8"投扩展屏", u8"Extend"),
        ROW(g_strModeApp, u8"投应用", u8"App."),
        ROW(g_strCastCodeHint, u8"请输入6位投屏码", u8"Enter PIN code"),
        ROW(g_strAddRoomCount0, u8"添加多地投屏会议室 (0/4)", u8"Add remote screen (0/4)"),
        ROW(g_strAddRoomCount1, u8"添加多地投屏会议室 (1/4)", u8"Add remote screen (1/4)"),
        ROW(g_strAddRoomCount2, u8"添加多地投屏会议室 (2/4)", u8"Add remote screen (2/4)"),
        ROW(g_strAddRoomCount3, u8"添加多地投屏会议室 (3/4)", u8"Add remote screen (3/4)"),
        ROW(g_strAddRoomCount4, u8"添加多地投屏会议室 (4/4)", u8"Add remote screen (4/4)"),
        ROW(g_strStartCast, u8"开始投屏", u8"Start"),
        ROW(g_strSelectApp, u8"选择应用", u8"Select"),
        ROW(g_strCasting, u8"正在投屏", u8"Casting"),
        ROW(g_strPause, u8"暂停", u8"Pause"),
        ROW(g_strResume, u8"开始", u8"Resume"),
        ROW(g_strAddRoom, u8"添加会议室", u8"Add"),
        ROW(g_strRemoteControl, u8"遥控器", u8"Control"),
        ROW(g_strDisconnect, u8"断开", u8"Disconnect"),
        ROW(g_strChangeApp, u8"切换应用", u8"Change"),
        ROW(g_strExitCast, u8"退出投屏", u8"Exit"),
        ROW(g_strConfigModify, u8"修改", u8"Edit"),
        ROW(g_strConfigConfirm, u8"确认", u8"OK"),
        ROW(g_strAccountFormatError, u8"账号格式错误", u8"Account format error"),
        ROW(g_strServerConnectFailed, u8"服务器连接失败", u8"Server connection failed"),
        ROW(g_strAutoStart, u8"开机自动启动", u8"Start-up auto starts"),
        ROW(g_strChangeLanguage, u8"语言切换", u8"Change language"),
        ROW(g_strViewLogs, u8"查看日志", u8"View logs"),
        ROW(g_strAbout, u8"关于", u8"About"),
        ROW(g_strCheckUpdate, u8"检查更新", u8"Check for update"),
        ROW(g_strQuit, u8"退出", u8"Exit"),
        ROW(g_strGoBack, u8"返回", u8"Go back"),
        ROW(g_strHelpCastTitle, u8"如何使用无线投屏", u8"How to use wireless projection"),
        ROW(g_strHelpVolumeTitle, u8"如何调整投屏音量", u8"How to modify volume"),
        ROW(g_strHelpMultiTitle, u8"如何使用多地投屏", u8"How to project to multiple screens"),
        ROW(g_strHelpRemoteTitle, u8"如何使用手机遥控器功能", u8"How to remote control using cellphone"),
        ROW(g_strHelpCastLine1, u8"1.电脑连接企业办公网络", u8"1. Connect computer to office network."),
        ROW(g_strHelpCastLine2, u8"2.在投屏客户端上输入电视或者投影仪上的6位投屏码", u8"2. Enter 6-digit PIN code on the screen."),
        ROW(g_strHelpCastLine3, u8"3.选择投全屏、投应用或投拓展屏，点击开始投屏", u8"3. Select projection mode: full-screen or extended"),
        ROW(g_strHelpCastLine4, u8"4.在投屏过程中可根据随时暂定、继续投屏，或切换投屏", u8"screen then click \"start\"."),
        ROW(g_strHelpCastLine5, u8"方式。点击『退出投屏』按钮后即可结束投屏", u8"4. During presentation, you can pause, continue or"),
        ROW(g_strHelpCastLine6, u8"", u8"switch projection screen. Click \"Exit\" to"),
        ROW(g_strHelpCastLine7, u8"", u8"terminate."),
        ROW(g_strHelpVolumeLine1, u8"Windows投屏开始后，电脑本地声音和投屏的声音均处", u8"When Windows OS projection starts, audio volume"),
        ROW(g_strHelpVolumeLine2, u8"于静音状态，在投屏客户端内通过音量条可调整投屏播放", u8"will balance system level. When PC is in mute,"),
        ROW(g_strHelpVolumeLine3, u8"的音量（调整电脑本地声音无法控制投屏音量），电脑本", u8"client computer can control audio volume by using"),
        ROW(g_strHelpVolumeLine4, u8"地的音量在投屏结束后会自动恢复", u8"projection app. Adjusting local volume on the PC"),
        ROW(g_strHelpVolumeLine5, u8"", u8"does not affect projection volume. Local volume"),
        ROW(g_strHelpVolumeLine6, u8"", u8"will restore after projection is terminated."),
        ROW(g_strHelpMultiLine1, u8"在跨地域开会的过程中，当您需要将屏幕投放到其他会议", u8"When conduction Multi-location meeting, you can"),
        ROW(g_strHelpMultiLine2, u8"室时，在投屏客户端中点击『添加多地投屏会议室』在输", u8"project to multiple screens. Please use \"Add"),
        ROW(g_strHelpMultiLine3, u8"入框中输入其他会议室投屏码即可", u8"remote screen\" and enter 6-digit PIN code"),
        ROW(g_strHelpMultiLine4, u8"", u8"from other meeting rooms."),
        ROW(g_strHelpMultiLine5, u8"（注：最多可对5方会议室进行投屏，投屏成功后，若不", u8"Maximum of 5 concurrent projections."),
        ROW(g_strHelpMultiLine6, u8"足5方仍可继续添加）", u8""),
        ROW(g_strHelpRemoteLine1, u8"1.确保电脑已经处于投屏状态", u8"1. Make sure computer is already projecting."),
        ROW(g_strHelpRemoteLine2, u8"2.点击电脑投屏客户端上的『遥控器』按钮，随后会弹出", u8"2. Click \"Control\", a pop-up screen will appear"),
        ROW(g_strHelpRemoteLine3, u8"手机遥控器二维码", u8"QR code for cellphone remote control."),
        ROW(g_strHelpRemoteLine4, u8"3.在手机上打开投屏客户端软件，点击『遥控器』按钮，", u8"3. Open client App on the cellphone and select"),
        ROW(g_strHelpRemoteLine5, u8"扫描电脑客户端上的二维码后即可进入遥控器状态", u8"\"Control\". Scan QR code using client App to pair"),
        ROW(g_strHelpRemoteLine6, u8"4.使用手机遥控器可以控制电脑的PPT播放、退出、翻页", u8"remote control."),
        ROW(g_strHelpRemoteLine7, u8"功能。还可以使用激光笔和画笔功能进行演讲标注", u8"4. Remote control functions: page"),
        ROW(g_strHelpRemoteLine8, u8"", u8"forward/backward, play/pause, exit, as well as"),
        ROW(g_strHelpRemoteLine9, u8"", u8"laser pointer, screen marker, add notes."),
        ROW(g_strAboutProductName, u8"沃岚澄屿", u8"Pondra"),
        ROW(g_strCurrentVersion, u8"当前版本：", u8"Current version:"),
        ROW(g_strCancel, u8"取消", u8"Cancel"),
        ROW(g_strOk, u8"确定", u8"OK"),
        ROW(g_strUpdateTitle, u8"检查更新", u8"Check for update"),
        ROW(g_strNotifyTitle, u8"提示", u8"Notification"),
        ROW(g_strNoNewUpdate, u8"已经是最新版本！", u8"No new update!"),
        ROW(g_strUpdateAvailable, u8"有新版本可更新 v", u8"Update available. Version "),
        ROW(g_strDownloadingUpdate, u8"正在下载更新包", u8"Downloading update"),
        ROW(g_strNotifyConfirm, u8"确定", u8"Confirm"),
        ROW(g_strConfirmUpdate, u8"确定更新", u8"Confirm update"),
        ROW(g_strUpdateLater, u8"以后再说", u8"Update later"),
        ROW(g_strNotifyViewLog, u8"查看", u8"View log"),
        ROW(g_strAppSelectHint, u8"点击选择窗口，按Esc退出", u8"Select your choice, press ESC to exit"),
        ROW(g_strTrayPause, u8"暂停", u8"Pause"),
        ROW(g_strTrayStart, u8"开始", u8"Start"),
        ROW(g_strTrayStop, u8"断开", u8"Disconnect"),
        ROW(g_strTrayUpdate, u8"检查更新", u8"Check for update"),
        ROW(g_strTrayAbout, u8"关于", u8"About"),
        ROW(g_strTrayQuit, u8"退出", u8"Exit"),
        ROW(g_strErrEmailFormat, u8"邮箱格式错误，请重新输入", u8"Email format error, please try again"),
        ROW(g_strErrServerConnect, u8"服务器连接失败", u8"Server connection failed"),
        ROW(g_strErrDuplicateRoom, u8"存在重复会议室或投屏码", u8"Duplicate meeting room or PIN code"),
        ROW(g_strErrConnectLocalFirst, u8"请先连接当前会议室", u8"Please connect to local screen first"),
        ROW(g_strErrRoomExists, u8"该会议室已存在", u8"Meeting room already exists"),
        ROW(g_strErrInternal, u8"发生内部错误", u8"Internal error"),
        ROW(g_strErrRemotePairFailed, u8"连接遥控器失败，请重试", u8"Remote control pairing failed"),
        ROW(g_strErrRemoteDisconnected, u8"遥控器连接断开", u8"Remote control disconnected"),
        ROW(g_strErrSubScreenFailed, u8"分屏会议室连接失败", u8"Extended screen projection failed"),
        ROW(g_strErrMultiCastDisconnected, u8"多地投屏已断开", u8"Multiple screen projection disconnected"),
        ROW(g_strErrCastSeized, u8"投屏被强占", u8"Projection screen seized"),
        ROW(g_strErrCodeCheckInternal, u8"投屏码检测失败，内部错误", u8"PIN code error, device error"),
        ROW(g_strErrCodeCheckNetwork, u8"投屏码检测失败，网络连接错误", u8"PIN code error, network error"),
        ROW(g_strErrCodeCheckServer, u8"投屏码检测失败，服务器返回错误", u8"PIN code error, server error"),
        ROW(g_strErrCodeInvalid, u8"投屏码输入错误", u8"Invalid projections code"),
        ROW(g_strErrCodeCheckJson, u8"投屏码检测失败，Json格式错误", u8"PIN code error, script error"),
        ROW(g_strErrMainIpFailed, u8"主投屏获取IP失败", u8"Main projection screen IP error"),
        ROW(g_strErrSubIpFailed, u8"新增投屏获取IP失败", u8"Additional projection screen IP error"),
        ROW(g_strErrSdkScreenType, u8"SDK设定投屏类型失败", u8"Invalid SDK screen type settings"),
        ROW(g_strErrSdkCastFailed, u8"SDK投屏失败", u8"SDK projection failed"),
        ROW(g_strErrQrInternal, u8"获取二维码失败，内部错误", u8"QR code failed, device error"),
        ROW(g_strErrQrNetwork, u8"获取二维码失败，网络连接错误", u8"QR code failed, network error"),
        ROW(g_strErrQrServer, u8"获取二维码失败，服务器返回错误", u8"QR code failed, server error"),
        ROW(g_strErrUpdateDownload, u8"更新下载失败", u8"Update download failed"),
        ROW(g_strUpdateDownloading, u8"正在下载更新", u8"The update is downloading"),
        ROW(g_strAskReplaceBusy, u8"存在会议室正在投屏，是否替换对方屏幕？", u8"Device is busy. Click OK to replace it."),
    };
    return table;
}

#undef ROW

// Converts an expected wording to UTF-16 in two calls: the first measures, the second fills. Text
// that does not convert comes back as a visible marker. No row holds that marker, so a damaged row
// fails its comparison.
std::wstring FromUtf8(const char* utf8)
{
    // The length -1 makes the call read up to the terminating null and count that null in its
    // result. For u8"注册", six bytes before the null, n is 3. MB_ERR_INVALID_CHARS makes malformed
    // bytes return 0, where the default would put replacement characters into the result.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (n <= 0)
        return L"<invalid UTF-8>";
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &wide[0], n);
    // Drops the converted null, so 3 becomes 2 for u8"注册". Left in, it would count as a character
    // of the std::wstring, and the comparison with the text's own content would fail although both
    // print alike.
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

// Reads the text as it stands at the moment of the call. Returning a std::wstring makes EXPECT_EQ
// compare the characters and not two addresses.
std::wstring Current(const ExpectedText& e) { return e.text->GetData(); }

// Empty is the state before any load and not a code for LoadUITexts. ExpectAllTexts takes it to
// mean that no text has content.
enum class Language { Chinese, English, Empty };

// Checks every text; one failure line per wrong text, naming it.
void ExpectAllTexts(Language language, const char* context)
{
    for (const ExpectedText& e : Expected()) {
        // Stays empty for Language::Empty, which neither branch below handles.
        std::wstring want;
        if (language == Language::Chinese)
            want = FromUtf8(e.cn);
        else if (language == Language::English)
            want = FromUtf8(e.en);
        // EXPECT_EQ and not ASSERT_EQ, so the loop goes on after a mismatch and a single run
        // reports all wrong texts. The context tells apart the several calls that one test may
        // make.
        EXPECT_EQ(want, Current(e)) << e.name << " (" << context << ")";
    }
}

} // namespace

// First in this program: nothing has loaded a language yet.
TEST(UITexts, EmptyUntilALanguageIsLoadedAndUnknownCodesLoadNothing)
{
    // Holds only while no earlier test has called LoadUITexts, because the texts are globals that
    // keep their content from test to test. googletest runs a suite in the order of definition, so
    // this test has to stay above the others. Shuffling the tests, or repeating them within one
    // process, breaks this check.
    ExpectAllTexts(Language::Empty, "at start");
    // Starting from empty texts shows that an unknown code has no fallback: if it loaded some
    // default language, the texts would now have content.
    LoadUITexts(L"de");
    LoadUITexts(L"");
    ExpectAllTexts(Language::Empty, "after unknown codes");
}

TEST(UITexts, TableHasEveryTextOnce)
{
    // A set of addresses, so a variable listed in two rows is kept once and the set ends up
    // smaller than the table. Two different variables with the same wording, such as g_strOk and
    // g_strNotifyConfirm in Chinese, still count as two.
    std::set<const SkinUI::CUIString*> distinct;
    for (const ExpectedText& e : Expected())
        distinct.insert(e.text);
    // Catches a row that was dropped by accident. Adding or removing a text means changing its row
    // and this number together.
    EXPECT_EQ(120u, Expected().size());
    EXPECT_EQ(Expected().size(), distinct.size());
}

TEST(UITexts, ChineseWording)
{
    // Each wording test loads its own language first, since the texts still hold whatever the test
    // before it left there.
    LoadUITexts(L"cn");
    ExpectAllTexts(Language::Chinese, "cn");
}

// Runs after the Chinese test in the default order, so it also covers replacing one full set of
// wordings with the other.
TEST(UITexts, EnglishWording)
{
    LoadUITexts(L"en");
    ExpectAllTexts(Language::English, "en");
}

TEST(UITexts, LanguageCodeIgnoresTheCaseOfAsciiLetters)
{
    // The upper and mixed case spellings of both codes. The lower case ones are covered by the two
    // wording tests.
    const struct {
        const wchar_t* code;
        Language language;
    } cases[] = {
        {L"CN", Language::Chinese}, {L"Cn", Language::Chinese}, {L"cN", Language::Chinese},
        {L"EN", Language::English}, {L"En", Language::English}, {L"eN", Language::English},
    };
    for (const auto& c : cases) {
        // Start from the other language, so that the switch is visible.
        LoadUITexts(c.language == Language::Chinese ? L"en" : L"cn");
        // For L"CN" the texts are English at this point and must turn Chinese. Were they Chinese
        // already, a code that LoadUITexts ignored would pass unnoticed.
        LoadUITexts(c.code);
        // Narrows the code by converting each wchar_t to a char, which loses nothing here because
        // the codes in this table are plain ASCII. The next test has codes outside ASCII and
        // reports an index instead.
        std::string context = "code " + std::string(c.code, c.code + wcslen(c.code));
        ExpectAllTexts(c.language, context.c_str());
    }
}

// Only the two exact codes may switch the language, and any other input must leave the loaded
// texts untouched. They must be neither cleared nor replaced by a default.
TEST(UITexts, OtherCodesLeaveTheTextsAsTheyAre)
{
    // Near misses of the two codes: too short, too long, padded with a blank, or one letter off.
    // The last four look like the real codes and could match under a comparison by linguistic
    // rules, which may disregard width or accents. A hex escape runs on while hex digits follow,
    // so \x0421N ends before the N; a letter from A to F in that place would be swallowed.
    const wchar_t* const codes[] = {
        L"", L"de", L"zh", L"c", L"n", L"cnn", L"cn ", L" cn", L"en-US", L"e", L"cm", L"dn",
        L"\xFF23\xFF2E",   // fullwidth CN
        L"\xFF45\xFF4E",   // fullwidth en
        L"\x0421N",        // Cyrillic Es and a Latin N
        L"e\x0301n",       // e with a combining accent
    };
    // Both languages take a turn as the loaded one. If L"de" fell back to English, the pass with
    // English loaded would not notice, but the pass with Chinese would.
    for (Language loaded : {Language::English, Language::Chinese}) {
        LoadUITexts(loaded == Language::English ? L"en" : L"cn");
        for (size_t i = 0; i < sizeof(codes) / sizeof(codes[0]); ++i) {
            // The language is not loaded again between codes, so a code that wrongly switches it
            // makes the following ones fail too. The first index reported is then the one to look
            // at.
            LoadUITexts(codes[i]);
            // Gives the position in codes, counted from 0, since some entries cannot be written in
            // a narrow string. For example, #12 is the fullwidth CN.
            std::string context = "after code #" + std::to_string(i);
            ExpectAllTexts(loaded, context.c_str());
        }
    }
}

TEST(UITexts, LinesEmptyInOneLanguageFollowTheSwitch)
{
    // Help lines that have wording in English and none in Chinese. g_strHelpMultiLine6 is the
    // opposite case and is checked on its own.
    const SkinUI::CUIString* const emptyInChinese[] = {
        &g_strHelpCastLine6, &g_strHelpCastLine7, &g_strHelpVolumeLine5, &g_strHelpVolumeLine6,
        &g_strHelpMultiLine4, &g_strHelpRemoteLine8, &g_strHelpRemoteLine9,
    };
    // Fills these lines first, so that the switch to Chinese has something to clear.
    LoadUITexts(L"en");
    for (const SkinUI::CUIString* text : emptyInChinese)
        EXPECT_FALSE(text->IsEmpty());
    EXPECT_TRUE(g_strHelpMultiLine6.IsEmpty());

    // Loading has to write the empty wordings as well. If it skipped them, the Chinese help would
    // end in leftover English lines.
    LoadUITexts(L"cn");
    for (const SkinUI::CUIString* text : emptyInChinese)
        EXPECT_TRUE(text->IsEmpty()) << text->GetData();
    EXPECT_EQ(std::wstring(L"\u8db35\u65b9\u4ecd\u53ef\u7ee7\u7eed\u6dfb\u52a0\uff09"), g_strHelpMultiLine6.GetData());

    // Switching back must refill the lines that were just cleared and clear g_strHelpMultiLine6
    // again.
    LoadUITexts(L"en");
    EXPECT_EQ(std::wstring(L"switch projection screen. Click \"Exit\" to"), g_strHelpCastLine6.GetData());
    EXPECT_EQ(std::wstring(L"terminate."), g_strHelpCastLine7.GetData());
    EXPECT_TRUE(g_strHelpMultiLine6.IsEmpty());
}

// The version number is appended directly to this text, so the text itself must end with the right
// separator.
TEST(UITexts, UpdateTextIsReadyForTheVersionNumber)
{
    LoadUITexts(L"en");
    // The blank after "Version" belongs to the text. If it were trimmed, the result would read
    // "Version2.1.0".
    EXPECT_EQ(std::wstring(L"Update available. Version 2.1.0"), std::wstring(g_strUpdateAvailable.GetData()) + L"2.1.0");
    LoadUITexts(L"cn");
    // The Chinese wording ends in a blank and a "v", with nothing between the "v" and the number.
    EXPECT_EQ(std::wstring(L"\u6709\u65b0\u7248\u672c\u53ef\u66f4\u65b0 v2.1.0"),
              std::wstring(g_strUpdateAvailable.GetData()) + L"2.1.0");
}

// Builds each expected text from one prefix per language, so a typing slip in just one of the five
// wordings stands out.
TEST(UITexts, AddRoomTextsDifferOnlyInTheCount)
{
    // The order matters: the position in this array is also the count expected in the text.
    const SkinUI::CUIString* const counts[] = {&g_strAddRoomCount0, &g_strAddRoomCount1, &g_strAddRoomCount2,
                                               &g_strAddRoomCount3, &g_strAddRoomCount4};
    const struct {
        const wchar_t* code;
        std::wstring prefix;
    } languages[] = {{L"en", L"Add remote screen ("}, {L"cn", L"\u6dfb\u52a0\u591a\u5730\u6295\u5c4f\u4f1a\u8bae\u5ba4 ("}};
    // With i = 3 in English, the prefix, "3" and "/4)" give "Add remote screen (3/4)", which
    // counts[3] must hold.
    for (const auto& l : languages) {
        LoadUITexts(l.code);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(l.prefix + std::to_wstring(i) + L"/4)", counts[i]->GetData());
    }
}
