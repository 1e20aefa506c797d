// Settings: "Pondra.ini" loaded and saved, the server URL, the user's copy
// made from the default one, the UI texts following the language, and the
// start-up settings step.
#include "EngineFixture.h"
#include "MirrorSdk/mirrorsdk.h"
#include "MirrorStandin.h"
#include "UI/UITexts.h"

#include <windows.h>

namespace {
// key=value lines of the file's "main" section, in file order.
std::vector<std::string> SectionLines(const std::wstring& file)
{
    wchar_t buffer[4096] = {};
    const DWORD length = GetPrivateProfileSectionW(L"main", buffer, 4096, file.c_str());
    std::vector<std::string> lines;
    // The section arrives as strings that each end in a null, with an empty one after the last, so
    // each step skips a string and its terminator. A missing file or section gives length 0 and an
    // empty list.
    for (const wchar_t* p = buffer; p < buffer + length && *p; p += wcslen(p) + 1) lines.push_back(Utf8(p));
    return lines;
}
} // namespace

class ConfigTest : public EngineTest {
protected:
    std::wstring UserIni() const { return DataDir() + L"config\\Pondra.ini"; }
};

TEST_F(ConfigTest, ServerUrlRule)
{
    const struct {
        const wchar_t* server;
        const wchar_t* url;
    } cases[] = {
        {L"cloud.example:8080", L"http://cloud.example:8080/tumvale"},
        {L"http://cloud.example", L"http://cloud.example/tumvale"},
        {L"https://cloud.example:8443", L"https://cloud.example:8443/tumvale"},
        {L"", L"http:///tumvale"},
        {L"HTTPS://cloud.example", L"http://HTTPS://cloud.example/tumvale"}, // the scheme test is exact
        {L"ftp://cloud.example", L"http://ftp://cloud.example/tumvale"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::wstring(c.url), CMainWndDlg::BuildServerUrl(c.server)) << Utf8(c.server);
        // Each rule is checked a second time through the file. The language key is present so that
        // loading has no default language to write back, and m_strServer must keep the text as
        // typed, without scheme or path.
        WriteText(UserIni(), "[main]\r\nserver=" + Utf8(c.server) + "\r\nlanguage=en\r\n");
        dlg->LoadConfig();
        EXPECT_EQ(SkinUI::CUIString(c.url), dlg->m_strServerUrl) << Utf8(c.server);
        EXPECT_EQ(SkinUI::CUIString(c.server), dlg->m_strServer);
    }
}

TEST_F(ConfigTest, MissingKeysTakeTheDefaultsAndTheLanguageIsWrittenBack)
{
    // No settings file is written first, so each value below is a default.
    dlg->LoadConfig();
    EXPECT_EQ(SkinUI::CUIString(L""), dlg->m_strUserName);
    EXPECT_EQ(SkinUI::CUIString(L""), dlg->m_strServer);
    EXPECT_EQ(0, dlg->m_nAutoStart);
    EXPECT_EQ(SkinUI::CUIString(L"hard"), dlg->m_strCodecMethod);
    EXPECT_EQ(SkinUI::CUIString(L"0000"), dlg->m_strEnterpriseCode);
    EXPECT_EQ(SkinUI::CUIString(L""), dlg->m_strEnterpriseName);
    EXPECT_EQ(0, dlg->m_nPrivate);
    // This machine's ANSI code page is not 936.
    ASSERT_NE(936u, GetACP());
    // The default language comes from the ANSI code page. On a machine with code page 936 it would
    // be "cn", which is why the check above ends the test there.
    EXPECT_EQ(SkinUI::CUIString(L"en"), dlg->m_strLanguage);
    EXPECT_EQ((std::vector<std::string>{"language=en"}), SectionLines(UserIni()));
    EXPECT_EQ(SkinUI::CUIString(L"Meeting Room"), g_strMeetingRoom);
}

