// The controls the program looks up in its four skins.
#include "SkinContract.h"

#include <cwchar>
#include <iterator>

namespace {
// The named controls the window keeps, in the order of its members.
const SkinControlRule kMainWndNamed[] = {
    {L"helpbtn", SKIN_BUTTON},
    {L"configbtn", SKIN_BUTTON},
    {L"minbtn", SKIN_BUTTON},
    {L"closebtn", SKIN_BUTTON},
    {L"configbtnnewdot", SKIN_ANY},
    {L"registerpagelayout", SKIN_ANY},
    {L"registernametextedit", SKIN_EDIT},
    {L"registerservertextedit", SKIN_EDIT},
    {L"registerbtn", SKIN_BUTTON},
    {L"registerloadinglabel", SKIN_GIF_LABEL},
    {L"qrcodepagelayout", SKIN_ANY},
    {L"qrcodeloadinglayout", SKIN_ANY},
    {L"qrcodeimagelayout", SKIN_ANY},
    {L"qrcodefailedlayout", SKIN_ANY},
    {L"qrcodeexpirelayout", SKIN_ANY},
    {L"qrcodelabel", SKIN_ANY},
    {L"qrcodeclosebtn", SKIN_BUTTON},
    {L"qrcodeflushqrcodebtn", SKIN_BUTTON},
    {L"beforescreenpagelayout", SKIN_ANY},
    {L"subscreencode1layout", SKIN_ANY},
    {L"subscreencode2layout", SKIN_ANY},
    {L"subscreencode3layout", SKIN_ANY},
    {L"subscreencode4layout", SKIN_ANY},
    {L"beforefullscreentab", SKIN_OPTION},
    {L"beforeextendscreentab", SKIN_OPTION},
    {L"beforeappscreentab", SKIN_OPTION},
    {L"subscreenplaceholdercontrol", SKIN_ANY},
    {L"mainscreencodeedit", SKIN_EDIT},
    {L"subscreencode1edit", SKIN_EDIT},
    {L"subscreencode2edit", SKIN_EDIT},
    {L"subscreencode3edit", SKIN_EDIT},
    {L"subscreencode4edit", SKIN_EDIT},
    {L"deletesubscreencode1btn", SKIN_BUTTON},
    {L"deletesubscreencode2btn", SKIN_BUTTON},
    {L"deletesubscreencode3btn", SKIN_BUTTON},
    {L"deletesubscreencode4btn", SKIN_BUTTON},
    {L"addsubscreencodebtn", SKIN_BUTTON},
    {L"startscreenbtn", SKIN_BUTTON},
    {L"startscreenloadinglabel", SKIN_GIF_LABEL},
    {L"underscreenpagelayout", SKIN_ANY},
    {L"singlescreeninglayout", SKIN_ANY},
    {L"multiscreeninglayout", SKIN_ANY},
    {L"screenvolumesliderlayout", SKIN_ANY},
    {L"subscreeninfo1layout", SKIN_ANY},
    {L"subscreeninfo2layout", SKIN_ANY},
    {L"subscreeninfo3layout", SKIN_ANY},
    {L"subscreeninfo4layout", SKIN_ANY},
    {L"subscreenstarting1layout", SKIN_ANY},
    {L"subscreenstarting2layout", SKIN_ANY},
    {L"subscreenstarting3layout", SKIN_ANY},
    {L"subscreenstarting4layout", SKIN_ANY},
    {L"addsubscreeneditlayout", SKIN_ANY},
    {L"addsubscreenstartinglayout", SKIN_ANY},
    {L"screeningbtnlayout", SKIN_ANY},
    {L"appingbtnlayout", SKIN_ANY},
    {L"underfullscreentab", SKIN_OPTION},
    {L"underextendscreentab", SKIN_OPTION},
    {L"underappscreentab", SKIN_OPTION},
    {L"screenvolumeslider", SKIN_SLIDER},
    {L"addsubscreencodeedit", SKIN_EDIT},
    {L"screeningtimelabel", SKIN_LABEL},
    {L"singleroomnametextlabel", SKIN_LABEL},
    {L"mainscreenroomnametextlabel", SKIN_LABEL},
    {L"subscreenroomname1textlabel", SKIN_LABEL},
    {L"subscreenroomname2textlabel", SKIN_LABEL},
    {L"subscreenroomname3textlabel", SKIN_LABEL},
    {L"subscreenroomname4textlabel", SKIN_LABEL},
    {L"subscreendot1label", SKIN_ANY},
    {L"subscreendot2label", SKIN_ANY},
    {L"subscreendot3label", SKIN_ANY},
    {L"subscreendot4label", SKIN_ANY},
    {L"subcreencode1label", SKIN_LABEL},
    {L"subcreencode2label", SKIN_LABEL},
    {L"subcreencode3label", SKIN_LABEL},
    {L"subcreencode4label", SKIN_LABEL},
    {L"addsubcreencodelabel", SKIN_LABEL},
    {L"screeningpausetextlabel", SKIN_LABEL},
    {L"screeningaddrctextlabel", SKIN_LABEL},
    {L"appingpausetextlabel", SKIN_LABEL},
    {L"appingaddrctextlabel", SKIN_LABEL},
    {L"screenvolumebtn", SKIN_BUTTON},
    {L"subscreenretry1btn", SKIN_BUTTON},
    {L"subscreenretry2btn", SKIN_BUTTON},
    {L"subscreenretry3btn", SKIN_BUTTON},
    {L"subscreenretry4btn", SKIN_BUTTON},
    {L"subscreenstop1btn", SKIN_BUTTON},
    {L"subscreenstop2btn", SKIN_BUTTON},
    {L"subscreenstop3btn", SKIN_BUTTON},
    {L"subscreenstop4btn", SKIN_BUTTON},
    {L"addsubscreenstartbtn", SKIN_BUTTON},
    {L"canceladdsubscreenbtn", SKIN_BUTTON},
    {L"screeningpausebtn", SKIN_BUTTON},
    {L"screeningcontinuebtn", SKIN_BUTTON},
    {L"screeningaddroombtn", SKIN_BUTTON},
    {L"screeningaddrcbtn", SKIN_BUTTON},
    {L"screeningstoprcbtn", SKIN_BUTTON},
    {L"appingpausebtn", SKIN_BUTTON},
    {L"appingcontinuebtn", SKIN_BUTTON},
    {L"appingchangeappbtn", SKIN_BUTTON},
    {L"appingaddroombtn", SKIN_BUTTON},
    {L"appingaddrcbtn", SKIN_BUTTON},
    {L"appingstoprcbtn", SKIN_BUTTON},
    {L"stopscreenbtn", SKIN_BUTTON},
    {L"helppagelayout", SKIN_ANY},
    {L"aboutpagelayout", SKIN_ANY},
    {L"configpagelayout", SKIN_ANY},
    {L"configlanguagelayout", SKIN_ANY},
    {L"configusernameerrorlayout", SKIN_ANY},
    {L"configservererrorlayout", SKIN_ANY},
    {L"helpbackbtn", SKIN_BUTTON},
    {L"aboutbackbtn", SKIN_BUTTON},
    {L"configbackbtn", SKIN_BUTTON},
    {L"configusernamemodifybtn", SKIN_BUTTON},
    {L"configusernameconfirmbtn", SKIN_BUTTON},
    {L"configservermodifybtn", SKIN_BUTTON},
    {L"configserverconfirmbtn", SKIN_BUTTON},
    {L"configautostartopenbtn", SKIN_BUTTON},
    {L"configautostartclosebtn", SKIN_BUTTON},
    {L"configlanguagecnbtn", SKIN_BUTTON},
    {L"configlanguageenbtn", SKIN_BUTTON},
    {L"configlogpathbtn", SKIN_BUTTON},
    {L"configaboutbtn", SKIN_BUTTON},
    {L"configupdatebtn", SKIN_BUTTON},
    {L"configquitbtn", SKIN_BUTTON},
    {L"configusernameedit", SKIN_EDIT},
    {L"configserveredit", SKIN_EDIT},
    {L"configusernamelabel", SKIN_LABEL},
    {L"configserverlabel", SKIN_LABEL},
    {L"configupdatenewlabel", SKIN_ANY},
    {L"configusernamelinecontrol", SKIN_ANY},
    {L"configserverlinecontrol", SKIN_ANY},
    {L"warninglayout", SKIN_ANY},
    {L"errorlayout", SKIN_ANY},
    {L"errortextlabel", SKIN_LABEL},
    {L"warningtextlabel", SKIN_LABEL},
    {L"warningcancelbtn", SKIN_BUTTON},
    {L"warningconfirmbtn", SKIN_BUTTON},
};

// Found by the start-up look for its own use.
const SkinControlRule kMainWndLook[] = {
    {L"toplayout", SKIN_ANY},
    {L"mainlayout", SKIN_ANY},
    {L"registerbtnlayout", SKIN_ANY},
    {L"titlelabel", SKIN_ANY},
    {L"mainlogolabel", SKIN_ANY},
    {L"qrcodeearelayout", SKIN_ANY},
    {L"qrcodeloadinglabel", SKIN_GIF_LABEL},
    {L"startscreenbtnlayout", SKIN_ANY},
    {L"mainscreendotlabel", SKIN_ANY},
    {L"mainscreensignlabel", SKIN_ANY},
    {L"subscreenloading1label", SKIN_GIF_LABEL},
    {L"subscreenloading2label", SKIN_GIF_LABEL},
    {L"subscreenloading3label", SKIN_GIF_LABEL},
    {L"subscreenloading4label", SKIN_GIF_LABEL},
    {L"addsubscreenloadinglabel", SKIN_GIF_LABEL},
    {L"configserverlayout", SKIN_ANY},
    {L"configusernameerrorsignlabel", SKIN_ANY},
    {L"configservererrorsignlabel", SKIN_ANY},
    {L"aboutlogolabel", SKIN_ANY},
    {L"errorsignlabel", SKIN_ANY},
    {L"warningsignlabel", SKIN_ANY},
};

// Found by the language texts for their own use.
const SkinControlRule kMainWndTexts[] = {
    {L"maintextlabel", SKIN_LABEL},
    {L"qrcodetitlelabel", SKIN_LABEL},
    {L"qrcodetipslabel", SKIN_LABEL},
    {L"qrcodeloadingtextlabel", SKIN_LABEL},
    {L"qrcodefailedlabel", SKIN_ANY},
    {L"qrcodefailedtextlabel", SKIN_LABEL},
    {L"qrcodefailedflushlabel", SKIN_LABEL},
    {L"qrcodeexpirelabel", SKIN_ANY},
    {L"qrcodeexpiretextlabel", SKIN_LABEL},
    {L"qrcodeexpireflushlabel", SKIN_LABEL},
    {L"screeningtextlayout", SKIN_LABEL},
    {L"screeningaddroomtextlabel", SKIN_LABEL},
    {L"appingchangeapptextlabel", SKIN_LABEL},
    {L"appingaddroomtextlabel", SKIN_LABEL},
    {L"configusernameerrortextlabel", SKIN_LABEL},
    {L"configservererrortextlabel", SKIN_LABEL},
    {L"configautostartlabel", SKIN_LABEL},
    {L"configlanguagelabel", SKIN_LABEL},
    {L"helpcontent1titlelabel", SKIN_LABEL},
    {L"helpcontent2titlelabel", SKIN_LABEL},
    {L"helpcontent3titlelabel", SKIN_LABEL},
    {L"helpcontent4titlelabel", SKIN_LABEL},
    {L"helpcontent1_1label", SKIN_LABEL},
    {L"helpcontent1_2label", SKIN_LABEL},
    {L"helpcontent1_3label", SKIN_LABEL},
    {L"helpcontent1_4label", SKIN_LABEL},
    {L"helpcontent1_5label", SKIN_LABEL},
    {L"helpcontent1_6label", SKIN_LABEL},
    {L"helpcontent1_7label", SKIN_LABEL},
    {L"helpcontent2_1label", SKIN_LABEL},
    {L"helpcontent2_2label", SKIN_LABEL},
    {L"helpcontent2_3label", SKIN_LABEL},
    {L"helpcontent2_4label", SKIN_LABEL},
    {L"helpcontent2_5label", SKIN_LABEL},
    {L"helpcontent2_6label", SKIN_LABEL},
    {L"helpcontent3_1label", SKIN_LABEL},
    {L"helpcontent3_2label", SKIN_LABEL},
    {L"helpcontent3_3label", SKIN_LABEL},
    {L"helpcontent3_4label", SKIN_LABEL},
    {L"helpcontent3_5label", SKIN_LABEL},
    {L"helpcontent3_6label", SKIN_LABEL},
    {L"helpcontent4_1label", SKIN_LABEL},
    {L"helpcontent4_2label", SKIN_LABEL},
    {L"helpcontent4_3label", SKIN_LABEL},
    {L"helpcontent4_4label", SKIN_LABEL},
    {L"helpcontent4_5label", SKIN_LABEL},
    {L"helpcontent4_6label", SKIN_LABEL},
    {L"helpcontent4_7label", SKIN_LABEL},
    {L"helpcontent4_8label", SKIN_LABEL},
    {L"helpcontent4_9label", SKIN_LABEL},
    {L"abouttitlelabel", SKIN_LABEL},
    {L"aboutversionlabel", SKIN_LABEL},
    {L"aboutcopyrightlabel", SKIN_LABEL},
};

// Position matters as well as name: CheckSkinControls fills found in this order, so index i here
// is found[i] in OnSkinBuilt. The six rows take 0 to 5, the header logo 6, the images 7 to 12 and
// the texts 13 to 18, with pause, start, stop, update, about and quit in the same order each time.
// Row r therefore has its image at 7 + r and its text at 13 + r: the stop row is 2, its image 9,
// its text 15. A rule put in the middle shifts those that follow.
const SkinControlRule kTrayMenu[] = {
    {L"traypauseelement", SKIN_LIST_ELEMENT},
    {L"traystartelement", SKIN_LIST_ELEMENT},
    {L"traystopelement", SKIN_LIST_ELEMENT},
    {L"trayupdateelement", SKIN_LIST_ELEMENT},
    {L"trayaboutelement", SKIN_LIST_ELEMENT},
    {L"trayquitelement", SKIN_LIST_ELEMENT},
    {L"trayheaderlogolabel", SKIN_LABEL},
    {L"traypauseimagelabel", SKIN_LABEL},
    {L"traystartimagelabel", SKIN_LABEL},
    {L"traystopimagelabel", SKIN_LABEL},
    {L"trayupdateimagelabel", SKIN_LABEL},
    {L"trayaboutimagelabel", SKIN_LABEL},
    {L"trayquitimagelabel", SKIN_LABEL},
    {L"traypausetextlabel", SKIN_LABEL},
    {L"traystarttextlabel", SKIN_LABEL},
    {L"traystoptextlabel", SKIN_LABEL},
    {L"trayupdatetextlabel", SKIN_LABEL},
    {L"trayabouttextlabel", SKIN_LABEL},
    {L"trayquittextlabel", SKIN_LABEL},
};

// Fifteen rules, again with fixed positions: the three layouts are 0 to 2, the slider 3, the
// buttons 4 to 8 and the labels 9 to 14. notifyupdateslider is SKIN_ANY, so the check asks only
// that the name exists; code that gets the pointer may rely on CControlUI alone, and a use as
// CSliderUI would first need SKIN_SLIDER here.
const SkinControlRule kNotifyWnd[] = {
    {L"notifyconfirmlayout", SKIN_ANY},
    {L"notifyoklayout", SKIN_ANY},
    {L"notifyupdatelayout", SKIN_ANY},
    {L"notifyupdateslider", SKIN_ANY},
    {L"notifyclosebtn", SKIN_BUTTON},
    {L"notifycancelbtn", SKIN_BUTTON},
    {L"notifyconfirmbtn", SKIN_BUTTON},
    {L"notifyokbtn", SKIN_BUTTON},
    {L"notifyupdatebtn", SKIN_BUTTON},
    {L"notifytitlelabel", SKIN_LABEL},
    {L"notifyconfirmtextlabel", SKIN_LABEL},
    {L"notifyoktextlabel", SKIN_LABEL},
    {L"notifyupdatetextlabel", SKIN_LABEL},
    {L"notifyconfirmlogolabel", SKIN_LABEL},
    {L"notifyoklogolabel", SKIN_LABEL},
};

// The order gives found[0] as the page layout, found[1] as the tips label and found[2] as the
// button. Since an option counts as a button, a COptionUI named mouseonappbtn would pass too.
const SkinControlRule kAppSelect[] = {
    {L"bkgroundpagelayout", SKIN_ANY},
    {L"appselecttipslabel", SKIN_LABEL},
    {L"mouseonappbtn", SKIN_BUTTON},
};

// Ties the table to the constant 137 in the header: a rule added or removed here without changing
// kMainWndNamedCount stops the build. Only the number is compared, so two swapped rules still
// compile and would land in each other's place.
static_assert(std::size(kMainWndNamed) == kMainWndNamedCount, "the window keeps one pointer per named control");

// N is deduced from the array itself, so a table can grow without a count to keep in step, and a
// plain pointer does not compile. The rules go behind those already there, in table order; copying
// one copies only the pointer to its name, a string literal that lives as long as the program.
template <size_t N>
void Append(std::vector<SkinControlRule>& rules, const SkinControlRule (&table)[N])
{
    rules.insert(rules.end(), table, table + N);
}
} // namespace

