// CMainWnd: creation. The skin is built into the window's own paint
// manager and checked against the controls the program uses before anything
// else starts; then the settings, the tasks that run for the whole life of
// the program, the tray icon, the mirroring SDK's initialisation (on its
// task) and the controls' look. A quit that begins meanwhile ends the start.
// Winsock (the probe's) before <windows.h>.
#include <winsock2.h>

#include "MainWnd.h"

#include "Controls/ButtonUI.h"
#include "Controls/EditUI.h"
#include "Controls/GifLabelUI.h"
#include "Controls/LabelUI.h"
#include "Controls/OptionUI.h"
#include "Controls/SliderUI.h"
#include "Core/ControlUI.h"
#include "Core/DialogBuilder.h"
#include "Engine/EngineLog.h"
#include "Probe/TestProbe.h"
#include "QRCode/QRGenerator.h"
#include "Render/GifHandler.h"
#include "StringConvert.h"
#include "UI/SkinContract.h"
#include "UI/SkinControlCheck.h"
#include "UI/UIResource.h"

using SkinUI::CUIString;

// Handles the window's creation in two stages: first the skin is built and its controls are looked
// up, then the start steps run in order. Returning -1 from here makes Windows destroy the window.
// The two causes are told apart by members: m_startupProblem holds a text after a skin failure,
// m_bStartEndedByQuit is set after a quit.
LRESULT CMainWnd::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
    // The paint manager must know its window before the builder receives it for the controls it
    // creates.
    m_PaintManager.Init(m_hWnd);

    SkinUI::CControlUI* root = nullptr;
    {
        SkinUI::CDialogBuilder builder;
        root = builder.Create(GetSkinFile(), nullptr, this, &m_PaintManager);
    }
    if (!root) {
        // The text is only kept here. It names both the file and the folder searched, since either
        // may be the one that is wrong, and it is logged below together with the result of the
        // control check.
        m_startupProblem = std::wstring(L"\"") + kSkinFile + L"\" could not be read from the skin folder \"" +
                           SkinUI::CPaintManagerUI::GetResourcePath().GetData() + L"\"";
    } else {
        // The tree is attached before the check because CheckSkinControls gets the paint manager
        // and not the root, so it has to find the controls through it.
        m_PaintManager.AttachDialog(root);
        m_PaintManager.AddNotifier(this);
        // Every control the handlers use must be there, of its kind, before
        // any of them runs.
        std::vector<SkinUI::CControlUI*> found;
        const std::vector<SkinControlRule>& rules = MainWndSkinRules();
        if (CheckSkinControls(m_PaintManager, kSkinFile, rules, found, m_startupProblem)) {
            // The check returns the controls in the order of the rules, so place i in both lists
            // belongs together. The map is filled only after the whole check passed, so a skin
            // that fails it leaves no half-filled map behind.
            for (size_t i = 0; i < rules.size(); ++i) m_controls[rules[i].name] = found[i];
        }
    }
    // One exit for both failures: the skin that could not be read and the control that did not
    // pass the check. No start step has run yet, so there is no task or tray icon to take down.
    if (!m_startupProblem.empty()) {
        ENGINE_LOG(LOG_FATAL, 0, L"Main window not started: %s.", m_startupProblem.c_str());
        return -1; // CreateWindowExW fails; the entry point tells the user
    }

    // The start-up is a state of the quit like any other. Nothing here
    // waits, but the shell may hand this thread a message sent to it while
    // it is asked for something (the driver's script): the end of the
    // session then runs the whole quit in there. Once the quit began,
    // nothing of the start goes on: the next step does not run, no task
    // starts (StartTask refuses them), and the window is not created.
    using StartStep = void (CMainWnd::*)();
    // The order counts. The default configuration is in place before LoadConfig reads, and the
    // settings are loaded before InitMainWindow sets a look that depends on them. A new step
    // belongs after those whose results it uses, and the quit is tested before it like before the
    // others.
    static const StartStep kSteps[] = {
        &CMainWnd::CopyDefaultConfig, &CMainWnd::LoadConfig,     &CMainWnd::InitMainWindow,
        &CMainWnd::CenterInWorkArea,  &CMainWnd::ApplyStartSettings, &CMainWnd::StartProbe,
    };
    // The flag is up just while the steps run, so code reached through a message during a step can
    // tell that creation is not finished.
    m_bCreating = true;
    for (StartStep step : kSteps) {
        // The test stands before each step, so a step already running is completed. If the quit
        // begins within the third step, that one ends and the fourth, fifth and sixth do not run.
        if (QuitBegun()) break;
        (this->*step)();
    }
    m_bCreating = false;
    // Asked again after the loop, because a quit that begins during the last step is not seen by
    // the test inside it.
    if (QuitBegun()) {
        ENGINE_LOG(LOG_INFO, 0, L"The quit began during the start: the start ends, the window is not created.");
        // A close that came in here began the quit and posted its steps to a
        // window that is not going to be: they run now (a session's end ran
        // them already).
        if (!m_bQuitting) QuitTray();
        // The skin failure returns -1 as well. This flag lets the code that created the window see
        // that the start was ended on purpose and that there is no problem to report.
        m_bStartEndedByQuit = true;
        return -1;
    }
    return 0;
}

