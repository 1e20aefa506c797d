// The skin names and the constants the tray program's modules share.
#include "UIResource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// Checks the shared constants against values written out here, then checks the images they name on
// disk. One table drives three tests: the first rebuilds each expected string from a row and
// compares it with the constant, the second counts the rows by form, and the last opens the image
// files in the skin folder beside the test program and reads their sizes. The remaining tests
// compare constants one by one with literals. The table is only read and no test leaves anything
// behind, so they can run in any order, but the image test needs the skin folder in place.
struct ImageName {
    // A pointer rather than a copy: taking the address does not depend on whether the constant has
    // been constructed yet, and the text is read only when a test runs. The address also serves as
    // the row's identity when distinct constants are counted.
    const SkinUI::CUIString* value;
    // Printed when the comparison fails, since the loop would otherwise not show which row was
    // wrong.
    const char* name;
    // Plain ASCII, because Wide() widens it character by character. The ending matters too: the
    // image test sorts rows into GIF and other files by it.
    const char* file; // under "res\"
    // The text is left, top, right, bottom. It is pasted unchanged into the expected string and
    // parsed as four integers in the image test, so its spacing must match the constant exactly.
    const char* dest; // nullptr: a bare path
};

// Every image name, in the order the header declares them.
const ImageName kImageNames[] = {
        {&g_strResNoImage, "g_strResNoImage", "no_image", nullptr},
        {&g_strResPureWhite, "g_strResPureWhite", "pure_white.png", nullptr},
        {&g_strResPureTransparent, "g_strResPureTransparent", "pure_transparent.png", nullptr},
        {&g_strResTopBkimage, "g_strResTopBkimage", "top_bkimage.png", nullptr},
        {&g_strResTitleImage, "g_strResTitleImage", "title_image.png", nullptr},
        {&g_strResHelpBtnNormal, "g_strResHelpBtnNormal", "help_btn_normal.png", nullptr},
        {&g_strResHelpBtnHot, "g_strResHelpBtnHot", "help_btn_hot.png", nullptr},
        {&g_strResHelpBtnPushed, "g_strResHelpBtnPushed", "help_btn_pushed.png", nullptr},
        {&g_strResConfigBtnNormal, "g_strResConfigBtnNormal", "config_btn_normal.png", nullptr},
        {&g_strResConfigBtnHot, "g_strResConfigBtnHot", "config_btn_hot.png", nullptr},
        {&g_strResConfigBtnPushed, "g_strResConfigBtnPushed", "config_btn_pushed.png", nullptr},
        {&g_strResMinBtnNormal, "g_strResMinBtnNormal", "min_btn_normal.png", nullptr},
        {&g_strResMinBtnHot, "g_strResMinBtnHot", "min_btn_hot.png", nullptr},
        {&g_strResMinBtnPushed, "g_strResMinBtnPushed", "min_btn_pushed.png", nullptr},
        {&g_strResCloseBtnNormal, "g_strResCloseBtnNormal", "close_btn_normal.png", nullptr},
        {&g_strResCloseBtnHot, "g_strResCloseBtnHot", "close_btn_hot.png", nullptr},
        {&g_strResCloseBtnPushed, "g_strResCloseBtnPushed", "close_btn_pushed.png", nullptr},
        {&g_strResConfigBtnNewDot, "g_strResConfigBtnNewDot", "config_btn_new_dot.png", nullptr},
        {&g_strResMainBkimage, "g_strResMainBkimage", "main_bkimage.png", nullptr},
        {&g_strResMainLogo, "g_strResMainLogo", "main_logo.png", nullptr},
        {&g_strResRegisterEditBkimage, "g_strResRegisterEditBkimage", "register_edit_bkimage.png", nullptr},
        {&g_strResBtnLoadingLabel, "g_strResBtnLoadingLabel", "btn_loading_label.gif", nullptr},
        {&g_strResRegisterBtnNormal, "g_strResRegisterBtnNormal", "register_btn_normal.png", nullptr},
        {&g_strResRegisterBtnHot, "g_strResRegisterBtnHot", "register_btn_hot.png", nullptr},
        {&g_strResRegisterBtnPushed, "g_strResRegisterBtnPushed", "register_btn_pushed.png", nullptr},
        {&g_strResRegisterBtnDisabled, "g_strResRegisterBtnDisabled", "register_btn_disabled.png", nullptr},
        {&g_strResQrcodeAreaBkimage, "g_strResQrcodeAreaBkimage", "qrcode_area_bkimage.png", nullptr},
        {&g_strResQrcodeLoading, "g_strResQrcodeLoading", "qrcode_loading.gif", nullptr},
        {&g_strResQrcodeFailed, "g_strResQrcodeFailed", "qrcode_failed.png", nullptr},
        {&g_strResQrcodeExpire, "g_strResQrcodeExpire", "qrcode_expire.png", nullptr},
        {&g_strResFullScreenBtnNormal, "g_strResFullScreenBtnNormal", "full_screen_btn_normal.png", "0,0,16,16"},
        {&g_strResFullScreenBtnHot, "g_strResFullScreenBtnHot", "full_screen_btn_hot.png", "0,0,16,16"},
        {&g_strResFullScreenBtnPushed, "g_strResFullScreenBtnPushed", "full_screen_btn_pushed.png", "0,0,16,16"},
        {&g_strResFullScreenBtnSelected, "g_strResFullScreenBtnSelected", "full_screen_btn_selected.png", "0,0,16,16"},
        {&g_strResExtendScreenBtnNormal, "g_strResExtendScreenBtnNormal", "extend_screen_btn_normal.png", "0,0,16,16"},
        {&g_strResExtendScreenBtnHot, "g_strResExtendScreenBtnHot", "extend_screen_btn_hot.png", "0,0,16,16"},
        {&g_strResExtendScreenBtnPushed, "g_strResExtendScreenBtnPushed", "extend_screen_btn_pushed.png", "0,0,16,16"},
        {&g_strResExtendScreenBtnSelected, "g_strResExtendScreenBtnSelected", "extend_screen_btn_selected.png", "0,0,16,16"},
        {&g_strResAppScreenBtnNormal, "g_strResAppScreenBtnNormal", "app_screen_btn_normal.png", "0,0,16,16"},
        {&g_strResAppScreenBtnHot, "g_strResAppScreenBtnHot", "app_screen_btn_hot.png", "0,0,16,16"},
        {&g_strResAppScreenBtnPushed, "g_strResAppScreenBtnPushed", "app_screen_btn_pushed.png", "0,0,16,16"},
        {&g_strResAppScreenBtnSelected, "g_strResAppScreenBtnSelected", "app_screen_btn_selected.png", "0,0,16,16"},
        {&g_strResDeleteSubScreenCodeBtnNormal, "g_strResDeleteSubScreenCodeBtnNormal", "delete_sub_screen_code_btn_normal.png", nullptr},
        {&g_strResDeleteSubScreenCodeBtnHot, "g_strResDeleteSubScreenCodeBtnHot", "delete_sub_screen_code_btn_hot.png", nullptr},
        {&g_strResDeleteSubScreenCodeBtnPushed, "g_strResDeleteSubScreenCodeBtnPushed", "delete_sub_screen_code_btn_pushed.png", nullptr},
        {&g_strResAddSubScreenCodeBtnNormal, "g_strResAddSubScreenCodeBtnNormal", "add_sub_screen_code_btn_normal.png", "1,1,15,15"},
        {&g_strResAddSubScreenCodeBtnHot, "g_strResAddSubScreenCodeBtnHot", "add_sub_screen_code_btn_hot.png", "1,1,15,15"},
        {&g_strResAddSubScreenCodeBtnPushed, "g_strResAddSubScreenCodeBtnPushed", "add_sub_screen_code_btn_pushed.png", "1,1,15,15"},
        {&g_strResStartScreenBtnNormal, "g_strResStartScreenBtnNormal", "start_screen_btn_normal.png", nullptr},
        {&g_strResStartScreenBtnHot, "g_strResStartScreenBtnHot", "start_screen_btn_hot.png", nullptr},
        {&g_strResStartScreenBtnPushed, "g_strResStartScreenBtnPushed", "start_screen_btn_pushed.png", nullptr},
        {&g_strResStartScreenBtnDisabled, "g_strResStartScreenBtnDisabled", "start_screen_btn_disabled.png", nullptr},
        {&g_strResStartAppBtnNormal, "g_strResStartAppBtnNormal", "start_app_btn_normal.png", nullptr},
        {&g_strResStartAppBtnHot, "g_strResStartAppBtnHot", "start_app_btn_hot.png", nullptr},
        {&g_strResStartAppBtnPushed, "g_strResStartAppBtnPushed", "start_app_btn_pushed.png", nullptr},
        {&g_strResStartAppBtnDisabled, "g_strResStartAppBtnDisabled", "start_app_btn_disabled.png", nullptr},
        {&g_strResScreenVolumeBtnNormal, "g_strResScreenVolumeBtnNormal", "screen_volume_btn_normal.png", nullptr},
        {&g_strResScreenVolumeBtnHot, "g_strResScreenVolumeBtnHot", "screen_volume_btn_hot.png", nullptr},
        {&g_strResScreenVolumeMuteBtnNormal, "g_strResScreenVolumeMuteBtnNormal", "screen_volume_mute_btn_normal.png", nullptr},
        {&g_strResScreenVolumeMuteBtnHot, "g_strResScreenVolumeMuteBtnHot", "screen_volume_mute_btn_hot.png", nullptr},
        {&g_strResScreenVolumeSliderNormal, "g_strResScreenVolumeSliderNormal", "screen_volume_slider_normal.png", nullptr},
        {&g_strResScreenVolumeSliderBkimage, "g_strResScreenVolumeSliderBkimage", "screen_volume_slider_bkimage.png", nullptr},
        {&g_strResScreenVolumeSliderForeimage, "g_strResScreenVolumeSliderForeimage", "screen_volume_slider_foreimage.png", nullptr},
        {&g_strResMultiScreenDotGreen, "g_strResMultiScreenDotGreen", "multi_screen_dot_green.png", nullptr},
        {&g_strResMultiScreenDotRed, "g_strResMultiScreenDotRed", "multi_screen_dot_red.png", nullptr},
        {&g_strResMainScreenSign, "g_strResMainScreenSign", "main_screen_sign.png", nullptr},
        {&g_strResSubScreenStartBtnNormal, "g_strResSubScreenStartBtnNormal", "sub_screen_start_btn_normal.png", nullptr},
        {&g_strResSubScreenStartBtnHot, "g_strResSubScreenStartBtnHot", "sub_screen_start_btn_hot.png", nullptr},
        {&g_strResSubScreenStartBtnPushed, "g_strResSubScreenStartBtnPushed", "sub_screen_start_btn_pushed.png", nullptr},
        {&g_strResSubScreenRetryBtnNormal, "g_strResSubScreenRetryBtnNormal", "sub_screen_retry_btn_normal.png", nullptr},
        {&g_strResSubScreenRetryBtnHot, "g_strResSubScreenRetryBtnHot", "sub_screen_retry_btn_hot.png", nullptr},
        {&g_strResSubScreenRetryBtnPushed, "g_strResSubScreenRetryBtnPushed", "sub_screen_retry_btn_pushed.png", nullptr},
        {&g_strResSubScreenStopBtnNormal, "g_strResSubScreenStopBtnNormal", "sub_screen_stop_btn_normal.png", nullptr},
        {&g_strResSubScreenStopBtnHot, "g_strResSubScreenStopBtnHot", "sub_screen_stop_btn_hot.png", nullptr},
        {&g_strResSubScreenStopBtnPushed, "g_strResSubScreenStopBtnPushed", "sub_screen_stop_btn_pushed.png", nullptr},
        {&g_strResSubScreenLoading, "g_strResSubScreenLoading", "sub_screen_loading.gif", nullptr},
        {&g_strResScreenPauseBtnNormal, "g_strResScreenPauseBtnNormal", "screen_pause_btn_normal.png", nullptr},
        {&g_strResScreenPauseBtnHot, "g_strResScreenPauseBtnHot", "screen_pause_btn_hot.png", nullptr},
        {&g_strResScreenPauseBtnPushed, "g_strResScreenPauseBtnPushed", "screen_pause_btn_pushed.png", nullptr},
        {&g_strResScreenContinueBtnNormal, "g_strResScreenContinueBtnNormal", "screen_continue_btn_normal.png", nullptr},
        {&g_strResScreenContinueBtnHot, "g_strResScreenContinueBtnHot", "screen_continue_btn_hot.png", nullptr},
        {&g_strResScreenContinueBtnPushed, "g_strResScreenContinueBtnPushed", "screen_continue_btn_pushed.png", nullptr},
        {&g_strResScreenAddRoomBtnNormal, "g_strResScreenAddRoomBtnNormal", "screen_add_room_btn_normal.png", nullptr},
        {&g_strResScreenAddRoomBtnHot, "g_strResScreenAddRoomBtnHot", "screen_add_room_btn_hot.png", nullptr},
        {&g_strResScreenAddRoomBtnPushed, "g_strResScreenAddRoomBtnPushed", "screen_add_room_btn_pushed.png", nullptr},
        {&g_strResScreenAddRoomBtnDisabled, "g_strResScreenAddRoomBtnDisabled", "screen_add_room_btn_disabled.png", nullptr},
        {&g_strResScreenAddRcBtnNormal, "g_strResScreenAddRcBtnNormal", "screen_add_rc_btn_normal.png", nullptr},
        {&g_strResScreenAddRcBtnHot, "g_strResScreenAddRcBtnHot", "screen_add_rc_btn_hot.png", nullptr},
        {&g_strResScreenAddRcBtnPushed, "g_strResScreenAddRcBtnPushed", "screen_add_rc_btn_pushed.png", nullptr},
        {&g_strResScreenStopRcBtnNormal, "g_strResScreenStopRcBtnNormal", "screen_stop_rc_btn_normal.png", nullptr},
        {&g_strResScreenStopRcBtnHot, "g_strResScreenStopRcBtnHot", "screen_stop_rc_btn_hot.png", nullptr},
        {&g_strResScreenStopRcBtnPushed, "g_strResScreenStopRcBtnPushed", "screen_stop_rc_btn_pushed.png", nullptr},
        {&g_strResScreenChangeAppBtnNormal, "g_strResScreenChangeAppBtnNormal", "screen_change_app_btn_normal.png", nullptr},
        {&g_strResScreenChangeAppBtnHot, "g_strResScreenChangeAppBtnHot", "screen_change_app_btn_hot.png", nullptr},
        {&g_strResScreenChangeAppBtnPushed, "g_strResScreenChangeAppBtnPushed", "screen_change_app_btn_pushed.png", nullptr},
        {&g_strResStopScreenBtnNormal, "g_strResStopScreenBtnNormal", "stop_screen_btn_normal.png", nullptr},
        {&g_strResStopScreenBtnHot, "g_strResStopScreenBtnHot", "stop_screen_btn_hot.png", nullptr},
        {&g_strResStopScreenBtnPushed, "g_strResStopScreenBtnPushed", "stop_screen_btn_pushed.png", nullptr},
        {&g_strResConfigModifyBtnNormal, "g_strResConfigModifyBtnNormal", "config_modify_btn_normal.png", nullptr},
        {&g_strResConfigModifyBtnHot, "g_strResConfigModifyBtnHot", "config_modify_btn_hot.png", nullptr},
        {&g_strResConfigModifyBtnPushed, "g_strResConfigModifyBtnPushed", "config_modify_btn_pushed.png", nullptr},
        {&g_strResConfigAutoStartOpenBtn, "g_strResConfigAutoStartOpenBtn", "config_auto_start_open_btn.png", nullptr},
        {&g_strResConfigAutoStartCloseBtn, "g_strResConfigAutoStartCloseBtn", "config_auto_start_close_btn.png", nullptr},
        {&g_strResConfigLanguageCnBtn, "g_strResConfigLanguageCnBtn", "config_language_cn_btn.png", nullptr},
        {&g_strResConfigLanguageEnBtn, "g_strResConfigLanguageEnBtn", "config_language_en_btn.png", nullptr},
        {&g_strResConfigRedirectBtnNormal, "g_strResConfigRedirectBtnNormal", "config_redirect_btn_normal.png", "280,10,300,30"},
        {&g_strResConfigRedirectBtnHot, "g_strResConfigRedirectBtnHot", "config_redirect_btn_hot.png", "280,10,300,30"},
        {&g_strResConfigRedirectBtnPushed, "g_strResConfigRedirectBtnPushed", "config_redirect_btn_pushed.png", "280,10,300,30"},
        {&g_strResConfigUpdateNewImage, "g_strResConfigUpdateNewImage", "config_update_new_image.png", nullptr},
        {&g_strResBackBtnNormal, "g_strResBackBtnNormal", "back_btn_normal.png", "0,2,16,18"},
        {&g_strResBackBtnHot, "g_strResBackBtnHot", "back_btn_hot.png", "0,2,16,18"},
        {&g_strResBackBtnPushed, "g_strResBackBtnPushed", "back_btn_pushed.png", "0,2,16,18"},
        {&g_strResErrorSign, "g_strResErrorSign", "error_sign.png", nullptr},
        {&g_strResWarningSign, "g_strResWarningSign", "warning_sign.png", nullptr},
        {&g_strResWarningCancelBtnNormal, "g_strResWarningCancelBtnNormal", "warning_cancel_btn_normal.png", nullptr},
        {&g_strResWarningCancelBtnHot, "g_strResWarningCancelBtnHot", "warning_cancel_btn_hot.png", nullptr},
        {&g_strResWarningCancelBtnPushed, "g_strResWarningCancelBtnPushed", "warning_cancel_btn_pushed.png", nullptr},
        {&g_strResWarningConfirmBtnNormal, "g_strResWarningConfirmBtnNormal", "warning_confirm_btn_normal.png", nullptr},
        {&g_strResWarningConfirmBtnHot, "g_strResWarningConfirmBtnHot", "warning_confirm_btn_hot.png", nullptr},
        {&g_strResWarningConfirmBtnPushed, "g_strResWarningConfirmBtnPushed", "warning_confirm_btn_pushed.png", nullptr},
        {&g_strResTrayMenuPauseImage, "g_strResTrayMenuPauseImage", "tray_menu_pause_image.png", nullptr},
        {&g_strResTrayMenuStartImage, "g_strResTrayMenuStartImage", "tray_menu_start_image.png", nullptr},
        {&g_strResTrayMenuStopImage, "g_strResTrayMenuStopImage", "tray_menu_stop_image.png", nullptr},
        {&g_strResTrayMenuUpdateImage, "g_strResTrayMenuUpdateImage", "tray_menu_update_image.png", nullptr},
        {&g_strResTrayMenuAboutImage, "g_strResTrayMenuAboutImage", "tray_menu_about_image.png", nullptr},
        {&g_strResTrayMenuQuitImage, "g_strResTrayMenuQuitImage", "tray_menu_quit_image.png", nullptr},
        {&g_strResNotifyLogo, "g_strResNotifyLogo", "notify_logo.png", nullptr},
};

