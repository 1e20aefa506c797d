/*
 * Keeps the interface wording in Chinese and English and switches all of it from one language to
 * the other. The texts are global strings, and one table ties the address of each string to its
 * two wordings. LoadUITexts matches the language code, then walks the table and assigns one column
 * to every string. A later call replaces the texts in place, so code that made its own copy of a
 * text must fetch it again. No lock guards the strings, so a load must not overlap a read on
 * another thread.
 */
#include "UITexts.h"

#include <cstddef>

// Built empty; LoadUITexts is their only writer.
SkinUI::CUIString g_strMeetingRoom;
// The English wording is the product name, while the Chinese one describes the function.
// g_strAboutProductName is the text that gives the name in both languages.
SkinUI::CUIString g_strAppTitle;
SkinUI::CUIString g_strEmailHint;
SkinUI::CUIString g_strServerHint;
SkinUI::CUIString g_strRegister;
SkinUI::CUIString g_strQrCodeTitle;
SkinUI::CUIString g_strQrCodeAppHint;
SkinUI::CUIString g_strLoading;
SkinUI::CUIString g_strQrCodeLoadFailed;
SkinUI::CUIString g_strQrCodeExpired;
SkinUI::CUIString g_strPleaseRefresh;
SkinUI::CUIString g_strRefreshQrCode;
SkinUI::CUIString g_strModeMirror;
SkinUI::CUIString g_strModeExtend;
SkinUI::CUIString g_strModeApp;
SkinUI::CUIString g_strCastCodeHint;
// The count is part of the wording, so there is one text for each number of added rooms, 0 to 4,
// and nothing is formatted at run time. The limit of 4 agrees with g_strHelpMultiLine5, which
// speaks of 5 rooms: the first one and four added. A change of the limit touches these five texts
// and that help line.
SkinUI::CUIString g_strAddRoomCount0;
SkinUI::CUIString g_strAddRoomCount1;
SkinUI::CUIString g_strAddRoomCount2;
SkinUI::CUIString g_strAddRoomCount3;
SkinUI::CUIString g_strAddRoomCount4;
SkinUI::CUIString g_strStartCast;
SkinUI::CUIString g_strSelectApp;
SkinUI::CUIString g_strCasting;
SkinUI::CUIString g_strPause;
// Shares its Chinese wording with g_strTrayStart, but the English differs (Resume here, Start
// there), so neither text can stand in for the other.
SkinUI::CUIString g_strResume;
SkinUI::CUIString g_strAddRoom;
SkinUI::CUIString g_strRemoteControl;
SkinUI::CUIString g_strDisconnect;
SkinUI::CUIString g_strChangeApp;
// In English this reads the same as g_strQuit; only the Chinese wording says that the cast ends
// and not the program.
SkinUI::CUIString g_strExitCast;
SkinUI::CUIString g_strConfigModify;
SkinUI::CUIString g_strConfigConfirm;
SkinUI::CUIString g_strAccountFormatError;
// Worded the same as g_strErrServerConnect in both languages, yet a separate string: a new wording
// has to be entered in both table rows.
SkinUI::CUIString g_strServerConnectFailed;
SkinUI::CUIString g_strAutoStart;
SkinUI::CUIString g_strChangeLanguage;
SkinUI::CUIString g_strViewLogs;
SkinUI::CUIString g_strAbout;
SkinUI::CUIString g_strCheckUpdate;
SkinUI::CUIString g_strQuit;
SkinUI::CUIString g_strGoBack;
SkinUI::CUIString g_strHelpCastTitle;
SkinUI::CUIString g_strHelpVolumeTitle;
SkinUI::CUIString g_strHelpMultiTitle;
SkinUI::CUIString g_strHelpRemoteTitle;
SkinUI::CUIString g_strHelpCastLine1;
SkinUI::CUIString g_strHelpCastLine2;
SkinUI::CUIString g_strHelpCastLine3;
SkinUI::CUIString g_strHelpCastLine4;
SkinUI::CUIString g_strHelpCastLine5;
SkinUI::CUIString g_strHelpCastLine6;
SkinUI::CUIString g_strHelpCastLine7;
SkinUI::CUIString g_strHelpVolumeLine1;
SkinUI::CUIString g_strHelpVolumeLine2;
SkinUI::CUIString g_strHelpVolumeLine3;
SkinUI::CUIString g_strHelpVolumeLine4;
SkinUI::CUIString g_strHelpVolumeLine5;
SkinUI::CUIString g_strHelpVolumeLine6;
SkinUI::CUIString g_strHelpMultiLine1;
SkinUI::CUIString g_strHelpMultiLine2;
SkinUI::CUIString g_strHelpMultiLine3;
SkinUI::CUIString g_strHelpMultiLine4;
SkinUI::CUIString g_strHelpMultiLine5;
SkinUI::CUIString g_strHelpMultiLine6;
SkinUI::CUIString g_strHelpRemoteLine1;
SkinUI::CUIString g_strHelpRemoteLine2;
SkinUI::CUIString g_strHelpRemoteLine3;
SkinUI::CUIString g_strHelpRemoteLine4;
SkinUI::CUIString g_strHelpRemoteLine5;
SkinUI::CUIString g_strHelpRemoteLine6;
SkinUI::CUIString g_strHelpRemoteLine7;
SkinUI::CUIString g_strHelpRemoteLine8;
SkinUI::CUIString g_strHelpRemoteLine9;
SkinUI::CUIString g_strAboutProductName;
SkinUI::CUIString g_strCurrentVersion;
SkinUI::CUIString g_strCancel;
// Has the same Chinese wording as g_strNotifyConfirm, but in English this one reads OK and the
// other Confirm.
SkinUI::CUIString g_strOk;
SkinUI::CUIString g_strUpdateTitle;
SkinUI::CUIString g_strNotifyTitle;
SkinUI::CUIString g_strNoNewUpdate;
// The wording is left open at its end for a version to follow: the Chinese ends in the letter v,
// the English in a space. Trimming that space would join the last word to the version.
SkinUI::CUIString g_strUpdateAvailable;
// Easily confused with g_strUpdateDownloading further down, whose wording differs in both
// languages.
SkinUI::CUIString g_strDownloadingUpdate;
SkinUI::CUIString g_strNotifyConfirm;
SkinUI::CUIString g_strConfirmUpdate;
SkinUI::CUIString g_strUpdateLater;
SkinUI::CUIString g_strNotifyViewLog;
SkinUI::CUIString g_strAppSelectHint;
SkinUI::CUIString g_strTrayPause;
SkinUI::CUIString g_strTrayStart;
SkinUI::CUIString g_strTrayStop;
SkinUI::CUIString g_strTrayUpdate;
SkinUI::CUIString g_strTrayAbout;
SkinUI::CUIString g_strTrayQuit;
SkinUI::CUIString g_strErrEmailFormat;
SkinUI::CUIString g_strErrServerConnect;
SkinUI::CUIString g_strErrDuplicateRoom;
SkinUI::CUIString g_strErrConnectLocalFirst;
SkinUI::CUIString g_strErrRoomExists;
SkinUI::CUIString g_strErrInternal;
SkinUI::CUIString g_strErrRemotePairFailed;
SkinUI::CUIString g_strErrRemoteDisconnected;
SkinUI::CUIString g_strErrSubScreenFailed;
SkinUI::CUIString g_strErrMultiCastDisconnected;
SkinUI::CUIString g_strErrCastSeized;
// The three causes of a failed code check (internal, network, server) and the Json one below open
// with the same words in each language and differ after the comma. g_strErrCodeInvalid stands
// among them but says something else: the code entered is wrong, not that the check could not be
// done.
SkinUI::CUIString g_strErrCodeCheckInternal;
SkinUI::CUIString g_strErrCodeCheckNetwork;
SkinUI::CUIString g_strErrCodeCheckServer;
SkinUI::CUIString g_strErrCodeInvalid;
SkinUI::CUIString g_strErrCodeCheckJson;
SkinUI::CUIString g_strErrMainIpFailed;
SkinUI::CUIString g_strErrSubIpFailed;
SkinUI::CUIString g_strErrSdkScreenType;
SkinUI::CUIString g_strErrSdkCastFailed;
// The same split into internal, network and server causes as for the code check, here for fetching
// the QR code.
SkinUI::CUIString g_strErrQrInternal;
SkinUI::CUIString g_strErrQrNetwork;
SkinUI::CUIString g_strErrQrServer;
SkinUI::CUIString g_strErrUpdateDownload;
SkinUI::CUIString g_strUpdateDownloading;
// The English wording tells the user to click OK, so it fits a button labelled with g_strOk, not
// one labelled with g_strNotifyConfirm, which reads Confirm in English.
SkinUI::CUIString g_strAskReplaceBusy;