TEST_F(ConfigTest, DefaultLanguageFollowsTheCodePage)
{
    EXPECT_STREQ(L"cn", CMainWndDlg::DefaultLanguage(936));
    // Only 936, Simplified Chinese, selects "cn"; 950, Traditional Chinese, gets English like the
    // rest.
    for (UINT codePage : {1252u, 65001u, 932u, 950u}) EXPECT_STREQ(L"en", CMainWndDlg::DefaultLanguage(codePage));
}

TEST_F(ConfigTest, EveryKeyIsRead)
{
    WriteText(UserIni(), "[main]\r\nusername=ann@corp.example\r\nserver=https://cloud.example\r\nautostart=1\r\n"
                         "language=cn\r\ncodecMethod=soft\r\nenterpriseCode=0421\r\nenterpriseName=Corp\r\nprivate=1\r\n");
    const std::string before = ReadText(UserIni());
    dlg->LoadConfig();
    EXPECT_EQ(SkinUI::CUIString(L"ann@corp.example"), dlg->m_strUserName);
    EXPECT_EQ(SkinUI::CUIString(L"https://cloud.example/tumvale"), dlg->m_strServerUrl);
    EXPECT_EQ(1, dlg->m_nAutoStart);
    EXPECT_EQ(SkinUI::CUIString(L"cn"), dlg->m_strLanguage);
    EXPECT_EQ(SkinUI::CUIString(L"soft"), dlg->m_strCodecMethod);
    // The code is kept as text, so its leading zero survives.
    EXPECT_EQ(SkinUI::CUIString(L"0421"), dlg->m_strEnterpriseCode);
    EXPECT_EQ(SkinUI::CUIString(L"Corp"), dlg->m_strEnterpriseName);
    EXPECT_EQ(1, dlg->m_nPrivate);
    EXPECT_EQ(before, ReadText(UserIni())); // loading a complete file writes nothing
}