// Turns each char into one wchar_t without any code page, which is right only for ASCII; text
// beyond that goes through WideFromUtf8(). The pointer must not be null because of strlen, so
// callers test an optional field such as dest first.
std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + strlen(ascii)); }

// Lets the expected Chinese text be given as UTF-8 bytes. The caller passes a u8 literal as const
// char*, which holds up to C++17; in C++20 such a literal has the type char8_t and the call would
// not compile.
std::wstring WideFromUtf8(const char* utf8)
{
    // With a length of -1 the input is read up to its terminator, and the count returned includes
    // that terminator: two Chinese characters give 3. MB_ERR_INVALID_CHARS makes malformed UTF-8
    // return 0 instead of being converted with replacement characters.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    // At least one element is kept even when the conversion fails, so that taking &wide[0] and
    // subtracting 1 from the size below stay valid. A failed conversion therefore ends as an empty
    // string, which then fails the comparison in the test.
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &wide[0], n);
    // Drops the converted terminator. std::wstring compares by its full length, so a string of 3
    // with a trailing null would differ from the 2 characters expected.
    wide.resize(wide.size() - 1);
    return wide;
}

} // namespace

// Rebuilds the full text of each constant from its row, so a wrong folder, file name, quote or
// rectangle shows up as a difference in the string.
TEST(UIResource, ImageNamesAreBarePathsOrDescriptionsWithTheirRectangle)
{
    for (const ImageName& image : kImageNames) {
        // A row without a rectangle stops here: main_logo.png becomes res\main_logo.png. With one,
        // the path is wrapped in quotes and the rectangle added, as in
        // file='res\back_btn_normal.png' dest='0,2,16,18'.
        std::wstring want = L"res\\" + Wide(image.file);
        if (image.dest)
            want = L"file='" + want + L"' dest='" + Wide(image.dest) + L"'";
        // The left side is a std::wstring, so the characters are compared. This is a non-fatal
        // check, so one wrong constant does not hide the others.
        EXPECT_EQ(want, image.value->GetData()) << image.name;
    }
}

