#pragma once
// Names the tray program uses with its skin, and the constants its modules
// share. Image names are relative to the skin folder ("skin\Pondra\" beside
// the program) and come in two forms: a bare path ("res\main_logo.png"), or
// an image description that also gives the rectangle of the control the
// image is drawn into ("file='res\back_btn_normal.png' dest='0,2,16,18'").
// File names are a control stem followed by its state: _normal, _hot (mouse
// over), _pushed, _disabled, or _selected (an option that is on).
//
// Every constant is an inline variable: one copy per program, built before
// main and destroyed at exit.
#include "Utils/UIString.h"

#include "../Net/NetCardWords.h"
#include "EmailCheck.h"

#include <string>

// ---- Log module name: the wide one for wide log calls, the narrow one for
// narrow log texts.
inline const std::string g_strModuleNameA = "Pondra";
inline const std::wstring g_strModuleName = L"Pondra";

// ---- Settings file (Pondra.ini): its section and keys.
inline const std::wstring g_strConfigSection = L"main";
inline const std::wstring g_strConfigUserName = L"username";
inline const std::wstring g_strConfigServer = L"server";
inline const std::wstring g_strConfigAutoStart = L"autostart";
inline const std::wstring g_strConfigLanguage = L"language";
inline const std::wstring g_strConfigCodecMethod = L"codecMethod";
inline const std::wstring g_strConfigEnterpriseCode = L"enterpriseCode";
inline const std::wstring g_strConfigEnterpriseName = L"enterpriseName";
inline const std::wstring g_strConfigPrivate = L"private";

// ---- Auto start: the key under HKEY_CURRENT_USER that holds the program's
// auto-run value.
inline const std::wstring g_strAutoRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// ---- The account check of the registration page: the e-mail pattern that
// IsValidEmail matches against the whole entered text.
inline const SkinUI::CUIString g_strEmailPattern(kEmailPattern);

// ---- The application key of the mirroring SDK (16 decimal digits), passed
// to its start call. Configuration supplied with the SDK: replace it with
// the key that comes with the SDK build being shipped.
inline const std::string g_strMirrorSdkKey = "5120473869014725";

// ---- The network-adapter words live with the adapter code
// (Net/NetCardWords.h, included above).

// ---- Skin image names.

// Generic images
inline const SkinUI::CUIString g_strResNoImage(L"res\\no_image");
inline const SkinUI::CUIString g_strResPureWhite(L"res\\pure_white.png");
inline const SkinUI::CUIString g_strResPureTransparent(L"res\\pure_transparent.png");

// Title bar
inline const SkinUI::CUIString g_strResTopBkimage(L"res\\top_bkimage.png");
inline const SkinUI::CUIString g_strResTitleImage(L"res\\title_image.png");
inline const SkinUI::CUIString g_strResHelpBtnNormal(L"res\\help_btn_normal.png");
inline const SkinUI::CUIString g_strResHelpBtnHot(L"res\\help_btn_hot.png");
inline const SkinUI::CUIString g_strResHelpBtnPushed(L"res\\help_btn_pushed.png");
inline const SkinUI::CUIString g_strResConfigBtnNormal(L"res\\config_btn_normal.png");
inline const SkinUI::CUIString g_strResConfigBtnHot(L"res\\config_btn_hot.png");
inline const SkinUI::CUIString g_strResConfigBtnPushed(L"res\\config_btn_pushed.png");
inline const SkinUI::CUIString g_strResMinBtnNormal(L"res\\min_btn_normal.png");
inline const SkinUI::CUIString g_strResMinBtnHot(L"res\\min_btn_hot.png");
inline const SkinUI::CUIString g_strResMinBtnPushed(L"res\\min_btn_pushed.png");
inline const SkinUI::CUIString g_strResCloseBtnNormal(L"res\\close_btn_normal.png");
inline const SkinUI::CUIString g_strResCloseBtnHot(L"res\\close_btn_hot.png");
inline const SkinUI::CUIString g_strResCloseBtnPushed(L"res\\close_btn_pushed.png");
inline const SkinUI::CUIString g_strResConfigBtnNewDot(L"res\\config_btn_new_dot.png");

// Main background and logo
inline const SkinUI::CUIString g_strResMainBkimage(L"res\\main_bkimage.png");
inline const SkinUI::CUIString g_strResMainLogo(L"res\\main_logo.png");

