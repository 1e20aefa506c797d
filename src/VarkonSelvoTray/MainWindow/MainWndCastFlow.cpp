// CMainWnd: the cast flow. The timer handler turns the worker tasks'
// results and the phone's commands into the window's own notifications;
// this handler carries them out. The mirroring SDK's status reports arrive
// here too, queued by the engine onto the UI thread.
#include "MainWnd.h"
#include "RowNames.h"

#include "Controls/OptionUI.h"
#include "Core/ControlUI.h"
#include "Engine/EngineLog.h"
#include "Mqtt/MqttMgr.h"
#include "Notify/UINotify.h"
#include "MasterVolume.h"
#include "Ppt/PPTController.h"
#include "StringConvert.h"
#include "UI/UIResource.h"
#include "UI/UITexts.h"

using SkinUI::CUIString;
using SkinUI::TNotifyMsg;

namespace {
const CUIString& AddRoomCount(int n)
{
    const CUIString* const texts[] = {&g_strAddRoomCount0, &g_strAddRoomCount1, &g_strAddRoomCount2,
                                      &g_strAddRoomCount3, &g_strAddRoomCount4};
    return *texts[n < 0 ? 0 : n > 4 ? 4 : n];
}
} // namespace

// ---- recurring steps

void CMainWnd::StartButtonBack()
{
    EnableControls();
    ShowControl(L"startscreenbtn", true);
    ShowControl(L"startscreenloadinglabel", false);
}

int CMainWnd::TakeInAddedScreen()
{
    if (m_nAddIndex != kAddingRow) return m_nAddIndex;
    if (m_nSubscreenCount >= 4) return -1; // no row left: the list is full
    ++m_nSubscreenCount;
    ShowControl(L"addsubscreenstartinglayout", false);
    MoveScreenInfo(&m_Screens[m_nSubscreenCount], &m_SpareScreen);
    // Later results of this run concern the row now.
    m_nAddIndex = m_nSubscreenCount;
    return m_nSubscreenCount;
}

void CMainWnd::ShowRow(int row, bool connected)
{
    if (row < 1 || row > 4) return;
    ScreenInfo& screen = m_Screens[row];
    ShowControl(Numbered(L"subscreeninfo", row, L"layout").c_str(), true);
    ShowControl(Numbered(L"subscreenstarting", row, L"layout").c_str(), false);
    SetControlText(Numbered(L"subscreenroomname", row, L"textlabel").c_str(),
                   connected ? screen.szRoomName : GetScreenDisplayName(&screen));
    if (SkinUI::CControlUI* dot = Control(Numbered(L"subscreendot", row, L"label").c_str()))
        dot->SetBkImage(connected ? g_strResMultiScreenDotGreen : g_strResMultiScreenDotRed);
    ShowControl(Numbered(L"subscreenretry", row, L"btn").c_str(), !connected);
    if (row == 4) {
        EnableControl(L"screeningaddroombtn", false);
        EnableControl(L"appingaddroombtn", false);
    }
}

void CMainWnd::ShowPaused(bool paused)
{
    ShowControl(L"screeningpausebtn", !paused);
    ShowControl(L"appingpausebtn", !paused);
    ShowControl(L"screeningcontinuebtn", paused);
    ShowControl(L"appingcontinuebtn", paused);
    SetControlText(L"screeningpausetextlabel", paused ? g_strResume : g_strPause);
    SetControlText(L"appingpausetextlabel", paused ? g_strResume : g_strPause);
}

void CMainWnd::EndRemoteControl()
{
    if (!m_pMqttMgr || !m_pMqttMgr->IsConnected()) return;
    m_pMqttMgr->SendExitStatus();
    // A quit gives the broker only what is left of its time.
    m_pMqttMgr->Disconnect(int(QuitBegun() ? QuitWait(CMqttMgr::kSendDrainMs) : CMqttMgr::kSendDrainMs));
}

void CMainWnd::SetRemoteControlButtons(bool on)
{
    ShowControl(L"screeningaddrcbtn", !on);
    ShowControl(L"screeningstoprcbtn", on);
    ShowControl(L"appingaddrcbtn", !on);
    ShowControl(L"appingstoprcbtn", on);
    const CUIString& text = on ? g_strDisconnect : g_strRemoteControl;
    SetControlText(L"screeningaddrctextlabel", text);
    SetControlText(L"appingaddrctextlabel", text);
}

