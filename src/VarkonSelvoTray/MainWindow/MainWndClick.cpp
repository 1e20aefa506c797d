// CMainWnd: the click handler. Clicks that need the network or the SDK
// lock the action controls, show a loading look, start one worker task and
// arm a 100 ms timer; the timer handler finishes the work.
#include "MainWnd.h"
#include "RowNames.h"

#include "Controls/OptionUI.h"
#include "Core/ControlUI.h"
#include "Engine/EngineLog.h"
#include "AppSelect/UIAppSelect.h"
#include "Mqtt/MqttMgr.h"
#include "Engine/SectionLock.h"
#include "UI/UIResource.h"
#include "UI/UITexts.h"

#include <shellapi.h>

using SkinUI::CUIString;
using SkinUI::TNotifyMsg;

namespace {
// The row (1 to 4) a numbered name belongs to; 0 when it is not of the family.
int RowOf(const CUIString& name, const wchar_t* prefix, const wchar_t* suffix)
{
    // Builds the full name for each row and compares it whole, so the digit must sit between
    // prefix and suffix. With the prefix deletesubscreencode and the suffix btn,
    // deletesubscreencode3btn gives 3, while addsubscreencodebtn matches no row and gives 0. The
    // callers use the result as the if condition itself, so 0 has to stay the value for no match.
    for (int k = 1; k <= 4; ++k)
        if (name == Numbered(prefix, k, suffix).c_str()) return k;
    return 0;
}

const CUIString& AddRoomCount(int n)
{
    // The table holds pointers to the global texts, so the caller gets a reference to the string
    // as it is now, in the language loaded last. The index is clamped at both ends: -1 reads the
    // text for 0 and 5 reads the text for 4.
    const CUIString* const texts[] = {&g_strAddRoomCount0, &g_strAddRoomCount1, &g_strAddRoomCount2,
                                      &g_strAddRoomCount3, &g_strAddRoomCount4};
    return *texts[n < 0 ? 0 : n > 4 ? 4 : n];
}
} // namespace

// Common start of the code check for the register, start, add, retry and server buttons. The index
// says which record is checked: 0 is the main screen, 1 to 4 a row, kAddingRow the room being
// added, and -1 stands for no record. The host is the control the timer hangs on. The caller must
// undo its own loading look whenever the result is not CHECK_STARTED.
CMainWnd::CheckStart CMainWnd::StartCheckTask(int index, const wchar_t* host)
{
    // The timer of an earlier check on this host goes first, so it cannot fire for the new one.
    // Both failure returns below therefore leave the host without this timer.
    KillControlTimer(host, kTimerCheckTpcode);
    // CheckRepeatCode runs for a negative index too, but its answer then does not count. A caller
    // passing -1 can get CHECK_NO_THREAD or CHECK_STARTED and needs no branch for CHECK_REFUSED.
    if (!CheckRepeatCode(index) && index >= 0) return CHECK_REFUSED;
    if (!StartCheckTpcodeTask()) {
        ENGINE_LOG(LOG_ERROR, 0, L"Create check tpcode thread failed!");
        return CHECK_NO_THREAD;
    }
    SetControlTimer(host, kTimerCheckTpcode, kTimerElapseMs);
    return CHECK_STARTED;
}

// Shows the loading state, then starts the task, and arms the timer only when the task runs. A
// failed start leaves the page in its failed state with no timer. The flag userAsked decides just
// whether a tip is shown as well: true when the page is opened, false when the code is refreshed
// on it.
void CMainWnd::StartQrcodeTask(bool userAsked)
{
    ShowQrcodeState(QRCODE_LOADING);
    KillControlTimer(L"qrcodepagelayout", kTimerQrcode);
    if (!StartTask(TASK_GET_QRCODE)) {
        ENGINE_LOG(LOG_ERROR, 0, L"Create get qrcode thread failed!");
        if (userAsked) ShowTipText(g_strErrInternal, L"");
        ShowQrcodeState(QRCODE_FAILED);
        return;
    }
    SetControlTimer(L"qrcodepagelayout", kTimerQrcode, kTimerElapseMs);
}