TEST_F(ConfigTest, AFileWrittenAsUtf8ReadsTheSameWhateverKeysItHolds)
{
    // No byte-order mark: the bytes alone say UTF-8. Whether the language
    // key is there (nothing is written while loading) or not (the language
    // is written back half way) must not change what the keys read.
    const struct {
        // The line sits between the two Chinese values in the file, so a write-back of the
        // language happens with text on both sides of it. The empty case expects "en" from this
        // machine's code page.
        const char* language;
        const wchar_t* expected;
    } cases[] = {{"language=cn\r\n", L"cn"}, {"", L"en"}, {"language=en\r\n", L"en"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        WriteText(UserIni(), std::string("[main]\r\nusername=张三@corp.example\r\n") + c.language +
                                 "private=1\r\nenterpriseName=沃岚科技\r\n");
        dlg->LoadConfig();
        EXPECT_EQ(SkinUI::CUIString(c.expected), dlg->m_strLanguage);
        EXPECT_EQ(SkinUI::CUIString(L"张三@corp.example"), dlg->m_strUserName);
        EXPECT_EQ(SkinUI::CUIString(L"沃岚科技"), dlg->m_strEnterpriseName);
        EXPECT_EQ(1, dlg->m_nPrivate);
    }
}

TEST_F(ConfigTest, TipTextsFollowTheLanguageAndAnUnknownOneChangesNothing)
{
    WriteText(UserIni(), "[main]\r\nlanguage=cn\r\n");
    dlg->LoadConfig();
    EXPECT_EQ(SkinUI::CUIString(L"会议室"), g_strMeetingRoom);
    EXPECT_EQ(SkinUI::CUIString(L"存在重复会议室或投屏码"), g_strErrDuplicateRoom);
    EXPECT_EQ(SkinUI::CUIString(L"该会议室已存在"), g_strErrRoomExists);

    WriteText(UserIni(), "[main]\r\nlanguage=en\r\n");
    dlg->LoadConfig();
    EXPECT_EQ(SkinUI::CUIString(L"Meeting Room"), g_strMeetingRoom);
    EXPECT_EQ(SkinUI::CUIString(L"Duplicate meeting room or PIN code"), g_strErrDuplicateRoom);
    EXPECT_EQ(SkinUI::CUIString(L"Meeting room already exists"), g_strErrRoomExists);

    // The texts are globals that outlive a load, so the order of the three loads matters: after
    // "en", texts left alone show as English. The setting itself still takes the unknown value.
    WriteText(UserIni(), "[main]\r\nlanguage=fr\r\n");
    dlg->LoadConfig();
    EXPECT_EQ(SkinUI::CUIString(L"fr"), dlg->m_strLanguage);
    EXPECT_EQ(SkinUI::CUIString(L"Meeting Room"), g_strMeetingRoom);
    EXPECT_EQ(SkinUI::CUIString(L"Duplicate meeting room or PIN code"), g_strErrDuplicateRoom);
}

TEST_F(ConfigTest, SaveWritesOnlyTheFourKeys)
{
    // The file says "soft" while the member is set to "hard" below. The line must stay "soft"
    // through every save, which shows that the codec is not among the saved keys.
    WriteText(UserIni(), "[main]\r\ncodecMethod=soft\r\n");
    dlg->m_strUserName = L"ann@corp.example";
    dlg->m_strServer = L"cloud.example:8080";
    dlg->m_strServerUrl = L"http://cloud.example:8080/tumvale";
    dlg->m_nAutoStart = 1;
    dlg->m_strLanguage = L"cn";
    dlg->m_strCodecMethod = L"hard";

    // Numbers outside the known range write nothing at all.
    dlg->SaveConfig(5);
    dlg->SaveConfig(-1);
    EXPECT_EQ((std::vector<std::string>{"codecMethod=soft"}), SectionLines(UserIni()));
    // The argument picks the key: 2 saves the server alone and 0 saves all four.
    dlg->SaveConfig(2);
    EXPECT_EQ((std::vector<std::string>{"codecMethod=soft", "server=cloud.example:8080"}), SectionLines(UserIni()));
    dlg->SaveConfig(0);
    // A key that exists is rewritten in place and a new one is appended. The server therefore
    // stands before the user name, because the save with 2 had already put it there.
    EXPECT_EQ((std::vector<std::string>{"codecMethod=soft", "server=cloud.example:8080", "username=ann@corp.example",
                                        "autostart=1", "language=cn"}),
              SectionLines(UserIni()));
}

TEST_F(ConfigTest, SaveKeepsChineseText)
{
    dlg->m_strUserName = L"张三@corp.example";
    dlg->SaveConfig(1);
    // Emptied so that the value checked below can only have come from the file.
    dlg->m_strUserName = L"";
    dlg->LoadConfig();
    EXPECT_EQ(SkinUI::CUIString(L"张三@corp.example"), dlg->m_strUserName);
}

TEST_F(ConfigTest, UserCopyIsMadeFromTheDefaultOnlyWhenMissing)
{
    WriteText(ExeDir() + L"config\\Pondra.ini", "[main]\r\nserver=default.example\r\nlanguage=en\r\n");
    dlg->CopyDefaultConfig();
    EXPECT_EQ(ReadText(ExeDir() + L"config\\Pondra.ini"), ReadText(UserIni()));
    dlg->LoadConfig();
    EXPECT_EQ(SkinUI::CUIString(L"default.example"), dlg->m_strServer);

    // An existing user file must survive the copy byte for byte, even though it lacks the language
    // key that the default has.
    WriteText(UserIni(), "[main]\r\nserver=mine.example\r\n");
    dlg->CopyDefaultConfig();
    EXPECT_EQ("[main]\r\nserver=mine.example\r\n", ReadText(UserIni()));
}

TEST_F(ConfigTest, MissingDefaultCopyLeavesNoUserFile)
{
    dlg->CopyDefaultConfig();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(UserIni().c_str()));
    EXPECT_FALSE(log->With("WARN Copy default config").empty());
}