void CMainWnd::PublishPptStatus()
{
    if (!m_pPPTController || !m_pMqttMgr) return;
    // One reading: the state and the pages sent together belong together.
    const PPTStatus status = m_pPPTController->GetStatus();
    m_pMqttMgr->SendPPTStatus(CPPTController::StateOf(status), status.iCurPage, status.iTotalPages);
}

void CMainWnd::OnStartCastRefused()
{
    // A room the SDK's list has no place for gets the general failure text
    // of the start.
    if (m_nStartCastResult == START_CAST_RESULT_LIST_FULL) m_nStartCastResult = START_CAST_RESULT_SDK_REFUSED;
    ShowStartCastError();
    SendNotify(L"castfailed", 0, 0);
}

void CMainWnd::ShowQrcodeFailed()
{
    ShowQrcodeState(QRCODE_FAILED);
    m_bPairingPending = false;
}

void CMainWnd::OnQrcodeAnswer()
{
    if (m_nQrcodeResult == QRCODE_RESULT_NO_ADDRESS || m_nQrcodeResult == QRCODE_RESULT_BAD_ANSWER) {
        // No text of their own: the failure of the pairing request.
        m_nQrcodeResult = QRCODE_RESULT_STATUS;
    }
    if (m_nQrcodeResult != 0) {
        ShowQrcodeError();
        ShowQrcodeFailed();
        return;
    }
    if (m_nQrcodeStatus != 201) {
        ShowQrcodeFailed();
        return;
    }
    m_nQRImageIndex = (m_nQRImageIndex + 1) % 10000;
    const std::string imageName = std::to_string(m_nQRImageIndex);
    m_QRGenerator.SetText(m_strQrText);
    if (!m_QRGenerator.Generate(imageName)) {
        ShowQrcodeFailed();
        return;
    }
    std::wstring imagePath;
    Ansi2UnicodeS(m_QRGenerator.GetPath() + imageName, imagePath);
    if (SkinUI::CControlUI* label = Control(L"qrcodelabel")) label->SetBkImage(imagePath.c_str());
    ShowQrcodeState(QRCODE_IMAGE);

    m_pMqttMgr->Init(m_strMqttServer, m_strMqttClientId, m_strSubTopic, m_strMqttUserName, m_strMqttPassword,
                     m_strPubTopic);
    if (!m_pMqttMgr->Connect()) {
        ShowTipText(g_strErrRemotePairFailed, L"");
        ShowQrcodeFailed();
        return;
    }
    // The broker's answer comes later: a refused login takes the code away
    // again (see WatchPairing).
    m_bPairingPending = true;
    if (!m_pPPTController) {
        m_pPPTController = std::make_unique<CPPTController>();
        SetControlTimer(L"registerpagelayout", kTimerPptStatus, kPptStatusMs);
    }
}

void CMainWnd::WatchPairing()
{
    if (!m_bPairingPending) return;
    if (m_pMqttMgr->GetConnectFailure() != 0) {
        // A QR code over a channel the broker refused would pair the phone
        // with nothing.
        ENGINE_LOG(LOG_ERROR, 0, L"Remote control broker refused the paired login [%d].",
                   m_pMqttMgr->GetConnectFailure());
        ShowTipText(g_strErrRemotePairFailed, L"");
        WithdrawQrcode();
    }
}

void CMainWnd::WithdrawQrcode()
{
    ShowQrcodeFailed();
    if (SkinUI::CControlUI* label = Control(L"qrcodelabel")) label->SetBkImage(L"");
}

void CMainWnd::EndCastSideEffects()
{
    m_bPairingPending = false;
    if (m_bVolumeSaved) {
        SetMasterVolume(m_fSavedVolume);
        m_bVolumeSaved = false;
    }
    ResetMouseCapture();
}

// ---- the program's own notifications