// Gives the name used in the message of a failed check, not the one GetInterface takes: for
// SKIN_LIST_ELEMENT this is "CListContainerElementUI", while SkinControlInterface has
// "ListContainerElement". A new kind needs a case in both switches. The result is never null, so
// CheckSkinControls can join it to a string without a test.
const wchar_t* SkinControlClassName(SkinControlKind kind)
{
    switch (kind) {
    case SKIN_LABEL: return L"CLabelUI";
    case SKIN_BUTTON: return L"CButtonUI";
    case SKIN_OPTION: return L"COptionUI";
    case SKIN_EDIT: return L"CEditUI";
    case SKIN_SLIDER: return L"CSliderUI";
    case SKIN_GIF_LABEL: return L"CGifLabelUI";
    case SKIN_LIST_ELEMENT: return L"CListContainerElementUI";
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // here when a kind is added. Without a case of its own, such a kind would be reported as
    // CControlUI.
    case SKIN_ANY: break;
    }
    return L"CControlUI";
}

// The vector is built on the first call and shared by later ones; C++ runs the initialisation of a
// local static once even when threads race for it. The reference stays valid until the program's
// static objects are destroyed.
const std::vector<SkinControlRule>& MainWndSkinRules()
{
    static const std::vector<SkinControlRule> rules = [] {
        std::vector<SkinControlRule> all;
        // kMainWndNamed has to go in first: its rules then fill positions 0 to 136, in the order
        // of the window's members. The 21 look rules follow from 137 (toplayout) and the texts
        // from 158 (maintextlabel). A further table belongs after these, or the positions behind
        // it move.
        Append(all, kMainWndNamed);
        Append(all, kMainWndLook);
        Append(all, kMainWndTexts);
        return all;
    }();
    return rules;
}