TEST_F(ConfigTest, PathsFollowTheTwoFolders)
{
    EXPECT_EQ(ExeDir() + L"config\\Pondra.ini", dlg->m_strDefaultIni);
    EXPECT_EQ(DataDir(), dlg->m_strDataDir);
    EXPECT_EQ(UserIni(), dlg->m_strUserIni);
    EXPECT_EQ(DataDir() + L"temp\\", dlg->m_strTempDir);
    EXPECT_EQ(DataDir() + L"log\\", dlg->m_strLogDir);
    EXPECT_EQ(SkinUI::CUIString(ExeDir().c_str()), dlg->m_strExeDir);
    // The empty name stands for the data folder itself. The test creates none of these, so they
    // must exist once the set-up is done.
    for (const wchar_t* folder : {L"", L"config", L"temp", L"log"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((DataDir() + folder).c_str())) << Utf8(folder);
}

// Runs the start-up settings step with an SDK handle that the test creates itself and never
// initialises, so the journal holds only what the step asks of the SDK.
class ApplySettingsTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        StandinCommand("clear");
        ASSERT_EQ(mirrorsdk::MIRROR_RETURN_SUCCESS, mirrorsdk::IMirror::CreateMirrorHandle(&dlg->m_pMirror));
        // A second copy of the pointer, because a test may set the engine's own to null and
        // TearDown must still destroy the handle.
        m_mirror = dlg->m_pMirror;
        // Creating the handle is itself written to the journal. Without this second clear it would
        // stand before the codec calls that the tests compare exactly.
        StandinCommand("clear");
        // No version service: the check ends at once without an answer.
        dlg->m_strVersionServiceUrl = L"http://127.0.0.1:1/ps";
    }
    void TearDown() override
    {
        dlg->m_pMirror = nullptr; // made by the test, destroyed by it
        ConfigTest::TearDown();   // the tasks end before the handle goes
        if (m_mirror) mirrorsdk::IMirror::DestroyMirrorHandle(m_mirror);
        StandinCommand("clear");
    }
    void Apply()
    {
        dlg->ApplySettings();
        // The step starts tasks of its own, so they are ended here before a test looks at the view
        // and the log.
        dlg->StopTasks();
    }
    mirrorsdk::IMirror* m_mirror = nullptr;
};

