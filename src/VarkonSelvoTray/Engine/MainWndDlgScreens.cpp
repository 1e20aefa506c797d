// The screen records: selection by index, the duplicate-code check and the
// "tp_code" query value.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "UI/UITexts.h"

namespace {
// The code edit of each screen, marked when its code repeats another one.
const wchar_t* const kCodeEdits[] = {L"mainscreencodeedit", L"subscreencode1edit", L"subscreencode2edit",
                                     L"subscreencode3edit", L"subscreencode4edit"};
} // namespace

ScreenInfo* CMainWndDlg::SelectScreen(int index)
{
    return index >= 0 && index <= 4 ? &m_Screens[index] : &m_SpareScreen;
}

int CMainWndDlg::IsScreenCodeUnique(int index)
{
    const int last = LastScreenIndex();
    if (index != 0) {
        // One room added to a running cast: it must not be a room of the cast.
        const ScreenInfo* added = SelectScreen(index);
        for (int i = 0; i <= last; ++i)
            if (m_Screens[i].bInCast && &m_Screens[i] != added && m_Screens[i].szCode == added->szCode) return 0;
        return 1;
    }
    // A new cast with every code: no two codes may be equal.
    for (int i = 0; i <= last; ++i) {
        for (int j = i + 1; j <= last; ++j) {
            if (m_Screens[i].szCode != m_Screens[j].szCode) continue;
            if (m_pView) {
                m_pView->SetControlTextColor(kCodeEdits[i], kErrorTextColor);
                m_pView->SetControlTextColor(kCodeEdits[j], kErrorTextColor);
            }
            return 0;
        }
    }
    return 1;
}

int CMainWndDlg::CheckRepeatCode(int index)
{
    // A running check keeps the index and the codes it started with.
    if (m_bTpcodeRunning) {
        ENGINE_LOG(LOG_WARN, 0, L"CheckRepeatCode() refused: a cast-code check is running.");
        return 0;
    }
    m_nAddIndex = index;
    if (index == -1) {
        // The register page's server check asks with a code of its own.
        m_strTpcodeQuery = L"444444";
        return 1;
    }
    if (!IsScreenCodeUnique(index)) {
        if (m_pView) m_pView->ShowTipText(index == 0 ? g_strErrDuplicateRoom : g_strErrRoomExists, L"");
        ENGINE_LOG(LOG_ERROR, 0, L"CheckRepeatCode() find exist repeat code.");
        return 0;
    }
    if (index == 0) {
        m_strTpcodeQuery = CodeWithoutBlanks(m_Screens[0].szCode);
        for (int i = 1; i <= LastScreenIndex(); ++i)
            m_strTpcodeQuery += L"," + CodeWithoutBlanks(m_Screens[i].szCode);
    } else {
        m_strTpcodeQuery = CodeWithoutBlanks(SelectScreen(index)->szCode);
    }
    return 1;
}
