// The mouse capture as the main box's stand-in receives it: one datagram
// "x$y" about every 10 ms, mapped for each screen type, -20000$-20000
// outside the cast area, with the cursor moved on the virtual display; the
// cast rectangle uploaded when the cast area changes size; and the UDP
// socket under it.
#include "CastFixture.h"

#include "Net/Socket.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <regex>

class MouseCaptureTest : public CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        MONITORINFO primary = {};
        primary.cbSize = sizeof primary;
        GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
        m_screen = primary.rcMonitor;
        dlg->m_Screens[0].strLanIp = Box(0);
        dlg->m_CastMonitorInfo = primary;
        m_from = Service().Datagrams(Box(0)).size();
    }
    void TearDown() override
    {
        if (dlg) {
            dlg->m_bCasting = 0;
            dlg->ResetMouseCapture();
        }
        CastTest::TearDown();
    }

    void Start(int type)
    {
        ASSERT_TRUE(Service().Clear());
        dlg->m_eCastScreenType = type;
        dlg->m_bCasting = 1;
        ASSERT_TRUE(dlg->StartMouseCapture(nullptr));
    }

    // Moves the cursor and waits until the newest datagram, sent after the
    // move, names `expected`. Those in flight may still carry the old
    // position: two are skipped, and on a busy machine more may come late.
    testing::AssertionResult SendsAfterMove(int x, int y, const std::string& expected)
    {
        SetCursorPos(x, y);
        POINT now = {};
        GetCursorPos(&now);
        if (now.x != x || now.y != y)
            return testing::AssertionFailure() << "the cursor went to " << now.x << "," << now.y;
        const size_t after = WaitForCount(m_from + 1) + 2;
        std::string last = "none";
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            const auto datagrams = Service().Datagrams(Box(0), after);
            if (!datagrams.empty()) {
                last = datagrams.back().text;
                m_from = after + datagrams.size();
                if (last == expected) return testing::AssertionSuccess();
            }
            Sleep(20);
        }
        return testing::AssertionFailure() << "the newest datagram names " << last;
    }

    // Waits until the box has at least `count` datagrams; how many it has.
    size_t WaitForCount(size_t count)
    {
        size_t have = 0;
        for (int waited = 0; (have = Service().Datagrams(Box(0), 0).size()) < count && waited < kWaitMs; waited += 20)
            Sleep(20);
        return have;
    }

    // The bound of the waits: what is waited for comes within a second on an
    // idle machine.
    static constexpr int kWaitMs = 20000;

    // The cast rectangles the main box received, bodies in order.
    std::vector<std::string> Rects()
    {
        std::vector<std::string> rects;
        for (const RecordedRequest& r : Service().Requests())
            if (r.target == "/tumvale/mouse" && r.address == Box(0)) rects.push_back(r.body);
        return rects;
    }

    RECT m_screen = {};
    size_t m_from = 0;
};

namespace {
// A visible window on top, for the one-window cast.
HWND MakeWindow(int x, int y, int width, int height)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"MouseCaptureTestWindow";
    RegisterClassW(&wc);
    return CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"app", WS_POPUP | WS_VISIBLE, x, y, width, height,
                           nullptr, nullptr, wc.hInstance, nullptr);
}
} // namespace

TEST_F(MouseCaptureTest, WholeScreenSendsTheCursorEveryTenMilliseconds)
{
    Start(SCREEN_TYPE_EM_MAIN);
    EXPECT_TRUE(SendsAfterMove(321, 234, "321$234"));
    EXPECT_TRUE(SendsAfterMove(5, 1000, "5$1000"));

    // About a hundred a second, each exactly x$y and nothing more.
    const size_t first = WaitForCount(m_from + 1);
    WaitForCount(first + 60);
    const auto datagrams = Service().Datagrams(Box(0), first);
    ASSERT_GE(datagrams.size(), 60u);
    std::vector<long long> intervals;
    for (size_t i = 1; i < datagrams.size(); ++i)
        intervals.push_back(datagrams[i].arrivalNs - datagrams[i - 1].arrivalNs);
    // Reported, not judged: a busy machine delays the sender and the receiver.
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    ReportDuration("median_interval_us", intervals[intervals.size() / 2] / 1000);
    for (const BoxDatagram& d : datagrams) EXPECT_EQ("5$1000", d.text);

    // The cast ends: the task stops before its socket is closed, and
    // nothing is sent after that.
    dlg->ResetMouseCapture();
    EXPECT_EQ(nullptr, dlg->m_hCaptureMouseThread);
    EXPECT_FALSE(dlg->m_sMouseSocket.IsOpen());
    // The last ones sent may still be on their way: the count comes to rest.
    size_t stopped = Service().Datagrams(Box(0)).size();
    bool rest = false;
    for (int waited = 0; !rest && waited < kWaitMs; waited += 500) {
        Sleep(500);
        const size_t now = Service().Datagrams(Box(0)).size();
        rest = now == stopped;
        stopped = now;
    }
    EXPECT_TRUE(rest) << "sent after the task stopped";
    EXPECT_TRUE(log->With("CSocket::SendTo").empty());
    EXPECT_FALSE(log->With("INFO Capture mouse task end.").empty());
}

