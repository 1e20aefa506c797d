// The cast tasks: a new cast to the main box with the matched rooms as
// receivers, a room added to or removed from the running cast, the whole
// cast stopped.
//
// Start-cast and stop-cast runs change the SDK's cast and never overlap:
// each waits until every run started before it has ended (its turn ends
// with the task), and holds the SDK lock while it calls the SDK, so the
// handle is not released under it.
#include "MainWndDlg.h"

#include "EngineLog.h"
#include "MirrorSdk/mirrorsdk.h"

namespace {
// Passed with the SDK's report calls; the SDK reads them, the program does not.
const char* const kReportAddress = "172.0.0.1";
const int kReportNumber = 12312;
const wchar_t* const kReportTexts[2] = {L"研发部", L"研发001"};
} // namespace

// Has the signature of a Windows thread entry, so the dialog arrives as an untyped pointer. The
// cast back is unchecked: param must be a CMainWndDlg that outlives the run.
DWORD WINAPI CMainWndDlg::StartCastTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_START_CAST);
}

DWORD WINAPI CMainWndDlg::StopCastTask(LPVOID param)
{
    return static_cast<CMainWndDlg*>(param)->RunTask(TASK_STOP_CAST);
}

// The tabs are tested in a fixed order and the first selected one wins. With no view, or with none
// of the three selected, the answer falls back to the main screen type.
int CMainWndDlg::SelectedScreenType()
{
    if (!m_pView) return SCREEN_TYPE_EM_MAIN;
    if (m_pView->IsControlSelected(L"beforefullscreentab")) return SCREEN_TYPE_EM_MAIN;
    if (m_pView->IsControlSelected(L"beforeextendscreentab")) return SCREEN_TYPE_EM_EXT;
    if (m_pView->IsControlSelected(L"beforeappscreentab")) return SCREEN_TYPE_EM_WND;
    return SCREEN_TYPE_EM_MAIN;
}

// The result is set to done up front and the steps below overwrite it only when they fail, so a
// new failure path must set its own code or the run counts as a success. Index 0 means a whole new
// cast; another index adds that one room to the running cast.
void CMainWndDlg::StartCastTaskProc()
{
    // Taken before the wait into a local copy, so the room, screen type and window this run works
    // on stay the same however long its turn takes to come.
    const TaskInputs in = TakeInputs();
    m_nStartCastResult = START_CAST_RESULT_DONE;
    if (!WaitForCastTurn()) {
        ENGINE_LOG(LOG_WARN, 0, L"Start cast not done: quitting.");
        m_nStartCastResult = START_CAST_RESULT_SDK_REFUSED;
        return;
    }
    {
        // The inner braces bound the life of the hold: it covers the whole SDK sequence and ends
        // with the block.
        CMirrorHold hold(*this, L"Start cast task");
        if (in.index == 0) StartCast(in.screenType, in.appWnd);
        else AddSubscreen(in.index);
    }
}

void CMainWndDlg::StopCastTaskProc()
{
    const TaskInputs in = TakeInputs();
    m_nStopCastResult = STOP_CAST_RESULT_DONE;
    if (!WaitForCastTurn()) {
        ENGINE_LOG(LOG_WARN, 0, L"Stop cast not done: quitting.");
        return;
    }
    {
        CMirrorHold hold(*this, L"Stop cast task");
        if (in.index == 0) StopCast();
        else RemoveSubscreen(in.removed);
    }
}

