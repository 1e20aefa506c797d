// Own file version, data folder, Windows version name, the virtual monitor
// driver check and the master volume. This program carries the version
// resource "1, 0, 0, 12" (SystemTest.rc).
#include "AudioEndpointStandin.h"
#include "EngineFixture.h"

#include <shlobj.h>

TEST_F(EngineTest, FileVersionWithBlanksAndCommasReadsDotted)
{
    EXPECT_EQ(1, dlg->GetFileVersion());
    EXPECT_EQ(SkinUI::CUIString(L"1.0.0.12"), dlg->m_strFileVersion);
    EXPECT_EQ(1u, log->With("INFO Current file version: [1.0.0.12]").size());
}

TEST_F(EngineTest, DataFolderIsTheShortLocalAppDataFolder)
{
    wchar_t longPath[MAX_PATH] = {}, shortPath[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, longPath, CSIDL_LOCAL_APPDATA, FALSE));
    ASSERT_NE(0u, GetShortPathNameW(longPath, shortPath, MAX_PATH));
    std::wstring path;
    CMainWndDlg::GetAppDataPath(path);
    EXPECT_EQ(std::wstring(shortPath) + L"\\pondra\\", path);
}

TEST_F(EngineTest, WindowsVersionNames)
{
    const wchar_t* const names[] = {L"Windows",           L"Before Windows 2000", L"Windows 2000",
                                    L"Windows XP",        L"Windows server 2003", L"Windows Vista",
                                    L"Windows server 2008", L"Windows server 2008 R2", L"Windows 7",
                                    L"Windows 8",         L"Windows 8.1",         L"Windows server 2012",
                                    L"Windows 10"};
    for (int code = 0; code <= 12; ++code) {
        std::wstring name = L"unchanged";
        CMainWndDlg::WindowsVersionName(code, name);
        EXPECT_EQ(std::wstring(names[code]), name) << code;
    }
    std::wstring name = L"unchanged";
    CMainWndDlg::WindowsVersionName(13, name);
    EXPECT_EQ(L"unchanged", name);

    EXPECT_EQ(12, CMainWndDlg::GetWindowsVersionName(name)); // Wine's default
    EXPECT_EQ(L"Windows 10", name);
}

TEST_F(EngineTest, MissingVirtualMonitorDriverStartsItsInstaller)
{
    const std::wstring marker = ExeDir() + L"installer-ran.txt";
    WriteText(ExeDir() + L"PCCastDriver.bat", "@echo off\r\necho installed> \"%~dp0installer-ran.txt\"\r\n");
    dlg->CheckVirtualMonitorDriver();
    for (int i = 0; i < 1000 && ReadText(marker) != "installed\r\n"; ++i) Sleep(20);
    EXPECT_EQ("installed\r\n", ReadText(marker));
}

// The master volume, as Core Audio sees the calls (AudioEndpointStandin.h
// says why the machine's own endpoint cannot tell): the default render
// endpoint for multimedia is set to 0 with no event context; on a machine
// without an output device the mute ends where the endpoint is asked for,
// without a fault. Either way every interface it took is released.
TEST_F(EngineTest, MuteSetsTheMasterVolumeToZero)
{
    const struct {
        bool hasEndpoint;
        float level;
        std::vector<std::string> calls;
    } cases[] = {
        {true, 0.0f,
         {"GetDefaultAudioEndpoint eRender eMultimedia", "Activate IAudioEndpointVolume",
          "SetMasterVolumeLevelScalar 0.00 GUID_NULL"}},
        {false, 0.5f, {"GetDefaultAudioEndpoint eRender eMultimedia"}},
    };
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    for (const auto& c : cases) {
        CAudioEndpointStandin audio(c.hasEndpoint);
        ASSERT_TRUE(audio.Registered());
        MuteSystemVolume();
        EXPECT_EQ(c.level, audio.MasterLevel()) << c.hasEndpoint;
        EXPECT_EQ(c.calls, audio.Journal());
        EXPECT_EQ(0, audio.OutstandingReferences()) << c.hasEndpoint;
    }
    CoUninitialize();
}