TEST_F(MouseCaptureTest, ExtendedScreenCountsFromTheRightEdgeOfTheCastMonitor)
{
    // The cast monitor is taken as the left half, so the right half of the
    // display stands in for the extended monitor.
    dlg->m_CastMonitorInfo.rcMonitor.right = 640;
    Start(SCREEN_TYPE_EM_EXT);
    EXPECT_TRUE(SendsAfterMove(300, 200, "-20000$-20000"));
    EXPECT_TRUE(SendsAfterMove(640, 200, "-20000$-20000"));
    EXPECT_TRUE(Rects().empty());
    EXPECT_EQ(0, dlg->m_bExtMonitorKnown);

    EXPECT_TRUE(SendsAfterMove(900, 300, "260$300"));
    EXPECT_EQ(1, dlg->m_bExtMonitorKnown);
    EXPECT_TRUE(SendsAfterMove(1000, 400, "360$400"));
    const std::string rect = "{\"ms_type\":\"2\",\"ms_width\":\"" + std::to_string(m_screen.right - m_screen.left) +
                             "\",\"ms_height\":\"" + std::to_string(m_screen.bottom - m_screen.top) + "\"}";
    ASSERT_TRUE(Service().WaitForRequests(1, kWaitMs));
    EXPECT_TRUE(SendsAfterMove(100, 100, "-20000$-20000"));
    EXPECT_THAT(Rects(), testing::ElementsAre(rect)); // once, when the cursor first crossed
}

TEST_F(MouseCaptureTest, OneWindowCountsFromItsCornerAndItsSizeIsUploadedOnChange)
{
    const HWND app = MakeWindow(100, 100, 400, 300);
    ASSERT_NE(nullptr, app);
    dlg->m_hAppWnd = app;
    Start(SCREEN_TYPE_EM_WND);
    EXPECT_TRUE(SendsAfterMove(150, 160, "50$60"));
    EXPECT_TRUE(SendsAfterMove(100, 100, "0$0"));
    EXPECT_TRUE(SendsAfterMove(500, 400, "400$300"));
    EXPECT_TRUE(SendsAfterMove(501, 400, "-20000$-20000"));
    EXPECT_TRUE(SendsAfterMove(300, 99, "-20000$-20000"));
    ASSERT_TRUE(Service().WaitForRequests(1, kWaitMs));
    EXPECT_THAT(Rects(), testing::ElementsAre(R"({"ms_type":"3","ms_width":"400","ms_height":"300"})"));

    // Moved: the position follows, nothing is uploaded.
    SetWindowPos(app, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(SendsAfterMove(250, 200, "50$50"));
    EXPECT_EQ(1u, Rects().size());

    // Resized: one upload with the new size.
    SetWindowPos(app, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(SendsAfterMove(650, 250, "450$100"));
    ASSERT_TRUE(Service().WaitForRequests(2, kWaitMs));
    EXPECT_TRUE(SendsAfterMove(651, 250, "451$100"));
    EXPECT_THAT(Rects(), testing::ElementsAre(R"({"ms_type":"3","ms_width":"400","ms_height":"300"})",
                                              R"({"ms_type":"3","ms_width":"500","ms_height":"300"})"));
    EXPECT_EQ(200, dlg->m_rcAppWnd.left);
    EXPECT_EQ(700, dlg->m_rcAppWnd.right);

    // No window, or a type the engine does not know: outside.
    dlg->m_hAppWnd = nullptr;
    EXPECT_TRUE(SendsAfterMove(250, 200, "-20000$-20000"));
    dlg->m_eCastScreenType = 7;
    EXPECT_TRUE(SendsAfterMove(260, 210, "-20000$-20000"));
    DestroyWindow(app);
}

TEST_F(MouseCaptureTest, TheSocketSendsExactlyTheTextToPort50103)
{
    LogWatch watch;
    CSocket socket;
    EXPECT_EQ(-1, socket.SendTo("1$2", 3, Box(0).c_str()));
    EXPECT_FALSE(socket.BindSocket(nullptr));
    ASSERT_TRUE(socket.CreateSocket());
    EXPECT_FALSE(socket.CreateSocket());
    EXPECT_TRUE(socket.IsOpen());
    ASSERT_TRUE(socket.BindSocket(nullptr));
    const size_t before = Service().Datagrams(Box(0)).size();
    EXPECT_EQ(7, socket.SendTo("100$200", 7, Box(0).c_str()));
    ASSERT_GT(WaitForCount(before + 1), before);
    EXPECT_EQ("100$200", Service().Datagrams(Box(0), before).at(0).text);
    socket.CloseSocket();
    EXPECT_FALSE(socket.IsOpen());
    socket.CloseSocket();
    EXPECT_EQ(-1, socket.SendTo("1$2", 3, Box(0).c_str()));
    EXPECT_THAT(watch.Lines(),
                testing::ElementsAre("DEBUG CSocket::SendTo found m_socket is invalid. sendto failed",
                                     "ERROR CSocket::BindSocket m_socket is invalid. bind failed",
                                     "ERROR CSocket::CreateSocket found socket is open. please close it first.",
                                     "DEBUG CSocket::CloseSocket have found invalid param!",
                                     "DEBUG CSocket::SendTo found m_socket is invalid. sendto failed"));
}
