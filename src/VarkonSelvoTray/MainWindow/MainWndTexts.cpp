// CMainWnd: the current language's texts and fonts on the controls. Font
// numbers are indexes of the font list of "MainWnd.xml". Texts that follow
// the window's state (room names, the clock, tips, counts of added rooms)
// belong to their handlers; here they only get their font.
#include "MainWnd.h"

#include "Controls/EditUI.h"
#include "Controls/LabelUI.h"
#include "Core/ControlUI.h"
#include "UI/UIResource.h"
#include "UI/UITexts.h"

using SkinUI::CUIString;

namespace {
// The tables below hold a text by address, so a row gives its control whatever the global holds
// when the row is applied. Nothing here chooses a language's texts; they must be in the globals
// already.
struct TextRow {
    const wchar_t* name;
    int font;
    const CUIString* text; // null: font only
};
} // namespace

// Walks through local tables and sets a font, and where there is one a text, on each named
// control. It can run again after a language change, since each table is applied afresh. The texts
// come from globals while the visible help lines follow m_strLanguage, so both must be on the same
// language before the call. A run also replaces what stands in the two register edits with their
// hints.
void CMainWnd::SetLanguageTexts()
{
    CUIString title;
    // A private installation puts the enterprise name and a space before the application title:
    // name "A" and title "B" give "A B". Otherwise the title stands alone.
    if (m_nPrivate) title = m_strEnterpriseName + L" ";
    title += g_strAppTitle;
    SetLabelFont(L"maintextlabel", 7);
    SetControlText(L"maintextlabel", title);

    // Each row here needs a text, because the loop that applies the table follows the pointer
    // without testing it. A control that should only get a font belongs in the tail table, whose
    // loop allows null.
    const TextRow found[] = {
        {L"qrcodetitlelabel", 5, &g_strQrCodeTitle},
        {L"qrcodetipslabel", 0, &g_strQrCodeAppHint},
        {L"qrcodeloadingtextlabel", 2, &g_strLoading},
        {L"qrcodefailedtextlabel", 1, &g_strQrCodeLoadFailed},
        {L"qrcodefailedflushlabel", 1, &g_strPleaseRefresh},
        {L"qrcodeexpiretextlabel", 1, &g_strQrCodeExpired},
        {L"qrcodeexpireflushlabel", 1, &g_strPleaseRefresh},
        {L"screeningtextlayout", 7, &g_strCasting},
        {L"screeningaddroomtextlabel", 0, &g_strAddRoom},
        {L"appingchangeapptextlabel", 0, &g_strChangeApp},
        {L"appingaddroomtextlabel", 0, &g_strAddRoom},
        {L"configusernameerrortextlabel", 0, &g_strAccountFormatError},
        {L"configservererrortextlabel", 0, &g_strServerConnectFailed},
        {L"configautostartlabel", 1, &g_strAutoStart},
        {L"configlanguagelabel", 1, &g_strChangeLanguage},
        {L"helpcontent1titlelabel", 1, &g_strHelpCastTitle},
        {L"helpcontent2titlelabel", 1, &g_strHelpVolumeTitle},
        {L"helpcontent3titlelabel", 1, &g_strHelpMultiTitle},
        {L"helpcontent4titlelabel", 1, &g_strHelpRemoteTitle},
        {L"helpcontent1_1label", 0, &g_strHelpCastLine1},
        {L"helpcontent1_2label", 0, &g_strHelpCastLine2},
        {L"helpcontent1_3label", 0, &g_strHelpCastLine3},
        {L"helpcontent1_4label", 0, &g_strHelpCastLine4},
        {L"helpcontent1_5label", 0, &g_strHelpCastLine5},
        {L"helpcontent1_6label", 0, &g_strHelpCastLine6},
        {L"helpcontent1_7label", 0, &g_strHelpCastLine7},
        {L"helpcontent2_1label", 0, &g_strHelpVolumeLine1},
        {L"helpcontent2_2label", 0, &g_strHelpVolumeLine2},
        {L"helpcontent2_3label", 0, &g_strHelpVolumeLine3},
        {L"helpcontent2_4label", 0, &g_strHelpVolumeLine4},
        {L"helpcontent2_5label", 0, &g_strHelpVolumeLine5},
        {L"helpcontent2_6label", 0, &g_strHelpVolumeLine6},
        {L"helpcontent3_1label", 0, &g_strHelpMultiLine1},
        {L"helpcontent3_2label", 0, &g_strHelpMultiLine2},
        {L"helpcontent3_3label", 0, &g_strHelpMultiLine3},
        {L"helpcontent3_4label", 0, &g_strHelpMultiLine4},
        {L"helpcontent3_5label", 0, &g_strHelpMultiLine5},
        {L"helpcontent3_6label", 0, &g_strHelpMultiLine6},
        {L"helpcontent4_1label", 0, &g_strHelpRemoteLine1},
        {L"helpcontent4_2label", 0, &g_strHelpRemoteLine2},
        {L"helpcontent4_3label", 0, &g_strHelpRemoteLine3},
        {L"helpcontent4_4label", 0, &g_strHelpRemoteLine4},
        {L"helpcontent4_5label", 0, &g_strHelpRemoteLine5},
        {L"helpcontent4_6label", 0, &g_strHelpRemoteLine6},
        {L"helpcontent4_7label", 0, &g_strHelpRemoteLine7},
        {L"helpcontent4_8label", 0, &g_strHelpRemoteLine8},
        {L"helpcontent4_9label", 0, &g_strHelpRemoteLine9},
        {L"abouttitlelabel", 6, &g_strAboutProductName},
    };
    for (const TextRow& row : found) {
        SetLabelFont(row.name, row.font);
        SetControlText(row.name, *row.text);
    }
    // The failed and expired pictures are set here with the texts, so they change together with
    // them. A control that is not found is skipped.
    if (SkinUI::CControlUI* image = Control(L"qrcodefailedlabel")) image->SetBkImage(g_strResQrcodeFailed);
    if (SkinUI::CControlUI* image = Control(L"qrcodeexpirelabel")) image->SetBkImage(g_strResQrcodeExpire);

    // The label and the file version are joined as they are, so a space between them has to come
    // from the label's text. A private installation adds the enterprise name in brackets directly
    // behind: version "1.2" and name "A" end in "1.2(A)".
    CUIString version = g_strCurrentVersion + m_strFileVersion;
    if (m_nPrivate) version += CUIString(L"(") + m_strEnterpriseName + L")";
    SetLabelFont(L"aboutversionlabel", 1);
    SetControlText(L"aboutversionlabel", version);
    SetLabelFont(L"aboutcopyrightlabel", 0);
    SetControlText(L"aboutcopyrightlabel", g_strResLegalNotice);

    // Chinese needs fewer help lines than English.
    const bool chinese = m_strLanguage == L"cn";
    // Only lines whose visibility depends on the language are listed. A help line that all
    // languages show must stay out of this table, because a row always hides its line in one of
    // the two cases.
    const struct {
        const wchar_t* name;
        // Other languages get the opposite of this value, so false means hidden in Chinese and
        // shown elsewhere.
        bool shownInChinese;
    } helpLines[] = {
        {L"helpcontent1_6label", false}, {L"helpcontent1_7label", false}, {L"helpcontent2_5label", false},
        {L"helpcontent2_6label", false}, {L"helpcontent3_4label", false}, {L"helpcontent3_6label", true},
        {L"helpcontent4_8label", false}, {L"helpcontent4_9label", false},
    };
    // Both outcomes are set explicitly, so switching the language back and forth leaves no line in
    // its earlier state. With "cn", helpcontent1_6label is hidden and helpcontent3_6label is
    // shown; with any other language value it is the reverse.
    for (const auto& line : helpLines) ShowControl(line.name, chinese ? line.shownInChinese : !line.shownInChinese);

    // Edits with a hint: the hint, its font for the code edits, the font,
    // and for the register edits the hint as their text as well.
    const struct {
        const wchar_t* name;
        int font;
        int hintFont; // -1: the edit's own
        // When true, the hint becomes the edit's real text and overwrites what was there.
        bool hintAsText;
    } hinted[] = {
        {L"registernametextedit", 1, -1, true},   {L"registerservertextedit", 1, -1, true},
        {L"mainscreencodeedit", 8, 4, false},     {L"subscreencode1edit", 7, 1, false},
        {L"subscreencode2edit", 7, 1, false},     {L"subscreencode3edit", 7, 1, false},
        {L"subscreencode4edit", 7, 1, false},
    };
    // Runs parallel to the hinted table: hints[i] belongs to hinted[i]. Indexes 0 and 1 are the
    // register edits, 2 to 6 the code edits. A row added, removed or moved in one array needs the
    // same change in the other, and the index ranges used below must follow.
    const CUIString* hints[] = {&g_strEmailHint,    &g_strServerHint,   &g_strCastCodeHint, &g_strCastCodeHint,
                                &g_strCastCodeHint, &g_strCastCodeHint, &g_strCastCodeHint};
    // Sets up one edit from the values of a hinted row, or from values given directly for an edit
    // outside that table. An edit that is not found is passed over without an error.
    auto applyHinted = [this](const wchar_t* name, int font, int hintFont, bool hintAsText, const CUIString& hint) {
        SkinUI::CEditUI* edit = Edit(name);
        if (!edit) return;
        edit->SetTipValue(hint);
        // Zero is a valid font index, so the test is for negative values only; -1 leaves the
        // hint's font as it is.
        if (hintFont >= 0) edit->SetTipValueFont(hintFont);
        edit->SetFont(font);
        edit->Invalidate();
        // Code that reads such an edit afterwards gets the hint back as its text, and has to tell
        // it from real input.
        if (hintAsText) edit->SetText(hint);
    };
    // As in the found table, each row must have a text, since its loop does not test for null.
    const TextRow rows[] = {
        {L"registerbtn", 1, &g_strRegister},
        {L"qrcodeflushqrcodebtn", 3, &g_strRefreshQrCode},
        {L"beforefullscreentab", 0, &g_strModeMirror},
        {L"beforeextendscreentab", 0, &g_strModeExtend},
        {L"beforeappscreentab", 0, &g_strModeApp},
    };
    // In the order the window applies them: the register edits, the two
    // register-page buttons and the cast-code page's options, the code
    // edits, then the rest.
    applyHinted(hinted[0].name, hinted[0].font, hinted[0].hintFont, hinted[0].hintAsText, *hints[0]);
    applyHinted(hinted[1].name, hinted[1].font, hinted[1].hintFont, hinted[1].hintAsText, *hints[1]);
    for (const TextRow& row : rows) {
        SetLabelFont(row.name, row.font);
        SetControlText(row.name, *row.text);
    }
    // Starts at 2 because the register edits at 0 and 1 were done before the buttons. The end, 7,
    // is the number of rows in hinted and has to grow with it.
    for (int i = 2; i < 7; ++i)
        applyHinted(hinted[i].name, hinted[i].font, hinted[i].hintFont, hinted[i].hintAsText, *hints[i]);

    // The under... tabs take the same three mode texts as the before... tabs above, so both sets
    // of tabs read alike. No text here may be null.
    const TextRow rest[] = {
        {L"addsubscreencodebtn", 0, &g_strAddRoomCount0},
        {L"startscreenbtn", 1, &g_strStartCast},
        {L"underfullscreentab", 0, &g_strModeMirror},
        {L"underextendscreentab", 0, &g_strModeExtend},
        {L"underappscreentab", 0, &g_strModeApp},
    };
    for (const TextRow& row : rest) {
        SetLabelFont(row.name, row.font);
        SetControlText(row.name, *row.text);
    }
    // This edit has no row in hinted, so its values are given directly: font 2 for the text, font
    // 1 for the hint, and the text already in it is kept.
    applyHinted(L"addsubscreencodeedit", 2, 1, false, g_strCastCodeHint);

    // The one table that mixes full rows with font-only rows. The names are lookup keys, so
    // spellings such as subcreencode1label have to stay as they are.
    const TextRow tail[] = {
        {L"screeningtimelabel", 2, nullptr},
        {L"singleroomnametextlabel", 5, nullptr},
        {L"mainscreenroomnametextlabel", 5, nullptr},
        {L"subscreenroomname1textlabel", 2, nullptr},
        {L"subscreenroomname2textlabel", 2, nullptr},
        {L"subscreenroomname3textlabel", 2, nullptr},
        {L"subscreenroomname4textlabel", 2, nullptr},
        {L"subcreencode1label", 2, nullptr},
        {L"subcreencode2label", 2, nullptr},
        {L"subcreencode3label", 2, nullptr},
        {L"subcreencode4label", 2, nullptr},
        {L"screeningpausetextlabel", 0, &g_strPause},
        {L"screeningaddrctextlabel", 0, &g_strRemoteControl},
        {L"addsubcreencodelabel", 2, nullptr},
        {L"appingpausetextlabel", 0, &g_strPause},
        {L"appingaddrctextlabel", 0, &g_strRemoteControl},
        {L"stopscreenbtn", 1, &g_strExitCast},
        {L"helpbackbtn", 1, &g_strGoBack},
        {L"aboutbackbtn", 1, &g_strGoBack},
        {L"configbackbtn", 1, &g_strGoBack},
        {L"configusernamemodifybtn", 0, &g_strConfigModify},
        {L"configservermodifybtn", 0, &g_strConfigModify},
        {L"configusernameconfirmbtn", 0, &g_strConfigConfirm},
        {L"configserverconfirmbtn", 0, &g_strConfigConfirm},
        {L"configlogpathbtn", 1, &g_strViewLogs},
        {L"configaboutbtn", 1, &g_strAbout},
        {L"configupdatebtn", 1, &g_strCheckUpdate},
        {L"configquitbtn", 1, &g_strQuit},
        {L"configusernameedit", 1, nullptr},
        {L"configserveredit", 1, nullptr},
        {L"configusernamelabel", 1, nullptr},
        {L"configserverlabel", 1, nullptr},
        {L"errortextlabel", 1, nullptr},
        {L"warningtextlabel", 1, nullptr},
        {L"warningcancelbtn", 0, nullptr},
        {L"warningconfirmbtn", 0, nullptr},
    };
    for (const TextRow& row : tail) {
        SetLabelFont(row.name, row.font);
        // A null text leaves the control's current text alone, so a room name or the clock
        // survives a language change and only takes the font.
        if (row.text) SetControlText(row.name, *row.text);
    }
}
