// CMainWnd: the seven pages, the QR-code area, the elapsed-time label, the
// error tip and the tips of the worker results, the page resets, and a
// sub-screen row whose box the mirroring SDK reported lost.
#include "MainWnd.h"

#include "Controls/SliderUI.h"
#include "Core/ControlUI.h"
#include "Engine/EngineLog.h"
#include "UI/UIResource.h"
#include "UI/UITexts.h"

#include <cwchar>

using SkinUI::CUIString;

namespace {
// Keeps one page visible at a time by hiding all layouts in this table before showing one, so the
// table's order must follow the page constants that index it. Worker results reach the user as a
// number in a member, which picks a tip from a table and is then cleared. The resets put the
// controls back to their state before or at the start of a cast by setting each one directly. A
// lost sub-screen keeps its row but is handed to the stop-cast task.
const wchar_t* const kPages[CMainWnd::PAGE_COUNT] = {
    L"registerpagelayout", L"beforescreenpagelayout", L"underscreenpagelayout", L"qrcodepagelayout",
    L"configpagelayout",   L"helppagelayout",         L"aboutpagelayout",
};
// Indexed by the QR-code state, so the entries must follow the order of the constants from
// QRCODE_LOADING to QRCODE_EXPIRED.
const wchar_t* const kQrcodeStates[] = {L"qrcodeloadinglayout", L"qrcodeimagelayout", L"qrcodefailedlayout",
                                        L"qrcodeexpirelayout"};

// Names of row k (1 to 4) of a family: "subscreeninfo%dlayout" and so on.
std::wstring RowName(const wchar_t* format, int k)
{
    wchar_t name[64];
    // The format must hold exactly one %d: "subscreeninfo%dlayout" with 2 gives
    // "subscreeninfo2layout".
    std::swprintf(name, 64, format, k);
    return name;
}
} // namespace

void CMainWnd::HideAllPages()
{
    for (const wchar_t* page : kPages) ShowControl(page, false);
}

void CMainWnd::SwitchPage(int page)
{
    HideAllPages();
    // A page number outside the table is not an error: the pages stay hidden, and CurrentPage then
    // returns -1.
    if (page < 0 || page >= PAGE_COUNT) return;
    // The settings are read again before the page appears, so it doesn't show old values first.
    if (page == PAGE_CONFIG) RefreshConfigPage();
    ShowControl(kPages[page], true);
}

int CMainWnd::CurrentPage()
{
    for (int page = 0; page < PAGE_COUNT; ++page) {
        SkinUI::CControlUI* layout = Control(kPages[page]);
        if (layout && layout->IsVisible()) return page;
    }
    return -1;
}

// A state outside the range leaves the whole QR-code area empty, since the four layouts are hidden
// before the state is tested.
void CMainWnd::ShowQrcodeState(int state)
{
    for (const wchar_t* layout : kQrcodeStates) ShowControl(layout, false);
    if (state >= QRCODE_LOADING && state <= QRCODE_EXPIRED) ShowControl(kQrcodeStates[state], true);
}

void CMainWnd::FormatElapsedTime(unsigned long hours, unsigned long minutes, unsigned long seconds)
{
    // Twelve characters with the terminator: hours up to 99999 fit. A time
    // beyond that is cut, never written past the buffer.
    wchar_t text[12] = {};
    // Each part is padded to at least two digits: 1, 2 and 3 give "01:02:03", and 100 hours give
    // "100:02:03".
    std::swprintf(text, 12, L"%02lu:%02lu:%02lu", hours, minutes, seconds);
    SetControlText(L"screeningtimelabel", text);
}

// There is one tip area, so a new tip replaces the text of one still showing.
void CMainWnd::ShowTipText(const CUIString& text, const CUIString&)
{
    // The prefix names the room of some tips; the tip shows the text alone.
    ShowControl(L"errorlayout", true);
    SetControlText(L"errortextlabel", text);
    // Every new tip gets its full time.
    SetControlTimer(L"errorlayout", kTimerHideTip, kTipMs);
}

