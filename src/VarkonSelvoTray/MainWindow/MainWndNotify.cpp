// CMainWnd: the one entry of every notification, and the small handlers
// that shape the cast-code page: the code grouped as it is typed, the rule
// that enables the start button, the focus and hover looks of the rows and
// the start button's look per screen type; the tray menu's items.
#include "MainWnd.h"
#include "RowNames.h"

#include "Controls/ButtonUI.h"
#include "Controls/EditUI.h"
#include "Controls/EditWnd.h"
#include "Controls/OptionUI.h"
#include "Controls/SliderUI.h"
#include "Core/ControlUI.h"
#include "Core/NotifyMsg.h"
#include "Engine/EngineLog.h"
#include "UI/UIResource.h"
#include "UI/UITexts.h"

#include <cwchar>

using SkinUI::CUIString;
using SkinUI::TNotifyMsg;

namespace {
// Sorts notifications by their type string first and by the sender's name second, then passes the
// longer cases to a handler of their own. Clicks without a branch here go to OnClickNotify and
// unknown types to OnCustomNotify. The handlers share the records in m_Screens, where index 0 is
// the main code and 1 to 4 are the rows, and the focus and hover flags of each row. Setting a text
// or selecting a tab can send a new notification back through Notify while the first is still
// being handled, so a record is updated before its control.
bool Is(const SkinUI::CControlUI* sender, const wchar_t* name)
{
    // A notification without a sender matches no name, so callers need no null check of their own.
    return sender && sender->GetName() == name;
}

// The row (1 to 4) of a name of a numbered family ("subscreencode3edit"
// with prefix "subscreencode" and suffix "edit" is 3); 0 for no row.
int RowOf(const SkinUI::CControlUI* sender, const wchar_t* prefix, const wchar_t* suffix)
{
    if (!sender) return 0;
    const CUIString& name = sender->GetName();
    const size_t p = std::wcslen(prefix), s = std::wcslen(suffix);
    // Exactly one character may stand between prefix and suffix: "subscreencode3edit" has 13 + 1 +
    // 4 = 18 characters and goes on, while "subscreencode12edit" has 19 and is no row. The check
    // also keeps the reads at p and p + 1 below inside the name.
    if (size_t(name.GetLength()) != p + 1 + s) return 0;
    const wchar_t* text = name.GetData();
    if (std::wcsncmp(text, prefix, p) != 0 || std::wcscmp(text + p + 1, suffix) != 0) return 0;
    const wchar_t digit = text[p];
    // A digit outside 1 to 4 gives 0 as well, so a result other than 0 can index m_Screens and the
    // row flags directly, and 0 can be tested as false.
    return digit >= L'1' && digit <= L'4' ? digit - L'0' : 0;
}

} // namespace

void CMainWnd::Notify(TNotifyMsg& msg)
{
    const CUIString& type = msg.sType;
    SkinUI::CControlUI* sender = msg.pSender;
    if (type == L"windowinit") return;
    if (type == L"click") {
        if (Is(sender, L"helpbtn")) {
            HideAllPages();
            ShowControl(L"helppagelayout", true);
        } else if (Is(sender, L"configbtn")) {
            HideAllPages();
            RefreshConfigPage();
            ShowControl(L"configpagelayout", true);
        } else if (Is(sender, L"closebtn")) {
            HideTrayWindow();
        } else if (Is(sender, L"minbtn")) {
            ShowWindow(m_hWnd, SW_MINIMIZE);
            // A minimised window counts as not shown, so the next show request from the tray
            // restores and centres it instead of only bringing it to the front.
            m_bWindowShown = 0;
        } else {
            OnClickNotify(msg);
        }
        return;
    }
    if (type == L"valuechanged") {
        // Other sliders end here and do not reach OnCustomNotify.
        if (!Is(sender, L"screenvolumeslider")) return;
        const int volume = Slider(L"screenvolumeslider")->GetValue();
        if (volume > 0)
            SetButtonImages(L"screenvolumebtn", g_strResScreenVolumeBtnNormal, g_strResScreenVolumeBtnHot);
        else
            SetButtonImages(L"screenvolumebtn", g_strResScreenVolumeMuteBtnNormal, g_strResScreenVolumeMuteBtnHot);
        // In turn with the other SDK calls: an SDK busy with a room keeps
        // the slider answering.
        if (!RequestVolume(volume)) ENGINE_LOG(LOG_ERROR, 0, L"Create set volume thread failed!");
        return;
    }
    if (type == L"selectchanged") return OnSelectChanged(msg);
    if (type == L"textchanged") return OnTextChanged(msg);
    if (type == L"setfocus") return OnSetFocusNotify(msg);
    if (type == L"killfocus") return OnKillFocusNotify(msg);
    if (type == L"mouseenter") return OnMouseEnter(msg);
    if (type == L"mouseleave") return OnMouseLeave(msg);
    if (type == L"itemclick") return OnItemClick(msg);
    if (type == L"return") {
        auto enabled = [this](const wchar_t* name) {
            SkinUI::CControlUI* c = Control(name);
            return c && c->IsEnabled();
        };
        auto focusAndClick = [this](const wchar_t* name) {
            if (SkinUI::CControlUI* c = Control(name)) c->SetFocus();
            SendClick(name);
        };
        // Enter acts only while registerbtn is enabled, that is once OnTextChanged has found the
        // needed values given. From the name it moves on to the server edit; only Enter in the
        // server edit registers.
        if (Is(sender, L"registernametextedit") && enabled(L"registerbtn")) {
            if (SkinUI::CControlUI* c = Control(L"registerservertextedit")) c->SetFocus();
        } else if (Is(sender, L"registerservertextedit") && enabled(L"registerbtn")) {
            focusAndClick(L"registerbtn");
        } else if ((Is(sender, L"mainscreencodeedit") || RowOf(sender, L"subscreencode", L"edit")) &&
                   enabled(L"startscreenbtn")) {
            focusAndClick(L"startscreenbtn");
        } else if (Is(sender, L"addsubscreencodeedit") && enabled(L"addsubscreenstartbtn")) {
            focusAndClick(L"addsubscreenstartbtn");
        }
        return;
    }
    if (type == L"timer") return OnTimer(msg);
    if (type == L"sdkmirrorstatus" || type == L"sdkremotedevice" || type == L"sdkruntimedata" ||
        type == L"sdkrunningstatusdata")
        return OnSdkNotify(msg);
    OnCustomNotify(msg);
}

