// Screen records: reset, move, display name, the duplicate-code check with
// its tips and colours, and the "tp_code" query value.
#include "EngineFixture.h"
#include "UI/UITexts.h"

namespace {
// Gives every field a value that ExpectEmpty rejects, so a field that a reset forgets is noticed.
void Fill(ScreenInfo& screen, const wchar_t* code)
{
    screen.szCode = code;
    screen.strLanIp = "127.0.0.21";
    screen.strPort = "50100";
    screen.szRoomName = L"Room";
    screen.nPort = 50100;
    screen.bCodeComplete = screen.bIpMatched = screen.bInCast = screen.bBusy = screen.bShowRoomName = true;
}

void ExpectEmpty(const ScreenInfo& screen)
{
    EXPECT_TRUE(screen.szCode.IsEmpty());
    EXPECT_TRUE(screen.strLanIp.empty());
    EXPECT_TRUE(screen.strPort.empty());
    EXPECT_TRUE(screen.szRoomName.IsEmpty());
    // An emptied record holds port 50078, not 0, which is why Fill uses 50100.
    EXPECT_EQ(50078, screen.nPort);
    EXPECT_FALSE(screen.bCodeComplete || screen.bIpMatched || screen.bInCast || screen.bBusy || screen.bShowRoomName);
}
} // namespace

TEST(ScreenInfoTest, ResetEmptiesEveryField)
{
    ScreenInfo screen;
    Fill(screen, L"123 456");
    ResetScreenInfo(&screen);
    ExpectEmpty(screen);
}

TEST(ScreenInfoTest, MoveCopiesEveryFieldAndResetsTheSource)
{
    ScreenInfo source, destination;
    Fill(source, L"123 456");
    MoveScreenInfo(&destination, &source);
    EXPECT_EQ(SkinUI::CUIString(L"123 456"), destination.szCode);
    EXPECT_EQ("127.0.0.21", destination.strLanIp);
    EXPECT_EQ("50100", destination.strPort);
    EXPECT_EQ(SkinUI::CUIString(L"Room"), destination.szRoomName);
    EXPECT_EQ(50100, destination.nPort);
    EXPECT_TRUE(destination.bCodeComplete && destination.bIpMatched && destination.bInCast && destination.bBusy &&
                destination.bShowRoomName);
    ExpectEmpty(source);
}

// The room name needs both the flag and a text: with the flag set but no room the code is shown,
// and with the flag off a known room is ignored.
TEST(ScreenInfoTest, DisplayNameIsTheRoomOnlyWhenShownAndKnown)
{
    struct Case {
        bool show;
        const wchar_t* room;
        const wchar_t* expected;
    } cases[] = {
        {true, L"Board room", L"Board room"},
        {true, L"", L"123 456"},
        {false, L"Board room", L"123 456"},
    };
    for (const Case& c : cases) {
        ScreenInfo screen;
        screen.szCode = L"123 456";
        screen.szRoomName = c.room;
        screen.bShowRoomName = c.show;
        EXPECT_EQ(SkinUI::CUIString(c.expected), GetScreenDisplayName(&screen)) << c.show << " " << Utf8(c.room);
    }
}

class ScreenCheckTest : public EngineTest {
protected:
    // Writes the codes from screen 0 on, the main screen, and counts only the others as
    // subscreens: three codes leave i at 3 and the count at 2. Records past the list keep what
    // they held.
    void Codes(std::initializer_list<const wchar_t*> codes)
    {
        int i = 0;
        for (const wchar_t* code : codes) dlg->m_Screens[i++].szCode = code;
        dlg->m_nSubscreenCount = i - 1;
    }
};

TEST_F(ScreenCheckTest, NewCastJoinsTheCodesWithoutBlanks)
{
    Codes({L"123 456", L"234 567", L"345 678"});
    // Index 0 checks a whole new cast, so the query holds the main code and both subscreens; a
    // passed check makes no call to the window.
    EXPECT_EQ(1, dlg->CheckRepeatCode(0));
    EXPECT_EQ(L"123456,234567,345678", dlg->m_strTpcodeQuery);
    EXPECT_EQ(0, dlg->m_nAddIndex);
    EXPECT_TRUE(view->Texts().empty());
}

