#include "CastFixture.h"

#include "UI/UITexts.h"

#include <windows.h>

const char* const CastTest::kPairing =
    R"("pairing":{"qrcode":"https://pair.example/q/8f3a","mqtt":{"server":"127.0.0.1","port":1883},)"
    R"("pptserver":{"clientid":"pc-client","username":"pc","password":"secret","topic":"ppt/pc"},)"
    R"("pptclient":{"topic":"ppt/phone"}})";

RecordingServer& CastTest::Service() { return StandinCloud(); }

// Starts a box on first use and keeps its address for later tests. The index must be 0 to 2. A
// failed start leaves the entry empty, so the next call tries again.
const std::string& CastTest::Box(int index)
{
    static std::string boxes[3];
    std::string& box = boxes[index];
    if (box.empty()) {
        box = Service().StartBoxOnFreeAddress(50078);
        if (box.empty()) ADD_FAILURE() << "no box could be started: " << Service().Error();
    }
    return box;
}

void CastTest::SetUp()
{
    EngineTest::SetUp();
    StandinCommand("clear");
    static const int closedPort = ClosedLoopbackPort();
    auto room = [](const std::string& address, int port, const char* name) {
        return "{\"lan_ip\":\"" + address + "\",\"port\":\"" + std::to_string(port) + "\",\"room_name\":\"" + name +
               "\",\"box_status\":\"1\"}";
    };
    // Seven codes share three boxes, which allows casts with more rooms than boxes: 222222, 444444
    // and 666666 all lead to Box(1). 777777 has the address of Box(0) but a closed port, so
    // nothing answers there.
    const std::string table = "{\"rooms\":{\"111111\":" + room(Box(0), 50078, "Main") +
                              ",\"222222\":" + room(Box(1), 50078, "A") + ",\"333333\":" + room(Box(2), 50078, "B") +
                              ",\"444444\":" + room(Box(1), 50078, "C") + ",\"555555\":" + room(Box(2), 50078, "D") +
                              ",\"666666\":" + room(Box(1), 50078, "E") +
                              ",\"777777\":" + room(Box(0), closedPort, "Silent") + "}," + kPairing + "}";
    ASSERT_TRUE(Service().Reset());
    ASSERT_TRUE(Service().SetRooms(table)) << Service().Error();
    LoadUITexts(L"en");
    dlg->m_strServerUrl = CMainWndDlg::BuildServerUrl(L"127.0.0.1:" + std::to_wstring(Service().HttpPort())).c_str();
    ASSERT_EQ(1, dlg->InitMirror());
    StandinCommand("clear");
}

void CastTest::TearDown()
{
    // Ends a running cast, so no box keeps a connection of this test.
    if (dlg) {
        // Tasks are stopped before the mirror they may be using is released. The check for dlg
        // covers a SetUp that failed early.
        dlg->StopTasks();
        dlg->ReleaseMirror();
    }
    EngineTest::TearDown();
    StandinCommand("clear");
}

void CastTest::MatchCodes(std::initializer_list<const wchar_t*> codes)
{
    int i = 0;
    for (const wchar_t* code : codes) {
        ResetScreenInfo(&dlg->m_Screens[i]);
        dlg->m_Screens[i++].szCode = code;
    }
    // The first code is the main room and does not count as a subscreen: three codes give 2. At
    // least one code is needed, or the count would be -1.
    dlg->m_nSubscreenCount = i - 1;
    ASSERT_EQ(1, dlg->CheckRepeatCode(0));
    ASSERT_TRUE(dlg->StartCheckTpcodeTask());
    ASSERT_TRUE(WaitForZero(dlg->m_bTpcodeRunning, 20000));
    ASSERT_EQ(0, dlg->m_nTpcodeResult);
}

// Matches one room and leaves the others as they are. Unlike MatchCodes it does not require
// success, so a test can look at m_nTpcodeResult for a code that should fail.
void CastTest::MatchRoom(int index, const wchar_t* code)
{
    ScreenInfo* screen = dlg->SelectScreen(index);
    ResetScreenInfo(screen);
    screen->szCode = code;
    // The count only grows, and only for indexes up to 4; a higher index leaves it alone.
    if (index <= 4 && index > dlg->m_nSubscreenCount) dlg->m_nSubscreenCount = index;
    ASSERT_EQ(1, dlg->CheckRepeatCode(index));
    ASSERT_TRUE(dlg->StartCheckTpcodeTask());
    ASSERT_TRUE(WaitForZero(dlg->m_bTpcodeRunning, 20000));
}

int CastTest::RunStart(int index)
{
    dlg->m_nAddIndex = index;
    EXPECT_TRUE(dlg->StartTask(TASK_START_CAST));
    EXPECT_TRUE(WaitForZero(dlg->m_bStartCastRunning, 20000));
    return dlg->m_nStartCastResult;
}

int CastTest::RunStop(int index)
{
    dlg->m_nRemoveIndex = index;
    // For a single room its data is moved to m_RemovedScreen before the task starts; index 0 moves
    // nothing.
    if (index > 0) MoveScreenInfo(&dlg->m_RemovedScreen, dlg->SelectScreen(index));
    EXPECT_TRUE(dlg->StartTask(TASK_STOP_CAST));
    EXPECT_TRUE(WaitForZero(dlg->m_bStopCastRunning, 20000));
    return dlg->m_nStopCastResult;
}

// Handles this thread's messages until done() holds. The condition is tested after the queue is
// emptied and at least once, even with a timeout of 0.
bool CastTest::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // Sleeps until a message arrives, but at most 10 ms, so a condition that changes without a
        // message is noticed too. With 4 ms left it waits 4, not 10.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now < 10 ? deadline - now : 10), QS_ALLINPUT);
    }
}

std::vector<std::string> CastTest::Reports(int settleMs)
{
    // The condition is never true, so messages are handled for the whole settling time and late
    // reports still get in.
    if (settleMs > 0) PumpUntil([] { return false; }, settleMs);
    std::vector<std::string> reports;
    for (const std::string& text : view->Texts())
        if (text.compare(0, 3, "sdk") == 0) reports.push_back(text);
    return reports;
}

// Polls for exactly this number of open connections. It sleeps without handling messages, so it
// suits only waits that do not depend on this thread's queue.
bool CastTest::WaitForOpen(const std::string& box, int count, int timeoutMs)
{
    for (const ULONGLONG deadline = GetTickCount64() + ULONGLONG(timeoutMs);; Sleep(20)) {
        if (Service().Mirror(box).open == count) return true;
        if (GetTickCount64() >= deadline) return false;
    }
}

// Has the shape of the dialog's address lookup, so a test can put it in m_pfnGetIPAndMac; 1 means
// an address was found.
int FixedLocalAddress(std::wstring& ip, std::wstring& mac)
{
    ip = L"192.168.5.20";
    mac = L"001A2B3C4D5E";
    return 1;
}