// The tabs exist twice, once for the page before a cast and once for the page during it, and each
// set selects its twin in the other. A before tab also sets the start button's pictures and text;
// an under tab can also interrupt the running cast.
void CMainWnd::OnSelectChanged(TNotifyMsg& msg)
{
    static const wchar_t* const kBefore[] = {L"beforefullscreentab", L"beforeextendscreentab", L"beforeappscreentab"};
    static const wchar_t* const kUnder[] = {L"underfullscreentab", L"underextendscreentab", L"underappscreentab"};
    static const wchar_t* const kTypeNames[] = {L"SCREEN_TYPE_EM_MAIN", L"SCREEN_TYPE_EM_EXT", L"SCREEN_TYPE_EM_WND"};
    // The loop index is compared with SCREEN_TYPE_EM_WND and m_eCastScreenType, so the three
    // arrays must keep the order of the screen type values.
    for (int type = 0; type < 3; ++type) {
        if (Is(msg.pSender, kBefore[type])) {
            if (type == SCREEN_TYPE_EM_WND)
                SetButtonImages(L"startscreenbtn", g_strResStartAppBtnNormal, g_strResStartAppBtnHot,
                                &g_strResStartAppBtnPushed, &g_strResStartAppBtnDisabled);
            else
                SetButtonImages(L"startscreenbtn", g_strResStartScreenBtnNormal, g_strResStartScreenBtnHot,
                                &g_strResStartScreenBtnPushed, &g_strResStartScreenBtnDisabled);
            SetControlText(L"startscreenbtn", type == SCREEN_TYPE_EM_WND ? g_strSelectApp : g_strStartCast);
            SkinUI::COptionUI* twin = Option(kUnder[type]);
            // A twin that is already selected is left alone. This ends the exchange when the
            // change began at the under tab, which selects the before tab and so leads back here.
            if (twin && !twin->IsSelected()) twin->Selected(true);
            return;
        }
        if (Is(msg.pSender, kUnder[type])) {
            // Without a cast, a change of an under tab sets no twin and interrupts nothing.
            if (!m_bCasting) return;
            // Its own "selectchanged" comes back here and sets the start
            // button's look.
            if (SkinUI::COptionUI* twin = Option(kBefore[type])) twin->Selected(true);
            ENGINE_LOG(LOG_INFO, 0, L"User change screen type to %s.", kTypeNames[type]);
            // Only a type other than the one being cast interrupts, so selecting the tab of the
            // current type leaves the cast running. The flag is set before the notification goes
            // out, so its handler finds it set.
            if (m_eCastScreenType != type) {
                m_bInterrupt = 1;
                SendNotify(L"castinterrupt", 0, 0);
            }
            return;
        }
    }
}