void CMainWnd::SetServerSetting(const CUIString& server)
{
    // The server and the URL built from it change under one lock, so a reader that takes the same
    // lock cannot pair a new server with the old URL.
    CSectionLock lock(m_csConfig);
    m_strServer = server;
    m_strServerUrl = BuildServerUrl(server.GetData()).c_str();
}

void CMainWnd::ShowCastCodePageOrCasting()
{
    SwitchPage(m_bCasting ? PAGE_CASTING : PAGE_CAST_CODE);
}

// Tells whether the main screen and each row in use have a complete code. Record 0 is the main
// screen, so the loop runs up to and including the count: with two rows it reads records 0, 1 and
// 2. It depends on m_nSubscreenCount being up to date when it is called.
bool CMainWnd::CodesComplete()
{
    for (int i = 0; i <= m_nSubscreenCount && i <= 4; ++i)
        if (!m_Screens[i].bCodeComplete) return false;
    return true;
}

// Dispatches by the name of the clicked control. Each branch ends in a return, so one click runs
// one branch, and a name that is not listed does nothing. Branches that start a check leave the
// controls locked when the task starts and unlock them here only when it does not.
void CMainWnd::OnClickNotify(TNotifyMsg& msg)
{
    if (!msg.pSender) return;
    const CUIString name = msg.pSender->GetName();
    auto visible = [this](const wchar_t* n) {
        SkinUI::CControlUI* c = Control(n);
        return c && c->IsVisible();
    };
    auto focus = [this](const wchar_t* n) {
        if (SkinUI::CControlUI* c = Control(n)) c->SetFocus();
    };

    if (name == L"registerbtn") {
        DisableControls();
        ShowControl(L"registerbtn", false);
        ShowControl(L"registerloadinglabel", true);
        {
            CSectionLock lock(m_csConfig);
            // The control is used without a null test. That relies on OnCreate, which refuses to
            // create the window when a control required by the skin rules is not there.
            m_strUserName = Control(L"registernametextedit")->GetText();
        }
        // In a private deployment InitControlLook hides the server field, so its text is not taken
        // and the server already set stays in force.
        if (!m_nPrivate) SetServerSetting(Control(L"registerservertextedit")->GetText());
        if (!IsValidEmail(SettingCopy(m_strUserName).GetData())) {
            ShowTipText(g_strErrEmailFormat, L"");
            EnableControls();
            SetControlBorderColor(L"registernametextedit", kErrorColor);
            ShowControl(L"registerbtn", true);
            ShowControl(L"registerloadinglabel", false);
            return;
        }
        // A private deployment counts as registered at once: the settings are saved and the page
        // changes before the check below is started, without waiting for its result.
        if (m_nPrivate) {
            SaveConfig(0);
            m_bRegistered = 1;
            SwitchPage(PAGE_CAST_CODE);
            SetControlText(L"mainscreencodeedit", g_strCastCodeHint);
            focus(L"helpbtn");
        }
        // With -1 the check cannot be refused for a repeated code, so a missing thread is the one
        // failure to undo here.
        if (StartCheckTask(-1, L"registerbtn") == CHECK_NO_THREAD) {
            EnableControls();
            ShowControl(L"registerbtn", true);
            ShowControl(L"registerloadinglabel", false);
            ShowTipText(g_strErrInternal, L"");
        }
        return;
    }

    if (name == L"addsubscreencodebtn") {
        const int n = m_nSubscreenCount;
        if (n >= 4) return;
        // The new row takes the number after the present count. From two rows, r is 3: the
        // placeholder gives way, row 3 appears with the hint in its field, and the button shows
        // the text for 3. At r equal to 4 the button is disabled, as there is no fifth row.
        const int r = n + 1;
        m_nSubscreenCount = r;
        if (r == 3) ShowControl(L"subscreenplaceholdercontrol", false);
        ShowControl(Numbered(L"subscreencode", r, L"layout").c_str(), true);
        focus(Numbered(L"deletesubscreencode", r, L"btn").c_str());
        SetControlText(Numbered(L"subscreencode", r, L"edit").c_str(), g_strCastCodeHint);
        SetControlText(L"addsubscreencodebtn", AddRoomCount(r));
        if (r == 4) EnableControl(L"addsubscreencodebtn", false);
        // The new row holds just the hint so far, so the cast cannot start yet. Deleting a row
        // asks CodesComplete again and may enable the button.
        EnableControl(L"startscreenbtn", false);
        return;
    }

    if (const int row = RowOf(name, L"deletesubscreencode", L"btn")) {
        const int oldCount = m_nSubscreenCount;
        // Closes the gap by moving each later record one place down; the target is the first
        // argument. Deleting row 2 of 3 moves record 3 to 2 and record 4 to 3. With four rows the
        // last step reads record 5, so the array must reach one place beyond the last row.
        for (int i = row; i <= oldCount && i <= 4; ++i) MoveScreenInfo(&m_Screens[i], &m_Screens[i + 1]);
        // The controls stay where they are and take the texts of the moved records. The row that
        // was last is hidden, since the rows in use are always 1 to the count. Deleting row 2 of 3
        // rewrites row 2, hides row 3 and brings the placeholder back.
        for (int k = row; k <= oldCount && k <= 4; ++k) {
            const CUIString& code = m_Screens[k].szCode;
            SetControlText(Numbered(L"subscreencode", k, L"edit").c_str(), code.IsEmpty() ? g_strCastCodeHint : code);
            if (k == oldCount) {
                ShowControl(Numbered(L"subscreencode", k, L"layout").c_str(), false);
                SetControlText(L"addsubscreencodebtn", AddRoomCount(k - 1));
                if (k == 3) ShowControl(L"subscreenplaceholdercontrol", true);
                break;
            }
        }
        m_nSubscreenCount = oldCount - 1;
        EnableControl(L"addsubscreencodebtn", true);
        // CodesComplete reads m_nSubscreenCount, so this must follow the decrement. Otherwise the
        // row just removed would still be checked and its empty code could keep the start
        // disabled.
        EnableControl(L"startscreenbtn", CodesComplete());
        return;
    }

    if (name == L"startscreenbtn") {
        DisableControls();
        ShowControl(L"startscreenbtn", false);
        ShowControl(L"startscreenloadinglabel", true);
        SetControlBorderColor(L"mainscreencodeedit", kIdleEditColor);
        for (int k = 1; k <= 4; ++k) SetControlBorderColor(Numbered(L"subscreencode", k, L"edit").c_str(), kIdleEditColor);
        // Neither of the other two modes is selected, so an application is to be cast. The branch
        // returns with the controls still locked and the loading look still shown, because the
        // start is still under way while the picker is open.
        if (!IsControlSelected(L"beforefullscreentab") && !IsControlSelected(L"beforeextendscreentab")) {
            // One application window: the user picks it first.
            // The picker deletes itself and answers "appselected" or "appcancel".
            (new CUIAppSelect(m_pProbeSource.get()))->ShowWindowAt(&m_PaintManager, m_strTempDir);
            return;
        }
        const CheckStart started = StartCheckTask(0, L"startscreenbtn");
        // Both failures restore the button, since no timer is armed that could do it later. A
        // refused code gets no internal error tip, as nothing failed inside the program.
        if (started != CHECK_STARTED) {
            EnableControls();
            ShowControl(L"startscreenbtn", true);
            ShowControl(L"startscreenloadinglabel", false);
            if (started == CHECK_NO_THREAD) ShowTipText(g_strErrInternal, L"");
        }
        return;
    }

    if (name == L"stopscreenbtn") {
        DisableControls();
        // Remote control ends through the same branch as a click on its own stop button, so its
        // buttons and labels are put back in one place.
        SendClick(L"screeningstoprcbtn");
        // The screen record of a cast that stops within its delay is not sent.
        KillControlTimer(L"underscreenpagelayout", kTimerScreenRecord);
        ClearPendingRecords();
        SwitchPage(PAGE_CAST_CODE);
        KillControlTimer(L"underscreenpagelayout", kTimerElapsed);
        m_nCastSeconds = 0;
        FormatElapsedTime(0, 0, 0);
        for (int i = 0; i <= 4; ++i) ResetScreenInfo(&m_Screens[i]);
        ResetScreenInfo(&m_SpareScreen);
        ResetScreenInfo(&m_RemovedScreen);
        UpdateSubscreenItems();
        UpdateCastButtons();
        m_nSubscreenCount = 0;
        ShowControl(L"configlanguagelayout", true);
        // This value must be set before StartStopTask. It is 0 here, where the whole cast ends,
        // and 1 when the removal of a single row calls the same method.
        m_nRemoveIndex = 0;
        StartStopTask();
        EndCastSideEffects();
        // The controls locked at the top of this branch are not unlocked here. This timer is left
        // to do it after kEnableControlsMs.
        SetControlTimer(L"beforescreenpagelayout", kTimerEnableControls, kEnableControlsMs);
        return;
    }

    if (name == L"screeningaddroombtn" || name == L"appingaddroombtn") {
        // Without any extra room the page shows the single layout, so the multi layout has to come
        // up before the field for the new room can be seen in it.
        if (m_nSubscreenCount == 0) {
            ShowControl(L"singlescreeninglayout", false);
            ShowControl(L"multiscreeninglayout", true);
        }
        // There is one field and one starting layout for a new room, so rooms are added one at a
        // time. While either is in view, a further click gives a tip and leaves the room in
        // progress alone.
        if (!visible(L"addsubscreeneditlayout") && !visible(L"addsubscreenstartinglayout")) {
            ShowControl(L"addsubscreeneditlayout", true);
            focus(L"canceladdsubscreenbtn");
            SetControlText(L"addsubscreencodeedit", g_strCastCodeHint);
            EnableControl(L"addsubscreenstartbtn", false);
        } else {
            ShowTipText(g_strErrConnectLocalFirst, L"");
        }
        return;
    }

    if (name == L"canceladdsubscreenbtn") {
        SetControlText(L"addsubscreencodeedit", g_strCastCodeHint);
        ShowControl(L"addsubscreeneditlayout", false);
        ResetScreenInfo(&m_SpareScreen);
        // Goes back to the single layout just when no other room is listed. With one or more rows
        // the multi layout stays, as it also shows those.
        if (m_nSubscreenCount == 0) {
            ShowControl(L"singlescreeninglayout", true);
            ShowControl(L"multiscreeninglayout", false);
        }
        return;
    }

    if (name == L"addsubscreenstartbtn") {
        DisableControls();
        SetControlText(L"addsubcreencodelabel", Control(L"addsubscreencodeedit")->GetText());
        ShowControl(L"addsubscreeneditlayout", false);
        ShowControl(L"addsubscreenstartinglayout", true);
        focus(L"closebtn");
        // The timer hangs on startscreenbtn, as it does for the main start and for a retry. A new
        // check from any of the three therefore replaces the timer of the one before.
        const CheckStart started = StartCheckTask(kAddingRow, L"startscreenbtn");
        if (started != CHECK_STARTED) {
            EnableControls();
            // Only the layout was hidden, so the field comes back with the code the user typed.
            ShowControl(L"addsubscreeneditlayout", true);
            ShowControl(L"addsubscreenstartinglayout", false);
            if (started == CHECK_NO_THREAD) ShowTipText(g_strErrInternal, L"");
        }
        return;
    }

    if (const int row = RowOf(name, L"subscreenretry", L"btn")) {
        DisableControls();
        SetControlText(Numbered(L"subcreencode", row, L"label").c_str(), GetScreenDisplayName(&m_Screens[row]));
        const std::wstring info = Numbered(L"subscreeninfo", row, L"layout");
        const std::wstring starting = Numbered(L"subscreenstarting", row, L"layout");
        ShowControl(info.c_str(), false);
        ShowControl(starting.c_str(), true);
        // The row number is passed as the index, so the repeat check applies and can refuse the
        // retry. Either failure swaps the starting layout back for the row's information.
        const CheckStart started = StartCheckTask(row, L"startscreenbtn");
        if (started != CHECK_STARTED) {
            if (started == CHECK_NO_THREAD) KillControlTimer(L"startscreenbtn", kTimerCheckTpcode);
            EnableControls();
            ShowControl(info.c_str(), true);
            ShowControl(starting.c_str(), false);
            if (started == CHECK_NO_THREAD) ShowTipText(g_strErrInternal, L"");
        }
        return;
    }

    if (const int row = RowOf(name, L"subscreenstop", L"btn")) {
        const int oldCount = m_nSubscreenCount;
        if (row > oldCount) return;
        m_nRemoveIndex = row;
        ResetScreenInfo(&m_RemovedScreen);
        // The record is set aside before the shift below overwrites its place. Its bInCast is
        // still needed further down to decide whether a room has to be stopped.
        MoveScreenInfo(&m_RemovedScreen, &m_Screens[row]);
        for (int i = row; i <= oldCount && i <= 4; ++i) MoveScreenInfo(&m_Screens[i], &m_Screens[i + 1]);
        for (int k = row; k <= oldCount && k <= 4; ++k) {
            // The row that was last is hidden. When k is 1 here, no room is left and the page
            // returns to the single layout, unless a new room is being entered or started, which
            // needs the multi layout.
            if (k == oldCount) {
                ShowControl(Numbered(L"subscreeninfo", k, L"layout").c_str(), false);
                if (k == 1 && !visible(L"addsubscreeneditlayout") && !visible(L"addsubscreenstartinglayout")) {
                    ShowControl(L"multiscreeninglayout", false);
                    ShowControl(L"singlescreeninglayout", true);
                }
                break;
            }
            // The rows that stay show the record moved into them: a green dot when that room is in
            // the cast, a red one when it is not, and its display name.
            if (SkinUI::CControlUI* dot = Control(Numbered(L"subscreendot", k, L"label").c_str()))
                dot->SetBkImage(m_Screens[k].bInCast ? g_strResMultiScreenDotGreen : g_strResMultiScreenDotRed);
            SetControlText(Numbered(L"subscreenroomname", k, L"textlabel").c_str(),
                           GetScreenDisplayName(&m_Screens[k]));
        }
        m_nSubscreenCount = oldCount - 1;
        EnableControl(L"screeningaddroombtn", true);
        EnableControl(L"appingaddroombtn", true);
        // A room that was not in the cast has nothing to stop, so its record is simply emptied.
        if (m_RemovedScreen.bInCast) {
            // The task takes its own copy of the record: a second removal
            // while this one waits for the SDK leaves it alone.
            m_nRemoveIndex = 1;
            StartStopTask();
        } else {
            ResetScreenInfo(&m_RemovedScreen);
        }
        return;
    }

    if (name == L"screeningpausebtn" || name == L"appingpausebtn" || name == L"screeningcontinuebtn" ||
        name == L"appingcontinuebtn") {
        // Two pairs of buttons share this branch. A name that is not one of the two pause buttons
        // must be a continue button, as the outer condition lets in only these four.
        const bool pause = name == L"screeningpausebtn" || name == L"appingpausebtn";
        ShowPaused(pause);
        // On a task: the SDK may be busy with a room for a while, and the
        // window answers meanwhile. It belongs to the cast that runs now.
        if (!StartPauseTask(pause)) ENGINE_LOG(LOG_ERROR, 0, L"Create pause cast thread failed!");
        return;
    }
    if (name == L"screeningaddrcbtn" || name == L"appingaddrcbtn") {
        SwitchPage(PAGE_QRCODE);
        StartQrcodeTask(true);
        return;
    }
    if (name == L"qrcodeflushqrcodebtn") {
        // A click while the loading layout is in view is ignored, so a refresh does not start on
        // top of one that is still loading.
        if (!visible(L"qrcodeloadinglayout")) StartQrcodeTask(false);
        return;
    }
    if (name == L"qrcodeclosebtn") {
        ShowCastCodePageOrCasting();
        return;
    }
    if (name == L"screeningstoprcbtn" || name == L"appingstoprcbtn") {
        // Both sets of buttons are changed together, whichever was clicked, so the screen layout
        // and the application layout agree when the cast changes from one to the other.
        ShowControl(L"screeningaddrcbtn", true);
        ShowControl(L"appingaddrcbtn", true);
        ShowControl(L"screeningstoprcbtn", false);
        ShowControl(L"appingstoprcbtn", false);
        SetControlText(L"screeningaddrctextlabel", g_strRemoteControl);
        SetControlText(L"appingaddrctextlabel", g_strRemoteControl);
        EndRemoteControl();
        return;
    }
    if (name == L"appingchangeappbtn") {
        // The flag is set before the notification goes out, so its handler finds it set.
        m_bInterrupt = 1;
        SendNotify(L"castinterrupt", 0, 0);
        return;
    }
    if (name == L"screenvolumebtn") {
        ShowControl(L"screenvolumesliderlayout", !visible(L"screenvolumesliderlayout"));
        return;
    }
    if (name == L"helpbackbtn" || name == L"aboutbackbtn" || name == L"configbackbtn") {
        // These pages can be opened before registration. An unregistered user goes back to the
        // register page and cannot reach the cast pages this way.
        if (!m_bRegistered) SwitchPage(PAGE_REGISTER);
        else ShowCastCodePageOrCasting();
        return;
    }
    if (name == L"configusernamemodifybtn" || name == L"configservermodifybtn") {
        const bool user = name == L"configusernamemodifybtn";
        const wchar_t* prefix = user ? L"configusername" : L"configserver";
        // The two settings have controls named alike, so the prefix picks the set. For the user
        // name, configusername gives configusernamelabel, configusernameedit,
        // configusernamemodifybtn and so on. Renaming one of them in the skin breaks this branch.
        const std::wstring p = prefix;
        ShowControl((p + L"label").c_str(), false);
        ShowControl((p + L"edit").c_str(), true);
        SetControlText((p + L"edit").c_str(), SettingCopy(user ? m_strUserName : m_strServer));
        ShowControl((p + L"modifybtn").c_str(), false);
        ShowControl((p + L"confirmbtn").c_str(), true);
        SetControlBkColor((p + L"linecontrol").c_str(), kAccentColor);
        return;
    }
    if (name == L"configusernameconfirmbtn") {
        const CUIString account = Control(L"configusernameedit")->GetText();
        // An address that is not valid leaves the field open with the error shown, and neither the
        // setting nor the saved file is touched.
        if (!IsValidEmail(account.GetData())) {
            SetControlBkColor(L"configusernamelinecontrol", kErrorColor);
            ShowControl(L"configusernameerrorlayout", true);
            return;
        }
        {
            CSectionLock lock(m_csConfig);
            m_strUserName = account;
        }
        SaveConfig(1);
        ShowControl(L"configusernameedit", false);
        ShowControl(L"configusernamelabel", true);
        SetControlText(L"configusernamelabel", account);
        ShowControl(L"configusernamemodifybtn", true);
        ShowControl(L"configusernameconfirmbtn", false);
        SetControlBkColor(L"configusernamelinecontrol", kRuleColor);
        ShowControl(L"configusernameerrorlayout", false);
        return;
    }
    if (name == L"configserverconfirmbtn") {
        // The new server is set in memory first and is not saved here. With -1 the check cannot be
        // refused, so only a missing thread is handled.
        SetServerSetting(Control(L"configserveredit")->GetText());
        if (StartCheckTask(-1, L"configserverconfirmbtn") == CHECK_NO_THREAD) {
            // Nothing was saved: the saved server comes back.
            LoadConfig();
            SetControlBkColor(L"configserverlinecontrol", kErrorColor);
            ShowControl(L"configservererrorlayout", true);
        }
        return;
    }
    if (name == L"configautostartclosebtn" || name == L"configautostartopenbtn") {
        // The button in view shows the present state, so a click on the close button turns the
        // setting on. Afterwards the open button takes its place.
        const bool on = name == L"configautostartclosebtn";
        // The setting follows the registry: a write that failed leaves it.
        if (!SetAutoRun(on)) return;
        m_nAutoStart = on ? 1 : 0;
        ShowControl(L"configautostartclosebtn", !on);
        ShowControl(L"configautostartopenbtn", on);
        SaveConfig(3);
        return;
    }
    if (name == L"configlanguagecnbtn" || name == L"configlanguageenbtn") {
        // The button in view names the language in use, so a click on the cn button changes to en.
        // The next click then lands on the en button and goes back.
        const bool toEnglish = name == L"configlanguagecnbtn";
        {
            CSectionLock lock(m_csConfig);
            m_strLanguage = toEnglish ? L"en" : L"cn";
        }
        ShowControl(L"configlanguagecnbtn", !toEnglish);
        ShowControl(L"configlanguageenbtn", toEnglish);
        SaveConfig(4);
        // The texts of the new language are loaded before the rows and labels are filled again; in
        // the opposite order they would keep the old words.
        LoadUITexts(SettingCopy(m_strLanguage));
        UpdateSubscreenItems();
        SetLanguageTexts();
        return;
    }
    if (name == L"configlogpathbtn") {
        ShellExecuteW(nullptr, L"open", L"explorer.exe", m_strLogDir.c_str(), nullptr, SW_SHOW);
        return;
    }
    if (name == L"configaboutbtn") {
        HideAllPages();
        ShowControl(L"aboutpagelayout", true);
        return;
    }
    if (name == L"configupdatebtn") {
        RequestUpdateCheck();
        return;
    }
    if (name == L"configquitbtn") {
        QuitTray();
        return;
    }
    if (name == L"warningconfirmbtn" || name == L"warningcancelbtn") {
        ShowControl(L"warninglayout", false);
        // Only a warning of type 1 has a follow-up: confirming goes on with the start, cancelling
        // reports that the occupied room is left. For any other type both buttons just close the
        // layout.
        if (m_nWarningType == 1)
            SendNotify(name == L"warningconfirmbtn" ? L"startscreen" : L"castoccupycancel", 0, 0);
        return;
    }
}