void CMainWnd::OnCustomNotify(TNotifyMsg& msg)
{
    const CUIString& type = msg.sType;
    if (type == L"screenhavebusy") {
        m_nWarningType = 1;
        ShowControl(L"warninglayout", true);
        SetControlText(L"warningtextlabel", g_strAskReplaceBusy);
        SetControlText(L"warningconfirmbtn", g_strOk);
        SetControlText(L"warningcancelbtn", g_strCancel);
    } else if (type == L"startscreen") {
        KillControlTimer(L"startscreenbtn", kTimerStartCast);
        for (int i = 0; i <= m_nSubscreenCount && i <= 4; ++i) m_Screens[i].bBusy = false;
        if (m_nAddIndex == kAddingRow) m_SpareScreen.bBusy = false;
        if (!StartTask(TASK_START_CAST)) {
            ENGINE_LOG(LOG_ERROR, 0, L"Create start cast thread failed!");
            ShowTipText(g_strErrInternal, L"");
            SendNotify(L"castfailed", 0, 0);
            return;
        }
        SetControlTimer(L"startscreenbtn", kTimerStartCast, kTimerElapseMs);
    } else if (type == L"castsuccess") {
        OnCastSuccess();
    } else if (type == L"castfailed") {
        StartButtonBack();
        const int row = TakeInAddedScreen();
        if (row >= 1 && row <= 4) {
            ShowRow(row, false);
            ShowTipText(g_strErrSubScreenFailed, L"");
        }
    } else if (type == L"castoccupycancel") {
        StartButtonBack();
        const int row = TakeInAddedScreen();
        if (row == 0) {
            for (int i = 0; i <= m_nSubscreenCount && i <= 4; ++i) {
                if (!m_Screens[i].bBusy) continue;
                SetControlBorderColor(i == 0 ? L"mainscreencodeedit" : Numbered(L"subscreencode", i, L"edit").c_str(),
                                      kErrorColor);
                m_Screens[i].bBusy = false;
            }
        } else if (row > 0 && row <= 4) {
            m_Screens[row].bBusy = false;
            ShowRow(row, false);
        }
    } else if (type == L"castinterrupt") {
        OnCastInterrupt();
    } else if (type == L"appselected") {
        KillControlTimer(L"startscreenbtn", kTimerCheckTpcode);
        m_hAppWnd = reinterpret_cast<HWND>(msg.lParam);
        const CheckStart started = StartCheckTask(0, L"startscreenbtn");
        if (started != CHECK_STARTED) {
            StartButtonBack();
            if (started == CHECK_NO_THREAD) ShowTipText(g_strErrInternal, L"");
        }
    } else if (type == L"appcancel") {
        StartButtonBack();
    } else if (type == L"pptstatusnotify") {
        ENGINE_LOG(LOG_INFO, 0, L"Receive notify PPT status changed.");
        if (m_bCasting && m_pMqttMgr->IsConnected()) PublishPptStatus();
    } else if (type == L"rcstart") {
        ENGINE_LOG(LOG_INFO, 0, L"Receive rc command 'start'.");
        m_bPairingPending = false;
        if (m_bCasting) {
            SwitchPage(PAGE_CASTING);
            SetRemoteControlButtons(true);
        } else {
            SwitchPage(PAGE_CAST_CODE);
            SendClick(L"screeningstoprcbtn");
        }
        PublishPptStatus();
    } else if (type == L"rcplay" || type == L"rcnext" || type == L"rcprev" || type == L"rcstop") {
        const wchar_t* command = type.GetData() + 2;
        ENGINE_LOG(LOG_INFO, 0, L"Receive rc command '%s'.", command);
        KillControlTimer(L"registerpagelayout", kTimerPptStatus);
        if (m_pPPTController) {
            if (type == L"rcplay") m_pPPTController->StartShow();
            else if (type == L"rcnext") m_pPPTController->NextPage();
            else if (type == L"rcprev") m_pPPTController->PrevPage();
            else m_pPPTController->ExitShow();
        }
        SetControlTimer(L"registerpagelayout", kTimerPptStatus, kPptStatusMs);
    } else if (type == L"rcclose") {
        ENGINE_LOG(LOG_INFO, 0, L"Receive rc command 'close'.");
        SetRemoteControlButtons(false);
        EndRemoteControl();
    } else if (type == L"mqttlost") {
        ENGINE_LOG(LOG_INFO, 0, L"Receive notify mqtt connection lost.");
        ShowTipText(g_strErrRemoteDisconnected, L"");
        SetRemoteControlButtons(false);
        // A code the phone has not scanned yet would pair it with a channel
        // that is gone.
        if (m_bPairingPending) WithdrawQrcode();
    } else if (type == L"havenew") {
        if (!m_bUserCheckUpdate) {
            ShowControl(L"configbtnnewdot", true);
            ShowControl(L"configupdatenewlabel", true);
        }
        // Modal: returns when the user has answered; the notice deletes itself.
        (new CUINotify(m_pProbeSource.get()))->Init(&m_PaintManager, CUINotify::kTypeUpdate,
                                                    g_strUpdateAvailable + m_strNewVersion);
    } else if (type == L"newest") {
        if (!m_bUserCheckUpdate) return;
        // A check that got no answer is not "up to date": the user hears
        // that the check failed (the notice's text is the error).
        if (m_nCheckUpdateResult != UPDATE_RESULT_ANSWERED) ShowTipText(g_strErrServerConnect, L"");
        else (new CUINotify(m_pProbeSource.get()))->Init(&m_PaintManager, CUINotify::kTypeNoUpdate, CUIString());
    } else if (type == L"startupdate") {
        if (!StartDownloadUpdateTask()) {
            ENGINE_LOG(LOG_ERROR, 0, L"Create download update thread failed!");
            ShowTipText(g_strErrUpdateDownload, L"");
            return;
        }
        // A download that fails keeps the program running: the poll tells
        // the user.
        SetControlTimer(L"configupdatebtn", kTimerDownload, kTimerElapseMs);
    }
}