// Handles two separate groups: the registration edits, which only decide whether registerbtn is
// enabled, and the code edits, whose text is regrouped and stored. Typing "1234" stores "123 4"
// and sets it in the edit; the nested call finds text and record equal and sets nothing, then the
// outer call finishes with the same values.
void CMainWnd::OnTextChanged(TNotifyMsg& msg)
{
    SkinUI::CControlUI* sender = msg.pSender;
    if (Is(sender, L"registernametextedit") || Is(sender, L"registerservertextedit")) {
        const CUIString name = Control(L"registernametextedit")->GetText();
        SkinUI::CControlUI* server = Control(L"registerservertextedit");
        const CUIString value = server->GetText();
        // The hint stands in the edit as ordinary text, so it has to be ruled out by comparison,
        // just like an empty value.
        const bool nameGiven = !name.IsEmpty() && name != g_strEmailHint;
        // A hidden server edit counts as given; the name alone then enables the button.
        const bool serverGiven = !server->IsVisible() || (!value.IsEmpty() && value != g_strServerHint);
        EnableControl(L"registerbtn", nameGiven && serverGiven);
        return;
    }

    ScreenInfo* screen = nullptr;
    int charWidth = 0;
    bool adding = false;
    const int row = RowOf(sender, L"subscreencode", L"edit");
    if (Is(sender, L"mainscreencodeedit")) {
        screen = &m_Screens[0];
        charWidth = 20;
    } else if (row) {
        screen = &m_Screens[row];
        charWidth = 13;
    } else if (Is(sender, L"addsubscreencodeedit")) {
        // A code being added to a running cast is kept in a record of its own, apart from the rows
        // in m_Screens.
        screen = &m_SpareScreen;
        charWidth = 9;
        adding = true;
    } else {
        return;
    }
    SkinUI::CEditUI* edit = static_cast<SkinUI::CEditUI*>(sender->GetInterface(L"Edit"));
    if (!edit) return;
    const CUIString typed = edit->GetText();
    // The hint that stands in an empty edit is not a code.
    if (typed == g_strCastCodeHint) return;

    CUIString digits = typed;
    // Spaces are taken out before grouping, so the result doesn't depend on where the user edited:
    // "12 3456" becomes "123456" and then "123 456".
    digits.Replace(L" ", nullptr);
    CUIString grouped = digits;
    // Up to three characters stay without a space. Deleting the last digit of "123 4" leaves "123
    // ", which therefore becomes "123" with no space left at its end.
    if (digits.GetLength() > 3) grouped = digits.Left(3) + L" " + digits.Mid(3);
    if (grouped != screen->szCode) {
        // The record must be stored before SetText: the nested call compares with it, and with the
        // old value there it would set the text again and again.
        screen->szCode = grouped;
        // Comes back here at once; the code then equals the record's.
        edit->SetText(grouped);
    }
    // The edit may have closed its window meanwhile.
    if (SkinUI::CEditWnd* native = edit->GetNativeWindow()) {
        native->CenterTextMargins(charWidth);
        // The caret goes behind the last character, since regrouping may have put in a space and
        // made the text longer.
        const int end = grouped.GetLength();
        if (!adding && !row && native->GetHWND()) SendMessageW(native->GetHWND(), EM_SETSEL, end, end);
        else edit->SetSel(end, end);
    }
    // Seven characters are three, a space and three: "123 456" is complete, while "123 45" with
    // six and "123 4567" with eight are not.
    screen->bCodeComplete = grouped.GetLength() == 7;

    if (adding) {
        EnableControl(L"addsubscreenstartbtn", screen->bCodeComplete);
        return;
    }
    bool complete = true;
    // The main code at index 0 is checked together with the rows in use: with two rows, the
    // records 0, 1 and 2. One incomplete code keeps the button disabled; records beyond the count
    // have no say.
    for (int i = 0; i <= m_nSubscreenCount && i <= 4; ++i) complete = complete && m_Screens[i].bCodeComplete;
    EnableControl(L"startscreenbtn", complete);
}