// Adds or removes this program's value under the current user's key, which needs no administrator
// rights. It returns true when the registry is in the wanted state, including when it was so
// already, and the click handler changes the switch only then.
bool CMainWnd::SetAutoRun(bool on)
{
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(HKEY_CURRENT_USER, g_strAutoRunKey.c_str(), 0, KEY_READ | KEY_WRITE, &key);
    if (status != ERROR_SUCCESS) {
        // Registry functions return their error instead of setting the thread's last error, so it
        // is set by hand before the log line.
        SetLastError(DWORD(status));
        ENGINE_LOG(LOG_ERROR, 1, L"Set auto run open regedit key failed.");
        return false;
    }
    bool done = false;
    if (on) {
        wchar_t existing[MAX_PATH + 1] = {};
        // One character is held back so that the zeroed buffer keeps an end: 261 characters are
        // 522 bytes, of which 520 are offered. A value that does not fit makes the query fail and,
        // like a value of another type, is replaced below.
        DWORD size = sizeof(existing) - sizeof(wchar_t);
        DWORD type = 0;
        status = RegQueryValueExW(key, g_strModuleName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(existing), &size);
        if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            done = true; // already there, whatever path it names
        } else {
            wchar_t path[MAX_PATH] = {};
            GetModuleFileNameW(nullptr, path, MAX_PATH);
            // The quotes keep a path with spaces, such as one under Program Files, together as one
            // program name when Windows runs the command.
            const std::wstring quoted = L"\"" + std::wstring(path) + L"\"";
            // The size is in bytes and includes the closing null. A path of 20 characters becomes
            // 22 with its quotes, so 23 characters or 46 bytes are written.
            status = RegSetValueExW(key, g_strModuleName.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(quoted.c_str()),
                                    DWORD((quoted.size() + 1) * sizeof(wchar_t)));
            done = status == ERROR_SUCCESS;
            SetLastError(DWORD(status));
            if (done) ENGINE_LOG(LOG_INFO, 0, L"Set auto run successed.");
            else ENGINE_LOG(LOG_ERROR, 1, L"Set auto run failed.");
        }
    } else {
        status = RegDeleteValueW(key, g_strModuleName.c_str());
        // A value that is not there is off already.
        done = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
        if (status != ERROR_SUCCESS) {
            SetLastError(DWORD(status));
            ENGINE_LOG(LOG_ERROR, 1, L"Cancel auto run failed.");
        }
    }
    // Each path that opened the key ends here, so new code between the opening and this line must
    // not return early.
    RegCloseKey(key);
    return done;
}