TEST_F(ScreenCheckTest, MainCodeAloneHasNoComma)
{
    Codes({L"123 456"});
    EXPECT_EQ(1, dlg->IsScreenCodeUnique(0));
    EXPECT_EQ(1, dlg->CheckRepeatCode(0));
    EXPECT_EQ(L"123456", dlg->m_strTpcodeQuery);
}

TEST_F(ScreenCheckTest, ServerCheckUsesItsOwnCode)
{
    // Index -1 needs no screen record: none is filled in here, and the query still gets its code.
    EXPECT_EQ(1, dlg->CheckRepeatCode(-1));
    EXPECT_EQ(-1, dlg->m_nAddIndex);
    EXPECT_EQ(L"444444", dlg->m_strTpcodeQuery);
}

TEST_F(ScreenCheckTest, TwoEqualSubscreensAreMarkedRedAndTipped)
{
    const struct {
        const wchar_t* language;
        std::string tip;
    } languages[] = {{L"en", "Duplicate meeting room or PIN code"}, {L"cn", "存在重复会议室或投屏码"}};
    for (const auto& language : languages) {
        LoadUITexts(language.language);
        // Without this the second language would also see the calls of the first.
        view->Clear();
        Codes({L"123 456", L"234 567", L"234 567"});
        // A marker text: a refused check must leave the query as it was.
        dlg->m_strTpcodeQuery = L"untouched";
        EXPECT_EQ(0, dlg->CheckRepeatCode(0));
        EXPECT_EQ(L"untouched", dlg->m_strTpcodeQuery);
        // Screens 1 and 2 hold the same code, so the edits with these numbers turn red, in index
        // order, and one tip follows.
        EXPECT_EQ((std::vector<std::string>{"SetControlTextColor subscreencode1edit FFFF4962",
                                            "SetControlTextColor subscreencode2edit FFFF4962",
                                            "ShowTipText |" + language.tip}),
                  view->Texts());
    }
    // Clear keeps the colours, so this covers both rounds: the main screen's edit was never
    // coloured.
    EXPECT_EQ(0u, view->TextColor("mainscreencodeedit"));
    EXPECT_FALSE(log->With("ERROR CheckRepeatCode() find exist repeat code.").empty());
}

TEST_F(ScreenCheckTest, AddedRoomIsRefusedOnlyWhenItsCodeIsInTheCast)
{
    LoadUITexts(L"en");
    Codes({L"123 456", L"234 567"});
    dlg->m_Screens[0].bInCast = true;
    dlg->m_Screens[1].bInCast = false; // typed but never joined
    dlg->m_SpareScreen.szCode = L"234 567";
    // Index 5 is the spare record. Its code equals that of screen 1, but that screen is not in the
    // cast, so the check passes and the query holds the new code alone.
    EXPECT_EQ(1, dlg->CheckRepeatCode(5));
    EXPECT_EQ(L"234567", dlg->m_strTpcodeQuery);
    EXPECT_EQ(5, dlg->m_nAddIndex);

    dlg->m_SpareScreen.szCode = L"123 456";
    // Now the code equals that of screen 0, which is in the cast: the room is refused with a tip,
    // and no edit is coloured.
    EXPECT_EQ(0, dlg->CheckRepeatCode(5));
    EXPECT_EQ((std::vector<std::string>{"ShowTipText |Meeting room already exists"}), view->Texts());
    // Codes are compared as stored: without the blank it is another text.
    dlg->m_SpareScreen.szCode = L"123456";
    EXPECT_EQ(1, dlg->IsScreenCodeUnique(5));
}

TEST_F(ScreenCheckTest, RetriedSubscreenIsNotComparedWithItself)
{
    Codes({L"123 456", L"234 567"});
    // With both screens in the cast, screen 1 would clash with its own record if the check did not
    // leave out the index it is asked about.
    dlg->m_Screens[0].bInCast = dlg->m_Screens[1].bInCast = true;
    EXPECT_EQ(1, dlg->CheckRepeatCode(1));
    EXPECT_EQ(L"234567", dlg->m_strTpcodeQuery);
}

TEST_F(ScreenCheckTest, SelectionByIndex)
{
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(&dlg->m_Screens[i], dlg->SelectScreen(i));
    EXPECT_EQ(&dlg->m_SpareScreen, dlg->SelectScreen(5));
    // An index past the spare one still gives the spare record, not an element beyond the array.
    EXPECT_EQ(&dlg->m_SpareScreen, dlg->SelectScreen(9));
}