// Gives the focused edit its colours. For the code rows the focus is also remembered, because the
// delete button is shown while the row has either the focus or the pointer, and each leaving
// handler asks for the other flag.
void CMainWnd::OnSetFocusNotify(TNotifyMsg& msg)
{
    SkinUI::CControlUI* sender = msg.pSender;
    const int row = RowOf(sender, L"subscreencode", L"edit");
    const bool main = Is(sender, L"mainscreencodeedit");
    const bool adding = Is(sender, L"addsubscreencodeedit");
    if (!row && !main && !adding && !Is(sender, L"registernametextedit") && !Is(sender, L"registerservertextedit"))
        return;
    const CUIString name = sender->GetName();
    SetControlBkColor(name, kFocusEditBkColor);
    SetControlBorderColor(name, kAccentColor);
    // Setting the text again while the native window is open comes back as
    // "textchanged": the code is centred and the caret put at its end.
    if (main) {
        sender->SetText(CUIString(sender->GetText()));
    } else if (row) {
        m_bEditFocused[row] = true;
        ShowControl(Numbered(L"deletesubscreencode", row, L"btn").c_str(), true);
        sender->SetText(CUIString(sender->GetText()));
    } else if (adding) {
        m_bEditFocused[kAddingRow] = true;
        sender->SetText(CUIString(sender->GetText()));
    }
}

void CMainWnd::OnKillFocusNotify(TNotifyMsg& msg)
{
    SkinUI::CControlUI* sender = msg.pSender;
    const int row = RowOf(sender, L"subscreencode", L"edit");
    const bool adding = Is(sender, L"addsubscreencodeedit");
    if (!row && !adding && !Is(sender, L"mainscreencodeedit") && !Is(sender, L"registernametextedit") &&
        !Is(sender, L"registerservertextedit"))
        return;
    const CUIString name = sender->GetName();
    SetControlBkColor(name, kIdleEditColor);
    SetControlBorderColor(name, kIdleEditColor);
    if (row) {
        m_bEditFocused[row] = false;
        // Losing the focus hides the delete button only when the pointer is not over the row
        // either.
        ShowControl(Numbered(L"deletesubscreencode", row, L"btn").c_str(), m_bRowHovered[row]);
    } else if (adding) {
        m_bEditFocused[kAddingRow] = false;
    }
}

void CMainWnd::OnMouseEnter(TNotifyMsg& msg)
{
    // RowOf gives 0 for a foreign name, which lets the test fall through to the info rows; those
    // only change the colour of their room name.
    if (const int row = RowOf(msg.pSender, L"subscreencode", L"layout")) {
        m_bRowHovered[row] = true;
        ShowControl(Numbered(L"deletesubscreencode", row, L"btn").c_str(), true);
    } else if (const int info = RowOf(msg.pSender, L"subscreeninfo", L"layout")) {
        SetControlTextColor(Numbered(L"subscreenroomname", info, L"textlabel").c_str(), kHoverTextColor);
    }
}

void CMainWnd::OnMouseLeave(TNotifyMsg& msg)
{
    if (const int row = RowOf(msg.pSender, L"subscreencode", L"layout")) {
        m_bRowHovered[row] = false;
        // The button stays while the row's edit still has the focus, even with the pointer gone.
        ShowControl(Numbered(L"deletesubscreencode", row, L"btn").c_str(), m_bEditFocused[row]);
    } else if (const int info = RowOf(msg.pSender, L"subscreeninfo", L"layout")) {
        SetControlTextColor(Numbered(L"subscreenroomname", info, L"textlabel").c_str(), kSecondaryTextColor);
    }
}

void CMainWnd::OnItemClick(TNotifyMsg& msg)
{
    // The row that sent it belongs to the tray menu, which may be gone by
    // now: only its name, copied when the menu queued the item, is read.
    const CUIString item = msg.pSender ? CUIString(msg.pSender->GetName()) : CUIString();
    OnTrayMenuItem(item);
}

void CMainWnd::OnTrayMenuItem(const CUIString& item)
{
    // The buttons are asked when the choice arrives, not when the menu opened, so an item whose
    // button has been disabled meanwhile does nothing.
    auto enabled = [this](const wchar_t* name) {
        SkinUI::CControlUI* c = Control(name);
        return c && c->IsEnabled();
    };
    if (item == L"traypauseelement") {
        // Either pause button being enabled is enough, but the click is sent under the name
        // screeningpausebtn in both cases. Continue below works the same way.
        if (enabled(L"screeningpausebtn") || enabled(L"appingpausebtn")) SendClick(L"screeningpausebtn");
    } else if (item == L"traystartelement") {
        if (enabled(L"screeningcontinuebtn") || enabled(L"appingcontinuebtn")) SendClick(L"screeningcontinuebtn");
    } else if (item == L"traystopelement") {
        if (enabled(L"stopscreenbtn")) SendClick(L"stopscreenbtn");
    } else if (item == L"trayupdateelement") {
        RequestUpdateCheck();
    } else if (item == L"trayaboutelement") {
        // The window may be hidden in the tray, so it is brought up before the page is changed.
        ShowTrayWindow();
        HideAllPages();
        ShowControl(L"aboutpagelayout", true);
    } else if (item == L"trayquitelement") {
        QuitTray();
    }
}