// Repeats a few names as complete literals. They do not pass through the table or the code that
// assembles the expected strings, so a mistake made in both the assembly and the header's form
// would still be caught here.
TEST(UIResource, SpotChecks)
{
    // The std::wstring around the literal is needed: between two raw wide pointers EXPECT_EQ would
    // compare addresses, not text.
    EXPECT_EQ(std::wstring(L"res\\main_logo.png"), g_strResMainLogo.GetData());
    EXPECT_EQ(std::wstring(L"res\\no_image"), g_strResNoImage.GetData());
    EXPECT_EQ(std::wstring(L"res\\sub_screen_loading.gif"), g_strResSubScreenLoading.GetData());
    // The described form is covered with three different rectangles, one for each of these
    // constants.
    EXPECT_EQ(std::wstring(L"file='res\\back_btn_normal.png' dest='0,2,16,18'"), g_strResBackBtnNormal.GetData());
    EXPECT_EQ(std::wstring(L"file='res\\add_sub_screen_code_btn_pushed.png' dest='1,1,15,15'"),
              g_strResAddSubScreenCodeBtnPushed.GetData());
    EXPECT_EQ(std::wstring(L"file='res\\config_redirect_btn_hot.png' dest='280,10,300,30'"),
              g_strResConfigRedirectBtnHot.GetData());
    EXPECT_EQ(std::wstring(L"res\\delete_sub_screen_code_btn_normal.png"), g_strResDeleteSubScreenCodeBtnNormal.GetData());
}