void CMainWnd::RequestUpdateCheck()
{
    if (QuitBegun()) return;
    if (m_bDownloadRunning) {
        ENGINE_LOG(LOG_WARN, 0, L"Update check refused: the installer is downloading.");
        ShowTipText(g_strUpdateDownloading, L"");
        return;
    }
    m_bUserCheckUpdate = 1;
    StartCheckUpdate();
}

void CMainWnd::OnCastSuccess()
{
    StartButtonBack();
    if (m_nAddIndex == 0) {
        SwitchPage(PAGE_CASTING);
        m_nCastSeconds = 0;
        FormatElapsedTime(0, 0, 0);
        if (!RequestVolume(0)) ENGINE_LOG(LOG_ERROR, 0, L"Create set volume thread failed!");
        // A new cast starts unpaused, whatever a pause of the last one left.
        ShowPaused(false);
        // The user's volume comes back when the cast ends.
        if (!m_bVolumeSaved) m_bVolumeSaved = GetMasterVolume(m_fSavedVolume);
        MuteSystemVolume();
        SetControlTimer(L"underscreenpagelayout", kTimerElapsed, kElapsedMs);
        ShowControl(L"startscreenbtn", true);
        ShowControl(L"startscreenloadinglabel", false);
        if (SkinUI::CControlUI* volume = Control(L"screenvolumebtn")) volume->SetFocus();
        SetControlText(L"singleroomnametextlabel", m_Screens[0].szRoomName);
        SetControlText(L"mainscreenroomnametextlabel", m_Screens[0].szRoomName);
        if (m_nSubscreenCount == 0) {
            ShowControl(L"singlescreeninglayout", true);
            ShowControl(L"multiscreeninglayout", false);
        } else {
            ShowControl(L"singlescreeninglayout", false);
            ShowControl(L"multiscreeninglayout", true);
            for (int row = 1; row <= m_nSubscreenCount && row <= 4; ++row) {
                const bool matched = m_Screens[row].bIpMatched;
                ShowRow(row, matched);
                if (!matched) {
                    SetControlText(Numbered(L"subscreenroomname", row, L"textlabel").c_str(), m_Screens[row].szCode);
                    ShowTipText(g_strErrSubScreenFailed, L"");
                }
            }
        }
        if (m_eCastScreenType == SCREEN_TYPE_EM_MAIN || m_eCastScreenType == SCREEN_TYPE_EM_EXT) {
            ShowControl(L"screeningbtnlayout", true);
            ShowControl(L"appingbtnlayout", false);
        } else if (m_eCastScreenType == SCREEN_TYPE_EM_WND) {
            ShowControl(L"screeningbtnlayout", false);
            ShowControl(L"appingbtnlayout", true);
        }
        POINT cursor = {};
        GetCursorPos(&cursor);
        GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &m_CastMonitorInfo);
        if (m_eCastScreenType >= SCREEN_TYPE_EM_MAIN && m_eCastScreenType <= SCREEN_TYPE_EM_WND) {
            if (m_eCastScreenType == SCREEN_TYPE_EM_WND) GetWindowRect(m_hAppWnd, &m_rcAppWnd);
            if (!StartTask(TASK_UPLOAD_CAST_RECT)) ENGINE_LOG(LOG_ERROR, 0, L"Create upload cast rect thread failed!");
        }
        // Without a socket or an address the mouse is not sent; the rest of
        // the cast's start (screen records, the language lock) goes on.
        std::wstring ip, mac;
        std::string ansiIp;
        if (!m_pfnGetIPAndMac(ip, mac)) {
            ENGINE_LOG(LOG_ERROR, 0, L"Call GetIPAndMacParam failed!");
        } else {
            Unicode2AnsiS(ip, ansiIp);
            if (!StartMouseCapture(ansiIp.c_str())) ENGINE_LOG(LOG_ERROR, 0, L"Create capture mouse thread failed!");
        }
    } else if (m_nAddIndex >= 1 && m_nAddIndex <= kAddingRow) {
        const int row = TakeInAddedScreen();
        ShowRow(row, true);
    }
    ShowControl(L"configlanguagelayout", false);
    // Every success waiting for the one upload adds its rooms to it: a room
    // added while the record is pending never takes the others' away.
    AddPendingRecord(m_nAddIndex);
    SetControlTimer(L"underscreenpagelayout", kTimerScreenRecord, kScreenRecordDelayMs);
}