// Returns 1 on success, or 0 with the reason in m_nStartCastResult. The cast flag, cast id and
// per-screen flags are set only after the SDK has accepted Start, so an earlier return leaves them
// as they were.
int CMainWndDlg::StartCast(int screenType, HWND appWnd)
{
    // Stays -1 on every failure path; the real type is stored only once Start has succeeded.
    m_eCastScreenType = -1;
    ScreenInfo& main = m_Screens[0];
    if (!main.bIpMatched) {
        ENGINE_LOG(LOG_ERROR, 0, L"Main screen match IP failed.");
        m_nStartCastResult = START_CAST_RESULT_MAIN_NOT_MATCHED;
        return 0;
    }
    if (!MirrorAvailable(L"Start")) {
        m_nStartCastResult = START_CAST_RESULT_SDK_REFUSED;
        return 0;
    }
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::SetScreenType [%d]", screenType);
    const int typeStatus = m_pMirror->SetScreenType(screenType);
    if (typeStatus != mirrorsdk::MIRROR_RETURN_SUCCESS) {
        ENGINE_LOG(LOG_ERROR, 0, L"Call IMirror::SetScreenType failed return [%d]", typeStatus);
        m_nStartCastResult = START_CAST_RESULT_SCREEN_TYPE;
        return 0;
    }

    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::setReport()");
    const std::wstring texts[2] = {kReportTexts[0], kReportTexts[1]};
    m_pMirror->setReport(2, kReportAddress, kReportNumber, texts, 1, 0);

    // The list is rebuilt from empty and packed. If rooms 1 and 3 are matched and room 2 is not,
    // they land in entries 0 and 1 and the count is 2. An unmatched room is logged and skipped
    // without failing the cast.
    m_nReceiverCount = 0;
    for (int i = 1; i <= LastScreenIndex(); ++i) {
        const ScreenInfo& sub = m_Screens[i];
        if (!sub.bIpMatched) {
            ENGINE_LOG(LOG_ERROR, 0, L"Subscreen [%s] match IP failed.", sub.szCode.GetData());
            continue;
        }
        MirrorReceiver& entry = m_Receivers[m_nReceiverCount++];
        entry.strName.clear();
        entry.strIp = sub.strLanIp;
        entry.strPort = sub.strPort;
        entry.nAction = MIRROR_RECEIVER_ADD_FIRST;
    }
    // Must come after the loop, since it hands over the filled list and its count. Start below
    // receives only the main box's address, so the rooms reach the SDK through this call.
    m_pMirror->setReport(0, kReportAddress, kReportNumber, m_Receivers, m_nReceiverCount, m_bReceiverFlag);

    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Start");
    std::vector<std::string> addresses(1, main.strLanIp);
    const int status = m_pMirror->Start(kMirrorSdkKey, &addresses, static_cast<unsigned short>(main.nPort),
                                        screenType, appWnd);
    if (status != mirrorsdk::MIRROR_RETURN_SUCCESS) {
        ENGINE_LOG(LOG_ERROR, 0, L"Call IMirror::Start failed return [%d]", status);
        // Empties the list filled above, so it does not name rooms of a cast that never began.
        m_nReceiverCount = 0;
        m_bCasting = 0;
        m_nStartCastResult = START_CAST_RESULT_SDK_REFUSED;
        return 0;
    }
    for (int i = 0; i <= LastScreenIndex(); ++i) {
        // Uses the same match test as the receiver loop, so the flagged rooms are the listed ones.
        // Index 0 needs no test because an unmatched main screen returned at the top.
        if (i > 0 && !m_Screens[i].bIpMatched) continue;
        m_Screens[i].bInCast = true;
        m_Screens[i].bShowRoomName = true;
    }
    m_eCastScreenType = screenType;
    // Counts successful starts only; adding or removing a room leaves the id unchanged.
    ++m_nCastId;
    m_bCasting = 1;
    return 1;
}

// Sends the SDK just the one new entry, and appends it to the list and flags the screen only after
// the SDK accepts. A refused room therefore leaves no trace in the list.
int CMainWndDlg::AddSubscreen(int index)
{
    ScreenInfo* screen = SelectScreen(index);
    if (!screen->bIpMatched) {
        ENGINE_LOG(LOG_ERROR, 0, L"Add subscreen [%s] match IP failed.", screen->szCode.GetData());
        m_nStartCastResult = START_CAST_RESULT_SUB_NOT_MATCHED;
        return 0;
    }
    // Checked before the SDK call because the append below does not test the bound itself, and the
    // SDK should not take a room the list cannot hold.
    if (m_nReceiverCount >= kReceiverCount) {
        ENGINE_LOG(LOG_ERROR, 0, L"Add subscreen [%s] refused: the receiver list is full.", screen->szCode.GetData());
        m_nStartCastResult = START_CAST_RESULT_LIST_FULL;
        return 0;
    }
    if (!MirrorAvailable(L"UpdateReceivers")) {
        m_nStartCastResult = START_CAST_RESULT_SDK_REFUSED;
        return 0;
    }
    MirrorReceiver entry;
    entry.strIp = screen->strLanIp;
    entry.strPort = screen->strPort;
    // The action depends on whether the list is empty. After a start with no matched rooms the
    // count is 0, so the first room added goes as ADD_FIRST and the next one as ADD.
    entry.nAction = m_nReceiverCount > 0 ? MIRROR_RECEIVER_ADD : MIRROR_RECEIVER_ADD_FIRST;
    const int status = m_pMirror->UpdateReceivers(0, &entry, 1, m_bReceiverFlag);
    if (status != mirrorsdk::MIRROR_RETURN_SUCCESS) {
        ENGINE_LOG(LOG_ERROR, 0, L"Add subscreen [%s] failed.", screen->szCode.GetData());
        m_nStartCastResult = START_CAST_RESULT_SDK_REFUSED;
        return 0;
    }
    ENGINE_LOG(LOG_INFO, 0, L"Add subscreen [%s] succeed.", screen->szCode.GetData());
    m_Receivers[m_nReceiverCount++] = entry;
    screen->bInCast = true;
    screen->bShowRoomName = true;
    return 1;
}

