// CMainWnd: the timer handler, which turns the worker tasks' results into
// the window's own notifications, keeps the clock and polls the remote
// control; and the lock of the action controls while a long operation runs.
#include "MainWnd.h"

#include "Core/ControlUI.h"
#include "Engine/EngineLog.h"
#include "Mqtt/MqttMgr.h"
#include "Mqtt/RcCommand.h"
#include "Ppt/PPTController.h"
#include "StringConvert.h"
#include "UI/UITexts.h"

using SkinUI::CUIString;
using SkinUI::TNotifyMsg;

namespace {
// The action controls, locked and unlocked as one set.
const wchar_t* const kActionControls[] = {
    L"configbtn",           L"registernametextedit",  L"registerservertextedit", L"beforefullscreentab",
    L"beforeextendscreentab", L"beforeappscreentab",  L"mainscreencodeedit",     L"subscreencode1edit",
    L"subscreencode2edit",  L"subscreencode3edit",    L"subscreencode4edit",     L"deletesubscreencode1btn",
    L"deletesubscreencode2btn", L"deletesubscreencode3btn", L"deletesubscreencode4btn", L"addsubscreencodebtn",
    L"underfullscreentab",  L"underextendscreentab",  L"underappscreentab",      L"subscreenretry1btn",
    L"subscreenretry2btn",  L"subscreenretry3btn",    L"subscreenretry4btn",     L"subscreenstop1btn",
    L"subscreenstop2btn",   L"subscreenstop3btn",     L"subscreenstop4btn",      L"addsubscreenstartbtn",
    L"canceladdsubscreenbtn", L"screeningpausebtn",   L"screeningcontinuebtn",   L"screeningaddroombtn",
    L"screeningaddrcbtn",   L"screeningstoprcbtn",    L"appingpausebtn",         L"appingcontinuebtn",
    L"appingchangeappbtn",  L"appingaddroombtn",      L"appingaddrcbtn",         L"appingstoprcbtn",
    L"stopscreenbtn",
};

// EnableControls passes over the screening and apping buttons before it asks this, so there the
// answer decides only about addsubscreencodebtn.
bool IsAddRoomButton(const std::wstring& name)
{
    return name == L"addsubscreencodebtn" || name == L"screeningaddroombtn" || name == L"appingaddroombtn";
}

// Indexed by the number that TakeRcCommand returns: 2 sends rcstart, 7 sends rcclose. The order is
// therefore fixed by the command numbers. Entry 0 is null and must never be sent; the timer branch
// shuts it out.
const wchar_t* const kRcNotifications[] = {nullptr,  L"mqttlost", L"rcstart", L"rcplay",
                                           L"rcstop", L"rcnext",   L"rcprev",  L"rcclose"};
} // namespace

// Locks the whole set without noting which controls were enabled before. EnableControls works out
// the state anew instead of restoring it, and the calls are not counted, so one unlock ends any
// number of locks.
void CMainWnd::DisableControls()
{
    for (const wchar_t* name : kActionControls) EnableControl(name, false);
}

// Unlocks the set except for the buttons that add a room when no further room fits. Those are
// skipped, not disabled, so after DisableControls they stay locked.
void CMainWnd::EnableControls()
{
    // Up to four further rooms are allowed: with 3 there is still room for one, with 4 there is
    // none.
    const bool roomsLeft = m_nSubscreenCount < 4;
    for (const wchar_t* name : kActionControls) {
        const std::wstring n = name;
        if (n == L"screeningaddroombtn" || n == L"appingaddroombtn") continue; // last, below
        if (IsAddRoomButton(n) && !roomsLeft) continue;
        EnableControl(name, true);
    }
    if (roomsLeft) {
        EnableControl(L"screeningaddroombtn", true);
        EnableControl(L"appingaddroombtn", true);
    }
}