void CMainWnd::OnCastInterrupt()
{
    SendClick(L"screeningstoprcbtn");
    // The record of the cast that stops is not sent any more.
    KillControlTimer(L"underscreenpagelayout", kTimerScreenRecord);
    ClearPendingRecords();
    SwitchPage(PAGE_CAST_CODE);
    KillControlTimer(L"underscreenpagelayout", kTimerElapsed);
    m_nCastSeconds = 0;
    FormatElapsedTime(0, 0, 0);
    UpdateCastButtons();
    ResetScreenInfo(&m_SpareScreen);
    ResetScreenInfo(&m_RemovedScreen);

    SetControlText(L"mainscreencodeedit", m_Screens[0].szCode);
    for (int k = 1; k <= 4; ++k) {
        SetControlText(Numbered(L"subscreencode", k, L"edit").c_str(), g_strCastCodeHint);
        ShowControl(Numbered(L"subscreencode", k, L"layout").c_str(), false);
    }
    SetControlText(L"addsubscreencodebtn", g_strAddRoomCount0);
    EnableControl(L"addsubscreencodebtn", true);
    for (int k = 1; k <= m_nSubscreenCount && k <= 4; ++k) {
        SetControlText(Numbered(L"subscreencode", k, L"edit").c_str(), m_Screens[k].szCode);
        ShowControl(Numbered(L"subscreencode", k, L"layout").c_str(), true);
        SetControlText(L"addsubscreencodebtn", AddRoomCount(k));
    }
    if (m_nSubscreenCount >= 4) EnableControl(L"addsubscreencodebtn", false);
    ShowControl(L"startscreenbtn", true);
    ShowControl(L"startscreenloadinglabel", false);
    ShowControl(L"configlanguagelayout", true);
    m_nRemoveIndex = 0;
    StartStopTask();
    EndCastSideEffects();
    // The cast starts again once the stop has run, whatever status the SDK
    // reports for it (an SDK may report "stopped", which ends no cast).
    // Until then the page takes no click: a start in that gap would meet
    // the stop.
    DisableControls();
    EnableControl(L"startscreenbtn", false);
    SetControlTimer(L"beforescreenpagelayout", kTimerRestartCast, kTimerElapseMs);
}

void CMainWnd::RestartInterruptedCast()
{
    if (!m_bInterrupt) {
        // Nothing to start again: the page is the user's once more.
        EnableControls();
        EnableControl(L"startscreenbtn", CodesComplete());
        return;
    }
    m_bInterrupt = 0;
    ResetMouseCapture();
    SendClick(L"startscreenbtn");
}

// ---- the mirroring SDK's status