const std::vector<SkinControlRule>& TrayMenuSkinRules()
{
    // PopupSkin holds its rules by reference, so the list has to outlive the Skin() call that
    // hands it over. A static vector does; a temporary would be gone once Skin() returned.
    static const std::vector<SkinControlRule> rules(std::begin(kTrayMenu), std::end(kTrayMenu));
    return rules;
}

const std::vector<SkinControlRule>& NotifyWndSkinRules()
{
    // The table is copied whole and in order, so a position in kNotifyWnd is the same position in
    // the list and in found.
    static const std::vector<SkinControlRule> rules(std::begin(kNotifyWnd), std::end(kNotifyWnd));
    return rules;
}

const std::vector<SkinControlRule>& AppSelectSkinRules()
{
    // The three rules are copied once; later calls return the same object, which is why
    // SkinRulesFor can give out its address.
    static const std::vector<SkinControlRule> rules(std::begin(kAppSelect), std::end(kAppSelect));
    return rules;
}

// Matches the bare file name exactly, case included: "TrayMenu.xml" gives the 19 tray rules, while
// "traymenu.xml" or a name with a folder in front gives null. The pointer is to a static list, so
// the caller must not free it but has to test it for null. Only the list asked for gets built.
const std::vector<SkinControlRule>* SkinRulesFor(const wchar_t* skinFile)
{
    // wcscmp must not be given a null pointer, so a null name is answered like an unknown file.
    if (!skinFile) return nullptr;
    if (std::wcscmp(skinFile, L"MainWnd.xml") == 0) return &MainWndSkinRules();
    if (std::wcscmp(skinFile, L"TrayMenu.xml") == 0) return &TrayMenuSkinRules();
    if (std::wcscmp(skinFile, L"NotifyWnd.xml") == 0) return &NotifyWndSkinRules();
    if (std::wcscmp(skinFile, L"AppSelect.xml") == 0) return &AppSelectSkinRules();
    // A new skin needs its own comparison above; without one its name ends here, and the caller
    // cannot tell it from a null name.
    return nullptr;
}