// Takes the rooms off first and then stops the cast itself. A refused removal is only logged, so
// it does not keep the main cast running.
void CMainWndDlg::StopCast()
{
    if (!m_bCasting) return;
    if (m_nReceiverCount > 0 && MirrorAvailable(L"UpdateReceivers")) {
        // The stored entries are turned into removal requests in place, which is possible because
        // the list is emptied right after the call.
        for (int i = 0; i < m_nReceiverCount; ++i) m_Receivers[i].nAction = MIRROR_RECEIVER_REMOVE;
        const int status = m_pMirror->UpdateReceivers(0, m_Receivers, m_nReceiverCount, m_bReceiverFlag);
        if (status == mirrorsdk::MIRROR_RETURN_SUCCESS)
            ENGINE_LOG(LOG_INFO, 0, L"Remove subscreen succeed.");
        else
            ENGINE_LOG(LOG_ERROR, 0, L"Remove subscreen failed return [%d].", status);
    }
    m_nReceiverCount = 0;
    ENGINE_LOG(LOG_INFO, 0, L"Call IMirror::Stop()");
    if (MirrorAvailable(L"Stop")) m_pMirror->Stop();
    m_bCasting = 0;
}

// Finds the room by LAN address and drops it from the list only when the removal counts as a
// success, so a refused room stays listed and can be tried again.
void CMainWndDlg::RemoveSubscreen(const ScreenInfo& removed)
{
    int found = -1;
    for (int i = 0; i < m_nReceiverCount && found < 0; ++i)
        if (m_Receivers[i].strIp == removed.strLanIp) found = i;
    if (found < 0) {
        ENGINE_LOG(LOG_ERROR, 0, L"Remove not find subscreen [%S].", removed.strLanIp.c_str());
        m_nStopCastResult = STOP_CAST_RESULT_NOT_RECEIVING;
        return;
    }
    // A separate entry carries the removal, so the stored one keeps its action if the SDK refuses.
    MirrorReceiver entry;
    entry.strIp = removed.strLanIp;
    entry.strPort = removed.strPort;
    entry.nAction = MIRROR_RECEIVER_REMOVE;
    const int status = MirrorAvailable(L"UpdateReceivers")
                           ? int(m_pMirror->UpdateReceivers(0, &entry, 1, m_bReceiverFlag))
                           : 0;
    if (status == mirrorsdk::MIRROR_RETURN_SUCCESS) {
        ENGINE_LOG(LOG_INFO, 0, L"Remove subscreen [%S] succeed.", removed.strLanIp.c_str());
        // Closes the gap and keeps the order. With 4 entries and found at 1, entries 2 and 3 move
        // to 1 and 2, then the old entry 3 is reset and the count becomes 3. Appending relies on
        // the list having no holes.
        for (int i = found; i + 1 < m_nReceiverCount; ++i) m_Receivers[i] = m_Receivers[i + 1];
        m_Receivers[--m_nReceiverCount] = MirrorReceiver();
    } else {
        // The room still receives: the window half says so.
        ENGINE_LOG(LOG_ERROR, 0, L"Remove subscreen [%S] failed return [%d].", removed.strLanIp.c_str(), status);
        m_nStopCastResult = STOP_CAST_RESULT_REMOVE_REFUSED;
    }
}