TEST_F(ApplySettingsTest, CodecSettingReachesTheSdk)
{
    const struct {
        const wchar_t* method;
        // "hard" maps to method 2 and "soft" to 1, matched with exact case. Any other text, "Hard"
        // included, skips the method call, while the option is sent regardless.
        std::string calls;
    } cases[] = {
        {L"hard", "SetCodecMethod 2\nSetCodecOption 0\n"},
        {L"soft", "SetCodecMethod 1\nSetCodecOption 0\n"},
        {L"Hard", "SetCodecOption 0\n"},
        {L"", "SetCodecOption 0\n"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, otherwise the option line of the previous case would end the wait
        // below at once.
        StandinCommand("clear");
        dlg->m_strCodecMethod = c.method;
        dlg->ApplySettings();
        // On a cast task, in turn with the other SDK calls; the option comes last.
        EXPECT_TRUE(WaitForStandinLine("SetCodecOption 0", 10000)) << Utf8(c.method);
        EXPECT_EQ(c.calls, StandinCalls()) << Utf8(c.method);
        // The step also starts the version check. It has to finish before the next round applies
        // the settings again.
        ASSERT_TRUE(WaitForZero(dlg->m_bUpdateRunning, 10000));
    }
}

TEST_F(ApplySettingsTest, RegisteredUserSeesTheCastPageAndTheStartupTimerIsArmed)
{
    dlg->m_strUserName = L"ann@corp.example";
    dlg->m_strServer = L"cloud.example";
    Apply();
    EXPECT_EQ(1, dlg->m_bRegistered);
    std::wstring version;
    // Checked ahead of the call list, so a machine that reports another Windows version stops here
    // instead of failing on the list.
    ASSERT_EQ(12, CMainWndDlg::GetWindowsVersionName(version)) << "Wine reports Windows 10 by default";
    // The whole sequence is compared, order included: the page comes first, timer 19 is killed
    // before it is set again, and the close button's timer comes last.
    EXPECT_EQ((std::vector<std::string>{"SwitchPage 1", "SetControlVisible beforeappscreentab 0",
                                        "SetControlVisible underappscreentab 0", "KillControlTimer configupdatebtn 19",
                                        "SetControlTimer configupdatebtn 19 100", "SetControlTimer closebtn 18 100"}),
              view->Texts());
    EXPECT_EQ(0, dlg->m_bUserCheckUpdate);
    EXPECT_FALSE(log->With("INFO Check update task start.").empty());
}

TEST_F(ApplySettingsTest, UnregisteredUserSeesTheRegisterPage)
{
    // Registration needs both a user name and a server, so each case leaves one of them empty.
    for (const auto& user : {std::make_pair(L"", L"cloud.example"), std::make_pair(L"ann@corp.example", L"")}) {
        view->Clear();
        dlg->m_strUserName = user.first;
        dlg->m_strServer = user.second;
        dlg->ApplySettings();
        EXPECT_EQ(0, dlg->m_bRegistered);
        // Fatal, because front() on an empty list is undefined.
        ASSERT_FALSE(view->Texts().empty());
        EXPECT_EQ("SwitchPage 0", view->Texts().front());
        ASSERT_TRUE(WaitForZero(dlg->m_bUpdateRunning, 10000));
    }
}

TEST_F(ApplySettingsTest, NoSdkHandleMeansNoSdkCall)
{
    dlg->m_pMirror = nullptr;
    dlg->m_strCodecMethod = L"hard";
    dlg->ApplySettings();
    // The codec runs on a task. The option is its last call, so once this warning is there the one
    // for the method has been logged too.
    EXPECT_TRUE(WaitForLog(*log, "WARN Skip IMirror::SetCodecOption: no mirroring SDK handle.", 10000));
    EXPECT_EQ("", StandinCalls());
    EXPECT_EQ(1u, log->With("WARN Skip IMirror::SetCodecMethod: no mirroring SDK handle.").size());
    EXPECT_EQ(1u, log->With("WARN Skip IMirror::SetCodecOption: no mirroring SDK handle.").size());
    // The rest of the step still runs.
    EXPECT_EQ("SetControlTimer closebtn 18 100", view->Texts().back());
}

TEST_F(ApplySettingsTest, RefusedCodecCallsAreLoggedWithTheirStatus)
{
    StandinCommand("refuse SetCodecMethod");
    // Both calls are refused, to show that a failed method call does not keep the option from
    // being sent.
    StandinCommand("refuse SetCodecOption");
    dlg->m_strCodecMethod = L"soft";
    dlg->ApplySettings();
    // Waits for the end of the task and not for the journal line, since a refusal can only be
    // logged after the SDK call has returned.
    ASSERT_TRUE(WaitForLog(*log, "INFO Apply codec task end.", 10000));
    EXPECT_EQ("SetCodecMethod 1\nSetCodecOption 0\n", StandinCalls());
    EXPECT_EQ(1u, log->With("ERROR Call IMirror::SetCodecMethod failed return [4099]").size());
    EXPECT_EQ(1u, log->With("ERROR Call IMirror::SetCodecOption failed return [4099]").size());
}

// This program carries no version resource.
TEST_F(ConfigTest, UnreadableFileVersionFallsBack)
{
    // With no version to read the result is 0, the version text takes a fixed fallback and a
    // single warning is logged.
    EXPECT_EQ(0, dlg->GetFileVersion());
    EXPECT_EQ(SkinUI::CUIString(L"1.0.0.x"), dlg->m_strFileVersion);
    EXPECT_EQ(1u, log->With("WARN Get file version failed!").size());
}