// Guards the table itself. A row that is removed, repeated or moved from one form to the other
// changes a total, so adding an image means updating the numbers here along with the table.
TEST(UIResource, CountsOfEachForm)
{
    // Holds addresses, not texts. A constant listed twice is stored once, so the set ends up
    // smaller than the number of rows.
    std::set<const SkinUI::CUIString*> distinct;
    int bare = 0, described = 0, gifs = 0, withoutExtension = 0;
    for (const ImageName& image : kImageNames) {
        distinct.insert(image.value);
        (image.dest ? described : bare)++;
        // The text comes from the constant, not from the row, so the two counts below describe
        // what the program really receives.
        const std::wstring value = image.value->GetData();
        // The size test keeps size() - 4 from wrapping around on a short string. Only a bare path
        // can end in .gif: a description ends with the quote after its rectangle and would not be
        // counted.
        if (value.size() > 4 && value.compare(value.size() - 4, 4, L".gif") == 0)
            ++gifs;
        // Searching the whole value is enough, as neither the res folder nor a rectangle contains
        // a dot. The one row that matches is no_image.
        if (value.find(L'.') == std::wstring::npos)
            ++withoutExtension;
    }
    // 127 image names and 5 plain texts: 132 constants.
    EXPECT_EQ(127u, distinct.size());
    // These two count rows, and 106 + 21 = 127 equals the number of distinct addresses above,
    // which shows that no constant is listed twice.
    EXPECT_EQ(106, bare);
    // Three screen modes with four button states make 12; adding a code, the redirect button and
    // the back button add 3 each, giving 21.
    EXPECT_EQ(21, described);
    EXPECT_EQ(3, gifs);
    EXPECT_EQ(1, withoutExtension);
}

