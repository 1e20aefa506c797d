// The settings file "Pondra.ini", the service URL and the start-up settings.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "IniConfigMgr.h"
#include "IniReadCopy.h"
#include "MirrorSdk/mirrorsdk.h"
#include "SectionLock.h"
#include "SystemMgr.h"
#include "UI/UITexts.h"

namespace {
const UINT kTextSize = 260;

SkinUI::CUIString ReadText(const std::wstring& file, const std::wstring& key, const wchar_t* defaultValue)
{
    std::wstring value;
    GetIniFileStringW(file.c_str(), g_strConfigSection.c_str(), key.c_str(), kTextSize, value, defaultValue);
    return SkinUI::CUIString(value.c_str());
}

int ReadInt(const std::wstring& file, const std::wstring& key, int defaultValue)
{
    return GetIniFileIntW(file.c_str(), g_strConfigSection.c_str(), key.c_str(), defaultValue);
}
} // namespace

std::wstring CMainWndDlg::BuildServerUrl(const std::wstring& server)
{
    const bool hasScheme = server.compare(0, 7, L"http://") == 0 || server.compare(0, 8, L"https://") == 0;
    return (hasScheme ? L"" : L"http://") + server + L"/tumvale";
}

// 936 is the Windows ANSI code page of simplified Chinese; every other one, 1252 for example,
// gives English.
const wchar_t* CMainWndDlg::DefaultLanguage(UINT codePage) { return codePage == 936 ? L"cn" : L"en"; }

void CMainWndDlg::LoadConfig()
{
    CSectionLock lock(m_csConfig);
    // Every key from one decoding of the file: the language's write-back
    // below re-encodes a hand-written file, and the keys after it would
    // otherwise be read differently from those before it.
    const CIniReadCopy copy(m_strUserIni);
    const std::wstring& file = copy.Path();
    m_strUserName = ReadText(file, g_strConfigUserName, L"");
    m_strServer = ReadText(file, g_strConfigServer, L"");
    // Derived and never stored: SaveConfig writes only the server, so a changed m_strServer needs
    // this line again.
    m_strServerUrl = BuildServerUrl(m_strServer.GetData()).c_str();
    m_nAutoStart = ReadInt(file, g_strConfigAutoStart, 0);

    // The empty default marks a language that was never stored, which the code page then decides.
    const SkinUI::CUIString language = ReadText(file, g_strConfigLanguage, L"");
    if (!language.IsEmpty()) {
        m_strLanguage = language;
    } else {
        m_strLanguage = DefaultLanguage(GetACP());
        // Writes to m_strUserIni itself, not to the copy being read. Once stored, the language no
        // longer follows the system's code page.
        SaveConfig(4); // the lock is held by this thread already and enters again
    }
    // Only after both branches, when m_strLanguage is settled.
    LoadUITexts(m_strLanguage);

    // This key and the three below are read here but not written by SaveConfig.
    m_strCodecMethod = ReadText(file, g_strConfigCodecMethod, L"hard");
    m_strEnterpriseCode = ReadText(file, g_strConfigEnterpriseCode, L"0000");
    m_strEnterpriseName = ReadText(file, g_strConfigEnterpriseName, L"");
    m_nPrivate = ReadInt(file, g_strConfigPrivate, 0);
}

// 0 writes all four settings, 1 to 4 just one: 4 stores the language and leaves the other keys of
// the file alone.
void CMainWndDlg::SaveConfig(int which)
{
    if (which < 0 || which > 4) return;
    CSectionLock lock(m_csConfig);
    const wchar_t* const file = m_strUserIni.c_str();
    const wchar_t* const section = g_strConfigSection.c_str();
    if (which == 0 || which == 1) SetIniFileStringW(file, section, g_strConfigUserName.c_str(), m_strUserName);
    if (which == 0 || which == 2) SetIniFileStringW(file, section, g_strConfigServer.c_str(), m_strServer);
    if (which == 0 || which == 3) SetIniFileIntW(file, section, g_strConfigAutoStart.c_str(), m_nAutoStart);
    if (which == 0 || which == 4) SetIniFileStringW(file, section, g_strConfigLanguage.c_str(), m_strLanguage);
}

// Ask this while holding the SDK, as the callers do with CMirrorHold: ReleaseMirrorNow clears the
// handle, so an answer from before the hold may be out of date.
bool CMainWndDlg::MirrorAvailable(const wchar_t* operation) const
{
    if (m_pMirror) return true;
    ENGINE_LOG(LOG_WARN, 0, L"Skip IMirror::%s: no mirroring SDK handle.", operation);
    return false;
}

void CMainWndDlg::ApplyCodecSettings()
{
    // After the SDK's initialisation, in turn with the other SDK calls.
    if (!StartTask(TASK_APPLY_CODEC)) ENGINE_LOG(LOG_ERROR, 0, L"Create apply codec thread failed!");
}

DWORD WINAPI CMainWndDlg::ApplyCodecTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_APPLY_CODEC);
}

void CMainWndDlg::ApplyCodecTaskProc()
{
    // Taken before the wait, which may be long: a codec setting changed meanwhile does not alter
    // this run.
    const TaskInputs in = TakeInputs();
    if (!WaitForCastTurn()) {
        ENGINE_LOG(LOG_WARN, 0, L"Apply codec not done: quitting.");
        return;
    }
    CMirrorHold hold(*this, L"Apply codec task");
    // 0 stands for a text that is neither "hard" nor "soft": SetCodecMethod is then skipped, while
    // the option below is still set.
    int method = 0;
    if (in.codecMethod == L"hard") method = 2;
    else if (in.codecMethod == L"soft") method = 1;
    if (method && MirrorAvailable(L"SetCodecMethod")) {
        const int status = m_pMirror->SetCodecMethod(method);
        if (status != mirrorsdk::MIRROR_RETURN_SUCCESS)
            ENGINE_LOG(LOG_ERROR, 0, L"Call IMirror::SetCodecMethod failed return [%d]", status);
    }
    // Does not depend on the method: a refused SetCodecMethod is logged and the option is set all
    // the same.
    if (MirrorAvailable(L"SetCodecOption")) {
        const int status = m_pMirror->SetCodecOption(0);
        if (status != mirrorsdk::MIRROR_RETURN_SUCCESS)
            ENGINE_LOG(LOG_ERROR, 0, L"Call IMirror::SetCodecOption failed return [%d]", status);
    }
}

// Needs the values LoadConfig filled in, as the page and the codec both follow from them.
void CMainWndDlg::ApplySettings()
{
    ApplyCodecSettings();

    // Both texts are needed: a user name with an empty server gives 0 and so page 0.
    m_bRegistered = !m_strUserName.IsEmpty() && !m_strServer.IsEmpty() ? 1 : 0;
    if (m_pView) m_pView->SwitchPage(m_bRegistered ? 1 : 0);

    std::wstring versionName;
    if (GetWindowsVersionName(versionName) == WINVER_CODE_WIN10 && m_pView) {
        // The application-window cast is not offered there.
        m_pView->SetControlVisible(L"beforeappscreentab", false);
        m_pView->SetControlVisible(L"underappscreentab", false);
    }
    // A script the shell starts: not once the quit began (the shell may
    // have handed this thread the session's end meanwhile).
    if (!QuitBegun()) CheckVirtualMonitorDriver();

    // Cleared before the check starts; afterwards could be too late for its task.
    m_bUserCheckUpdate = 0;
    StartCheckUpdate();

    if (m_pView) m_pView->SetControlTimer(L"closebtn", kTimerStartup, kTimerElapseMs);
}