void CMainWnd::ApplyStartSettings()
{
    // Under test the update check at start already goes to the test's own
    // stand-in.
    std::wstring versionService;
    // The address is replaced only when the environment provides one, and before ApplySettings so
    // that the settings are applied with it in place.
    if (CTestProbe::VersionServiceFromEnvironment(versionService)) m_strVersionServiceUrl = versionService;
    ApplySettings();
}

// Sets up what the window needs besides its settings. A task, icon or version lookup that fails is
// logged and the next part goes on, so none of them stops the start. The controls get their images
// before m_bInitDone is set at the end.
void CMainWnd::InitMainWindow()
{
    if (!StartCheckSingletonTask()) ENGINE_LOG(LOG_ERROR, 0, L"Create check singleton thread failed!");
    // This thread makes the icon's window only; the shell, which may not
    // answer, hears of the icon from the icon's task.
    if (m_TrayIcon.CreateHiddenWindow()) m_TrayIcon.Show(m_hWnd, 0, kAppIconId);
    else ENGINE_LOG(LOG_ERROR, 1, L"Create tray icon failed.");
    // This task is started whether or not the hidden window could be made, and its failure does
    // not stop the start either.
    if (!StartRetrySetIconTask()) ENGINE_LOG(LOG_ERROR, 0, L"Create retry set icon thread failed!");

    // LoadIconW gives a shared icon that the system keeps, so the one handle serves all three
    // messages and is not destroyed here. If the resource cannot be loaded, the window keeps the
    // icon it has.
    if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconId))) {
        SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL2, reinterpret_cast<LPARAM>(icon));
    }

    if (!GetFileVersion()) LogA(LOG_ERROR, g_strModuleNameA, __FILE__, __LINE__, 0, "Get Version information failed.");
    // On a cast task, the first of them: the start does not wait for it, the
    // SDK's other calls do, each in its turn.
    if (!StartInitMirror()) ENGINE_LOG(LOG_ERROR, 0, L"Init mirrorsdk SDK failed!");

    // The generator takes its folder as a narrow string, so the wide path is converted first. The
    // folder has to be known by now, because the generator gets it at this point and not when a
    // code is requested.
    std::string tempDir;
    Unicode2AnsiS(m_strTempDir, tempDir);
    m_QRGenerator.SetPath(tempDir);

    // The controls were found and checked when the skin was built.
    InitControlLook();
    // The language buttons use the same call after loading new texts, so the first filling and a
    // later change of language go the same way.
    SetLanguageTexts();

    // This timer belongs to the window and not to one click. It has the same short interval as the
    // timers that wait for a task, and the register page merely carries it, as each timer needs a
    // control to hang on.
    SetControlTimer(L"registerpagelayout", kTimerMqttCommand, kTimerElapseMs);
    // Set last, so code that tests it finds the images and texts in place and the start of each
    // task already tried.
    m_bInitDone = 1;
}

namespace {
// Pairs a control name with an image. The image is a reference to the global string and not a
// copy, so the string must be loaded before the table is applied, and the table must not outlive
// it.
struct BkImage {
    const wchar_t* name;
    const CUIString& image;
};
// The normal and hot images are references because each button has them. The pushed and disabled
// ones are pointers so that a row can leave them out with null; the volume button leaves out both.
struct ButtonLook {
    const wchar_t* name;
    const CUIString& normal;
    const CUIString& hot;
    const CUIString* pushed;
    const CUIString* disabled;
};
// An option needs all four images, so all are references and no row can leave one out. The
// selected image is what shows the chosen mode.
struct OptionLook {
    const wchar_t* name;
    const CUIString& normal;
    const CUIString& hot;
    const CUIString& pushed;
    const CUIString& selected;
};
} // namespace