void CMainWnd::ShowCheckTpcodeError()
{
    // The result is the index into this table, so the order must match the numbers stored in
    // m_nTpcodeResult. Entry 0 stands for no error and is null, which is why only results above 0
    // may be looked up: 4 shows g_strErrCodeInvalid, while 0 or 6 shows nothing.
    const CUIString* const tips[] = {nullptr,
                                     &g_strErrCodeCheckInternal,
                                     &g_strErrCodeCheckNetwork,
                                     &g_strErrCodeCheckServer,
                                     &g_strErrCodeInvalid,
                                     &g_strErrCodeCheckJson};
    // Read once, so that the range test and the lookup use the same value.
    const int result = m_nTpcodeResult;
    if (result > 0 && result < int(sizeof(tips) / sizeof(tips[0]))) ShowTipText(*tips[result], L"");
    // Cleared even when no tip was shown, so that a later call doesn't report the same result
    // again.
    m_nTpcodeResult = 0;
}

void CMainWnd::ShowStartCastError()
{
    const CUIString* const tips[] = {nullptr, &g_strErrMainIpFailed, &g_strErrSubIpFailed, &g_strErrSdkScreenType,
                                     &g_strErrSdkCastFailed};
    const int result = m_nStartCastResult;
    if (result > 0 && result < int(sizeof(tips) / sizeof(tips[0]))) ShowTipText(*tips[result], L"");
    // As with the code check, the result is used up here; 2, for example, has shown
    // g_strErrSubIpFailed.
    m_nStartCastResult = 0;
}

void CMainWnd::ShowQrcodeError()
{
    const CUIString* const tips[] = {nullptr, &g_strErrQrInternal, &g_strErrQrNetwork, &g_strErrQrServer};
    const int result = m_nQrcodeResult;
    if (result > 0 && result < int(sizeof(tips) / sizeof(tips[0]))) ShowTipText(*tips[result], L"");
    m_nQrcodeResult = 0;
}

void CMainWnd::UpdateSubscreenItems()
{
    // OnTextChanged leaves the hint alone, so putting it back neither changes a record nor updates
    // the start button.
    SetControlText(L"mainscreencodeedit", g_strCastCodeHint);
    for (int k = 1; k <= 4; ++k) SetControlText(RowName(L"subscreencode%dedit", k).c_str(), g_strCastCodeHint);
    for (int k = 1; k <= 4; ++k) ShowControl(RowName(L"subscreencode%dlayout", k).c_str(), false);
    // The count goes back together with the hidden rows; from here on the start button's rule
    // looks at the main code alone.
    m_nSubscreenCount = 0;
    SetControlText(L"addsubscreencodebtn", g_strAddRoomCount0);
    EnableControl(L"addsubscreencodebtn", true);
    ShowControl(L"startscreenbtn", true);
    // Has to be disabled explicitly, because the hint texts set above don't run the rule that
    // would do it.
    EnableControl(L"startscreenbtn", false);
    ShowControl(L"startscreenloadinglabel", false);
}

void CMainWnd::UpdateCastButtons()
{
    SetControlText(L"addsubscreencodeedit", g_strCastCodeHint);
    ShowControl(L"addsubscreeneditlayout", false);
    for (int k = 1; k <= 4; ++k) ShowControl(RowName(L"subscreeninfo%dlayout", k).c_str(), false);
    for (int k = 1; k <= 4; ++k) ShowControl(RowName(L"subscreenstarting%dlayout", k).c_str(), false);
    ShowControl(L"addsubscreenstartinglayout", false);
    ShowControl(L"screenvolumesliderlayout", false);

    if (SkinUI::CSliderUI* slider = Slider(L"screenvolumeslider")) {
        slider->SetValue(0);
        slider->Invalidate();
    }
    // The picture must agree with the slider's 0; Notify picks the same mute images for that
    // volume.
    SetButtonImages(L"screenvolumebtn", g_strResScreenVolumeMuteBtnNormal, g_strResScreenVolumeMuteBtnHot);

    // The two sets of cast buttons differ only in their prefix, so "screening" and "apping" are
    // reset alike. Hiding both continue buttons matters beyond this page: the tray menu takes a
    // visible one as the sign that the cast is paused.
    for (const wchar_t* prefix : {L"screening", L"apping"}) {
        const std::wstring p = prefix;
        ShowControl((p + L"pausebtn").c_str(), true);
        ShowControl((p + L"continuebtn").c_str(), false);
        EnableControl((p + L"addroombtn").c_str(), true);
        ShowControl((p + L"addrcbtn").c_str(), true);
        ShowControl((p + L"stoprcbtn").c_str(), false);
    }
    SetControlText(L"screeningpausetextlabel", g_strPause);
    SetControlText(L"appingpausetextlabel", g_strPause);
    SetControlText(L"screeningaddrctextlabel", g_strRemoteControl);
    SetControlText(L"appingaddrctextlabel", g_strRemoteControl);

    ShowControl(L"multiscreeninglayout", false);
    ShowControl(L"singlescreeninglayout", true);
}