namespace {

// One row of the table: a string to fill and its wording in each language. The row owns nothing;
// it points at a global string and at two literals, which all last as long as the program.
struct UIText {
    // Points to the string instead of holding it, so the table itself can be const while
    // LoadUITexts still writes through it. A string without a row would stay empty in both
    // languages.
    SkinUI::CUIString* text;
    // Neither wording may be null, because it is assigned to the string as it stands; a line with
    // no content is written as an empty literal.
    const wchar_t* cn;
    const wchar_t* en;
};

// Both languages fill the same texts in the same order; an empty wording
// empties the text.
const UIText kUITexts[] = {
    {&g_strMeetingRoom, L"会议室", L"Meeting Room"},
    {&g_strAppTitle, L"无线投屏", L"Pondra"},
    {&g_strEmailHint, L"请输入您的企业邮箱账号", L"Please enter corporate email address"},
    {&g_strServerHint, L"请输入投屏画面上的服务器地址", L"Please enter server information on the screen"},
    {&g_strRegister, L"注册", L"Registration"},
    {&g_strQrCodeTitle, L"手机沃岚澄屿扫码无线遥控", L"Remote control QR code"},
    {&g_strQrCodeAppHint, L"还未下载沃岚澄屿 请用其他应用扫码下载", L"Please use Pondra app"},
    {&g_strLoading, L"加载中...", L"Loading..."},
    {&g_strQrCodeLoadFailed, L"二维码加载失败", L"QR code scan failed"},
    {&g_strQrCodeExpired, L"二维码已过期", L"QR code expired"},
    {&g_strPleaseRefresh, L"请刷新", L"Please refresh"},
    {&g_strRefreshQrCode, L"刷新二维码", L"Refresh QR code"},
    {&g_strModeMirror, L"投全屏", L"Mirror"},
    {&g_strModeExtend, L"投扩展屏", L"Extend"},
    {&g_strModeApp, L"投应用", L"App."},
    {&g_strCastCodeHint, L"请输入6位投屏码", L"Enter PIN code"},
    {&g_strAddRoomCount0, L"添加多地投屏会议室 (0/4)", L"Add remote screen (0/4)"},
    {&g_strAddRoomCount1, L"添加多地投屏会议室 (1/4)", L"Add remote screen (1/4)"},
    {&g_strAddRoomCount2, L"添加多地投屏会议室 (2/4)", L"Add remote screen (2/4)"},
    {&g_strAddRoomCount3, L"添加多地投屏会议室 (3/4)", L"Add remote screen (3/4)"},
    {&g_strAddRoomCount4, L"添加多地投屏会议室 (4/4)", L"Add remote screen (4/4)"},
    {&g_strStartCast, L"开始投屏", L"Start"},
    {&g_strSelectApp, L"选择应用", L"Select"},
    {&g_strCasting, L"正在投屏", L"Casting"},
    {&g_strPause, L"暂停", L"Pause"},
    {&g_strResume, L"开始", L"Resume"},
    {&g_strAddRoom, L"添加会议室", L"Add"},
    {&g_strRemoteControl, L"遥控器", L"Control"},
    {&g_strDisconnect, L"断开", L"Disconnect"},
    {&g_strChangeApp, L"切换应用", L"Change"},
    {&g_strExitCast, L"退出投屏", L"Exit"},
    {&g_strConfigModify, L"修改", L"Edit"},
    {&g_strConfigConfirm, L"确认", L"OK"},
    {&g_strAccountFormatError, L"账号格式错误", L"Account format error"},
    {&g_strServerConnectFailed, L"服务器连接失败", L"Server connection failed"},
    {&g_strAutoStart, L"开机自动启动", L"Start-up auto starts"},
    {&g_strChangeLanguage, L"语言切换", L"Change language"},
    {&g_strViewLogs, L"查看日志", L"View logs"},
    {&g_strAbout, L"关于", L"About"},
    {&g_strCheckUpdate, L"检查更新", L"Check for update"},
    {&g_strQuit, L"退出", L"Exit"},
    {&g_strGoBack, L"返回", L"Go back"},
    {&g_strHelpCastTitle, L"如何使用无线投屏", L"How to use wireless projection"},
    {&g_strHelpVolumeTitle, L"如何调整投屏音量", L"How to modify volume"},
    {&g_strHelpMultiTitle, L"如何使用多地投屏", L"How to project to multiple screens"},
    {&g_strHelpRemoteTitle, L"如何使用手机遥控器功能", L"How to remote control using cellphone"},
    {&g_strHelpCastLine1, L"1.电脑连接企业办公网络", L"1. Connect computer to office network."},
    {&g_strHelpCastLine2, L"2.在投屏客户端上输入电视或者投影仪上的6位投屏码", L"2. Enter 6-digit PIN code on the screen."},
    {&g_strHelpCastLine3, L"3.选择投全屏、投应用或投拓展屏，点击开始投屏", L"3. Select projection mode: full-screen or extended"},
    {&g_strHelpCastLine4, L"4.在投屏过程中可根据随时暂定、继续投屏，或切换投屏", L"screen then click \"start\"."},
    {&g_strHelpCastLine5, L"方式。点击『退出投屏』按钮后即可结束投屏", L"4. During presentation, you can pause, continue or"},
    {&g_strHelpCastLine6, L"", L"switch projection screen. Click \"Exit\" to"},
    {&g_strHelpCastLine7, L"", L"terminate."},
    {&g_strHelpVolumeLine1, L"Windows投屏开始后，电脑本地声音和投屏的声音均处", L"When Windows OS projection starts, audio volume"},
    {&g_strHelpVolumeLine2, L"于静音状态，在投屏客户端内通过音量条可调整投屏播放", L"will balance system level. When PC is in mute,"},
    {&g_strHelpVolumeLine3, L"的音量（调整电脑本地声音无法控制投屏音量），电脑本", L"client computer can control audio volume by using"},
    {&g_strHelpVolumeLine4, L"地的音量在投屏结束后会自动恢复", L"projection app. Adjusting local volume on the PC"},
    {&g_strHelpVolumeLine5, L"", L"does not affect projection volume. Local volume"},
    {&g_strHelpVolumeLine6, L"", L"will restore after projection is terminated."},
    {&g_strHelpMultiLine1, L"在跨地域开会的过程中，当您需要将屏幕投放到其他会议", L"When conduction Multi-location meeting, you can"},
    {&g_strHelpMultiLine2, L"室时，在投屏客户端中点击『添加多地投屏会议室』在输", L"project to multiple screens. Please use \"Add"},
    {&g_strHelpMultiLine3, L"入框中输入其他会议室投屏码即可", L"remote screen\" and enter 6-digit PIN code"},
    {&g_strHelpMultiLine4, L"", L"from other meeting rooms."},
    {&g_strHelpMultiLine5, L"（注：最多可对5方会议室进行投屏，投屏成功后，若不", L"Maximum of 5 concurrent projections."},
    {&g_strHelpMultiLine6, L"足5方仍可继续添加）", L""},
    {&g_strHelpRemoteLine1, L"1.确保电脑已经处于投屏状态", L"1. Make sure computer is already projecting."},
    {&g_strHelpRemoteLine2, L"2.点击电脑投屏客户端上的『遥控器』按钮，随后会弹出", L"2. Click \"Control\", a pop-up screen will appear"},
    {&g_strHelpRemoteLine3, L"手机遥控器二维码", L"QR code for cellphone remote control."},
    {&g_strHelpRemoteLine4, L"3.在手机上打开投屏客户端软件，点击『遥控器』按钮，", L"3. Open client App on the cellphone and select"},
    {&g_strHelpRemoteLine5, L"扫描电脑客户端上的二维码后即可进入遥控器状态", L"\"Control\". Scan QR code using client App to pair"},
    {&g_strHelpRemoteLine6, L"4.使用手机遥控器可以控制电脑的PPT播放、退出、翻页", L"remote control."},
    {&g_strHelpRemoteLine7, L"功能。还可以使用激光笔和画笔功能进行演讲标注", L"4. Remote control functions: page"},
    {&g_strHelpRemoteLine8, L"", L"forward/backward, play/pause, exit, as well as"},
    {&g_strHelpRemoteLine9, L"", L"laser pointer, screen marker, add notes."},
    {&g_strAboutProductName, L"沃岚澄屿", L"Pondra"},
    {&g_strCurrentVersion, L"当前版本：", L"Current version:"},
    {&g_strCancel, L"取消", L"Cancel"},
    {&g_strOk, L"确定", L"OK"},
    {&g_strUpdateTitle, L"检查更新", L"Check for update"},
    {&g_strNotifyTitle, L"提示", L"Notification"},
    {&g_strNoNewUpdate, L"已经是最新版本！", L"No new update!"},
    {&g_strUpdateAvailable, L"有新版本可更新 v", L"Update available. Version "},
    {&g_strDownloadingUpdate, L"正在下载更新包", L"Downloading update"},
    {&g_strNotifyConfirm, L"确定", L"Confirm"},
    {&g_strConfirmUpdate, L"确定更新", L"Confirm update"},
    {&g_strUpdateLater, L"以后再说", L"Update later"},
    {&g_strNotifyViewLog, L"查看", L"View log"},
    {&g_strAppSelectHint, L"点击选择窗口，按Esc退出", L"Select your choice, press ESC to exit"},
    {&g_strTrayPause, L"暂停", L"Pause"},
    {&g_strTrayStart, L"开始", L"Start"},
    {&g_strTrayStop, L"断开", L"Disconnect"},
    {&g_strTrayUpdate, L"检查更新", L"Check for update"},
    {&g_strTrayAbout, L"关于", L"About"},
    {&g_strTrayQuit, L"退出", L"Exit"},
    {&g_strErrEmailFormat, L"邮箱格式错误，请重新输入", L"Email format error, please try again"},
    {&g_strErrServerConnect, L"服务器连接失败", L"Server connection failed"},
    {&g_strErrDuplicateRoom, L"存在重复会议室或投屏码", L"Duplicate meeting room or PIN code"},
    {&g_strErrConnectLocalFirst, L"请先连接当前会议室", L"Please connect to local screen first"},
    {&g_strErrRoomExists, L"该会议室已存在", L"Meeting room already exists"},
    {&g_strErrInternal, L"发生内部错误", L"Internal error"},
    {&g_strErrRemotePairFailed, L"连接遥控器失败，请重试", L"Remote control pairing failed"},
    {&g_strErrRemoteDisconnected, L"遥控器连接断开", L"Remote control disconnected"},
    {&g_strErrSubScreenFailed, L"分屏会议室连接失败", L"Extended screen projection failed"},
    {&g_strErrMultiCastDisconnected, L"多地投屏已断开", L"Multiple screen projection disconnected"},
    {&g_strErrCastSeized, L"投屏被强占", L"Projection screen seized"},
    {&g_strErrCodeCheckInternal, L"投屏码检测失败，内部错误", L"PIN code error, device error"},
    {&g_strErrCodeCheckNetwork, L"投屏码检测失败，网络连接错误", L"PIN code error, network error"},
    {&g_strErrCodeCheckServer, L"投屏码检测失败，服务器返回错误", L"PIN code error, server error"},
    {&g_strErrCodeInvalid, L"投屏码输入错误", L"Invalid projections code"},
    {&g_strErrCodeCheckJson, L"投屏码检测失败，Json格式错误", L"PIN code error, script error"},
    {&g_strErrMainIpFailed, L"主投屏获取IP失败", L"Main projection screen IP error"},
    {&g_strErrSubIpFailed, L"新增投屏获取IP失败", L"Additional projection screen IP error"},
    {&g_strErrSdkScreenType, L"SDK设定投屏类型失败", L"Invalid SDK screen type settings"},
    {&g_strErrSdkCastFailed, L"SDK投屏失败", L"SDK projection failed"},
    {&g_strErrQrInternal, L"获取二维码失败，内部错误", L"QR code failed, device error"},
    {&g_strErrQrNetwork, L"获取二维码失败，网络连接错误", L"QR code failed, network error"},
    {&g_strErrQrServer, L"获取二维码失败，服务器返回错误", L"QR code failed, server error"},
    {&g_strErrUpdateDownload, L"更新下载失败", L"Update download failed"},
    {&g_strUpdateDownloading, L"正在下载更新", L"The update is downloading"},
    {&g_strAskReplaceBusy, L"存在会议室正在投屏，是否替换对方屏幕？", L"Device is busy. Click OK to replace it."},
};

// Only the letters A to Z fold: the language code is plain ASCII, whatever
// the system locale.
bool EqualsAsciiNoCase(const wchar_t* text, const wchar_t* lowerAscii)
{
    // Both pointers move together and the loop ends at the first difference or at the common end,
    // so neither text is read past its terminator. Both must be non-null and terminated.
    for (;; ++text, ++lowerAscii) {
        wchar_t ch = *text;
        // Only the first text is folded, so the second must already be lower case or it can never
        // match. For example C becomes 67 - 65 + 97 = 99, which is c.
        if (ch >= L'A' && ch <= L'Z')
            ch = static_cast<wchar_t>(ch - L'A' + L'a');
        // The terminator is compared like a letter, which settles unequal lengths: an empty text
        // differs from "cn" at once, and "cnx" differs at its third character, where "cn" has
        // ended.
        if (ch != *lowerAscii)
            return false;
        // Reached with equal characters only, so a terminator here means that both texts ended
        // together.
        if (ch == L'\0')
            return true;
    }
}

} // namespace

// Fills every text from the column of the given language. The strings must already be constructed,
// so it should not be called while another source file's globals are being built: the language
// does not fix the order between files.
void LoadUITexts(const SkinUI::CUIString& language)
{
    // The whole code has to match: "CN" and "cn" select Chinese, but "zh" or "cn-x" do not.
    bool chinese = EqualsAsciiNoCase(language.GetData(), L"cn");
    // An unknown or empty code changes nothing: the texts keep the language loaded before, or stay
    // empty if none was. The caller gets no sign of this, so it has to pass a valid code at the
    // first load.
    if (!chinese && !EqualsAsciiNoCase(language.GetData(), L"en"))
        return;
    // The language was settled before the loop, so one call never mixes the two columns.
    for (const UIText& entry : kUITexts)
        *entry.text = chinese ? entry.cn : entry.en;
}