// Applies the fixed look from tables keyed by control name. Where a lookup gives null, that entry
// is skipped and the rest goes on. To restyle a control, change its row; to add one, its name must
// exist in the skin. States that change later, such as the dots and the start button, are set by
// the click handler.
void CMainWnd::InitControlLook()
{
    // This has to agree with the register click, which leaves the server field unread when
    // m_nPrivate is set. Showing the field here without changing that would let the user type a
    // server that is ignored.
    if (m_nPrivate) {
        // Private deployments come with their server: nobody types one.
        ShowControl(L"registerservertextedit", false);
        ShowControl(L"configserverlayout", false);
    }

    // The layouts around the register and start buttons carry a button image themselves. The click
    // handler hides the button while it waits and shows a loading label, and this background keeps
    // the shape of a button behind it. The main screen's dot is green from the start, while those
    // of the rows begin red.
    const BkImage backgrounds[] = {
        {L"toplayout", g_strResTopBkimage},
        {L"mainlayout", g_strResMainBkimage},
        {L"registerbtnlayout", g_strResRegisterBtnNormal},
        {L"titlelabel", g_strResTitleImage},
        {L"mainlogolabel", g_strResMainLogo},
        {L"qrcodeearelayout", g_strResQrcodeAreaBkimage},
        {L"startscreenbtnlayout", g_strResRegisterBtnNormal},
        {L"mainscreendotlabel", g_strResMultiScreenDotGreen},
        {L"mainscreensignlabel", g_strResMainScreenSign},
        {L"configusernameerrorsignlabel", g_strResErrorSign},
        {L"configservererrorsignlabel", g_strResErrorSign},
        {L"aboutlogolabel", g_strResMainLogo},
        {L"errorsignlabel", g_strResErrorSign},
        {L"warningsignlabel", g_strResWarningSign},
    };
    for (const BkImage& b : backgrounds)
        if (SkinUI::CControlUI* control = Control(b.name)) control->SetBkImage(b.image);

    // The two waiting buttons share one animation, and the four rows and the room being added
    // share another. A fifth row would need its own entry here as well as in the tables below.
    const struct {
        const wchar_t* name;
        const CUIString& gif;
    } gifs[] = {
        {L"registerloadinglabel", g_strResBtnLoadingLabel},
        {L"startscreenloadinglabel", g_strResBtnLoadingLabel},
        {L"qrcodeloadinglabel", g_strResQrcodeLoading},
        {L"subscreenloading1label", g_strResSubScreenLoading},
        {L"subscreenloading2label", g_strResSubScreenLoading},
        {L"subscreenloading3label", g_strResSubScreenLoading},
        {L"subscreenloading4label", g_strResSubScreenLoading},
        {L"addsubscreenloadinglabel", g_strResSubScreenLoading},
    };
    // The file is set before the handler is asked for, as the handler belongs to the loaded
    // animation. It is tested because it can be null. Looping is needed since the label stays up
    // for as long as the task takes, which may be longer than one pass of the frames.
    for (const auto& g : gifs) {
        SkinUI::CGifLabelUI* label = GifLabel(g.name);
        if (!label) continue;
        label->SetNormalGifFile(g.gif);
        if (SkinUI::CGifHandler* frames = label->GetGif()) frames->SetLoop(true);
    }

    // Each row gives the name and then the normal, hot, pushed and disabled images. Four buttons
    // have an image for the disabled state: register, start and the two for adding a room. Buttons
    // that do the same job in the screen layout and the application layout use the same images, so
    // a changed image shows in both. The modify and confirm buttons of a setting look alike too,
    // as one takes the other's place.
    const ButtonLook buttons[] = {
        {L"helpbtn", g_strResHelpBtnNormal, g_strResHelpBtnHot, &g_strResHelpBtnPushed, nullptr},
        {L"configbtn", g_strResConfigBtnNormal, g_strResConfigBtnHot, &g_strResConfigBtnPushed, nullptr},
        {L"minbtn", g_strResMinBtnNormal, g_strResMinBtnHot, &g_strResMinBtnPushed, nullptr},
        {L"closebtn", g_strResCloseBtnNormal, g_strResCloseBtnHot, &g_strResCloseBtnPushed, nullptr},
        {L"registerbtn", g_strResRegisterBtnNormal, g_strResRegisterBtnHot, &g_strResRegisterBtnPushed,
         &g_strResRegisterBtnDisabled},
        {L"qrcodeclosebtn", g_strResCloseBtnNormal, g_strResCloseBtnHot, &g_strResCloseBtnPushed, nullptr},
        {L"deletesubscreencode1btn", g_strResDeleteSubScreenCodeBtnNormal, g_strResDeleteSubScreenCodeBtnHot,
         &g_strResDeleteSubScreenCodeBtnPushed, nullptr},
        {L"deletesubscreencode2btn", g_strResDeleteSubScreenCodeBtnNormal, g_strResDeleteSubScreenCodeBtnHot,
         &g_strResDeleteSubScreenCodeBtnPushed, nullptr},
        {L"deletesubscreencode3btn", g_strResDeleteSubScreenCodeBtnNormal, g_strResDeleteSubScreenCodeBtnHot,
         &g_strResDeleteSubScreenCodeBtnPushed, nullptr},
        {L"deletesubscreencode4btn", g_strResDeleteSubScreenCodeBtnNormal, g_strResDeleteSubScreenCodeBtnHot,
         &g_strResDeleteSubScreenCodeBtnPushed, nullptr},
        {L"addsubscreencodebtn", g_strResAddSubScreenCodeBtnNormal, g_strResAddSubScreenCodeBtnHot,
         &g_strResAddSubScreenCodeBtnPushed, nullptr},
        {L"startscreenbtn", g_strResStartScreenBtnNormal, g_strResStartScreenBtnHot, &g_strResStartScreenBtnPushed,
         &g_strResStartScreenBtnDisabled},
        {L"screenvolumebtn", g_strResScreenVolumeMuteBtnNormal, g_strResScreenVolumeMuteBtnHot, nullptr, nullptr},
        {L"subscreenretry1btn", g_strResSubScreenRetryBtnNormal, g_strResSubScreenRetryBtnHot,
         &g_strResSubScreenRetryBtnPushed, nullptr},
        {L"subscreenretry2btn", g_strResSubScreenRetryBtnNormal, g_strResSubScreenRetryBtnHot,
         &g_strResSubScreenRetryBtnPushed, nullptr},
        {L"subscreenretry3btn", g_strResSubScreenRetryBtnNormal, g_strResSubScreenRetryBtnHot,
         &g_strResSubScreenRetryBtnPushed, nullptr},
        {L"subscreenretry4btn", g_strResSubScreenRetryBtnNormal, g_strResSubScreenRetryBtnHot,
         &g_strResSubScreenRetryBtnPushed, nullptr},
        {L"subscreenstop1btn", g_strResSubScreenStopBtnNormal, g_strResSubScreenStopBtnHot,
         &g_strResSubScreenStopBtnPushed, nullptr},
        {L"subscreenstop2btn", g_strResSubScreenStopBtnNormal, g_strResSubScreenStopBtnHot,
         &g_strResSubScreenStopBtnPushed, nullptr},
        {L"subscreenstop3btn", g_strResSubScreenStopBtnNormal, g_strResSubScreenStopBtnHot,
         &g_strResSubScreenStopBtnPushed, nullptr},
        {L"subscreenstop4btn", g_strResSubScreenStopBtnNormal, g_strResSubScreenStopBtnHot,
         &g_strResSubScreenStopBtnPushed, nullptr},
        {L"addsubscreenstartbtn", g_strResSubScreenStartBtnNormal, g_strResSubScreenStartBtnHot,
         &g_strResSubScreenStartBtnPushed, nullptr},
        {L"canceladdsubscreenbtn", g_strResSubScreenStopBtnNormal, g_strResSubScreenStopBtnHot,
         &g_strResSubScreenStopBtnPushed, nullptr},
        {L"screeningpausebtn", g_strResScreenPauseBtnNormal, g_strResScreenPauseBtnHot, &g_strResScreenPauseBtnPushed,
         nullptr},
        {L"screeningcontinuebtn", g_strResScreenContinueBtnNormal, g_strResScreenContinueBtnHot,
         &g_strResScreenContinueBtnPushed, nullptr},
        {L"screeningaddroombtn", g_strResScreenAddRoomBtnNormal, g_strResScreenAddRoomBtnHot,
         &g_strResScreenAddRoomBtnPushed, &g_strResScreenAddRoomBtnDisabled},
        {L"screeningaddrcbtn", g_strResScreenAddRcBtnNormal, g_strResScreenAddRcBtnHot, &g_strResScreenAddRcBtnPushed,
         nullptr},
        {L"screeningstoprcbtn", g_strResScreenStopRcBtnNormal, g_strResScreenStopRcBtnHot,
         &g_strResScreenStopRcBtnPushed, nullptr},
        {L"appingpausebtn", g_strResScreenPauseBtnNormal, g_strResScreenPauseBtnHot, &g_strResScreenPauseBtnPushed,
         nullptr},
        {L"appingcontinuebtn", g_strResScreenContinueBtnNormal, g_strResScreenContinueBtnHot,
         &g_strResScreenContinueBtnPushed, nullptr},
        {L"appingchangeappbtn", g_strResScreenChangeAppBtnNormal, g_strResScreenChangeAppBtnHot,
         &g_strResScreenChangeAppBtnPushed, nullptr},
        {L"appingaddroombtn", g_strResScreenAddRoomBtnNormal, g_strResScreenAddRoomBtnHot,
         &g_strResScreenAddRoomBtnPushed, &g_strResScreenAddRoomBtnDisabled},
        {L"appingaddrcbtn", g_strResScreenAddRcBtnNormal, g_strResScreenAddRcBtnHot, &g_strResScreenAddRcBtnPushed,
         nullptr},
        {L"appingstoprcbtn", g_strResScreenStopRcBtnNormal, g_strResScreenStopRcBtnHot,
         &g_strResScreenStopRcBtnPushed, nullptr},
        {L"stopscreenbtn", g_strResStopScreenBtnNormal, g_strResStopScreenBtnHot, &g_strResStopScreenBtnPushed,
         nullptr},
        {L"helpbackbtn", g_strResBackBtnNormal, g_strResBackBtnHot, &g_strResBackBtnPushed, nullptr},
        {L"aboutbackbtn", g_strResBackBtnNormal, g_strResBackBtnHot, &g_strResBackBtnPushed, nullptr},
        {L"configbackbtn", g_strResBackBtnNormal, g_strResBackBtnHot, &g_strResBackBtnPushed, nullptr},
        {L"configusernamemodifybtn", g_strResConfigModifyBtnNormal, g_strResConfigModifyBtnHot,
         &g_strResConfigModifyBtnPushed, nullptr},
        {L"configusernameconfirmbtn", g_strResConfigModifyBtnNormal, g_strResConfigModifyBtnHot,
         &g_strResConfigModifyBtnPushed, nullptr},
        {L"configservermodifybtn", g_strResConfigModifyBtnNormal, g_strResConfigModifyBtnHot,
         &g_strResConfigModifyBtnPushed, nullptr},
        {L"configserverconfirmbtn", g_strResConfigModifyBtnNormal, g_strResConfigModifyBtnHot,
         &g_strResConfigModifyBtnPushed, nullptr},
        {L"configaboutbtn", g_strResConfigRedirectBtnNormal, g_strResConfigRedirectBtnHot,
         &g_strResConfigRedirectBtnPushed, nullptr},
        {L"configupdatebtn", g_strResConfigRedirectBtnNormal, g_strResConfigRedirectBtnHot,
         &g_strResConfigRedirectBtnPushed, nullptr},
        {L"warningcancelbtn", g_strResWarningCancelBtnNormal, g_strResWarningCancelBtnHot,
         &g_strResWarningCancelBtnPushed, nullptr},
        {L"warningconfirmbtn", g_strResWarningConfirmBtnNormal, g_strResWarningConfirmBtnHot,
         &g_strResWarningConfirmBtnPushed, nullptr},
    };
    // A null pushed or disabled image is passed on as it is, so SetButtonImages has to accept null
    // for the last two arguments.
    for (const ButtonLook& b : buttons) SetButtonImages(b.name, b.normal, b.hot, b.pushed, b.disabled);
    // Buttons drawn by a single image whatever their state.
    const BkImage plainButtons[] = {
        {L"configautostartopenbtn", g_strResConfigAutoStartOpenBtn},
        {L"configautostartclosebtn", g_strResConfigAutoStartCloseBtn},
        {L"configlanguagecnbtn", g_strResConfigLanguageCnBtn},
        {L"configlanguageenbtn", g_strResConfigLanguageEnBtn},
    };
    // These come in pairs of which the click handler shows one at a time. The state is told by
    // which button is in view, so a single image for each is enough.
    for (const BkImage& b : plainButtons)
        if (SkinUI::CButtonUI* button = Button(b.name)) button->SetNormalImage(b.image);

    // The three modes appear twice, once on the page before the cast and once on the page during
    // it, with the same images. An image changed for one page should be changed for the other, or
    // the same mode would look different once the cast runs.
    const OptionLook options[] = {
        {L"beforefullscreentab", g_strResFullScreenBtnNormal, g_strResFullScreenBtnHot, g_strResFullScreenBtnPushed,
         g_strResFullScreenBtnSelected},
        {L"beforeextendscreentab", g_strResExtendScreenBtnNormal, g_strResExtendScreenBtnHot,
         g_strResExtendScreenBtnPushed, g_strResExtendScreenBtnSelected},
        {L"beforeappscreentab", g_strResAppScreenBtnNormal, g_strResAppScreenBtnHot, g_strResAppScreenBtnPushed,
         g_strResAppScreenBtnSelected},
        {L"underfullscreentab", g_strResFullScreenBtnNormal, g_strResFullScreenBtnHot, g_strResFullScreenBtnPushed,
         g_strResFullScreenBtnSelected},
        {L"underextendscreentab", g_strResExtendScreenBtnNormal, g_strResExtendScreenBtnHot,
         g_strResExtendScreenBtnPushed, g_strResExtendScreenBtnSelected},
        {L"underappscreentab", g_strResAppScreenBtnNormal, g_strResAppScreenBtnHot, g_strResAppScreenBtnPushed,
         g_strResAppScreenBtnSelected},
    };
    // The start click reads which option is selected, so the selected image has to differ clearly
    // from the normal one for the user to know what will be cast.
    for (const OptionLook& o : options) {
        SkinUI::COptionUI* option = Option(o.name);
        if (!option) continue;
        option->SetNormalImage(o.normal);
        option->SetHotImage(o.hot);
        option->SetPushedImage(o.pushed);
        option->SetSelectedImage(o.selected);
    }

    // The six code fields share one limit of 7 characters: the main screen, rows 1 to 4 and the
    // room being added. A longer code would need the change in all six, or it could be typed in
    // one place and not in another.
    const struct {
        const wchar_t* name;
        int maxChar;
    } edits[] = {
        {L"registernametextedit", 50000}, {L"registerservertextedit", 50000}, {L"mainscreencodeedit", 7},
        {L"subscreencode1edit", 7},       {L"subscreencode2edit", 7},         {L"subscreencode3edit", 7},
        {L"subscreencode4edit", 7},       {L"addsubscreencodeedit", 7},
    };
    for (const auto& e : edits) {
        SkinUI::CEditUI* edit = Edit(e.name);
        if (!edit) continue;
        edit->SetMaxChar(e.maxChar);
        edit->SetBkColor(kIdleEditColor);
        // The border has the colour of the field itself and so cannot be seen. It shows once a
        // handler gives it the error colour, and setting it back to kIdleEditColor, as the start
        // click does, hides it again.
        edit->SetBorderColor(kIdleEditColor);
        edit->Invalidate();
    }

    // The slider is drawn from three images: the thumb, the part already filled and the track
    // behind. Its position is not set here.
    if (SkinUI::CSliderUI* slider = Slider(L"screenvolumeslider")) {
        slider->SetThumbImage(g_strResScreenVolumeSliderNormal);
        slider->SetForeImage(g_strResScreenVolumeSliderForeimage);
        slider->SetBkImage(g_strResScreenVolumeSliderBkimage);
    }
    // The room names use the secondary colour in each of the four rows. Only the colour is set;
    // the names come later, when a row is filled from its record.
    for (const wchar_t* name : {L"subscreenroomname1textlabel", L"subscreenroomname2textlabel",
                                L"subscreenroomname3textlabel", L"subscreenroomname4textlabel"})
        SetControlTextColor(name, kSecondaryTextColor);
    // Red means not in the cast, which holds for each row at the start. The dots turn green from
    // the bInCast of a row's record, so this is the same choice the click handler makes when rows
    // move up.
    for (const wchar_t* name :
         {L"subscreendot1label", L"subscreendot2label", L"subscreendot3label", L"subscreendot4label"})
        if (SkinUI::CControlUI* control = Control(name)) control->SetBkImage(g_strResMultiScreenDotRed);
    // The stop click resets the time with the same zeros, so the page looks the same before the
    // first cast as after one has ended.
    FormatElapsedTime(0, 0, 0);
    // This and the dot on the settings button below only get their image here. Whether they are in
    // view is not decided in this method.
    if (SkinUI::CControlUI* mark = Control(L"configupdatenewlabel")) mark->SetBkImage(g_strResConfigUpdateNewImage);
    if (SkinUI::CControlUI* dot = Control(L"configbtnnewdot")) dot->SetBkImage(g_strResConfigBtnNewDot);
}