// Puts every row back to its label, so an edit left open is closed without its text being taken
// over. The values are loaded first, since the table below points at the members that LoadConfig
// fills.
void CMainWnd::RefreshConfigPage()
{
    LoadConfig();
    const bool casting = m_bCasting != 0;
    const struct {
        const wchar_t* edit;
        const wchar_t* label;
        const wchar_t* modify;
        const wchar_t* confirm;
        const wchar_t* line;
        const wchar_t* error;
        const CUIString* value;
    } rows[] = {
        {L"configusernameedit", L"configusernamelabel", L"configusernamemodifybtn", L"configusernameconfirmbtn",
         L"configusernamelinecontrol", L"configusernameerrorlayout", &m_strUserName},
        {L"configserveredit", L"configserverlabel", L"configservermodifybtn", L"configserverconfirmbtn",
         L"configserverlinecontrol", L"configservererrorlayout", &m_strServer},
    };
    for (const auto& row : rows) {
        ShowControl(row.edit, false);
        ShowControl(row.label, true);
        SetControlText(row.label, SettingCopy(*row.value));
        ShowControl(row.modify, true);
        ShowControl(row.confirm, false);
        SetControlBkColor(row.line, kRuleColor);
        ShowControl(row.error, false);
        // The name and the server can't be modified while a cast runs.
        EnableControl(row.modify, !casting);
    }
    // Only the value 1 counts as on; the two buttons are never shown together.
    const bool autoStart = m_nAutoStart == 1;
    ShowControl(L"configautostartopenbtn", autoStart);
    ShowControl(L"configautostartclosebtn", !autoStart);
    // Any language other than "cn", an empty one included, shows the English button.
    const bool chinese = SettingCopy(m_strLanguage) == L"cn";
    ShowControl(L"configlanguagecnbtn", chinese);
    ShowControl(L"configlanguageenbtn", !chinese);
}

void CMainWnd::RemoveSubscreenItem(const std::string& address)
{
    int row = 0;
    // The search begins at 1, so the main screen is never matched, and it stops at the first row
    // with the address.
    for (int i = 1; i <= m_nSubscreenCount && i <= 4 && !row; ++i)
        if (m_Screens[i].strLanIp == address) row = i;
    // An unknown address is ignored, and so is a second report for the same box, because the first
    // one has cleared bInCast.
    if (!row || !m_Screens[row].bInCast) return;

    ScreenInfo& screen = m_Screens[row];
    screen.bInCast = false;
    ShowControl(RowName(L"subscreeninfo%dlayout", row).c_str(), true);
    ShowControl(RowName(L"subscreenstarting%dlayout", row).c_str(), false);
    SetControlText(RowName(L"subscreenroomname%dtextlabel", row).c_str(), GetScreenDisplayName(&screen));
    if (SkinUI::CControlUI* dot = Control(RowName(L"subscreendot%dlabel", row).c_str()))
        dot->SetBkImage(g_strResMultiScreenDotRed);
    // The row is not taken away: it stays with its room name, a red dot and the retry button, and
    // m_nSubscreenCount keeps its value.
    ShowControl(RowName(L"subscreenretry%dbtn", row).c_str(), true);

    // The box leaves the receivers through the stop-cast task, in turn with
    // the other changes of the cast, and by its own address: the rows may
    // have moved since it was added.
    m_nRemoveIndex = row;
    // Copied whole and before the task starts, so that the task has the address even if the row
    // changes afterwards.
    m_RemovedScreen = screen;
    StartStopTask();

    ShowTipText(g_strErrMultiCastDisconnected, screen.szRoomName);
}