void CMainWnd::OnSdkNotify(TNotifyMsg& msg)
{
    if (msg.sType != L"sdkmirrorstatus") return;
    static const wchar_t* const kStatusTexts[] = {
        L"\u6295\u5c4f\u6210\u529f",                         // 0 cast succeeded
        L"\u6295\u5c4f\u4e2d",                               // 1 casting
        L"\u6682\u505c",                                     // 2 paused
        L"\u7ee7\u7eed",                                     // 3 resumed
        L"\u505c\u6b62",                                     // 4 stopped
        nullptr,                                             // 5
        nullptr,                                             // 6
        L"\u6295\u5c4f\u88ab\u62a2\u5360",                   // 7 taken over
        L"\u6295\u5c4f\u5931\u8d25",                         // 8 failed
        L"\u5185\u90e8\u9519\u8bef",                         // 9 internal error
        L"\u7f51\u7edc\u9519\u8bef",                         // 10 network error
        L"\u534f\u8bae\u4ea4\u4e92\u9519\u8bef",             // 11 protocol error
        L"\u8fdc\u7aef\u62d2\u7edd",                         // 12 refused by the receiver
        L"\u8fde\u63a5\u8d85\u65f6",                         // 13 timed out
        L"\u8fdc\u7aef\u65ad\u5f00",                         // 14 receiver disconnected
        L"\u63a5\u6536\u7aef\u4e0d\u5141\u8bb8\u5f3a\u5360", // 15 no taking over
        L"\u7981\u6b62\u6295\u5c4f(\u9ed1\u540d\u5355)",     // 16 black list
        L"\u8fdc\u7aef\u8bbe\u5907\u9519\u8bef",             // 17 receiver device error
    };
    const unsigned code = static_cast<unsigned>(msg.wParam);
    const wchar_t* text = code < 18 && kStatusTexts[code] ? kStatusTexts[code] : L"\u672a\u77e5\u72b6\u6001";
    bool stop = false;
    switch (code) {
    case 7:
        ShowTipText(g_strErrCastSeized, L"");
        stop = true;
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: stop = true; break;
    case 17:
        if (const std::string* address = reinterpret_cast<const std::string*>(msg.lParam)) {
            const std::string copy = *address;
            RemoveSubscreenItem(copy);
        }
        break;
    default: break;
    }
    ENGINE_LOG(LOG_INFO, 0, L"Callback mirror status MIRROR_STATUS_EM = %d(%s), m_bInterrupt = [%d]", int(code), text,
               m_bInterrupt);
    // While a change of screen type stops the cast, the restart waits for
    // the stop itself (the timer), not for a status.
    if (!stop || m_bInterrupt) return;
    // A report after the cast already ended (the user stopped it meanwhile)
    // has nothing left to stop.
    if (m_bCasting) SendClick(L"stopscreenbtn");
    ResetMouseCapture();
}

void CMainWnd::StartStopTask()
{
    // A stop of the whole cast makes the removals still waiting moot.
    if (m_nRemoveIndex == 0) m_stopQueue.clear();
    if (!m_bStopCastRunning && m_stopQueue.empty()) {
        // The task takes its own copy of the removed room when it starts.
        if (!StartTask(TASK_STOP_CAST)) ENGINE_LOG(LOG_ERROR, 0, L"Create stop cast thread failed!");
    } else {
        // The stop task takes one request at a time: this one waits its turn.
        ENGINE_LOG(LOG_INFO, 0, L"Stop cast task queued (remove index %d).", m_nRemoveIndex);
        m_stopQueue.push_back({m_nRemoveIndex, m_RemovedScreen});
        SetControlTimer(L"underscreenpagelayout", kTimerStopQueue, kTimerElapseMs);
    }
    ResetScreenInfo(&m_RemovedScreen);
}

void CMainWnd::StartQueuedStopTask()
{
    if (m_bStopCastRunning) return;
    if (!m_stopQueue.empty()) {
        m_nRemoveIndex = m_stopQueue.front().removeIndex;
        m_RemovedScreen = m_stopQueue.front().removed;
        m_stopQueue.pop_front();
        if (!StartTask(TASK_STOP_CAST)) ENGINE_LOG(LOG_ERROR, 0, L"Create stop cast thread failed!");
        ResetScreenInfo(&m_RemovedScreen);
    }
    if (m_stopQueue.empty()) KillControlTimer(L"underscreenpagelayout", kTimerStopQueue);
}