// Picks the branch by the control that owns the timer and by the timer id together, because one id
// serves several controls: kTimerCheckTpcode runs on three of them. Branches that wait for a
// worker return while its running flag is up, which leaves the timer alive to ask again. Once the
// flag is down they end the timer and handle the result once. The PPT, remote control and clock
// branches do not end their timers, as they work on every tick.
void CMainWnd::OnTimer(TNotifyMsg& msg)
{
    SkinUI::CControlUI* host = msg.pSender;
    if (!host) return;
    const CUIString name = host->GetName();
    const UINT id = static_cast<UINT>(msg.wParam);
    // Ends just the timer that fired. Branches call it before they act on a result, so a later
    // tick cannot handle the same result again.
    auto kill = [this, host, id] { m_PaintManager.KillTimer(host, id); };

    if (name == L"errorlayout" && id == kTimerHideTip) {
        kill();
        ShowControl(L"errorlayout", false);
    } else if (name == L"registerbtn" && id == kTimerCheckTpcode) {
        if (m_bTpcodeRunning) return;
        kill();
        if (m_nAddIndex == 0) {
            SaveConfig(0);
            m_bRegistered = 1;
            SwitchPage(PAGE_CAST_CODE);
            SetControlText(L"mainscreencodeedit", g_strCastCodeHint);
            if (SkinUI::CControlUI* help = Control(L"helpbtn")) help->SetFocus();
        } else {
            ShowTipText(g_strErrServerConnect, L"");
            SetControlBorderColor(L"registerservertextedit", kErrorColor);
        }
        // Runs after either outcome: the controls are unlocked and the button takes the place of
        // the loading label again.
        EnableControls();
        ShowControl(L"registerbtn", true);
        ShowControl(L"registerloadinglabel", false);
    } else if (name == L"configserverconfirmbtn" && id == kTimerCheckTpcode) {
        if (m_bTpcodeRunning) return;
        kill();
        if (m_nAddIndex == 0) {
            SaveConfig(2);
            ShowControl(L"configserveredit", false);
            ShowControl(L"configserverlabel", true);
            SetControlText(L"configserverlabel", SettingCopy(m_strServer));
            ShowControl(L"configservermodifybtn", true);
            ShowControl(L"configserverconfirmbtn", false);
            SetControlBkColor(L"configserverlinecontrol", kRuleColor);
            ShowControl(L"configservererrorlayout", false);
        } else {
            LoadConfig();
            SetControlBkColor(L"configserverlinecontrol", kErrorColor);
            ShowControl(L"configservererrorlayout", true);
        }
    } else if (name == L"startscreenbtn" && id == kTimerCheckTpcode) {
        if (m_bTpcodeRunning) return;
        kill();
        // A failed query says nothing about the code, so it is reported by its own error and the
        // match test below is not reached.
        if (m_nTpcodeResult != 0) {
            ShowCheckTpcodeError();
            SendNotify(L"castfailed", 0, 0);
            return;
        }
        bool matched = false, busy = false;
        if (m_nAddIndex == 0) {
            matched = m_Screens[0].bIpMatched;
            // Index 0 is the main screen and the further rooms follow. With two further rooms,
            // indexes 0, 1 and 2 are checked, and one busy screen is enough. The second bound
            // keeps the index at 4 or below.
            for (int i = 0; i <= m_nSubscreenCount && i <= 4; ++i) busy = busy || m_Screens[i].bBusy;
        } else {
            // When a room is added, only that room counts; the state of the others does not hold
            // it up.
            const ScreenInfo* screen = SelectScreen(m_nAddIndex);
            matched = screen->bIpMatched;
            busy = screen->bBusy;
        }
        if (!matched) {
            // The service answered, but not for this code (an empty list, or
            // other codes only): the code the user typed is wrong.
            ShowTipText(g_strErrCodeInvalid, L"");
            SendNotify(L"castfailed", 0, 0);
        } else {
            // A busy screen does not start the cast from here; screenhavebusy goes out in place of
            // startscreen.
            SendNotify(busy ? L"screenhavebusy" : L"startscreen", 0, 0);
        }
    } else if (name == L"startscreenbtn" && id == kTimerStartCast) {
        if (m_bStartCastRunning) return;
        kill();
        if (m_nStartCastResult != 0) {
            OnStartCastRefused();
            return;
        }
        // A zero result alone is not yet a success: the screen concerned must also be marked as in
        // the cast, otherwise castfailed is sent.
        SendNotify(SelectScreen(m_nAddIndex)->bInCast ? L"castsuccess" : L"castfailed", 0, 0);
    } else if (name == L"qrcodepagelayout" && id == kTimerQrcode) {
        if (m_bQrcodeRunning) return;
        kill();
        OnQrcodeAnswer();
    } else if (name == L"registerpagelayout" && id == kTimerPptStatus) {
        PPTStatus status;
        if (m_pPPTController && m_pPPTController->TakeStatus(status)) SendNotify(L"pptstatusnotify", 0, 0);
    } else if (name == L"registerpagelayout" && id == kTimerMqttCommand) {
        // Comes before the connection test, so the pairing is watched on each tick even while the
        // channel is down.
        WatchPairing();
        if (!m_pMqttMgr || !m_pMqttMgr->IsConnected()) return;
        // Read and cleared in one step: a command stored meanwhile waits.
        const int32_t command = TakeRcCommand();
        // Drops zero, negative numbers and numbers past the table's end, so 7 is the highest that
        // sends anything and 8 is ignored.
        if (command > 0 && command < int32_t(sizeof(kRcNotifications) / sizeof(kRcNotifications[0])))
            SendNotify(kRcNotifications[command], 0, 0);
    } else if (name == L"underscreenpagelayout" && id == kTimerElapsed) {
        // Counts ticks, not clock time, so the display is right only with one tick a second. 3725
        // gives 1 hour, 2 minutes and 5 seconds; the hours do not wrap.
        ++m_nCastSeconds;
        FormatElapsedTime(m_nCastSeconds / 3600, (m_nCastSeconds / 60) % 60, m_nCastSeconds % 60);
    } else if (name == L"underscreenpagelayout" && id == kTimerScreenRecord) {
        kill();
        if (!StartTask(TASK_UPLOAD_SCREEN_RECORD))
            ENGINE_LOG(LOG_ERROR, 0, L"Create upload screen record thread failed!");
    } else if (name == L"closebtn" && id == kTimerStartup) {
        kill();
        host->SetFocus();
    } else if (name == L"beforescreenpagelayout" && id == kTimerEnableControls) {
        kill();
        EnableControls();
    } else if (name == L"configupdatebtn" && id == kTimerCheckUpdate) {
        if (m_bUpdateRunning) return;
        kill();
        // m_bHaveNew is read only after the running flag is down, when the check has finished.
        SendNotify(m_bHaveNew ? L"havenew" : L"newest", 0, 0);
    } else if (name == L"underscreenpagelayout" && id == kTimerStopQueue) {
        StartQueuedStopTask();
    } else if (name == L"configupdatebtn" && id == kTimerDownload) {
        if (m_bDownloadRunning) return;
        kill();
        // A started download result needs no tip, and once quitting has begun a failure is kept
        // quiet.
        if (m_nDownloadResult != DOWNLOAD_RESULT_STARTED && !QuitBegun()) ShowTipText(g_strErrUpdateDownload, L"");
    } else if (name == L"beforescreenpagelayout" && id == kTimerRestartCast) {
        // Waits until no stop task runs and none is queued, so the new cast does not start while
        // an earlier one is still being ended.
        if (m_bStopCastRunning || !m_stopQueue.empty()) return;
        kill();
        RestartInterruptedCast();
    }
}