// Covers the constants that are not image names and so have no row in the table.
TEST(UIResource, PlainTexts)
{
    EXPECT_TRUE(g_strResEmpty.IsEmpty());
    EXPECT_EQ(std::wstring(L"about:blank"), g_strResAboutBlank.GetData());
    EXPECT_EQ(WideFromUtf8(u8"中文"), g_strResLanguageCn.GetData());
    EXPECT_EQ(std::wstring(L"English"), g_strResLanguageEn.GetData());
    // Only the form of the notice is fixed: some text without a line feed. Its wording can change
    // without touching this test.
    EXPECT_FALSE(g_strResLegalNotice.IsEmpty());
    EXPECT_EQ(std::wstring::npos, std::wstring(g_strResLegalNotice.GetData()).find(L'\n'));
}

// Pins the exact, case-sensitive spelling of names shared between modules. Changing one of these
// constants alone makes the test fail, so a rename has to be made deliberately in both places.
TEST(UIResource, ModuleConstants)
{
    EXPECT_EQ("Pondra", g_strModuleNameA);
    EXPECT_EQ(L"Pondra", g_strModuleName);

    EXPECT_EQ(L"main", g_strConfigSection);
    // Copied into std::wstring so that the loop below compares characters with the plain pointers
    // in the second array. The two arrays are matched by position, so their order must stay the
    // same.
    const std::wstring keys[] = {g_strConfigUserName,      g_strConfigServer,         g_strConfigAutoStart,
                                 g_strConfigLanguage,      g_strConfigCodecMethod,    g_strConfigEnterpriseCode,
                                 g_strConfigEnterpriseName, g_strConfigPrivate};
    const wchar_t* const want[] = {L"username",    L"server",         L"autostart",      L"language",
                                   L"codecMethod", L"enterpriseCode", L"enterpriseName", L"private"};
    // The bound is written as a number, so a ninth key needs an entry in both arrays and a new
    // bound; without the latter it would go unchecked.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(want[i], keys[i]);

    // The standard Windows key for programs started at sign-in, given without a root: whoever
    // opens it must supply the registry hive.
    EXPECT_EQ(L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", g_strAutoRunKey);
    // Compares the pattern's text and runs no matching. The adjacent literals are joined by the
    // compiler into one string. In the pattern, the part before the @ needs a letter or digit
    // first and may consist of that alone; after the @ comes at least one character, then a dot
    // and two to four letters or digits.
    EXPECT_EQ(std::wstring(L"^([A-Z]|[a-z]|[0-9])([A-Z]|[a-z]|[0-9]|[-_.])*@([A-Z]|[a-z]|[0-9]|[-_.])+"
                           L"\\.([A-Z]|[a-z]|[0-9]){2,4}"),
              g_strEmailPattern.GetData());

    // Only the shape is fixed: sixteen characters, each a decimal digit. The length is a fatal
    // check, so if it fails the test ends here and the network names below are not compared.
    ASSERT_EQ(16u, g_strMirrorSdkKey.size());
    for (char ch : g_strMirrorSdkKey)
        EXPECT_TRUE(ch >= '0' && ch <= '9') << g_strMirrorSdkKey;

    EXPECT_EQ(L"unknown", g_strNetStatusUnknown);
    EXPECT_EQ(L"enable", g_strNetStatusEnable);
    EXPECT_EQ(L"disable", g_strNetStatusDisable);
    // The capital N is part of the name; the other keys in this group start in lower case.
    EXPECT_EQ(L"Netcard", g_strNetKeyNetcard);
    EXPECT_EQ(L"model", g_strNetKeyModel);
    EXPECT_EQ(L"type", g_strNetKeyType);
    EXPECT_EQ(L"macAddress", g_strNetKeyMacAddress);
    EXPECT_EQ(L"status", g_strNetKeyStatus);
}

namespace {

// Width and height of a PNG or GIF file of the skin folder beside the
// program; false when the file is missing or neither.
bool ImageSize(const char* file, int& width, int& height)
{
    // A null module handle asks for the path of the running executable, so the lookup does not
    // depend on the current directory.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    name = name.substr(0, name.find_last_of(L'\\') + 1) + L"skin\\Pondra\\res\\" + Wide(file);
    // OPEN_EXISTING makes a missing file fail instead of creating an empty one.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // 24 bytes reach exactly to the end of a PNG's height: 8 of signature, 4 of chunk length, 4 of
    // chunk type, then 4 each for width and height. The elements are unsigned so that bytes of
    // 0x80 and above are not sign-extended when shifted below.
    unsigned char head[24] = {};
    DWORD got = 0;
    // The result is not tested separately: after a failed read got is 0, both signature checks are
    // skipped and the function returns false.
    ReadFile(h, head, sizeof(head), &got, nullptr);
    // Closed before the header is examined, so none of the returns below has to release the
    // handle.
    CloseHandle(h);
    // The format is decided by content, not by file name, which is what lets no_image be measured
    // although it has no extension.
    if (got == sizeof(head) && memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) {
        // PNG stores its numbers with the high byte first: 00 00 01 18 is 256 + 24 = 280.
        width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
        height = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
        return true;
    }
    // Ten bytes are enough here: 6 of signature and two 16-bit numbers. Only the 89a signature is
    // accepted; a GIF87a file counts as neither format.
    if (got >= 10 && memcmp(head, "GIF89a", 6) == 0) {
        // GIF stores the low byte first, the reverse of PNG: 2C 01 is 44 + 256 = 300. These fields
        // give the logical screen, the area shared by all frames, rather than the size of one
        // frame.
        width = head[6] | (head[7] << 8);
        height = head[8] | (head[9] << 8);
        return true;
    }
    return false;
}

} // namespace

// Ties the constants to the real files: a name can be spelled as expected and still fail here if
// the image is absent or its size differs from the rectangle.
TEST(UIResource, EveryImageIsInTheSkinBesideTheProgramAtTheSizeItIsDrawnAt)
{
    for (const ImageName& image : kImageNames) {
        int width = 0, height = 0;
        // Fatal, because the size checks below mean nothing without a header that was read. The
        // first missing or unreadable file therefore ends the test, and later rows are not
        // examined.
        ASSERT_TRUE(ImageSize(image.file, width, height)) << image.file;
        const std::string file = image.file;
        const bool gif = file.size() > 4 && file.substr(file.size() - 4) == ".gif";
        // Both sides must agree, which limits the names to .gif, .png and no_image. For a .jpg the
        // left side would be false and the right side true, so the row fails.
        EXPECT_EQ(gif, file.find(".png") == std::string::npos && file != "no_image") << file;
        // A bare path carries no rectangle to compare with, so for such a row it is enough that
        // the file exists and its header can be read.
        if (!image.dest) continue;
        // A description draws the image into its rectangle: drawn there 1:1.
        int l = 0, t = 0, r = 0, b = 0;
        // All four numbers must be parsed; otherwise the ones left at 0 would enter the
        // subtraction and give a misleading size.
        ASSERT_EQ(4, sscanf(image.dest, "%d,%d,%d,%d", &l, &t, &r, &b));
        // Right and bottom lie just outside the rectangle, so plain differences give the size:
        // 0,2,16,18 asks for a 16 by 16 image, 1,1,15,15 for 14 by 14 and 280,10,300,30 for 20 by
        // 20. Moving a rectangle is free, but resizing it requires an image of the new size.
        EXPECT_EQ(r - l, width) << file;
        EXPECT_EQ(b - t, height) << file;
    }
}