// Registration page
inline const SkinUI::CUIString g_strResRegisterEditBkimage(L"res\\register_edit_bkimage.png");
inline const SkinUI::CUIString g_strResBtnLoadingLabel(L"res\\btn_loading_label.gif");
inline const SkinUI::CUIString g_strResRegisterBtnNormal(L"res\\register_btn_normal.png");
inline const SkinUI::CUIString g_strResRegisterBtnHot(L"res\\register_btn_hot.png");
inline const SkinUI::CUIString g_strResRegisterBtnPushed(L"res\\register_btn_pushed.png");
inline const SkinUI::CUIString g_strResRegisterBtnDisabled(L"res\\register_btn_disabled.png");

// Remote-control QR code page
inline const SkinUI::CUIString g_strResQrcodeAreaBkimage(L"res\\qrcode_area_bkimage.png");
inline const SkinUI::CUIString g_strResQrcodeLoading(L"res\\qrcode_loading.gif");
inline const SkinUI::CUIString g_strResQrcodeFailed(L"res\\qrcode_failed.png");
inline const SkinUI::CUIString g_strResQrcodeExpire(L"res\\qrcode_expire.png");

// Screen-mode options (whole screen, extended screen, application window), each drawn into 0,0,16,16
inline const SkinUI::CUIString g_strResFullScreenBtnNormal(L"file='res\\full_screen_btn_normal.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResFullScreenBtnHot(L"file='res\\full_screen_btn_hot.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResFullScreenBtnPushed(L"file='res\\full_screen_btn_pushed.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResFullScreenBtnSelected(L"file='res\\full_screen_btn_selected.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResExtendScreenBtnNormal(L"file='res\\extend_screen_btn_normal.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResExtendScreenBtnHot(L"file='res\\extend_screen_btn_hot.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResExtendScreenBtnPushed(L"file='res\\extend_screen_btn_pushed.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResExtendScreenBtnSelected(L"file='res\\extend_screen_btn_selected.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResAppScreenBtnNormal(L"file='res\\app_screen_btn_normal.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResAppScreenBtnHot(L"file='res\\app_screen_btn_hot.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResAppScreenBtnPushed(L"file='res\\app_screen_btn_pushed.png' dest='0,0,16,16'");
inline const SkinUI::CUIString g_strResAppScreenBtnSelected(L"file='res\\app_screen_btn_selected.png' dest='0,0,16,16'");

// Sub-screen code rows (delete button bare, add button drawn into 1,1,15,15)
inline const SkinUI::CUIString g_strResDeleteSubScreenCodeBtnNormal(L"res\\delete_sub_screen_code_btn_normal.png");
inline const SkinUI::CUIString g_strResDeleteSubScreenCodeBtnHot(L"res\\delete_sub_screen_code_btn_hot.png");
inline const SkinUI::CUIString g_strResDeleteSubScreenCodeBtnPushed(L"res\\delete_sub_screen_code_btn_pushed.png");
inline const SkinUI::CUIString g_strResAddSubScreenCodeBtnNormal(L"file='res\\add_sub_screen_code_btn_normal.png' dest='1,1,15,15'");
inline const SkinUI::CUIString g_strResAddSubScreenCodeBtnHot(L"file='res\\add_sub_screen_code_btn_hot.png' dest='1,1,15,15'");
inline const SkinUI::CUIString g_strResAddSubScreenCodeBtnPushed(L"file='res\\add_sub_screen_code_btn_pushed.png' dest='1,1,15,15'");

// Start button in screen mode and in application mode
inline const SkinUI::CUIString g_strResStartScreenBtnNormal(L"res\\start_screen_btn_normal.png");
inline const SkinUI::CUIString g_strResStartScreenBtnHot(L"res\\start_screen_btn_hot.png");
inline const SkinUI::CUIString g_strResStartScreenBtnPushed(L"res\\start_screen_btn_pushed.png");
inline const SkinUI::CUIString g_strResStartScreenBtnDisabled(L"res\\start_screen_btn_disabled.png");
inline const SkinUI::CUIString g_strResStartAppBtnNormal(L"res\\start_app_btn_normal.png");
inline const SkinUI::CUIString g_strResStartAppBtnHot(L"res\\start_app_btn_hot.png");
inline const SkinUI::CUIString g_strResStartAppBtnPushed(L"res\\start_app_btn_pushed.png");
inline const SkinUI::CUIString g_strResStartAppBtnDisabled(L"res\\start_app_btn_disabled.png");

// Volume button and slider
inline const SkinUI::CUIString g_strResScreenVolumeBtnNormal(L"res\\screen_volume_btn_normal.png");
inline const SkinUI::CUIString g_strResScreenVolumeBtnHot(L"res\\screen_volume_btn_hot.png");
inline const SkinUI::CUIString g_strResScreenVolumeMuteBtnNormal(L"res\\screen_volume_mute_btn_normal.png");
inline const SkinUI::CUIString g_strResScreenVolumeMuteBtnHot(L"res\\screen_volume_mute_btn_hot.png");
inline const SkinUI::CUIString g_strResScreenVolumeSliderNormal(L"res\\screen_volume_slider_normal.png");
inline const SkinUI::CUIString g_strResScreenVolumeSliderBkimage(L"res\\screen_volume_slider_bkimage.png");
inline const SkinUI::CUIString g_strResScreenVolumeSliderForeimage(L"res\\screen_volume_slider_foreimage.png");

// Screen list of a running cast
inline const SkinUI::CUIString g_strResMultiScreenDotGreen(L"res\\multi_screen_dot_green.png");
inline const SkinUI::CUIString g_strResMultiScreenDotRed(L"res\\multi_screen_dot_red.png");
inline const SkinUI::CUIString g_strResMainScreenSign(L"res\\main_screen_sign.png");
inline const SkinUI::CUIString g_strResSubScreenStartBtnNormal(L"res\\sub_screen_start_btn_normal.png");
inline const SkinUI::CUIString g_strResSubScreenStartBtnHot(L"res\\sub_screen_start_btn_hot.png");
inline const SkinUI::CUIString g_strResSubScreenStartBtnPushed(L"res\\sub_screen_start_btn_pushed.png");
inline const SkinUI::CUIString g_strResSubScreenRetryBtnNormal(L"res\\sub_screen_retry_btn_normal.png");
inline const SkinUI::CUIString g_strResSubScreenRetryBtnHot(L"res\\sub_screen_retry_btn_hot.png");
inline const SkinUI::CUIString g_strResSubScreenRetryBtnPushed(L"res\\sub_screen_retry_btn_pushed.png");
inline const SkinUI::CUIString g_strResSubScreenStopBtnNormal(L"res\\sub_screen_stop_btn_normal.png");
inline const SkinUI::CUIString g_strResSubScreenStopBtnHot(L"res\\sub_screen_stop_btn_hot.png");
inline const SkinUI::CUIString g_strResSubScreenStopBtnPushed(L"res\\sub_screen_stop_btn_pushed.png");
inline const SkinUI::CUIString g_strResSubScreenLoading(L"res\\sub_screen_loading.gif");

// Cast controls
inline const SkinUI::CUIString g_strResScreenPauseBtnNormal(L"res\\screen_pause_btn_normal.png");
inline const SkinUI::CUIString g_strResScreenPauseBtnHot(L"res\\screen_pause_btn_hot.png");
inline const SkinUI::CUIString g_strResScreenPauseBtnPushed(L"res\\screen_pause_btn_pushed.png");
inline const SkinUI::CUIString g_strResScreenContinueBtnNormal(L"res\\screen_continue_btn_normal.png");
inline const SkinUI::CUIString g_strResScreenContinueBtnHot(L"res\\screen_continue_btn_hot.png");
inline const SkinUI::CUIString g_strResScreenContinueBtnPushed(L"res\\screen_continue_btn_pushed.png");
inline const SkinUI::CUIString g_strResScreenAddRoomBtnNormal(L"res\\screen_add_room_btn_normal.png");
inline const SkinUI::CUIString g_strResScreenAddRoomBtnHot(L"res\\screen_add_room_btn_hot.png");
inline const SkinUI::CUIString g_strResScreenAddRoomBtnPushed(L"res\\screen_add_room_btn_pushed.png");
inline const SkinUI::CUIString g_strResScreenAddRoomBtnDisabled(L"res\\screen_add_room_btn_disabled.png");
inline const SkinUI::CUIString g_strResScreenAddRcBtnNormal(L"res\\screen_add_rc_btn_normal.png");
inline const SkinUI::CUIString g_strResScreenAddRcBtnHot(L"res\\screen_add_rc_btn_hot.png");
inline const SkinUI::CUIString g_strResScreenAddRcBtnPushed(L"res\\screen_add_rc_btn_pushed.png");
inline const SkinUI::CUIString g_strResScreenStopRcBtnNormal(L"res\\screen_stop_rc_btn_normal.png");
inline const SkinUI::CUIString g_strResScreenStopRcBtnHot(L"res\\screen_stop_rc_btn_hot.png");
inline const SkinUI::CUIString g_strResScreenStopRcBtnPushed(L"res\\screen_stop_rc_btn_pushed.png");
inline const SkinUI::CUIString g_strResScreenChangeAppBtnNormal(L"res\\screen_change_app_btn_normal.png");
inline const SkinUI::CUIString g_strResScreenChangeAppBtnHot(L"res\\screen_change_app_btn_hot.png");
inline const SkinUI::CUIString g_strResScreenChangeAppBtnPushed(L"res\\screen_change_app_btn_pushed.png");
inline const SkinUI::CUIString g_strResStopScreenBtnNormal(L"res\\stop_screen_btn_normal.png");
inline const SkinUI::CUIString g_strResStopScreenBtnHot(L"res\\stop_screen_btn_hot.png");
inline const SkinUI::CUIString g_strResStopScreenBtnPushed(L"res\\stop_screen_btn_pushed.png");

// Settings page (the redirect arrow drawn into 280,10,300,30 of its row)
inline const SkinUI::CUIString g_strResConfigModifyBtnNormal(L"res\\config_modify_btn_normal.png");
inline const SkinUI::CUIString g_strResConfigModifyBtnHot(L"res\\config_modify_btn_hot.png");
inline const SkinUI::CUIString g_strResConfigModifyBtnPushed(L"res\\config_modify_btn_pushed.png");
inline const SkinUI::CUIString g_strResConfigAutoStartOpenBtn(L"res\\config_auto_start_open_btn.png");
inline const SkinUI::CUIString g_strResConfigAutoStartCloseBtn(L"res\\config_auto_start_close_btn.png");
inline const SkinUI::CUIString g_strResConfigLanguageCnBtn(L"res\\config_language_cn_btn.png");
inline const SkinUI::CUIString g_strResConfigLanguageEnBtn(L"res\\config_language_en_btn.png");
inline const SkinUI::CUIString g_strResConfigRedirectBtnNormal(L"file='res\\config_redirect_btn_normal.png' dest='280,10,300,30'");
inline const SkinUI::CUIString g_strResConfigRedirectBtnHot(L"file='res\\config_redirect_btn_hot.png' dest='280,10,300,30'");
inline const SkinUI::CUIString g_strResConfigRedirectBtnPushed(L"file='res\\config_redirect_btn_pushed.png' dest='280,10,300,30'");
inline const SkinUI::CUIString g_strResConfigUpdateNewImage(L"res\\config_update_new_image.png");

// Back button (drawn into 0,2,16,18)
inline const SkinUI::CUIString g_strResBackBtnNormal(L"file='res\\back_btn_normal.png' dest='0,2,16,18'");
inline const SkinUI::CUIString g_strResBackBtnHot(L"file='res\\back_btn_hot.png' dest='0,2,16,18'");
inline const SkinUI::CUIString g_strResBackBtnPushed(L"file='res\\back_btn_pushed.png' dest='0,2,16,18'");

// Error tip and warning page
inline const SkinUI::CUIString g_strResErrorSign(L"res\\error_sign.png");
inline const SkinUI::CUIString g_strResWarningSign(L"res\\warning_sign.png");
inline const SkinUI::CUIString g_strResWarningCancelBtnNormal(L"res\\warning_cancel_btn_normal.png");
inline const SkinUI::CUIString g_strResWarningCancelBtnHot(L"res\\warning_cancel_btn_hot.png");
inline const SkinUI::CUIString g_strResWarningCancelBtnPushed(L"res\\warning_cancel_btn_pushed.png");
inline const SkinUI::CUIString g_strResWarningConfirmBtnNormal(L"res\\warning_confirm_btn_normal.png");
inline const SkinUI::CUIString g_strResWarningConfirmBtnHot(L"res\\warning_confirm_btn_hot.png");
inline const SkinUI::CUIString g_strResWarningConfirmBtnPushed(L"res\\warning_confirm_btn_pushed.png");

// Tray menu
inline const SkinUI::CUIString g_strResTrayMenuPauseImage(L"res\\tray_menu_pause_image.png");
inline const SkinUI::CUIString g_strResTrayMenuStartImage(L"res\\tray_menu_start_image.png");
inline const SkinUI::CUIString g_strResTrayMenuStopImage(L"res\\tray_menu_stop_image.png");
inline const SkinUI::CUIString g_strResTrayMenuUpdateImage(L"res\\tray_menu_update_image.png");
inline const SkinUI::CUIString g_strResTrayMenuAboutImage(L"res\\tray_menu_about_image.png");
inline const SkinUI::CUIString g_strResTrayMenuQuitImage(L"res\\tray_menu_quit_image.png");

// Notification window
inline const SkinUI::CUIString g_strResNotifyLogo(L"res\\notify_logo.png");

// ---- Plain texts.
inline const SkinUI::CUIString g_strResEmpty(L"");
inline const SkinUI::CUIString g_strResAboutBlank(L"about:blank");
inline const SkinUI::CUIString g_strResLanguageCn(L"中文");
inline const SkinUI::CUIString g_strResLanguageEn(L"English");
// The legal notice of the about box.
inline const SkinUI::CUIString g_strResLegalNotice(L"Copyright (C) Pondra. All rights reserved.");
